// The interpreter's reading of its input: a batch file split into lines,
// each line's redirections taken apart and the line shown as it is echoed.
// Nothing is run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zorpel/command/batch_text.h"
#include "zorpel/command/redirection.h"
#include "zorpel/dos/display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::command;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : batch_lines(text)) {
        if (line.find_first_of("\r\n\x1a") != std::string::npos) __builtin_trap();
        const Redirections parts = parse_redirections(line);
        if (parts.command.size() > line.size()) __builtin_trap();
        const std::string shown = zorpel::dos::shown_safely(line);
        for (const char c : shown) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && byte != '\t') || byte == 0x7f) __builtin_trap();
        }
        // Nothing left to mend: no C1 control survives, as UTF-8 or as a byte.
        if (zorpel::dos::shown_safely(shown) != shown) __builtin_trap();
    }
    return 0;
}
