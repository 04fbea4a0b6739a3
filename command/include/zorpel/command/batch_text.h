#pragma once
// The text of a batch file as the interpreter reads and shows it.

#include <string>
#include <string_view>
#include <vector>

namespace zorpel::command {

// The lines of a batch file: each ends at CR LF, LF or CR alone; the end of
// the file or a Ctrl+Z (which ends the text as on DOS) ends the last one.
std::vector<std::string> batch_lines(std::string_view text);

// A line as it can be shown on a terminal without changing it: control
// characters in caret form (ESC is "^[", DEL "^?"), and the C1 controls
// U+0080-U+009F "M-" before the caret form of their low bits (U+009B is
// "M-^["), as `cat -v` shows them. Tabs and every other character stay.
std::string shown_safely(std::string_view line);

}  // namespace zorpel::command
