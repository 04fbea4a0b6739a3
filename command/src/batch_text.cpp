#include "zorpel/command/batch_text.h"

namespace zorpel::command {

std::vector<std::string> batch_lines(std::string_view text) {
    if (const std::size_t eof = text.find('\x1a'); eof != std::string_view::npos)
        text = text.substr(0, eof);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

}  // namespace zorpel::command
