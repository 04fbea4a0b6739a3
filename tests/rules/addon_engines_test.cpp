/*
 * Checks how an add-on archive is tied to the engine that runs it. Text of addon= lines is parsed
 * into a table of archive, engine and level, which can be edited, written back and looked up at
 * launch against the engines a list holds. A second path starts from a card's free-text engine
 * field, reduces it to a need and proposes an engine from the list with a matching level. The
 * chosen run and the save directory end as option lines for the host. Each test builds its own
 * data, so the tests can run in any order.
 */
#include "rules/addon_engines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/addon_saves.h"

namespace zorpel::engines {
namespace {

// The engines keep the order of the names, and each gets a path made from its name, so "woof"
// becomes "/usr/games/woof". Without a second argument the default engine stays empty.
EngineList list_of(std::vector<std::string> names, std::string default_engine = {}) {
    EngineList list;
    for (std::string& name : names) list.engines.push_back({name, "/usr/games/" + name});
    list.default_engine = std::move(default_engine);
    return list;
}

TEST(AddonEngines, TheFileReadsArchivesEnginesAndLevels) {
    // The input mixes CR LF, a bare LF and a last line with no ending, and all three must parse.
    // The comment and the blank line leave no entry, "plain.zip" is stored in capitals, and a
    // level left out becomes an empty string.
    const auto read = parse_addon_engines(
        "; a comment\r\n"
        "\r\n"
        "addon=LEVELS.ZIP dsda-doom 21\r\n"
        "addon=plain.zip chocolate-doom\n"
        "addon=WOOFY.ZIP woof mbf21");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->addons, (std::vector<AddonEngine>{{"LEVELS.ZIP", "dsda-doom", "21"},
                                                      {"PLAIN.ZIP", "chocolate-doom", ""},
                                                      {"WOOFY.ZIP", "woof", "mbf21"}}));
    // The lookup ignores case and outer blanks, so a label's text can be passed as it stands; an
    // unknown archive gives a null pointer.
    EXPECT_EQ(read->find(" levels.zip ")->engine, "dsda-doom");
    EXPECT_EQ(read->find("OTHER.ZIP"), nullptr);

    // What is written reads back the same, CR LF ended.
    const std::string text = addon_engines_text(*read);
    // The first LF must directly follow a CR. Text with no line ending fails as well, because npos
    // + 1 wraps to 0 and no longer equals npos.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    // Equal counts extend the check past the first line: a later bare LF would make the two
    // differ.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::count(text.begin(), text.end(), '\r'));
    EXPECT_EQ(parse_addon_engines(text)->addons, read->addons);
}

TEST(AddonEngines, DamagedFilesAreRefusedWhole) {
    // One bad line refuses the whole text, even when the lines around it are good. The duplicate
    // case differs only in letter case, "LEVELS.ZIP" and "levels.zip", since archives are compared
    // by their name in capitals.
    struct Case {
        const char* text;
        // Printed only when an expectation fails, to tell which case it was.
        const char* why;
    };
    // clang-format off
    const Case damaged[] = {
        {"LEVELS.ZIP=dsda-doom\r\n",                         "not addon="},
        {"addon=LEVELS.ZIP\r\n",                             "no engine"},
        {"addon=LEVELS.ZIP dsda-doom 21 extra\r\n",          "a word too many"},
        {"addon=LEVELS.ZIP  dsda-doom\r\n",                  "two blanks"},
        {"addon=LEVELS.ZIP dsda-doom \r\n",                  "a blank at the end"},
        {"addon=../ETC.ZIP dsda-doom\r\n",                   "a path for an archive"},
        {"addon=LONG NAME.ZIP dsda-doom\r\n",                "a blank in the archive"},
        {"addon=NUL dsda-doom\r\n",                          "a device"},
        {"addon=LEVELS.ZIP -exec\r\n",                       "an engine like an option"},
        {"addon=LEVELS.ZIP DSDA-DOOM\r\n",                   "capitals in the engine"},
        {"addon=LEVELS.ZIP dsda-doom mbf21\r\n",             "Woof's word for a Boom engine"},
        {"addon=LEVELS.ZIP dsda-doom 7\r\n",                 "no such level"},
        {"addon=LEVELS.ZIP chocolate-doom 2\r\n",            "a level for an engine without"},
        {"addon=LEVELS.ZIP dsda-doom 9;rm\r\n",              "shell text in the level"},
        {"addon=LEVELS.ZIP woof\r\naddon=levels.zip woof\r\n", "an archive twice"},
        {"addon=LEVELS.ZIP woof\x1b[2J\r\n",                 "a control byte"},
    };
    // clang-format on
    for (const Case& c : damaged) {
        // Declared inside the loop so that a message from one case can't satisfy the check of the
        // next.
        std::string problem;
        EXPECT_FALSE(parse_addon_engines(c.text, &problem)) << c.why;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with "line ".
        EXPECT_EQ(problem.rfind("line ", 0), 0u) << c.why << ": " << problem;
    }
    std::string problem;
    EXPECT_FALSE(parse_addon_engines("; fine\r\naddon=A.ZIP woof\r\nbad\r\n", &problem));
    EXPECT_EQ(problem, "line 3: a line that is not addon=");
}

TEST(AddonEngines, SetReplacesInPlaceAndForgetRemoves) {
    AddonEngines addons;
    addons.set({"a.zip", "woof", "mbf"});
    addons.set({"B.ZIP", "dsda-doom", ""});
    // This matches the entry set as "a.zip", so it takes over the first place with its new engine
    // and level, and B.ZIP stays second.
    addons.set({"A.ZIP", "dsda-doom", "11"});
    EXPECT_EQ(addons.addons,
              (std::vector<AddonEngine>{{"A.ZIP", "dsda-doom", "11"}, {"B.ZIP", "dsda-doom", ""}}));
    addons.forget("a.zip");
    EXPECT_EQ(addons.addons, (std::vector<AddonEngine>{{"B.ZIP", "dsda-doom", ""}}));
}

TEST(AddonEngines, TheLaunchRunsOnlyWhatTheListHoldsAndTheEngineTakes) {
    const EngineList list = list_of({"chocolate-doom", "dsda-doom", "woof"}, "woof");
    AddonEngines addons;
    // The table is filled directly and not through set, so the names are already written in
    // capitals. GONE.ZIP names an engine that the list above lacks.
    addons.addons = {{"BOOM.ZIP", "dsda-doom", "9"},
                     {"GONE.ZIP", "prboom-plus", "11"},
                     {"PLAIN.ZIP", "chocolate-doom", ""}};
    struct Case {
        const char* archive;
        // The last member of the run is true when the archive's own entry was used and false when
        // the default engine stepped in.
        std::optional<EngineRun> run;
    };
    const Case cases[] = {
        {"BOOM.ZIP", EngineRun{"dsda-doom", "9", true}},
        {"boom.zip", EngineRun{"dsda-doom", "9", true}},
        {"PLAIN.ZIP", EngineRun{"chocolate-doom", "", true}},
        // An engine the list no longer holds: the default, without the level.
        {"GONE.ZIP", EngineRun{"woof", "", false}},
        {"OTHER.ZIP", EngineRun{"woof", "", false}},
        {"", EngineRun{"woof", "", false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_for_launch(list, addons, c.archive), c.run) << c.archive;
    // With no engines and no default there is nothing to fall back on, so even an archive with an
    // entry gets no run.
    EXPECT_EQ(engine_for_launch(EngineList{}, addons, "BOOM.ZIP"), std::nullopt);
}

TEST(AddonEngines, TheCardsNeedIsReadFromItsEngineField) {
    struct Case {
        const char* field;
        // A level number outweighs a port's name: "PrBoom+ -complevel 11" needs Mbf although it
        // contains "Boom", and "complevel 21" alone is enough for Mbf21. MBF21 must also be told
        // from plain MBF, with or without a blank before the 21.
        EngineNeed need;
    };
    // clang-format off
    const Case cases[] = {
        {"Boom-compatible (complevel 9)",  EngineNeed::Boom},
        {"Boom",                           EngineNeed::Boom},
        {"PrBoom+ or any Boom port",       EngineNeed::Boom},
        {"MBF",                            EngineNeed::Mbf},
        {"mbf-compatible",                 EngineNeed::Mbf},
        {"MBF21",                          EngineNeed::Mbf21},
        {"an MBF 21 port such as dsda",    EngineNeed::Mbf21},
        {"PrBoom+ -complevel 11",          EngineNeed::Mbf},
        {"dsda-doom, complevel 21",        EngineNeed::Mbf21},
        {"cl21",                           EngineNeed::Mbf21},
        {"None",                           EngineNeed::None},
        {"Limit removing",                 EngineNeed::None},
        {"GZDoom",                         EngineNeed::None},
        {"",                               EngineNeed::None},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(engine_need(c.field), c.need) << c.field;
}

TEST(AddonEngines, TheCardProposesTheFirstBoomEngineOfTheListWithItsLevel) {
    launcher::ArchiveCard card;
    card.advanced_engine = "MBF21";
    struct Case {
        std::vector<std::string> list;
        std::optional<EngineRun> proposed;
    };
    // The order of the installed engines does not decide: dsda-doom wins from last place, and
    // prboom-plus and nugget-doom show the same against woof. An engine that can't meet the need
    // is passed over, and if none is left nothing is proposed.
    const Case cases[] = {
        {{"chocolate-doom", "woof", "prboom-plus", "dsda-doom"},
         EngineRun{"dsda-doom", "21", true}},
        {{"woof", "prboom-plus"}, EngineRun{"prboom-plus", "21", true}},
        {{"chocolate-doom", "nugget-doom", "woof"}, EngineRun{"woof", "mbf21", true}},
        {{"gzdoom", "nugget-doom"}, EngineRun{"nugget-doom", "mbf21", true}},
        {{"chocolate-doom", "gzdoom"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(proposed_engine(card, list_of(c.list)), c.proposed);

    // The level is spelled the way the engine takes it: for the need MBF, woof gets the word "mbf"
    // and dsda-doom the number "11".
    const EngineList woof = list_of({"woof"});
    card.advanced_engine = "Boom-compatible";
    EXPECT_EQ(proposed_engine(card, woof), (EngineRun{"woof", "boom", true}));
    card.advanced_engine = "MBF";
    EXPECT_EQ(proposed_engine(card, woof), (EngineRun{"woof", "mbf", true}));
    EXPECT_EQ(proposed_engine(card, list_of({"dsda-doom"})), (EngineRun{"dsda-doom", "11", true}));
    card.advanced_engine = "None";
    EXPECT_EQ(proposed_engine(card, woof), std::nullopt);
}

TEST(HostOptions, TheEngineOfTheLaunchFollowsTheSaveDirectory) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string save_directory;
        std::optional<EngineRun> run;
        // The comparison covers order as well: savedir, then engine, then complevel. An empty part
        // leaves its line out instead of writing an empty value.
        Lines lines;
    };
    const Case cases[] = {
        {"ADDONS/LEVELS", std::nullopt, {"savedir=ADDONS/LEVELS"}},
        {"ADDONS/LEVELS",
         EngineRun{"dsda-doom", "", false},
         {"savedir=ADDONS/LEVELS", "engine=dsda-doom"}},
        {"ADDONS/LEVELS",
         EngineRun{"woof", "mbf21", true},
         {"savedir=ADDONS/LEVELS", "engine=woof", "complevel=mbf21"}},
        // The plain game: the default engine alone, or nothing at all.
        {"", EngineRun{"chocolate-doom", "", false}, {"engine=chocolate-doom"}},
        {"", std::nullopt, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher::host_options_lines(c.save_directory, c.run), c.lines)
            << c.save_directory;
}

}  // namespace
}  // namespace zorpel::engines
