/*
 * Cuts a byte source into lines through a 512-byte buffer. Only consumed bytes advance position_,
 * so whatever follows a line end is read again by the next call.
 */
#include "zorpel/command/batch_text.h"

#include <algorithm>
#include <utility>

namespace zorpel::command {

bool BatchLineReader::next(std::string& line) {
    line.clear();
    bool started = false;  // some of the line was read
    char buffer[512];
    while (!ended_) {
        const ssize_t got = read_(buffer, sizeof buffer, position_);
        if (got <= 0) {
            ended_ = true;
            break;
        }
        std::string_view piece(buffer, static_cast<std::size_t>(got));
        // A CR that was the last byte of a read left its LF unseen; dropping it here, even in a
        // later call, avoids a false empty line.
        if (std::exchange(skip_lf_, false) && piece.front() == '\n') {
            ++position_;
            continue;
        }
        const std::size_t end = piece.find_first_of("\r\n\x1a");
        const std::string_view text = piece.substr(0, end);
        // With 65,500 bytes held, a 512-byte piece adds only 36; position_ still passes the whole
        // piece, so the excess is skipped.
        line.append(text.substr(0, kMaxBatchLine - std::min(line.size(), kMaxBatchLine)));
        position_ += text.size();
        started = started || !text.empty();
        if (end == std::string_view::npos) continue;
        if (piece[end] == '\x1a') {
            ended_ = true;
            break;
        }
        ++position_;
        if (piece[end] == '\r') {
            if (end + 1 < piece.size()) {
                if (piece[end + 1] == '\n') ++position_;
            } else {
                skip_lf_ = true;
            }
        }
        return true;
    }
    // Text without a final line end is still returned once, while a file ending in CR LF yields no
    // extra empty line.
    return started;
}

std::vector<std::string> batch_lines(std::string_view text) {
    BatchLineReader reader([text](char* buffer, std::size_t size, std::uint64_t offset) {
        if (offset >= text.size()) return ssize_t{0};
        const std::string_view piece = text.substr(offset, size);
        std::copy(piece.begin(), piece.end(), buffer);
        return static_cast<ssize_t>(piece.size());
    });
    std::vector<std::string> lines;
    for (std::string line; reader.next(line);) lines.push_back(std::move(line));
    return lines;
}

}  // namespace zorpel::command
