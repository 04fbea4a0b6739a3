#pragma once
// The launch without forms: from the launcher's selections and option flags
// to the members to extract, the game command line and the launch contents
// of the hand-off batch file. The form gathers LaunchInputs from its
// controls, calls plan_launch, makes the work directory current, runs
// extract_members with hooks onto the DOS layer and the command runner,
// writes handoff_batch_text into `_zorpel_.bat` there and starts the game.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/game_switches.h"
#include "rules/launch_game.h"
#include "rules/program_values.h"

namespace zorpel::launcher {

inline constexpr std::string_view kHandoffBatchName = "_zorpel_.bat";
inline constexpr std::size_t kMaxGameArgumentChars = 127;

// "Just DOOM II" for DOOM II, else "Just DOOM": the WAD label with no
// add-on WAD chosen.
std::string_view just_doom_caption(int doom_version);

// The WAD label names an add-on WAD: it is neither "Just DOOM" nor "Just
// DOOM II" and not blank.
bool wad_label_names_a_wad(std::string_view caption);

// The file of the demo box's demo: its text, blanks trimmed, with ".LMP"
// added in capitals unless it ends so ("demo1" -> "DEMO1.LMP").
std::string demo_file_name(std::string_view txtLmpBox);
// The engine a launch starts, as far as the plan needs to know it.
struct LaunchEngine {
    std::string name;        // as the engine list names it ("dsda-doom")
    bool reads_pk3 = false;  // takes a .PK3 with -file (rules/engines.h)
};

// What Launch reads: the program-wide values and the launcher's controls.
// Texts are taken as the controls hold them (blanks included). The game
// switches are the launch flags' own (rules/game_switches.h).
struct LaunchInputs : GameSwitches {
    // Read: DoomVersion (Configure's game: 1 DOOM, 2 DOOM II, 0 not set;
    // the WADs' levels may decide otherwise, see launch_game), ScreenLines
    // and the DOOM directory (none configured: the game starts where we are).
    config::ProgramValues values;

    std::string DirectoryBox;  // path of the directory box: where the archives are
    std::string lblFileName;   // the archive now shown ("" when none)

    bool MultiWad = false;
    std::string lblWadBox = "Just DOOM";
    // The archive the single WAD was picked from; "" means lblFileName. The
    // WAD label survives a change of archive, so the form should remember it.
    std::string wad_archive;
    std::vector<std::string> lstWadSelection;
    // Parallel: archive of each WAD. A WAD or PK3 that lies loose in the
    // directory box's directory (rules/loose_files.h) is its own archive: it
    // is passed where it lies, never extracted.
    std::vector<std::string> lstZipSelection;
    // The level kinds of the launch's WADs as read when each was chosen: the
    // single WAD's first, or parallel to lstWadSelection; a WAD beyond the
    // end or nullopt was not read and asks for no game.
    std::vector<std::optional<WadLevelKinds>> wad_level_kinds;
    // The game the card of each of those WADs' archives names, parallel to
    // wad_level_kinds; it counts only where no WAD's levels decide.
    std::vector<std::optional<int>> card_games;
    // DeHackEd patches going with the WADs, in WAD order: archive and member.
    // Passed as one "-deh" after the -file list; one that is listed twice
    // (several WADs of one archive) is passed and extracted once.
    struct Patch {
        std::string archive;
        std::string member;
    };
    std::vector<Patch> patches;

    // The engine of the launch; nullopt when the DOOM directory has no
    // engine list. Only a PK3 asks for it.
    std::optional<LaunchEngine> engine;

    std::string txtLmpBox;  // demo to play
    // The demo is a recording in the add-on's own directory, where the game
    // scripts find it first: played from there, not extracted.
    bool demo_in_addon = false;
    bool RunDemo = false;
    bool RecordDemo = false;
    std::string txtRecordDemo;
    bool MaxDemoOn = false;  // chkMaxDemo
    std::string txtMaxDemo;  // kilobytes, up to three digits

    bool LoadGameOn = false;
    std::optional<int> saved_game_slot;         // cmboSavedGame's selected index; nullopt: none
    std::string cmboSavedGame;                  // its text
    std::vector<std::string> saved_game_items;  // its six entries, index = slot

    bool WarpOn = false;
    std::string Episode = "1";
    std::string Mission = "1";
    bool SkillOn = true;
    std::string cmboSkillLevel = "3";
};

enum class MemberRole { Wad, Patch, Demo };

struct MemberExtraction {
    MemberRole role = MemberRole::Wad;
    std::string archive;  // archive file name in archive_directory; "" = none named
    std::string member;   // the name extracted, passed to the game and deleted after
    // "pkunzip -e -o <dir>\<archive> <member>>NUL"; "" when no archive is
    // named: then the file must already lie in the work directory.
    std::string command;
};

struct LaunchPlan {
    // DOS path to make current (drive and directory) before the first
    // extraction; the batch is written and the game started there. "" = the
    // current directory.
    std::string work_directory;
    std::string archive_directory;              // the directory box's path
    std::vector<MemberExtraction> extractions;  // in launch order: WADs, patches, then the demo
    std::string program;                        // "doom" or "doom2"
    std::string executable;  // "DOOM.EXE" or "DOOM2.EXE", looked up in the work directory
    std::string options;     // the option string, each option with its leading blank
    // What the game receives: the options without the first blank, cut to
    // 127 characters (arguments_cut tells when something was dropped).
    std::string arguments;
    bool arguments_cut = false;
    std::string game_command;            // program, a blank and the arguments: the line started
    std::optional<int> saved_game_slot;  // the slot loaded or recorded from
    std::string record_name;             // the demo to record (without ".LMP"), "" when none
    std::string screen_lines;            // ScreenLines when it is a number, else ""
    // The add-on's own directory (rules/addon_saves.h), relative to the work
    // directory: where the engine keeps this launch's saved games. "" for the
    // plain game, whose saves stay in the work directory itself.
    std::string save_directory;
    // The DOS paths of the loose files the command line names where they
    // lie (rules/loose_files.h), in command-line order: never extracted.
    std::vector<std::string> loose_paths;
};

enum class LaunchRefusalKind {
    IdFile,                 // DOOM.WAD, DOOM1.WAD or DOOM2.WAD would be extracted
    BadName,                // a name that is no DOS name (or reads as an option) would reach a line
    BadOption,              // an option's value is not one word of the characters it takes
    NoSavedGame,            // Load Game on an empty slot
    NeedDemoFilename,       // Record on with no name
    GameExecutableMissing,  // the hook found no DOOM.EXE / DOOM2.EXE
    CommandTooLong,         // 127 characters of arguments would cut a file name
    MixedGames,             // WADs of DOOM and of DOOM II chosen together
    NoPk3Engine,            // a PK3 chosen, and the launch's engine does not read one
    ReplacesLooseFile,      // an extraction would replace a loose WAD of the launch
};

struct LaunchRefusal {
    LaunchRefusalKind kind = LaunchRefusalKind::BadName;
    std::string message;  // message box text
    std::string title;    // "" = no title
    bool bell = false;    // sound the bell before the box
};

struct LaunchPlanResult {
    std::optional<LaunchPlan> plan;
    std::optional<LaunchRefusal> refusal;
    // Recording from a saved game with no slot chosen takes slot 0 before
    // the saved-game check: the slot the Load Game box is to show from then
    // on, also when the launch is refused, so that the next launch reads the
    // same slot.
    std::optional<int> slot_taken;
    bool ok() const { return plan.has_value(); }
};

struct LaunchChecks {
    // Given the executable name ("DOOM.EXE"), true when it lies in the work
    // directory. Left empty, the check is skipped.
    std::function<bool(const std::string& executable)> game_executable_present;
};

// The game the launch takes (launch_game over the chosen WADs and
// Configure's game); the plan's program, warp and refusal follow it.
LaunchGame launch_game_of(const LaunchInputs& inputs);

// Everything that can refuse a launch is decided here, before anything is
// extracted or written. Arguments beyond 127 characters are dropped, unless
// that would cut into a WAD, demo or record name (then command_too_long).
// With Load Game on and no slot chosen, recording from a saved game takes
// slot 0 and refuses it when empty; loading takes slot 0 whatever it holds.
LaunchPlanResult plan_launch(const LaunchInputs& inputs, const LaunchChecks& checks = {});

// The caller's side of the extraction, onto the DOS layer in the work
// directory. Names are DOS names; lookups ignore case.
struct ExtractionHooks {
    std::function<bool(const std::string& member)> file_exists;
    // Runs extraction.command (showing "Extracting: " + member meanwhile);
    // false when it could not be run at all (the interpreter did not start),
    // so a file of the member's name that is there is not the member.
    std::function<bool(const MemberExtraction& extraction)> run_extraction;
    std::function<void(const std::string& member)> remove_file;
};

inline constexpr std::string_view kExtractionErrorMessage = "Big Time Trouble Extracting File";
inline constexpr std::string_view kExtractionErrorTitle = "Extraction Error";

struct ExtractionReport {
    bool ok = true;
    // Parallel to plan.extractions (for the ones run): true where this launch
    // brought the file into being, so the batch deletes it after the game.
    std::vector<bool> created;
    std::optional<MemberExtraction> failed;  // the member that was not there afterwards
    std::vector<std::string>
        removed;  // on failure: the files this launch had created, deleted again
};

// Extracts each member in order. A member counts as extracted when it lies
// in the work directory afterwards (a file already there counts too). On the
// first failure the files this launch created are removed and the launch
// ends: the caller shows kExtractionErrorMessage after the bell.
ExtractionReport extract_members(const LaunchPlan& plan, const ExtractionHooks& hooks);

// The launch contents of the hand-off batch: a "del" line for each file the
// launch created (created[i] for plan.extractions[i], duplicates once), then
// "mode con lines = " + ScreenLines, then "ZORPEL.BAT".
std::vector<std::string> handoff_batch_lines(const LaunchPlan& plan,
                                             const std::vector<bool>& created);
// The same lines, each ended by CR LF.
std::string handoff_batch_text(const LaunchPlan& plan, const std::vector<bool>& created);

}  // namespace zorpel::launcher
