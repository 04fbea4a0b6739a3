#pragma once
// The one rule for showing text that came from a file, a batch line or an
// archive on a terminal: every message that echoes such a name or text goes
// through it, so that no byte of it can change the terminal.

#include <string>
#include <string_view>

namespace zorpel::dos {

// `text` as it can be written to a terminal without changing it: control
// characters in caret form (ESC is "^[", DEL "^?"), and the C1 controls
// "M-" before the caret form of their low bits (0x9B, the 8-bit CSI, is
// "M-^["), as `cat -v` shows them, whether they come as UTF-8 (U+0080 to
// U+009F) or as single bytes. Tabs, UTF-8 text and the bytes 0xA0 to 0xFF
// that are no part of UTF-8 (code page 437 letters and signs) stay.
std::string shown_safely(std::string_view text);

}  // namespace zorpel::dos
