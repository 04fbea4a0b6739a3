/*
 * Checks the path from the launcher's form fields to a DOS game start. A form is filled by
 * defaults() and changed per case, then plan_launch either refuses it with a kind and message or
 * returns a plan holding the command line and the files to unpack. That plan then goes through
 * extract_members, run here against an in-memory directory, whose record of created files decides
 * which del lines the closing batch gets. Much of the checking is on exact text, so blanks, order
 * and letter case in the expected strings count.
 */
#include "rules/launch_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "rules/listing.h"
#include "zorpel/dos/names.h"

namespace zorpel::launcher {
namespace {

// DOOM, 50 screen lines, default options: skill 3, music and effects on.
LaunchInputs defaults() {
    LaunchInputs in;
    // 1 stands for DOOM and 2 for DOOM II, as the executables expected further down show.
    in.values.DoomVersion = 1;
    in.values.DoomPath = "C:\\DOOM";
    in.values.ScreenLines = "50";
    in.DirectoryBox = "C:\\WADS";
    in.lblFileName = "LEVELS.ZIP";
    in.lblWadBox = "Just DOOM";
    // Six slots, each a text of 24 characters; the names put into slots by the cases are padded to
    // the same width.
    in.saved_game_items.assign(6, "         [EMPTY]        ");
    return in;
}

LaunchPlan plan_of(const LaunchInputs& in) {
    // An EXPECT is used because ASSERT macros return without a value and can't stand in a function
    // that returns a plan. After a refusal the test goes on with an empty plan, so callers that
    // index into extractions check the size first or use at().
    const LaunchPlanResult result = plan_launch(in);
    EXPECT_TRUE(result.ok()) << (result.refusal ? result.refusal->message : "");
    return result.plan.value_or(LaunchPlan{});
}

std::vector<std::string> extracted_members(const LaunchPlan& plan) {
    // Keeps the plan's order and its duplicates, so comparisons also pin the order in which files
    // are unpacked.
    std::vector<std::string> names;
    for (const auto& e : plan.extractions) names.push_back(e.member);
    return names;
}

TEST(Launch, WorkedExamples) {
    struct Case {
        const char* what;
        LaunchInputs in;
        std::string command;
        std::vector<std::string> batch;  // every member created by this launch
    };
    std::vector<Case> cases;
    {
        LaunchInputs in = defaults();
        // A name other than the "Just DOOM" text in this box makes a single add-on WAD, which is
        // both passed with -file and unpacked.
        in.lblWadBox = "MYLEVEL.WAD";
        cases.push_back({"single WAD",
                         in,
                         "doom -file MYLEVEL.WAD -skill 3",
                         {"del MYLEVEL.WAD", "mode con lines = 50", "ZORPEL.BAT"}});
    }
    {
        LaunchInputs in = defaults();
        // The WAD names now come from the two lists below. Each name is followed by a blank and
        // the next option starts with its own, which is why two blanks stand after B.WAD in the
        // expected command.
        in.MultiWad = true;
        in.lblWadBox = " Multi Wads";
        in.lstWadSelection = {"A.WAD", "B.WAD"};
        in.lstZipSelection = {"ONE.ZIP", "TWO.ZIP"};
        in.WarpOn = true;
        in.Episode = "2";
        in.Mission = "5";
        in.cmboSkillLevel = "4";
        in.RecordDemo = true;
        in.txtRecordDemo = "MYDEMO";
        in.NoSfx = true;
        cases.push_back({"multi WAD with warp, record and effects off",
                         in,
                         "doom -file A.WAD B.WAD  -record MYDEMO -warp 2 5 -skill 4 -nosfx",
                         {"del A.WAD", "del B.WAD", "mode con lines = 50", "ZORPEL.BAT"}});
    }
    {
        LaunchInputs in = defaults();
        // Loading and recording together merge into one option: slot 2 and name MYDEMO give
        // "-recordfrom 2 MYDEMO", with neither -loadgame nor -record beside it.
        in.LoadGameOn = true;
        in.saved_game_items[2] = "BEFORE THE BOSS         ";
        in.saved_game_slot = 2;
        in.cmboSavedGame = in.saved_game_items[2];
        in.RecordDemo = true;
        in.txtRecordDemo = "MYDEMO";
        cases.push_back({"record from a saved game",
                         in,
                         "doom -recordfrom 2 MYDEMO -skill 3",
                         {"mode con lines = 50", "ZORPEL.BAT"}});
    }
    {
        LaunchInputs in = defaults();
        // The option takes the demo without its extension, while the file on disk keeps it:
        // -playdemo DEMO1, but del DEMO1.LMP.
        in.RunDemo = true;
        in.txtLmpBox = "DEMO1.LMP";
        cases.push_back({"play a demo with no add-on WAD",
                         in,
                         "doom -playdemo DEMO1 -skill 3",
                         {"del DEMO1.LMP", "mode con lines = 50", "ZORPEL.BAT"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LaunchPlan plan = plan_of(c.in);
        EXPECT_EQ(plan.game_command, c.command);
        // The command is also stored in two parts, program and arguments. Joined by one blank they
        // must give the same text, or a caller that starts the game from the parts would run
        // something else.
        EXPECT_EQ(plan.program + " " + plan.arguments, c.command);
        EXPECT_EQ(plan.executable, "DOOM.EXE");
        EXPECT_EQ(plan.work_directory, "C:\\DOOM");
        // Marks each planned file as created by this launch, so the batch shows its full set of
        // del lines. They come first, in extraction order, before the screen mode is restored and
        // ZORPEL.BAT is run.
        const std::vector<bool> created(plan.extractions.size(), true);
        EXPECT_EQ(handoff_batch_lines(plan, created), c.batch);
    }
}

TEST(Launch, ExtractionsNameTheirArchives) {
    LaunchInputs in = defaults();
    in.MultiWad = true;
    // The two lists are parallel: entry i of the ZIP list is the archive holding entry i of the
    // WAD list, so A.WAD comes from ONE.ZIP and B.WAD from TWO.ZIP.
    in.lstWadSelection = {"A.WAD", "B.WAD"};
    in.lstZipSelection = {"ONE.ZIP", "TWO.ZIP"};
    in.lblFileName = "THREE.ZIP";
    in.RunDemo = true;
    // The typed name is trimmed, upper-cased and extended before it reaches the command: "  demo2
    // " becomes DEMO2.LMP.
    in.txtLmpBox = "  demo2  ";
    const LaunchPlan plan = plan_of(in);
    // Asserted, not just expected, because the lines below index into the vector and would read
    // past its end if it were shorter.
    ASSERT_EQ(plan.extractions.size(), 3u);
    EXPECT_EQ(plan.extractions[0].command, "pkunzip -e -o C:\\WADS\\ONE.ZIP A.WAD>NUL");
    EXPECT_EQ(plan.extractions[1].command, "pkunzip -e -o C:\\WADS\\TWO.ZIP B.WAD>NUL");
    // The demo comes from the archive on show.
    EXPECT_EQ(plan.extractions[2].command, "pkunzip -e -o C:\\WADS\\THREE.ZIP DEMO2.LMP>NUL");
    EXPECT_EQ(plan.extractions[2].role, MemberRole::Demo);

    // A single WAD picked before the archive changed is taken from its own archive.
    LaunchInputs single = defaults();
    single.lblWadBox = "MYLEVEL.WAD";
    // This outranks the archive on show, which defaults() set to LEVELS.ZIP.
    single.wad_archive = "OLD.ZIP";
    EXPECT_EQ(plan_of(single).extractions.at(0).command,
              "pkunzip -e -o C:\\WADS\\OLD.ZIP MYLEVEL.WAD>NUL");

    // With no archive named, the file must already be there: no command.
    LaunchInputs typed = defaults();
    // The demo still gets an entry in the extraction list, with an empty command, so its presence
    // can be checked like that of the other files.
    typed.lblFileName = "";
    typed.RunDemo = true;
    typed.txtLmpBox = "OLDREC";
    const LaunchPlan typed_plan = plan_of(typed);
    ASSERT_EQ(typed_plan.extractions.size(), 1u);
    EXPECT_EQ(typed_plan.extractions[0].member, "OLDREC.LMP");
    EXPECT_TRUE(typed_plan.extractions[0].command.empty());
}

TEST(Launch, OptionStrings) {
    struct Case {
        const char* what;
        // Changes a fresh copy of the defaults, so a case states just the fields that differ and
        // can't affect the next one.
        std::function<void(LaunchInputs&)> set;
        std::string options;
        std::vector<std::string> extracted;
    };
    const std::vector<Case> cases = {
        {"DOOM II warps by map number only",
         [](LaunchInputs& in) {
             in.values.DoomVersion = 2;
             in.lblWadBox = "Just DOOM II";
             in.WarpOn = true;
             // DOOM II's warp takes the map number alone, so this text is dropped without being
             // checked. Under DOOM the same value is refused.
             in.Episode = "N/A";
             in.Mission = "5";
         },
         " -warp 5 -skill 3",
         {}},
        {"every switch, in the fixed order whatever was set first",
         [](LaunchInputs& in) {
             // These are set in roughly the reverse of the order they are printed in, to show that
             // the option order is fixed by the planner and not by the form.
             in.Turbo = in.NoJoystick = in.NoMouse = in.NoSfx = in.NoMusic = true;
             in.Fast = in.Respawn = in.NoMonsters = true;
             in.WarpOn = true;
             in.Episode = "3";
             in.Mission = "9";
             in.cmboSkillLevel = "5";
         },
         " -warp 3 9 -skill 5 -nomonsters -respawn -fast -nomusic -nosfx -nomouse -nojoy -turbo",
         {}},
        {"an empty WAD label is no add-on WAD",
         [](LaunchInputs& in) { in.lblWadBox = ""; },
         " -skill 3",
         {}},
        {"skill off", [](LaunchInputs& in) { in.SkillOn = false; }, "", {}},
        {"an emptied skill box passes no -skill",
         [](LaunchInputs& in) { in.cmboSkillLevel = ""; },
         "",
         {}},
        {"a skill that passed the text check goes as typed",
         [](LaunchInputs& in) { in.cmboSkillLevel = "10"; },
         " -skill 10",
         {}},
        {"a demo name without extension is upper-cased and extended",
         [](LaunchInputs& in) {
             // No extension was typed, so the name is treated as hand-made and normalised: the
             // option gets MYDEMO and the file to unpack is MYDEMO.LMP.
             in.RunDemo = true;
             in.txtLmpBox = "mydemo";
         },
         " -playdemo MYDEMO -skill 3",
         {"MYDEMO.LMP"}},
        {"a listed demo keeps its case",
         [](LaunchInputs& in) {
             // The extension is already there, so the text is used as it stands. Both the option
             // and the member to unpack stay in lower case.
             in.RunDemo = true;
             in.txtLmpBox = "demo1.lmp";
         },
         " -playdemo demo1 -skill 3",
         {"demo1.lmp"}},
        {"Run with an empty demo box plays nothing",
         [](LaunchInputs& in) {
             in.RunDemo = true;
             // Blanks are trimmed before the test for an empty name, so this counts as no demo and
             // not as a bad name.
             in.txtLmpBox = "   ";
         },
         " -skill 3",
         {}},
        {"a demo box filled by the listing without Run plays nothing",
         [](LaunchInputs& in) { in.txtLmpBox = "DEMO1.LMP"; },
         " -skill 3",
         {}},
        {"a record name loses its extension",
         [](LaunchInputs& in) {
             // Recording takes the bare name, so .LMP is stripped first. No file is unpacked,
             // since the game creates this one.
             in.RecordDemo = true;
             in.txtRecordDemo = "TAKE1.LMP";
         },
         " -record TAKE1 -skill 3",
         {}},
        {"max demo feeds -maxdemo while recording",
         [](LaunchInputs& in) {
             in.RecordDemo = true;
             in.txtRecordDemo = "TAKE1";
             // The limit is printed straight after the record option and before the skill. It
             // needs both this switch and recording; the next case drops the recording and the
             // limit goes with it.
             in.MaxDemoOn = true;
             in.txtMaxDemo = "512";
         },
         " -record TAKE1 -maxdemo 512 -skill 3",
         {}},
        {"max demo without recording is ignored",
         [](LaunchInputs& in) {
             in.MaxDemoOn = true;
             in.txtMaxDemo = "512";
         },
         " -skill 3",
         {}},
        {"recording from a saved game with no slot chosen takes slot 0",
         [](LaunchInputs& in) {
             // The box shows that no slot was picked and saved_game_slot is left as it was
             // constructed. Slot 0 is then taken, and because recording needs a real save, its
             // text must not be the empty marker.
             in.LoadGameOn = true;
             in.cmboSavedGame = "         [none]";
             in.saved_game_items[0] = "START                   ";
             in.RecordDemo = true;
             in.txtRecordDemo = "R";
         },
         " -recordfrom 0 R -skill 3",
         {}},
        {"loading with no slot chosen loads slot 0 whatever it holds",
         [](LaunchInputs& in) {
             // Slot 0 still holds the empty marker from defaults() here, and the launch goes ahead
             // all the same. The refusal for an empty slot applies when a slot was picked, or when
             // recording from one.
             in.LoadGameOn = true;
             in.cmboSavedGame = "         [none]";
         },
         " -loadgame 0 -skill 3",
         {}},
        {"loading a saved game",
         [](LaunchInputs& in) {
             in.LoadGameOn = true;
             in.saved_game_items[4] = "LAST STAND              ";
             in.saved_game_slot = 4;
             in.cmboSavedGame = in.saved_game_items[4];
         },
         " -loadgame 4 -skill 3",
         {}},
        {"an empty multi-WAD list leaves -file alone",
         [](LaunchInputs& in) {
             // With no names to add, "-file " keeps its trailing blank and " -skill 3" brings its
             // own, hence the two blanks in the expected text.
             in.MultiWad = true;
             in.lblWadBox = " Multi Wads";
         },
         " -file  -skill 3",
         {}},
        {"the same WAD twice in the multi-WAD list",
         [](LaunchInputs& in) {
             in.MultiWad = true;
             // A repeated name is passed twice and planned twice; duplicates are sorted out later,
             // when files are unpacked. The WAD label still reads "Just DOOM" here, so it is the
             // MultiWad flag that selects the lists.
             in.lstWadSelection = {"A.WAD", "A.WAD"};
             in.lstZipSelection = {"ONE.ZIP", "ONE.ZIP"};
         },
         " -file A.WAD A.WAD  -skill 3",
         {"A.WAD", "A.WAD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchInputs in = defaults();
        c.set(in);
        const LaunchPlan plan = plan_of(in);
        // options starts with a blank before its first option, which is what lets it be appended
        // to the program name; with nothing set it is the empty string.
        EXPECT_EQ(plan.options, c.options);
        // Compares names in order, so a case that expects {} also proves that no file is unpacked.
        EXPECT_EQ(extracted_members(plan), c.extracted);
    }
}

// Without a configuration the game version is not set yet, while Configure
// shows DOOM chosen and the launcher holds DOOM's lists and "Just DOOM":
// Launch plays DOOM, with the episode in the warp.
TEST(Launch, AGameVersionNotSetYetPlaysDoom) {
    LaunchInputs in = defaults();
    // 0 is neither game's number. It must be read as DOOM both for the executable and for the
    // warp, which would lose its episode under DOOM II.
    in.values.DoomVersion = 0;
    in.WarpOn = true;
    in.Episode = "2";
    in.Mission = "7";
    const LaunchPlan plan = plan_of(in);
    EXPECT_EQ(plan.executable, "DOOM.EXE");
    EXPECT_EQ(plan.game_command, "doom -warp 2 7 -skill 3");
}

// The game a launch takes: one game's levels in its WADs decide, anything
// else leaves Configure's game; the program and the warp follow it.
TEST(Launch, TheGameFollowsTheWadsLevels) {
    // The first flag means ExMy levels were found and the second MAPnn levels, so {false, true} is
    // a WAD for DOOM II alone.
    const WadLevelKinds maps{false, true}, episodes{true, false}, both{true, true}, none{};
    struct Case {
        const char* what;
        bool multi;
        std::vector<std::optional<WadLevelKinds>> levels;  // one per WAD; empty: no WAD
        std::string under_doom, under_doom2;               // the command started
    };
    // clang-format off
    const Case cases[] = {
        {"MAPnn only",     false, {maps},         "doom2 -file A.WAD -warp 5",   "doom2 -file A.WAD -warp 5"},
        {"ExMy only",      false, {episodes},     "doom -file A.WAD -warp 2 5",  "doom -file A.WAD -warp 2 5"},
        {"both kinds",     false, {both},         "doom -file A.WAD -warp 2 5",  "doom2 -file A.WAD -warp 5"},
        {"no level",       false, {none},         "doom -file A.WAD -warp 2 5",  "doom2 -file A.WAD -warp 5"},
        {"not read",       false, {std::nullopt}, "doom -file A.WAD -warp 2 5",  "doom2 -file A.WAD -warp 5"},
        {"the plain game", false, {},             "doom -warp 2 5",              "doom2 -warp 5"},
        // The multi-WAD option string keeps its blank after the last WAD.
        {"multi: maps and both",         true, {both, maps},     "doom2 -file A.WAD B.WAD  -warp 5",  "doom2 -file A.WAD B.WAD  -warp 5"},
        {"multi: episodes and no level", true, {none, episodes}, "doom -file A.WAD B.WAD  -warp 2 5", "doom -file A.WAD B.WAD  -warp 2 5"},
        {"multi: neither asks",          true, {none, both},     "doom -file A.WAD B.WAD  -warp 2 5", "doom2 -file A.WAD B.WAD  -warp 5"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each row runs under both settings. Where the levels decide, the two expected commands
        // are equal; where they don't, the result follows the setting.
        for (int configured : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + " under " + std::to_string(configured));
            LaunchInputs in = defaults();
            in.values.DoomVersion = static_cast<std::int16_t>(configured);
            // Leaves out -skill, so the expected commands hold just the WADs and the warp, the two
            // parts that depend on the game.
            in.SkillOn = false;
            in.WarpOn = true;
            // Filled in for both games, so a DOOM II result of "-warp 5" shows that the episode
            // was dropped by the planner and wasn't just absent.
            in.Episode = "2";
            in.Mission = "5";
            in.MultiWad = c.multi;
            if (c.multi) {
                in.lblWadBox = " Multi Wads";
                in.lstWadSelection = {"A.WAD", "B.WAD"};
                in.lstZipSelection = {"ONE.ZIP", "TWO.ZIP"};
            } else if (!c.levels.empty()) {
                in.lblWadBox = "A.WAD";
            }
            // Runs parallel to the WADs in use. An empty optional means the WAD's levels weren't
            // read, which differs from a WAD that was read and holds none, though both leave the
            // choice open.
            in.wad_level_kinds = c.levels;
            const LaunchPlan plan = plan_of(in);
            const std::string& expected = configured == 2 ? c.under_doom2 : c.under_doom;
            EXPECT_EQ(plan.game_command, expected);
            // The prefix test tells the two apart because DOOM's command continues with a blank
            // after "doom".
            EXPECT_EQ(plan.executable, expected.starts_with("doom2") ? "DOOM2.EXE" : "DOOM.EXE");
            // Asks for the game directly from the same inputs; it has to agree with the plan, or
            // code that uses the number would work for another game than the one started.
            EXPECT_EQ(launch_game_of(in).doom_version, expected.starts_with("doom2") ? 2 : 1);
        }
    }
}

// The archive's card names the game where the WADs' levels leave it open;
// it never overrules them and never makes a mix.
TEST(Launch, TheCardsGameCountsOnlyWhereTheLevelsDoNotDecide) {
    const WadLevelKinds maps{false, true}, episodes{true, false}, both{true, true}, none{};
    using Cards = std::vector<std::optional<int>>;
    struct Case {
        const char* what;
        bool multi;
        std::vector<std::optional<WadLevelKinds>> levels;
        // Parallel to levels: one entry per WAD, empty where the archive's card names no game.
        Cards cards;
        // In all rows but the one without a card game this differs from the game played, so a
        // planner that ignored cards and levels would fail those rows.
        int configured;
        int played;
    };
    // clang-format off
    const Case cases[] = {
        {"both kinds, card DOOM II",        false, {both},         {2},     1, 2},
        {"both kinds, card DOOM",           false, {both},         {1},     2, 1},
        {"no level, card DOOM II",          false, {none},         {2},     1, 2},
        {"not read, card DOOM",             false, {std::nullopt}, {1},     2, 1},
        {"both kinds, no card game",        false, {both},         {std::nullopt}, 2, 2},
        {"ExMy only against a DOOM II card", false, {episodes},    {2},     2, 1},
        {"MAPnn only against a DOOM card",  false, {maps},         {1},     1, 2},
        {"multi: the first card decides",   true,  {none, both},   {std::nullopt, 2}, 1, 2},
        {"multi: levels before any card",   true,  {none, episodes}, {2, 2}, 2, 1},
        {"multi: cards of both games",      true,  {none, none},   {1, 2},  2, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchInputs in = defaults();
        in.values.DoomVersion = static_cast<std::int16_t>(c.configured);
        in.MultiWad = c.multi;
        if (c.multi) {
            in.lblWadBox = " Multi Wads";
            in.lstWadSelection = {"A.WAD", "B.WAD"};
            in.lstZipSelection = {"ONE.ZIP", "TWO.ZIP"};
        } else {
            in.lblWadBox = "A.WAD";
        }
        in.wad_level_kinds = c.levels;
        // Entries are searched in WAD order for the first that names a game: {empty, 2} gives DOOM
        // II and {1, 2} gives DOOM. This happens after the levels, so one ExMy WAD beats two DOOM
        // II cards.
        in.card_games = c.cards;
        const LaunchPlanResult result = plan_launch(in);
        // Stops the test here on a refusal, because the next line reads the plan straight out of
        // the optional.
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.plan->executable, c.played == 2 ? "DOOM2.EXE" : "DOOM.EXE");
    }
}

TEST(Launch, MultiWadsOfBothGamesAreRefusedNamingTheFirstOfEach) {
    LaunchInputs in = defaults();
    in.MultiWad = true;
    in.lblWadBox = " Multi Wads";
    // BOTH.WAD fits either game and is passed over. MAPS.WAD is the first for DOOM II and EPI.WAD
    // the first for DOOM; MORE.WAD and EPI2.WAD are there to show that later ones aren't named.
    in.lstWadSelection = {"BOTH.WAD", "MAPS.WAD", "EPI.WAD", "MORE.WAD", "EPI2.WAD"};
    in.lstZipSelection.assign(5, "ONE.ZIP");
    in.wad_level_kinds = {WadLevelKinds{true, true}, WadLevelKinds{false, true},
                          WadLevelKinds{true, false}, WadLevelKinds{false, true},
                          WadLevelKinds{true, false}};
    // The setting can't settle a mix, so the refusal and its text are the same under both games.
    // DOOM's WAD is named first although MAPS.WAD stands earlier in the list.
    for (int configured : {1, 2}) {
        in.values.DoomVersion = static_cast<std::int16_t>(configured);
        const LaunchPlanResult result = plan_launch(in);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.refusal->kind, LaunchRefusalKind::MixedGames);
        EXPECT_EQ(result.refusal->message,
                  "Can't Mix DOOM And DOOM II: EPI.WAD Is DOOM's, MAPS.WAD DOOM II's.");
    }
    // A single WAD can hold both kinds: that is no mix.
    in.MultiWad = false;
    in.lblWadBox = "BOTH.WAD";
    EXPECT_TRUE(plan_launch(in).ok());
}

TEST(Launch, Refusals) {
    struct Case {
        const char* what;
        std::function<void(LaunchInputs&)> set;
        LaunchRefusalKind kind;
        std::string message;  // "" = any non-empty text
    };
    const std::vector<Case> cases = {
        {"an empty slot",
         [](LaunchInputs& in) {
             in.LoadGameOn = true;
             // Slot 3 was picked and holds the empty marker, which is enough to refuse a plain
             // load.
             in.saved_game_slot = 3;
             in.cmboSavedGame = in.saved_game_items[3];
         },
         LaunchRefusalKind::NoSavedGame, "There Is No Saved Game To Run."},
        {"recording from an empty slot 0 with none chosen",
         [](LaunchInputs& in) {
             // None was picked, so slot 0 is meant, and it is empty. Without the recording below,
             // the same inputs would be planned as "-loadgame 0".
             in.LoadGameOn = true;
             in.cmboSavedGame = "         [none]";
             in.RecordDemo = true;
             in.txtRecordDemo = "R";
         },
         LaunchRefusalKind::NoSavedGame, "There Is No Saved Game To Run."},
        {"Record with no name",
         [](LaunchInputs& in) {
             in.RecordDemo = true;
             // Stripping the extension leaves nothing, so this is treated as a missing name and
             // not as a bad one.
             in.txtRecordDemo = ".LMP";
         },
         LaunchRefusalKind::NeedDemoFilename, "Need Demo Filename."},
        {"an id file in the multi-WAD list",
         [](LaunchInputs& in) {
             in.MultiWad = true;
             // Written in lower case and placed second, so the check has to ignore case and look
             // beyond the first entry.
             in.lstWadSelection = {"A.WAD", "doom2.wad"};
             in.lstZipSelection = {"ONE.ZIP", "TWO.ZIP"};
         },
         LaunchRefusalKind::IdFile,
         "\n\rHey! Ain't no way we're messing with id's files!\n\r\n\r        Let's not anger the "
         "gods, ok?"},
        {"a WAD name with a blank", [](LaunchInputs& in) { in.lblWadBox = "MY LEVEL.WAD"; },
         LaunchRefusalKind::BadName, ""},
        {"a WAD name carrying a redirection", [](LaunchInputs& in) { in.lblWadBox = "A.WAD>X"; },
         LaunchRefusalKind::BadName, ""},
        {"a demo name with a percent sign would be expanded in the batch",
         [](LaunchInputs& in) {
             in.RunDemo = true;
             // Percent signs mark variables in a batch file, and the demo's name ends up in a del
             // line there.
             in.txtLmpBox = "%PATH%";
         },
         LaunchRefusalKind::BadName, ""},
        {"a record name with a blank",
         [](LaunchInputs& in) {
             in.RecordDemo = true;
             in.txtRecordDemo = "MY TAKE";
         },
         LaunchRefusalKind::BadName, ""},
        {"an archive directory that is no DOS path",
         [](LaunchInputs& in) {
             in.lblWadBox = "A.WAD";
             // The directory goes into the pkunzip command, so it is checked as soon as a file has
             // to be unpacked.
             in.DirectoryBox = "/srv/wads";
         },
         LaunchRefusalKind::BadName, ""},
        // An option's value is one word of the characters it takes, however
        // it reached the inputs; a name is never read as an option.
        {"a skill carrying a second option",
         [](LaunchInputs& in) { in.cmboSkillLevel = "3 -config C:\\DOOM\\zorpel3.cfg"; },
         LaunchRefusalKind::BadOption, "Can't Launch: The Skill Must Be A Number."},
        {"a skill that passed the text check but is no number",
         [](LaunchInputs& in) { in.cmboSkillLevel = "3x"; }, LaunchRefusalKind::BadOption, ""},
        {"a mission carrying a file",
         [](LaunchInputs& in) {
             in.WarpOn = true;
             // Pasted in unchecked, the blanks would split this into a map number and a second
             // -file option.
             in.Mission = "1 -file /etc/passwd";
         },
         LaunchRefusalKind::BadOption,
         "Can't Launch: The Warp Needs A Number For Episode And Mission."},
        {"a DOOM episode that is no number",
         [](LaunchInputs& in) {
             in.WarpOn = true;
             in.Episode = "N/A";
         },
         LaunchRefusalKind::BadOption, ""},
        {"a DOOM II map that is no number",
         [](LaunchInputs& in) {
             in.values.DoomVersion = 2;
             in.WarpOn = true;
             // A sign is refused along with letters: "-1" would otherwise reach the game as a word
             // starting with a dash.
             in.Mission = "-1";
         },
         LaunchRefusalKind::BadOption, ""},
        {"a WAD named like an option", [](LaunchInputs& in) { in.lblWadBox = "-CONFIG"; },
         LaunchRefusalKind::BadName,
         "Can't launch with \"-CONFIG\": a name that begins with \"-\" would be read as an "
         "option."},
        {"a collected WAD named like an option",
         [](LaunchInputs& in) {
             in.MultiWad = true;
             // The bad name stands second, so each collected name has to be checked, not just the
             // first.
             in.lstWadSelection = {"A.WAD", "-NOMUSIC"};
             in.lstZipSelection = {"ONE.ZIP", "ONE.ZIP"};
         },
         LaunchRefusalKind::BadName, ""},
        {"a patch named like an option",
         [](LaunchInputs& in) {
             in.lblWadBox = "A.WAD";
             // An entry pairs an archive with the member taken from it; the member name is held to
             // the same rule as a WAD's.
             in.patches = {{"ONE.ZIP", "-FAST"}};
         },
         LaunchRefusalKind::BadName, ""},
        {"a demo named like an option",
         [](LaunchInputs& in) {
             in.RunDemo = true;
             in.txtLmpBox = "-CONFIG";
         },
         LaunchRefusalKind::BadName, ""},
        {"a record name like an option",
         [](LaunchInputs& in) {
             in.RecordDemo = true;
             in.txtRecordDemo = "-CONFIG";
         },
         LaunchRefusalKind::BadName, ""},
        {"a WAD list running past 127 characters",
         [](LaunchInputs& in) {
             in.MultiWad = true;
             // "-file " is 6 characters, ten names of 10 with their blanks add 110, and two of 11
             // add 24, which makes 140. A cut at 127 falls right after LEVEL10.WAD and would drop
             // LEVEL11.WAD without a trace, so the launch is refused.
             for (int i = 0; i < 12; ++i) {
                 in.lstWadSelection.push_back("LEVEL" + std::to_string(i) + ".WAD");
                 in.lstZipSelection.push_back("LEVELS.ZIP");
             }
         },
         LaunchRefusalKind::CommandTooLong, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchInputs in = defaults();
        c.set(in);
        const LaunchPlanResult result = plan_launch(in);
        ASSERT_FALSE(result.ok());
        // Checked before the message is read, since reading an empty optional is undefined.
        ASSERT_TRUE(result.refusal.has_value());
        EXPECT_EQ(result.refusal->kind, c.kind);
        if (c.message.empty()) {
            EXPECT_FALSE(result.refusal->message.empty());
        } else {
            EXPECT_EQ(result.refusal->message, c.message);
        }
    }
}

// Twelve WADs: "-file " and twelve names of nine characters, each followed
// by a blank, make 126 characters of arguments.
LaunchInputs twelve_wads(const std::string& first_name) {
    LaunchInputs in = defaults();
    // Without the skill nothing follows the WAD list, so its length alone decides where the limit
    // falls. Cases that need more options switch them on themselves.
    in.SkillOn = false;
    in.MultiWad = true;
    in.lstWadSelection.push_back(first_name);
    // Gives LVL11.WAD to LVL21.WAD. Starting the numbers above 10 keeps them at two digits, and so
    // the names at nine characters.
    for (int i = 1; i < 12; ++i)
        in.lstWadSelection.push_back("LVL" + std::to_string(10 + i) + ".WAD");
    // One archive per name, to keep the two lists the same length.
    in.lstZipSelection.assign(in.lstWadSelection.size(), "LEVELS.ZIP");
    return in;
}

TEST(Launch, ArgumentsAreCutAt127UnlessANameWouldBeCut) {
    struct Case {
        const char* what;
        LaunchInputs in;
        bool planned;
        bool cut;
    };
    std::vector<Case> cases;
    // A first name of 10 characters adds one to the 126, which lands exactly on the limit: nothing
    // is cut.
    cases.push_back({"127 characters pass whole", twelve_wads("LVL00X.WAD"), true, false});
    // The last name ends at character 127: only its trailing blank goes.
    cases.push_back({"a cut after the last WAD name", twelve_wads("LVL00XY.WAD"), true, true});
    // The total is 129 and the last name ends at character 128, so the cut would pass LVL21.WA to
    // the game. A shortened name would mean another file, hence a refusal.
    cases.push_back({"a cut through the last WAD name", twelve_wads("LVL00XYZ.WAD"), false, false});
    {
        LaunchInputs in = twelve_wads("LVL00.WAD");
        // The list fills 126 characters and the blank before -skill is number 127, so the skill
        // and the three switches are lost whole. That is reported through arguments_cut but
        // doesn't stop the launch.
        in.SkillOn = true;
        in.NoMonsters = in.Fast = in.Turbo = true;
        cases.push_back({"switches past the limit are dropped", in, true, true});
    }
    {
        LaunchInputs in = twelve_wads("LVL00.WAD");
        // The same place as in the case above, but what is lost is a file name, and that refuses
        // the launch.
        in.RunDemo = true;
        in.txtLmpBox = "DEMO1";
        cases.push_back({"a cut through the demo name", in, false, false});
    }
    {
        LaunchInputs in = twelve_wads("LVL00.WAD");
        // Nine WADs take 96 characters, " -record TAKE1" brings that to 110, " -warp 2 5" to 120
        // and " -nomonsters" to 132. The cut therefore falls inside the last switch, after the
        // record name has ended.
        in.lstWadSelection.resize(9);
        in.lstZipSelection.resize(9);
        in.RecordDemo = true;
        in.txtRecordDemo = "TAKE1";
        in.WarpOn = true;
        in.Episode = "2";
        in.Mission = "5";
        in.NoMonsters = true;
        cases.push_back({"a record name inside the limit, a switch cut", in, true, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LaunchPlanResult result = plan_launch(c.in);
        ASSERT_EQ(result.ok(), c.planned) << (result.refusal ? result.refusal->message : "");
        if (!c.planned) {
            // A refused case has no plan to look at, so the loop moves on before the optional is
            // read.
            EXPECT_EQ(result.refusal->kind, LaunchRefusalKind::CommandTooLong);
            continue;
        }
        const LaunchPlan& plan = *result.plan;
        // Drops the leading blank of the option string, which isn't part of what the game receives
        // and doesn't count towards the limit.
        const std::string whole = plan.options.substr(1);
        EXPECT_EQ(plan.arguments_cut, c.cut);
        EXPECT_EQ(plan.arguments, whole.substr(0, kMaxGameArgumentChars));
        EXPECT_EQ(plan.game_command, "doom " + plan.arguments);
        // Every name the game is given stands whole in what it receives.
        for (const MemberExtraction& e : plan.extractions) {
            // The blank in front makes the match begin at a word. It works for WADs, which are
            // passed with their extension; the one case with a demo, whose option drops .LMP, is
            // refused above.
            EXPECT_NE(plan.arguments.find(" " + e.member), std::string::npos) << e.member;
        }
        // The recording isn't unpacked from an archive, so the loop over extractions doesn't cover
        // its name.
        if (c.in.RecordDemo) {
            EXPECT_NE(plan.arguments.find("-record TAKE1"), std::string::npos);
        }
    }
}

TEST(Launch, ExecutableHookDecides) {
    for (const std::int16_t version : {1, 2}) {
        LaunchInputs in = defaults();
        in.values.DoomVersion = version;
        // Filled in by the hook through its reference capture, so it must outlive the call to
        // plan_launch. It shows which file name the planner asked about.
        std::string asked;
        const LaunchChecks missing{[&](const std::string& exe) {
            asked = exe;
            return false;
        }};
        const LaunchPlanResult refused = plan_launch(in, missing);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.refusal->kind, LaunchRefusalKind::GameExecutableMissing);
        EXPECT_EQ(asked, version == 1 ? "DOOM.EXE" : "DOOM2.EXE");
        // The message has to name the missing file, so the user can tell which game wasn't found.
        EXPECT_NE(refused.refusal->message.find(asked), std::string::npos);

        const LaunchChecks present{[](const std::string&) { return true; }};
        const LaunchPlanResult planned = plan_launch(in, present);
        ASSERT_TRUE(planned.ok());
        // The program is the lower-case name without extension, unlike the file name given to the
        // hook.
        EXPECT_EQ(planned.plan->program, version == 1 ? "doom" : "doom2");
    }
}

// The DOS side of the extraction, faked: a directory of names (ignoring
// case) and an archive of members.
struct FakeDirectory {
    std::set<std::string> files;                            // upper-cased names
    std::map<std::string, std::set<std::string>> archives;  // archive -> upper-cased members
    std::vector<std::string> commands;
    // The three hooks tell whether a file exists, run an unpack command and delete a file. They
    // capture this object, so it must outlive them and not be moved while they are in use.
    ExtractionHooks hooks() {
        return ExtractionHooks{
            [this](const std::string& name) { return files.count(dos::to_upper_ascii(name)) > 0; },
            [this](const MemberExtraction& e) {
                // Logged before the archive is searched, so the count covers attempts that unpack
                // nothing as well.
                commands.push_back(e.command);
                if (archives[e.archive].count(dos::to_upper_ascii(e.member)))
                    files.insert(dos::to_upper_ascii(e.member));
                // Reports success even when the member wasn't found. extract_members therefore
                // can't rely on the result of the command and has to look whether the file is
                // there afterwards.
                return true;
            },
            [this](const std::string& name) { files.erase(dos::to_upper_ascii(name)); },
        };
    }
};

TEST(LaunchExtraction, DeletesAfterTheGameOnlyWhatThisLaunchExtracted) {
    LaunchInputs in = defaults();
    in.MultiWad = true;
    // a.wad is the same DOS file as A.WAD. By the time its turn comes the file exists, so it isn't
    // marked as created and gets no second del line.
    in.lstWadSelection = {"A.WAD", "KEEP.WAD", "a.wad"};
    in.lstZipSelection = {"ONE.ZIP", "ONE.ZIP", "ONE.ZIP"};
    in.RunDemo = true;
    in.txtLmpBox = "OLDREC";  // typed: recorded earlier, not in the archive
    const LaunchPlan plan = plan_of(in);

    FakeDirectory dir;
    // Both were there before the launch and must outlast it: KEEP.WAD although the archive holds a
    // copy, and OLDREC.LMP although its archive is empty.
    dir.files = {"KEEP.WAD", "OLDREC.LMP"};
    dir.archives["ONE.ZIP"] = {"A.WAD", "KEEP.WAD"};
    dir.archives["LEVELS.ZIP"] = {};
    const ExtractionReport report = extract_members(plan, dir.hooks());
    ASSERT_TRUE(report.ok);
    // One flag per extraction, in plan order: A.WAD, KEEP.WAD, a.wad, OLDREC.LMP. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(report.created, (std::vector<bool>{true, false, false, false}));
    // The command runs for files already present too; existing beforehand affects only who may
    // delete the file.
    EXPECT_EQ(dir.commands.size(), 4u);
    EXPECT_EQ(handoff_batch_text(plan, report.created),
              "del A.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
}

TEST(LaunchExtraction, AFailureRemovesWhatThisLaunchCreated) {
    LaunchInputs in = defaults();
    in.MultiWad = true;
    // GONE.WAD is in neither the directory nor the archive. It stands third, so there is one
    // created file and one older file to clean up or keep, and one more that is still waiting.
    in.lstWadSelection = {"A.WAD", "KEEP.WAD", "GONE.WAD", "B.WAD"};
    in.lstZipSelection = {"ONE.ZIP", "ONE.ZIP", "ONE.ZIP", "ONE.ZIP"};
    const LaunchPlan plan = plan_of(in);

    FakeDirectory dir;
    dir.files = {"KEEP.WAD"};
    dir.archives["ONE.ZIP"] = {"A.WAD", "KEEP.WAD", "B.WAD"};
    const ExtractionReport report = extract_members(plan, dir.hooks());
    EXPECT_FALSE(report.ok);
    ASSERT_TRUE(report.failed.has_value());
    EXPECT_EQ(report.failed->member, "GONE.WAD");
    // Undoing is limited to files marked as created. KEEP.WAD was processed before the failure as
    // well, but it was there earlier and stays.
    EXPECT_EQ(report.removed, (std::vector<std::string>{"A.WAD"}));
    // The directory is back to what it held before the launch, so a failed attempt leaves no files
    // behind.
    EXPECT_EQ(dir.files, (std::set<std::string>{"KEEP.WAD"}));
    EXPECT_EQ(dir.commands.size(), 3u);  // B.WAD never tried
}

}  // namespace
}  // namespace zorpel::launcher
