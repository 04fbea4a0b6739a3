// The command row's text: the DOS line and the host engine that runs it,
// cut to the row's width with the engine kept whole.
#include "launcher/command_preview.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorpel::launcher {
namespace {

LaunchPlanResult plan_of(const std::string& arguments) {
    LaunchPlan plan;
    plan.executable = "DOOM.EXE";
    plan.arguments = arguments;
    return {plan, std::nullopt, std::nullopt};
}

TEST(CommandPreview, TheEngineFollowsTheDosLineAndStaysWholeWhenTheLineIsCut) {
    const std::string wads = "-file A.WAD B.WAD C.WAD D.WAD E.WAD F.WAD G.WAD H.WAD -skill 3";
    const engines::EngineRun dsda{"dsda-doom", "21", true};
    const engines::EngineRun chocolate{"chocolate-doom", "", false};
    struct Case {
        std::string arguments;
        std::optional<engines::EngineRun> engine;
        std::size_t width;
        std::string row;
    };
    // clang-format off
    const Case cases[] = {
        {"-skill 3", std::nullopt, 76, "DOOM.EXE -skill 3"},
        {"-skill 3", chocolate,    76, "DOOM.EXE -skill 3  [chocolate-doom]"},
        {"-skill 3", dsda,         76, "DOOM.EXE -skill 3  [dsda-doom -complevel 21]"},
        {"",         dsda,         76, "DOOM.EXE  [dsda-doom -complevel 21]"},
        {wads,       dsda,         76, "DOOM.EXE -file A.WAD B.WAD C.WAD D.WAD E.WAD F...  [dsda-doom -complevel 21]"},
        {wads,       std::nullopt, 40, "DOOM.EXE -file A.WAD B.WAD C.WAD D.WA..."},
        // A row too narrow for both: the whole is cut.
        {"-skill 3", dsda,         20, "DOOM.EXE -skill 3..."},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string row = command_preview(plan_of(c.arguments), c.width, c.engine);
        EXPECT_EQ(row, c.row) << c.arguments << " in " << c.width;
        EXPECT_LE(row.size(), c.width);
    }
}

TEST(CommandPreview, ARefusalShowsNoEngine) {
    LaunchPlanResult refused;
    refused.refusal =
        LaunchRefusal{LaunchRefusalKind::NeedDemoFilename, "Need Demo Filename.", "", false};
    EXPECT_EQ(command_preview(refused, 76, engines::EngineRun{"woof", "mbf", true}),
              "Need Demo Filename.");
}

}  // namespace
}  // namespace zorpel::launcher
