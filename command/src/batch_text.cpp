/*
 * Splits the text of a batch file into lines, and rewrites a line so that its control characters
 * show as visible text. The functions share no state and return new strings.
 */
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
        // CR LF counts as one line end, a lone CR or LF as one too; "a\n\nb" keeps its empty
        // middle line.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string shown_safely(std::string_view line) {
    std::string shown;
    shown.reserve(line.size());
    auto caret = [&shown](unsigned char low) {
        shown += '^';
        // ESC is 0x1b; adding 0x40 gives '[', so it shows as ^[.
        shown += low == 0x7f ? '?' : static_cast<char>(low + 0x40);
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            caret(c);
        } else if (c == 0xc2 && i + 1 < line.size() &&
                   static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(line[i + 1]) <= 0x9f) {
            // UTF-8 writes U+0080 to U+009F as two bytes: 0xc2 0x9b shows as M-^[, and ++i skips
            // the second byte.
            shown += "M-";
            caret(static_cast<unsigned char>(line[++i]) - 0x80);
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

}  // namespace zorpel::command
