/*
 * Turns a launch plan result into one line no longer than the given width. A plan gives its
 * executable and arguments, a refusal its message folded by one_line, and a result with neither an
 * empty line. The cut comes last and so applies to all of them.
 */
#include "launcher/command_preview.h"

namespace zorpel::launcher {
namespace {

// Line breaks and runs of blanks become one blank; none at either end.
std::string one_line(std::string_view text) {
    std::string line;
    for (char c : text) {
        const char shown = c == '\n' || c == '\r' ? ' ' : c;
        // A blank is dropped at the start or after another blank, so CR LF leaves a single one.
        // Tabs pass unchanged.
        if (shown == ' ' && (line.empty() || line.back() == ' ')) continue;
        line += shown;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

std::string command_preview(const LaunchPlanResult& planned, std::size_t width) {
    std::string line;
    if (planned.plan) {
        line = planned.plan->executable;
        if (!planned.plan->arguments.empty()) line += " " + planned.plan->arguments;
    } else if (planned.refusal) {
        line = one_line(planned.refusal->message);
    }
    if (line.size() <= width) return line;
    // Without this case the subtraction below could wrap round. A width of 2 gives "..".
    if (width <= kPreviewEllipsis.size()) return std::string(kPreviewEllipsis.substr(0, width));
    // A width of 10 keeps 7 characters and adds the three dots.
    return line.substr(0, width - kPreviewEllipsis.size()) + std::string(kPreviewEllipsis);
}

}  // namespace zorpel::launcher
