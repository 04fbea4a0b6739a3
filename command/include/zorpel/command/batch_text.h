#pragma once
// The text of a batch file as the interpreter reads it. How a line is
// shown is dos::shown_safely (zorpel/dos/display.h).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::command {

// Reads a batch file's lines one at a time, from where the last line ended,
// as DOS's interpreter did: only the line at hand is held, so a batch of any
// size takes the same memory, and the text is read as the batch runs (a
// line added at the end before the end is reached is run; text cut off
// before it is reached is not). A line ends at CR LF, LF or CR alone; the
// end of the file or a Ctrl+Z (which ends the text as on DOS) ends the last
// one. A line longer than kMaxBatchLine bytes keeps only its first
// kMaxBatchLine.
class BatchLineReader {
  public:
    static constexpr std::size_t kMaxBatchLine = 64 * 1024;

    // Reads up to `size` bytes at `offset` into `buffer`: the count read,
    // 0 at the end, -1 on failure (which ends the text).
    using ReadAt = std::function<ssize_t(char* buffer, std::size_t size, std::uint64_t offset)>;
    explicit BatchLineReader(ReadAt read) : read_(std::move(read)) {}

    // The next line without its line end; false when the text has ended.
    bool next(std::string& line);

  private:
    ReadAt read_;
    std::uint64_t position_ = 0;
    bool skip_lf_ = false;  // the last line ended at a CR: a LF right after it belongs to it
    bool ended_ = false;
};

// Every line of a batch text, read by BatchLineReader.
std::vector<std::string> batch_lines(std::string_view text);

}  // namespace zorpel::command
