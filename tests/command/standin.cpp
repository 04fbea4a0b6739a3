// A stand-in for the forms program in wrapper tests. Each run takes the next
// step of STANDIN_PLAN ("restart,exit", "crash", "launch,exit"...), counting
// its runs in STANDIN_LOG (a host file) where it also notes each run (and
// its option, as "with --again"). The wrapper's --hand-off-held question is
// answered as the program answers it.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "zorpel/dos/dos.h"
#include "zorpel/dos/hand_off_lock.h"

namespace {

using namespace zorpel::dos;

// A trailing separator adds no empty part and empty text gives no parts, so an empty plan lacks a
// step even for the first run.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

int fail(const std::string& why) {
    std::cerr << "standin: " << why << "\n";
    return 70;
}

}  // namespace

int main(int argc, char** argv) {
    // The wrapper's question, answered as zorpel-shell answers it; no run.
    if (argc == 2 && std::string(argv[1]) == "--hand-off-held")
        return hand_off_held(DosState::from_environment(), "_zorpel_.bat") ? 1 : 0;
    const char* plan_text = std::getenv("STANDIN_PLAN");
    const char* log = std::getenv("STANDIN_LOG");
    if (plan_text == nullptr || log == nullptr) return fail("STANDIN_PLAN and STANDIN_LOG needed");
    std::size_t run = 0;
    {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) ++run;
    }
    DosState state = DosState::from_environment();
    std::ofstream(log, std::ios::app)
        << "run " << run + 1 << " in " << state.current_directory()
        << (argc == 2 ? std::string(" with ") + argv[1] : std::string()) << "\n";
    std::vector<std::string> plan = split(plan_text, ',');
    if (run >= plan.size()) return fail("ran more often than planned");
    const std::string& step = plan[run];

    if (step == "crash") {
        (void)state.change_directory("C:\\DOOM");  // never handed back
        std::abort();
    }
    if (step == "restart") {
        if (!state.change_directory("C:\\DOOM")) return fail("no C:\\DOOM");
        if (!write_text_lines(state, "_zorpel_.bat",
                              {"echo restarted>>C:\\EVENTS.TXT", "ZORPEL.BAT"}))
            return fail("cannot write the hand-off");
        return state.hand_back() ? 0 : fail("hand back");
    }
    if (step == "exit") {
        if (!state.change_directory("C:\\GAMES")) return fail("no C:\\GAMES");
        if (!write_text_lines(state, "_zorpel_.bat",
                              {"mode con lines = 50", "echo WHEW, Thank God THAT'S over!", "echo.",
                               "echo.", "echo bye>>C:\\EVENTS.TXT"}))
            return fail("cannot write the hand-off");
        return state.hand_back() ? 0 : fail("hand back");
    }
    if (step == "end-in-doom") {  // as the exit does where a game holds the hand-off
        if (!state.change_directory("C:\\DOOM")) return fail("no C:\\DOOM");
        return state.hand_back() ? 0 : fail("hand back");
    }
    if (step == "launch") {
        if (!state.change_directory("C:\\DOOM")) return fail("no C:\\DOOM");
        std::vector<std::uint8_t> wad = {'P', 'W', 'A', 'D'};
        auto game = prepare_exec(state, "doom -file MYLEVEL.WAD -skill 3");
        if (!game) return fail(game.message());
        if (!write_file(state, "MYLEVEL.WAD", wad) ||
            !write_text_lines(state, "_zorpel_.bat",
                              {"del MYLEVEL.WAD", "mode con lines = 50", "ZORPEL.BAT"}))
            return fail("cannot write");
        // As the launch does: the game holds the hand-off while it runs.
        auto lock = HandOffLock::take(state, "_zorpel_.bat");
        if (!lock) return fail(lock.message());
        lock->pass_to_exec();
        auto failed = exec_in_place(state, *game, [] {});
        return fail(failed.message());
    }
    return fail("unknown step " + step);
}
