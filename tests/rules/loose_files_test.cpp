// Loose add-ons in the launch plan: passed where they lie, never extracted
// nor deleted; their patch beside them; their own saves; PK3s only for an
// engine that reads them.
#include "rules/loose_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/addon_saves.h"
#include "rules/launch_plan.h"
#include "rules/listing.h"

namespace zorpel::launcher {
namespace {

using Names = std::vector<std::string>;

// DOOM in C:\DOOM, the WAD directory C:\WADS, skill 3, 50 lines.
LaunchInputs defaults() {
    LaunchInputs in;
    in.values.DoomVersion = 1;
    in.values.DoomPath = "C:\\DOOM";
    // This value comes back in the handoff batch as "mode con lines = 50". The skill isn't set
    // here: the "-skill 3" in the expected commands is what an otherwise untouched LaunchInputs
    // yields.
    in.values.ScreenLines = "50";
    in.DirectoryBox = "C:\\WADS";
    in.lblWadBox = "Just DOOM";
    return in;
}

// A single loose file stands in all three places: the file box, the WAD box and the archive the
// WAD is said to come from. An archive's member would have a WAD name that differs from its
// archive.
LaunchInputs single_loose(const std::string& file) {
    LaunchInputs in = defaults();
    in.lblFileName = file;
    in.lblWadBox = file;
    in.wad_archive = file;
    return in;
}

// Gives the refusal's message when there is no plan, so that a failed comparison prints the
// reason. The plan and the refusal are optionals, and ok() decides which of them may be
// dereferenced.
std::string plan_of_ok(const LaunchInputs& in) {
    const LaunchPlanResult result = plan_launch(in);
    return result.ok() ? result.plan->game_command : result.refusal->message;
}

// Lists the members in the order of the plan's extractions, the same order in which the batch's
// created flags are given.
Names extracted(const LaunchPlan& plan) {
    Names names;
    for (const MemberExtraction& e : plan.extractions) names.push_back(e.member);
    return names;
}

TEST(LooseFiles, TheFileBoxTellsLooseAddOnsFromArchives) {
    for (const char* name : {"MAP.WAD", "map.wad", "PACK.PK3", "Pack.Pk3"})
        EXPECT_TRUE(is_loose_file(name)) << name;
    // The extension has to follow a dot, so "WAD" and "MAPWAD" are no loose files. A patch isn't
    // one either: it comes along with its WAD.
    for (const char* name : {"LEVELS.ZIP", "MAP.DEH", "WAD", "MAPWAD", ""})
        EXPECT_FALSE(is_loose_file(name)) << name;
    EXPECT_TRUE(is_pk3("x.pk3"));
    EXPECT_FALSE(is_pk3("X.WAD"));
}

TEST(LooseFiles, AWadShowsItselfAndThePatchesOfItsBaseName) {
    const Names beside = {"MAP.DEH", "map.bex", "MAPS.DEH", "OTHER.BEX"};
    // The whole base name is compared without regard to case, so map.bex belongs to MAP.WAD and
    // MAPS.DEH doesn't. The names keep their spelling and follow the WAD in the order given.
    EXPECT_EQ(loose_members("MAP.WAD", beside), (Names{"MAP.WAD", "MAP.DEH", "map.bex"}));
    // The directory's only patch is not taken for a WAD of another name.
    EXPECT_EQ(loose_members("NEW.WAD", {"OTHER.DEH"}), Names{"NEW.WAD"});
    // A PK3 shows only itself, even with a patch of its base name beside it.
    EXPECT_EQ(loose_members("MAP.PK3", beside), Names{"MAP.PK3"});
}

TEST(LooseFiles, ALooseWadIsNamedWhereItLiesAndNeverExtracted) {
    struct Case {
        const char* what;
        LaunchInputs in;
        std::string command;
        Names extracted;
        Names batch;
    };
    std::vector<Case> cases;
    {
        LaunchInputs in = single_loose("MAP.WAD");
        // Pairs the WAD with its patch. The patch then gets its own full path after -deh, and
        // since neither file is extracted, the batch has no del line.
        in.patches = {{"MAP.WAD", "MAP.DEH"}};
        cases.push_back({"single, with its patch",
                         in,
                         "doom -file C:\\WADS\\MAP.WAD -deh C:\\WADS\\MAP.DEH -skill 3",
                         {},
                         {"mode con lines = 50", "ZORPEL.BAT"}});
    }
    {
        LaunchInputs in = defaults();
        in.MultiWad = true;
        in.lblFileName = "LEVELS.ZIP";
        in.lblWadBox = " Multi Wads";
        // The archive's MAP.WAD goes into C:\DOOM; the loose one stays in C:\WADS.
        in.lstWadSelection = {"MAP.WAD", "MAP.WAD"};
        // The two lists run in parallel: entry i of the first comes out of entry i of the second.
        // An entry that names itself as its archive is loose. So the first MAP.WAD is passed by
        // its full path, while the second is extracted, passed by its bare name and deleted
        // afterwards.
        in.lstZipSelection = {"MAP.WAD", "LEVELS.ZIP"};
        cases.push_back({"multi, beside an archive's member of the same name",
                         in,
                         "doom -file C:\\WADS\\MAP.WAD MAP.WAD  -skill 3",
                         {"MAP.WAD"},
                         {"del MAP.WAD", "mode con lines = 50", "ZORPEL.BAT"}});
    }
    {
        // A loose file on show holds no demo: the typed one lies in C:\DOOM.
        LaunchInputs in = single_loose("MAP.WAD");
        in.RunDemo = true;
        // The demo is typed without an extension and still looked for as RUN1.LMP. It appears
        // among the extractions but has no command, so the batch must not delete it.
        in.txtLmpBox = "RUN1";
        cases.push_back({"demo typed while a loose WAD is on show",
                         in,
                         "doom -file C:\\WADS\\MAP.WAD -playdemo RUN1 -skill 3",
                         {"RUN1.LMP"},
                         {"mode con lines = 50", "ZORPEL.BAT"}});
    }
    {
        LaunchInputs in = single_loose("MAP.WAD");
        // A root directory already ends in a backslash. Joining must not add another, so the path
        // is C:\MAP.WAD.
        in.DirectoryBox = "C:\\";
        cases.push_back({"in a root directory",
                         in,
                         "doom -file C:\\MAP.WAD -skill 3",
                         {},
                         {"mode con lines = 50", "ZORPEL.BAT"}});
    }
    for (const Case& c : cases) {
        const LaunchPlanResult result = plan_launch(c.in);
        // An ASSERT, because the lines below dereference the plan, which a refused launch doesn't
        // have.
        ASSERT_TRUE(result.ok()) << c.what << ": " << result.refusal->message;
        const LaunchPlan& plan = *result.plan;
        EXPECT_EQ(plan.game_command, c.command) << c.what;
        EXPECT_EQ(extracted(plan), c.extracted) << c.what;
        // Every member taken from an archive was created by the launch (a
        // demo named by no archive was there before): only those are deleted.
        std::vector<bool> created;
        // One flag for each extraction, in the same order. An empty command means that nothing was
        // unpacked, so RUN1.LMP gets false and no del line, while the archive's MAP.WAD gets true.
        for (const MemberExtraction& e : plan.extractions) created.push_back(!e.command.empty());
        EXPECT_EQ(handoff_batch_lines(plan, created), c.batch) << c.what;
        for (const MemberExtraction& e : plan.extractions)
            EXPECT_FALSE(is_loose_file(e.archive)) << c.what << ": " << e.archive;
    }
}

TEST(LooseFiles, RefusalsBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        LaunchInputs in;
        LaunchRefusalKind kind;
        std::string message;
    };
    std::vector<Case> cases;
    {
        // The WAD directory is the DOOM directory: the member would land on
        // the player's own WAD.
        LaunchInputs in = defaults();
        in.DirectoryBox = "C:\\DOOM";
        in.MultiWad = true;
        in.lblWadBox = " Multi Wads";
        // The names differ only in case, and DOS takes them for the same file. The refusal spells
        // the member as the list does and the loose file as it is named there.
        in.lstWadSelection = {"MAP.WAD", "map.wad"};
        in.lstZipSelection = {"MAP.WAD", "LEVELS.ZIP"};
        cases.push_back(
            {"extraction onto the loose WAD", in, LaunchRefusalKind::ReplacesLooseFile,
             "Can't Launch: map.wad Of LEVELS.ZIP Would Replace Your C:\\DOOM\\MAP.WAD."});
    }
    {
        LaunchInputs in = single_loose("MAP.WAD");
        in.DirectoryBox = "C:\\WADS\\" + std::string(28, 'A');  // no DOS name
        cases.push_back(
            {"a directory that is no DOS path", in, LaunchRefusalKind::BadName,
             "Can't launch from the directory \"" + in.DirectoryBox + "\": not a DOS path."});
    }
    {
        // 11 directories of 8 letters: the path alone is past 100 characters.
        LaunchInputs in = single_loose("MAP.WAD");
        in.DirectoryBox = "C:";
        // Each turn adds 9 characters, so the directory has 2 + 11 x 9 = 101 and each file's path
        // 109. With the WAD alone, "-file", the path and "-skill 3" would take 124 characters and
        // still fit. The patch's path brings the options to 239.
        for (int i = 0; i < 11; ++i) in.DirectoryBox += "\\ABCDEFGH";
        in.patches = {{"MAP.WAD", "MAP.DEH"}};
        cases.push_back({"a path past the 127 characters", in, LaunchRefusalKind::CommandTooLong,
                         "Too Much To Launch: The Game Takes At Most 127 Characters Of Options."});
    }
    {
        // Here the loose file itself is the game's own WAD, so the refusal has to come from its
        // name and not from where it lies.
        LaunchInputs in = single_loose("DOOM2.WAD");
        cases.push_back(
            {"the game's own WAD", in, LaunchRefusalKind::IdFile, std::string(kIdFilesMessage)});
    }
    for (const Case& c : cases) {
        const LaunchPlanResult result = plan_launch(c.in);
        ASSERT_FALSE(result.ok()) << c.what << ": " << result.plan->game_command;
        EXPECT_EQ(result.refusal->kind, c.kind) << c.what;
        // The kind and the text are checked apart, since several refusals may share one kind, as
        // the two PK3 messages in the next test do.
        EXPECT_EQ(result.refusal->message, c.message) << c.what;
    }
}

TEST(LooseFiles, APk3GoesWholeToAnEngineThatReadsOne) {
    struct Case {
        const char* what;
        // Empty when no engine list is known, which is refused with a message of its own. An
        // engine that is known but can't read PK3s is named in its message.
        std::optional<LaunchEngine> engine;
        std::string outcome;  // the command, or the refusal
    };
    const Case cases[] = {
        {"an engine that reads PK3", LaunchEngine{"dsda-doom", true},
         "doom -file C:\\WADS\\PACK.PK3 -skill 3"},
        {"one that does not", LaunchEngine{"chocolate-doom", false},
         "Can't Launch: chocolate-doom Can't Read PACK.PK3."},
        {"no engine list", std::nullopt,
         "Can't Launch: No Engine List Tells Which Engine Reads PACK.PK3."},
    };
    for (const Case& c : cases) {
        LaunchInputs in = single_loose("PACK.PK3");
        in.engine = c.engine;
        const LaunchPlanResult result = plan_launch(in);
        EXPECT_EQ(result.ok() ? result.plan->game_command : result.refusal->message, c.outcome)
            << c.what;
        if (!result.ok()) {
            EXPECT_EQ(result.refusal->kind, LaunchRefusalKind::NoPk3Engine);
        }
    }
    // Collected among WADs, the same.
    LaunchInputs in = defaults();
    in.MultiWad = true;
    in.lblWadBox = " Multi Wads";
    in.lstWadSelection = {"A.WAD", "PACK.PK3"};
    // A.WAD comes out of ONE.ZIP, while PACK.PK3 names itself and so is loose. A single PK3 in the
    // collection is enough to refuse the whole launch.
    in.lstZipSelection = {"ONE.ZIP", "PACK.PK3"};
    in.engine = LaunchEngine{"woof", false};
    EXPECT_EQ(plan_launch(in).refusal.value_or(LaunchRefusal{}).kind,
              LaunchRefusalKind::NoPk3Engine);
    // Only the engine's ability changes, so the same inputs must now launch. The extracted A.WAD
    // is passed by its bare name, the PK3 by its path. As in the other collected launch, two
    // blanks stand before -skill.
    in.engine->reads_pk3 = true;
    EXPECT_EQ(plan_of_ok(in), "doom -file A.WAD C:\\WADS\\PACK.PK3  -skill 3");
}

TEST(LooseFiles, ALooseAddOnKeepsItsSavesApartFromTheArchiveOfItsName) {
    EXPECT_EQ(addon_directory("LEVELS.ZIP").value_or(""), "ADDONS\\LEVELS");
    // An archive gives its base name alone, a loose file keeps its extension. Without that,
    // LEVELS.ZIP and LEVELS.WAD would share one save directory. Lower-case names are put in
    // capitals.
    EXPECT_EQ(addon_directory("LEVELS.WAD").value_or(""), "ADDONS\\LEVELS.WAD");
    EXPECT_EQ(addon_directory("levels.pk3").value_or(""), "ADDONS\\LEVELS.PK3");
    EXPECT_EQ(plan_launch(single_loose("LEVELS.WAD")).plan.value_or(LaunchPlan{}).save_directory,
              "ADDONS\\LEVELS.WAD");
}

TEST(LooseFiles, TheHostOptionsTellTheScriptsWhereEachLooseFileLies) {
    const std::vector<HostFile> files = {
        {"C:\\WADS\\MAP.WAD", "/srv/my wads/map.wad"},  // a blank of the host stays
        {"C:\\WADS\\A.WAD", "relative/a.wad"},          // not absolute: no line
        {"C:\\WADS\\B.WAD", "/srv/b\r\nsavedir=/etc"},  // would make a second line
        {"C:\\WADS\\MAP.DEH", "/srv/my wads/map.deh"},
    };
    // The save directory comes first, then a line for each usable file in the order given. Of the
    // four files two are left out, the relative path and the one with a line break. The DOS path
    // holds no blank, so the first blank on the line ends it and the rest is the host's path.
    EXPECT_EQ(host_options_lines("ADDONS/MAP.WAD", std::nullopt, files),
              (Names{"savedir=ADDONS/MAP.WAD", "file=C:\\WADS\\MAP.WAD /srv/my wads/map.wad",
                     "file=C:\\WADS\\MAP.DEH /srv/my wads/map.deh"}));
    EXPECT_EQ(host_options_lines("ADDONS/LEVELS"), Names{"savedir=ADDONS/LEVELS"});
    // Without a save directory and without files there is nothing to tell, not even an empty
    // savedir line.
    EXPECT_TRUE(host_options_lines("").empty());
    // The plan names them in command-line order.
    LaunchInputs in = single_loose("MAP.WAD");
    in.patches = {{"MAP.WAD", "MAP.DEH"}};
    // The WAD comes before its patch, as -file comes before -deh in the command.
    EXPECT_EQ(plan_launch(in).plan.value_or(LaunchPlan{}).loose_paths,
              (Names{"C:\\WADS\\MAP.WAD", "C:\\WADS\\MAP.DEH"}));
}

}  // namespace
}  // namespace zorpel::launcher
