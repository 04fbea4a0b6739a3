#pragma once
// The text of a batch file as the interpreter reads it. How a line is
// shown is dos::shown_safely (zorpel/dos/display.h).

#include <string>
#include <string_view>
#include <vector>

namespace zorpel::command {

// The lines of a batch file: each ends at CR LF, LF or CR alone; the end of
// the file or a Ctrl+Z (which ends the text as on DOS) ends the last one.
std::vector<std::string> batch_lines(std::string_view text);

}  // namespace zorpel::command
