// zorpel: what the user types. Runs the wrapper batch ZORPEL.BAT that stands
// beside this binary through the command interpreter.
#include <filesystem>
#include <iostream>

#include "zorpel/command/interpreter.h"
#include "zorpel/dos/state.h"

int main() {
    using namespace zorpel;
    std::error_code error;
    std::filesystem::path wrapper = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "ZORPEL.BAT";
    if (error || !std::filesystem::is_regular_file(wrapper)) {
        std::cerr << "zorpel: cannot find the wrapper batch " << wrapper.string() << "\n";
        return 1;
    }
    if (auto drives = dos::DriveTable::check_environment(); !drives)
        std::cerr << "zorpel: " << drives.message() << "\n";
    dos::DosState state = dos::DosState::from_environment();
    command::Interpreter interpreter(state);
    int code = interpreter.run_batch(wrapper.string());
    if (auto handed = state.hand_back(); !handed) std::cerr << "zorpel: " << handed.message() << "\n";
    return code;
}
