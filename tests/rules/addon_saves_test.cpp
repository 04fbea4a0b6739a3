/*
 * Checks how a launch finds the directory for its saves. The launch inputs are first reduced to
 * the archive that the played WADs came from, or to an empty name for the plain game; that name
 * then becomes a DOS directory below ADDONS. The last test runs both steps through plan_launch and
 * checks that the command line stays free of the result.
 */
#include "rules/addon_saves.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zorpel::launcher {
namespace {

TEST(AddonDirectory, IsTheArchivesDosNameBelowAddons) {
    struct Case {
        std::string archive;
        std::optional<std::string> directory;
    };
    // The name is trimmed, put in capitals and loses only a .ZIP ending, so "  FDE2M7.ZIP " gives
    // FDE2M7. What remains must be a valid DOS name: TOOLONGNAME has 11 characters where 8 are
    // allowed, and ".ZIP" leaves nothing.
    const Case cases[] = {
        {"LEVELS.ZIP", "ADDONS\\LEVELS"},
        {"levels.zip", "ADDONS\\LEVELS"},      // the DOS name, in capitals
        {"  FDE2M7.ZIP ", "ADDONS\\FDE2M7"},   // blanks as a label holds them
        {"FREEDO~1.ZIP", "ADDONS\\FREEDO~1"},  // a host name's DOS alias
        {"LEVELS.ARJ",
         "ADDONS\\LEVELS.ARJ"},  // another extension is kept: no clash with LEVELS.ZIP
        {"LEVELS", "ADDONS\\LEVELS"},
        {"A.ZIP", "ADDONS\\A"},
        {"", std::nullopt},  // the plain game
        {"   ", std::nullopt},
        {"MY LEVEL.ZIP", std::nullopt},  // no DOS name
        {"..\\UP.ZIP", std::nullopt},
        {"TOOLONGNAME.ZIP", std::nullopt},
        {"CON.ZIP", std::nullopt},  // a device
        {".ZIP", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addon_directory(c.archive), c.directory) << '"' << c.archive << '"';
}

LaunchInputs single(std::string label, std::string wad_archive, std::string shown) {
    LaunchInputs in;
    in.lblWadBox = std::move(label);
    in.wad_archive = std::move(wad_archive);
    in.lblFileName = std::move(shown);
    return in;
}

LaunchInputs multi(std::vector<std::string> wads, std::vector<std::string> archives) {
    LaunchInputs in;
    in.MultiWad = true;
    in.lstWadSelection = std::move(wads);
    in.lstZipSelection = std::move(archives);
    // An archive is shown on purpose, so a multi-WAD launch that wrongly fell back to it would
    // return SHOWN.ZIP and fail the cases below.
    in.lblFileName = "SHOWN.ZIP";
    return in;
}

TEST(LaunchAddon, IsTheArchiveOfTheWadsTheLaunchPlays) {
    struct Case {
        const char* what;
        LaunchInputs inputs;
        std::string addon;
    };
    // The WAD's own archive goes before the one shown, which counts only when the former is empty
    // and is trimmed first. The plain game's labels override both.
    const Case cases[] = {
        {"the WAD's own archive", single("MYLEVEL.WAD", "LEVELS.ZIP", "OTHER.ZIP"), "LEVELS.ZIP"},
        {"the archive shown, when the WAD came from it", single("MYLEVEL.WAD", "", " LEVELS.ZIP "),
         "LEVELS.ZIP"},
        {"Just DOOM: the plain game", single("Just DOOM", "LEVELS.ZIP", "LEVELS.ZIP"), ""},
        {"Just DOOM II: the plain game", single("Just DOOM II", "", "LEVELS.ZIP"), ""},
        {"an empty label: the plain game", single("", "", "LEVELS.ZIP"), ""},
        {"a WAD taken from no archive", single("MYLEVEL.WAD", "", ""), ""},
        {"multi-WAD: the first collected WAD's archive",
         multi({"A.WAD", "B.WAD"}, {"ONE.ZIP", "TWO.ZIP"}), "ONE.ZIP"},
        {"multi-WAD with nothing collected: the plain game", multi({}, {}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(launch_addon(c.inputs), c.addon) << c.what;
}

TEST(LaunchAddon, ThePlanCarriesTheSaveDirectory) {
    LaunchInputs in = single("MYLEVEL.WAD", "LEVELS.ZIP", "LEVELS.ZIP");
    in.values.DoomVersion = 1;
    in.DirectoryBox = "C:\\WADS";
    LaunchPlanResult planned = plan_launch(in);
    // Stops the test here on failure, because the lines below dereference the plan.
    ASSERT_TRUE(planned.ok());
    EXPECT_EQ(planned.plan->save_directory, "ADDONS\\LEVELS");
    // The DOS command line is not touched by it.
    EXPECT_EQ(planned.plan->arguments, "-file MYLEVEL.WAD -skill 3");

    // An archive is still shown, yet the plain game must get an empty save directory and not
    // ADDONS\LEVELS.
    planned = plan_launch(single("Just DOOM", "", "LEVELS.ZIP"));
    ASSERT_TRUE(planned.ok());
    EXPECT_EQ(planned.plan->save_directory, "");
}

}  // namespace
}  // namespace zorpel::launcher
