#pragma once
// The program's shared state: the program-wide values every form sees
// (rules/program_values.h), the launch option flags, the configuration
// record in memory, the DOS state, and how outside commands and the game
// are started.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/addon_engines.h"
#include "rules/archive_card.h"
#include "rules/choices.h"
#include "rules/config_record.h"
#include "rules/engines.h"
#include "rules/game_switches.h"
#include "rules/launch_game.h"
#include "rules/program_values.h"
#include "rules/wad_levels.h"
#include "zorpel/dos/exec.h"
#include "zorpel/dos/state.h"
#include "zorpel/forms/application.h"

namespace zorpel::ui {

// The launcher's option flags, each kept current by its control's handler
// and read by Launch; the game switches are rules/game_switches.h's.
struct LaunchFlags : launcher::GameSwitches {
    bool MultiWad = false;
    bool WarpOn = false;
    std::string Episode;
    std::string Mission;
    bool SkillOn = false;
    bool LoadGameOn = false;
    bool RunDemo = false;
    bool RecordDemo = false;
};

// DeHackEd patches (.DEH, .BEX members) as the launcher knows them.
struct PatchChoices {
    // The patch members of each archive listed in this run, by archive
    // name upper-cased, from its latest listing.
    std::map<std::string, std::vector<std::string>> listed;
    // A patch the player chose by hand in single-WAD mode; it holds while
    // the WAD label and its archive are still those it was chosen with.
    struct Single {
        std::string wad_label, wad_archive;  // the WAD label and its archive then
        std::string archive, member;         // the patch and its archive
    };
    std::optional<Single> single;
    // Patches chosen by hand in multi-WAD mode: archive name upper-cased ->
    // member; every collected WAD of that archive brings it.
    std::map<std::string, std::string> multi;
};

// Runs one DOS command line to completion in the current directory.
using CommandRunner = std::function<int(std::string_view line)>;

// Thrown by a runner whose command interpreter cannot be started; the text
// says why, for the player.
class CommandNotRun : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The runner DOS gives a program: with COMSPEC empty (or unset), the built-in
// interpreter in-process; otherwise "COMSPEC /C line" (COMSPEC alone for an
// empty line) through the interpreter COMSPEC names, found afresh for each
// command. When it names nothing runnable, each command throws CommandNotRun.
CommandRunner interpreter_runner(dos::DosState& dos, std::string_view comspec);

// How a host file looked: a file rewritten in place differs in its size or
// its time stamps, one replaced by another in its identity.
struct FileLook {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::int64_t ctime_ns = 0;
    bool operator==(const FileLook&) const = default;
};
std::optional<FileLook> look_of(const std::filesystem::path& file);  // one stat

// The archive ListArchive listed last: "DIR\ARCHIVE", its host file, and how
// that file looked just before the listing ran (nothing when unseen).
struct ListedArchive {
    std::string dos_path;
    std::filesystem::path host_path;
    std::optional<FileLook> look;
};

class Program {
  public:
    Program(forms::Application& app, dos::DosState& dos);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    forms::Application& app;
    dos::DosState& dos;
    config::ProgramValues values;
    LaunchFlags flags;
    // The archive the single-WAD label's WAD was taken from (set wherever
    // lblWadBox takes a member); the label survives choosing another archive.
    std::string single_wad_archive;
    // The levels of the WAD the launcher's level list shows (the WAD label's
    // in single-WAD mode, the first collected WAD's in multi-WAD mode), read
    // by the level detection; and that WAD as "ARCHIVE.ZIP MEMBER.WAD".
    launcher::WadLevels wad_levels;
    std::string wad_levels_source;
    // The archive of the add-on a launch would play now ("" for the plain
    // game), kept current by the launcher: its saves are the ones the Load
    // Game list and Edit Game show (saves_directory).
    std::string addon_archive;
    // Shows Edit Game on the saves of addon_archive; set by the dialog's
    // installer (savedit::show_editgame calls it).
    std::function<void()> show_edit_game;
    PatchChoices patches;
    // The DOOM directory's engine list and the engine of each add-on, as
    // read at start-up (ui/engine_files.h); empty without the files.
    engines::EngineList engine_list;
    engines::AddonEngines addon_engines;
    // Kept by ListArchive; the launcher lists the archive again when the
    // file changes under it.
    ListedArchive listed_archive;
    // The level kinds of the WADs read in this run (when each was chosen),
    // by "ARCHIVE\MEMBER" upper-cased: the launch's game follows them.
    std::map<std::string, launcher::WadLevelKinds> wad_level_kinds;
    // The cards of the archives chosen in this run (read when each was
    // listed), by archive name upper-cased: ui/archive_cards.h.
    std::map<std::string, launcher::ArchiveCard> archive_cards;
    // Set by Configure's OK, cleared by its Save and by the configuration
    // loader: the record in memory holds values no file holds.
    bool configure_unsaved = false;
    // While the choices of the last game are put back at start-up: a WAD
    // label set then starts no level detection (the warp is put back too).
    bool restoring_choices = false;
    // The recent launches the Recent list shows, newest first, as read
    // when it opened.
    std::vector<launcher::Choices> recent_launches;
    config::ConfigRecord record;  // all zeros until the configuration is read
    std::int16_t HelpCount = 0;
    // The About box's place in its hidden sequence (0-5), kept for the whole run.
    std::int16_t SequencePos = 0;
    // Set by a click on the hidden form's caption label; cleared at its load.
    bool StopCycle = false;

    // The PC speaker: plays a music-macro string (background music returns
    // at once and sounds on) and stops music still sounding. Tests may
    // replace both so that nothing plays.
    std::function<dos::Status(std::string_view macro)> play_music;
    std::function<void()> stop_music;

    // The host directory this program lies in (its companions and the
    // manual ZORPEL.TXT are installed beside it); empty when unknown.
    std::filesystem::path program_directory;

    // The host command behind the printer LPT1: (its text on standard
    // input). Tests point it at a command of their own so nothing prints.
    std::vector<std::string> print_command{"lpr"};

    // Runs a command line through the command interpreter and waits for it.
    // GiveScreen hands the terminal to the command; KeepScreen leaves the
    // screen as it is (redirected output, the wait box stays readable), and
    // what the command still writes to the output or error output it was
    // given (the interpreter's own messages too) is discarded.
    // Returns the command's exit code, or -1 when the interpreter could not
    // be started: the player has then been told, in a message box.
    int run_command(std::string_view line,
                    forms::OutsideMode mode = forms::OutsideMode::GiveScreen);
    // Every command line run, in order.
    const std::vector<std::string>& commands_run() const { return commands_run_; }
    // The interpreter behind run_command (interpreter_runner with this
    // process's COMSPEC); tests may replace it.
    CommandRunner runner;

    // Ends the program. The DOS state is handed back first, so that the
    // wrapper batch continues in the directory the program left current.
    void end_program();

    // Ends the program with the game started in its place. Returns only when
    // that failed, with the reason.
    dos::Status start_game(const dos::PreparedExec& game);
    // Replaces the exec (tests record the game instead of becoming it).
    std::function<dos::Status(const dos::PreparedExec&)> exec_game;
    // Puts the terminal back into its normal state before an exec.
    std::function<void()> restore_terminal;

    // The host directory of the current drive's current directory, where
    // files named without a path live (empty when the drive is gone).
    std::filesystem::path current_host_directory() const;

    // The host directory of the saved games of addon_archive: its own
    // directory below the DOOM directory (rules/addon_saves.h), or for the
    // plain game the DOOM directory itself (the current directory when none
    // is configured). Empty when that directory is not there (yet).
    std::filesystem::path saves_directory() const;

  private:
    std::vector<std::string> commands_run_;
};

}  // namespace zorpel::ui
