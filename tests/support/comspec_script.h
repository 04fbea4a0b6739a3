#pragma once
// A command interpreter to name in COMSPEC: a script that writes down how it
// was called, one line per run ("run: [/C] [the line]", or "run:" without
// arguments), and then hands its arguments to zorpel-command.
#include <filesystem>
#include <string>

namespace zorpel::testing {

inline std::string comspec_script(const std::filesystem::path& log) {
    return "#!/bin/sh\n"
           "{ printf 'run:'; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> '" +
           log.string() +
           "'\n"
           "exec '" ZORPEL_BIN_DIR "/zorpel-command' \"$@\"\n";
}

}  // namespace zorpel::testing
