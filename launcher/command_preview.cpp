/*
 * Makes one row of text, never longer than `width`, from a launch plan or the refusal in its
 * place; an empty string comes back when there is neither.
 */
#include "launcher/command_preview.h"

namespace zorpel::launcher {
namespace {

// Line breaks and runs of blanks become one blank; none at either end.
std::string one_line(std::string_view text) {
    std::string line;
    for (char c : text) {
        const char shown = c == '\n' || c == '\r' ? ' ' : c;
        // Skipping a blank at the start or after another blank makes "\r\n" count as one.
        if (shown == ' ' && (line.empty() || line.back() == ' ')) continue;
        line += shown;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string cut_to(const std::string& line, std::size_t width) {
    if (line.size() <= width) return line;
    // Too narrow for any text beside the dots: a width of 2 gives "..".
    if (width <= kPreviewEllipsis.size()) return std::string(kPreviewEllipsis.substr(0, width));
    return line.substr(0, width - kPreviewEllipsis.size()) + std::string(kPreviewEllipsis);
}

std::string engine_tail(const engines::EngineRun& engine) {
    std::string tail = "  [" + engine.engine;
    if (!engine.complevel.empty()) tail += " -complevel " + engine.complevel;
    return tail + "]";
}

}  // namespace

std::string command_preview(const LaunchPlanResult& planned, std::size_t width,
                            const std::optional<engines::EngineRun>& engine) {
    if (!planned.plan)
        return planned.refusal ? cut_to(one_line(planned.refusal->message), width) : std::string();
    std::string line = planned.plan->executable;
    if (!planned.plan->arguments.empty()) line += " " + planned.plan->arguments;
    const std::string tail = engine ? engine_tail(*engine) : std::string();
    // The engine is kept whole while the row leaves the DOS line some room.
    if (tail.size() + 2 * kPreviewEllipsis.size() > width) return cut_to(line + tail, width);
    // With width 40 and the 26 characters of "  [dsda-doom -complevel 9]", 14 are left, giving
    // "DOOM.EXE -f...". The check above keeps the subtraction from going below zero.
    return cut_to(line, width - tail.size()) + tail;
}

}  // namespace zorpel::launcher
