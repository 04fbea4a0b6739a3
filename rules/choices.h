#pragma once
// The player's choices kept across a game: what the launcher and the
// Configure dialog's OK held when Launch handed over, as the text of
// `_zorpel_.cho` in the DOOM directory. No forms here: the launcher fills
// Choices from its controls and puts them back; this unit only turns them
// into lines and back.
//
// The file: CR LF lines, the first "ZORPEL CHOICES 1", then one "key=value"
// line each, the value everything after the first "=" (blanks kept, no
// control character). Flags are "0" or "1". Keys that hold several values
// repeat; every other key stands at most once. One table of keys both
// writes and reads, so what is written is read back as it was.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/game_switches.h"

namespace zorpel::launcher {

inline constexpr std::string_view kChoicesFileName = "_zorpel_.cho";
inline constexpr std::string_view kChoicesHeader = "ZORPEL CHOICES 1";

struct ChosenMember {
    std::string archive;  // archive file name in the launcher's directory
    std::string member;
    bool operator==(const ChosenMember&) const = default;
};

// What Configure's OK applied and no Save has written yet. The viewer and
// the map editor are not among them: a command line for the host comes
// from the saved configuration only, never from a file the player did not
// see.
struct ConfigureChoices {
    std::string skill;  // "1" to "5", or "" for none selected
    std::string doom_path, wad_path;
    int doom_version = 1;  // 1 DOOM, 2 DOOM II
    bool music = true, sound_effects = true, no_monsters = false, respawn = false,
         auto_warp = false;
    std::string screen_lines;  // "25", "43" or "50", or "" for none selected
    bool operator==(const ConfigureChoices&) const = default;
};

struct Choices {
    std::string directory;  // the directory box's path (its drive is the launcher's drive)
    std::string archive;    // the archive on show, "" for none
    bool multi_wad = false;
    std::string wad;          // single-WAD mode: the WAD label's member, "" for "Just DOOM"
    std::string wad_archive;  // ... and the archive it was taken from
    std::vector<ChosenMember> collected;      // multi-WAD mode: the collected WADs in order
    std::optional<ChosenMember> patch;        // single-WAD mode: the patch chosen by hand
    std::vector<ChosenMember> multi_patches;  // multi-WAD mode: patches chosen by hand, by archive
    std::string view_member;

    std::string demo;  // txtLmpBox
    bool run_checked = false, record_checked = false;
    bool run_demo = false,
         record_demo = false;  // the flags, which the check marks alone do not tell
    std::string record_name;
    bool max_demo = false;
    std::string max_demo_size;

    bool load_game = false;
    int slot = -1;  // the Load Game box's entry, -1 for none chosen

    bool warp = false;
    std::string episode, mission;
    bool skill_on = true;
    std::string skill;
    GameSwitches switches;  // written as their check marks (rules/game_switches.h)
    bool auto_warp = false;

    std::optional<ConfigureChoices> configure;
    bool operator==(const Choices&) const = default;
};

// The lines of the file. A value the file cannot hold is written as the
// key's default (a control character as a blank, a slot outside -1 to 5 as
// -1, screen lines other than 25, 43 or 50 as none), and a member pair
// without an archive name of one word or without a member is left out.
std::vector<std::string> choices_lines(const Choices& choices);

struct ChoicesParse {
    std::optional<Choices> choices;
    std::string problem;  // why the text was not taken, for the player
};
// The lines of a choices file (line ends removed). A wrong first line, a
// line without "=", an unknown key, a key given twice that does not repeat,
// a value out of range or with a control character, or some of the
// `config.` lines without the others makes the whole file damaged: nothing
// of it is taken.
ChoicesParse parse_choices(const std::vector<std::string>& lines);

// A real choices file is under 2 KB; anything longer is not one.
inline constexpr std::size_t kMaxChoicesFileBytes = 64 * 1024;

enum class ChoicesFileStatus {
    Missing,     // no file of that name
    Read,        // lines holds its lines
    NotRegular,  // a symlink, FIFO, device or directory: neither read nor removed
    TooLong,     // a regular file longer than kMaxChoicesFileBytes
    Unreadable,  // a regular file that could not be read
};
struct ChoicesFile {
    ChoicesFileStatus status = ChoicesFileStatus::Missing;
    std::vector<std::string> lines;  // split at LF, a CR before it dropped
};
// The text of a file as lines: split at LF with a CR before it dropped; a
// Ctrl-Z ends the text, as DOS editors wrote it.
std::vector<std::string> choices_text_lines(std::string_view text);
// Reads the host file without following a symlink and without waiting on a
// FIFO, and never more than kMaxChoicesFileBytes.
ChoicesFile read_choices_file(const std::filesystem::path& host_path);

// The kept texts that the launcher's boxes check when the player types
// them (rules/launcher_texts.h), checked again before they are put back.
enum class KeptText { Episode, Mission, Skill, MaxDemoSize };
// The texts of `choices` that no player could have left in their boxes
// while playing `doom_version`: they are not put back.
std::vector<KeptText> unlawful_texts(const Choices& choices, int doom_version);
// The box's name as the player knows it: "Episode", "Mission", "Skill", "Max Demo".
std::string_view kept_text_name(KeptText text);

}  // namespace zorpel::launcher
