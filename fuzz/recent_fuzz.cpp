// The recent launches: any text is taken whole or refused whole; what is
// taken is written back as lines that read back the same, and a launch put
// on top keeps the list within its bounds and readable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/recent_launches.h"

namespace {

using namespace zorpel::launcher;

void check(bool holds) {
    if (!holds) __builtin_trap();
}

std::size_t text_bytes(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size() + 2;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RecentParse parsed = parse_recent(choices_text_lines(text));
    check(parsed.launches.has_value() == parsed.problem.empty());
    if (!parsed.launches) return 0;
    const std::vector<Choices>& launches = *parsed.launches;
    check(launches.size() <= kMaxRecentLaunches);
    for (const Choices& c : launches) {
        check(!c.configure);
        for (char ch : recent_summary(c)) check(static_cast<unsigned char>(ch) >= 32 && ch != 127);
    }
    const RecentParse again = parse_recent(recent_lines(launches));
    check(again.launches && *again.launches == launches);
    if (launches.empty()) return 0;
    // The oldest launch made again: it comes to the top, once.
    const std::vector<Choices> moved = with_launch(launches, launches.back());
    const std::vector<std::string> lines = recent_lines(moved);
    check(text_bytes(lines) <= kMaxChoicesFileBytes || moved.size() == 1);
    check(moved.front() == recent_entry(launches.back()));
    const RecentParse read = parse_recent(lines);
    check(read.launches && *read.launches == moved);
    for (std::size_t i = 1; i < moved.size(); ++i) check(!(moved[i] == moved.front()));
    return 0;
}
