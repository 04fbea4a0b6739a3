#pragma once
// zorpel --setup: makes a DOOM directory for a DOOM engine installed on this
// machine. It finds the engines and the IWADs, lets the player choose with
// numbered prompts (or takes the choices from options), and writes DOOM.EXE
// and DOOM2.EXE (scripts that start the engine on the chosen IWADs), a
// zorpel3.cfg, a copy of the manual and a start script, asking before it
// replaces any file.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zorpel::setup {

struct Engine {
    std::string name;            // "chocolate-doom"
    std::filesystem::path path;  // where it was found
};

enum class Game { Doom = 1, Doom2 = 2 };

struct Iwad {
    std::filesystem::path path;
    Game game = Game::Doom;
};

// Where to look; from_environment() reads PATH, DOOMWADDIR, DOOMWADPATH,
// XDG_DATA_HOME, XDG_DATA_DIRS and HOME.
struct SearchPlaces {
    std::vector<std::filesystem::path> engine_dirs;
    std::vector<std::filesystem::path> iwad_dirs;
    static SearchPlaces from_environment();
};

// The engines known by name, in the order the directories are given; one
// entry per program (a link found twice counts once).
std::vector<Engine> find_engines(const std::vector<std::filesystem::path>& dirs);
// Files named *.wad (any case) that are IWADs of DOOM or DOOM II.
std::vector<Iwad> find_iwads(const std::vector<std::filesystem::path>& dirs);
// DOOM when the IWAD holds E1M1, DOOM II when it holds MAP01; nullopt when
// the file is not an IWAD or holds neither.
std::optional<Game> iwad_game(const std::filesystem::path& file);

// The option that puts an engine's saved games into a directory.
std::string save_option(const std::string& engine_name);
// The text of DOOM.EXE or DOOM2.EXE: starts the engine on the IWAD with the
// saved games in `doom_dir`, passing on the launcher's command line.
std::string game_script(const Engine& engine, const Iwad& iwad,
                        const std::filesystem::path& doom_dir);

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// What a set-up did: its exit status and, when it wrote the DOOM directory,
// where that is and the ZORPEL_DRIVES line to start ZORPEL there with.
struct SetupOutcome {
    int status = 1;
    std::filesystem::path doom_dir;
    std::string drives;
};

// Runs the set-up. `args` are the words after --setup; `program_dir` is the
// directory of the zorpel binary (the manual lies beside it).
SetupOutcome perform_setup(const std::vector<std::string>& args, Streams streams,
                           const std::filesystem::path& program_dir);
// The same, returning only the exit status.
int run_setup(const std::vector<std::string>& args, Streams streams,
              const std::filesystem::path& program_dir);

// True when `dir` is no place ZORPEL can play from and nothing says where
// one is: no zorpel3.cfg, no DOOM.EXE or DOOM2.EXE (any case) and no
// ZORPEL_DRIVES.
bool nothing_set_up(const std::filesystem::path& dir);

// The first start in such a directory: says so and asks whether to run the
// set-up (Enter is yes, the end of the input no). nullopt after a no;
// otherwise the set-up's outcome.
std::optional<SetupOutcome> offer_setup(const std::filesystem::path& dir, Streams streams,
                                        const std::filesystem::path& program_dir);

}  // namespace zorpel::setup
