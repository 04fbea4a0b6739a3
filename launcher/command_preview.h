#pragma once
// The launcher's preview row: the line Launch would run now, or why it
// would refuse, from the same plan as the launch. No forms here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules/addon_engines.h"
#include "rules/launch_plan.h"

namespace zorpel::launcher {

inline constexpr std::string_view kPreviewEllipsis = "...";

// "DOOM.EXE -file FDE2M4.WAD -skill 3" for a plan (the executable as the
// DOOM directory holds it, and the arguments the game receives), followed
// by the host engine that runs it when there is one, "  [dsda-doom
// -complevel 9]"; for a refusal its message on one line (line breaks as
// blanks). Longer than `width`: the DOS line is cut so that it ends in
// "..." and the engine stays whole.
std::string command_preview(const LaunchPlanResult& planned, std::size_t width,
                            const std::optional<engines::EngineRun>& engine = {});

}  // namespace zorpel::launcher
