#pragma once
// The last launches, newest first, as the text of `zrecent.txt` in the DOOM
// directory: each entry is the launcher's choices a launch was made from,
// written in the grammar of the choices file (rules/choices.h), so that an
// entry reads and is put back exactly as the choices kept across a game.
//
// The file: CR LF lines, the first "ZORPEL RECENT 1", then each entry as a
// whole choices text: its own "ZORPEL CHOICES 1" line and its "key=value"
// lines up to the next such line. Configure's unsaved values are no part of
// an entry: an entry is put back under the configuration in force.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/choices.h"

namespace zorpel::launcher {

inline constexpr std::string_view kRecentFileName = "zrecent.txt";
inline constexpr std::string_view kRecentHeader = "ZORPEL RECENT 1";
inline constexpr std::size_t kMaxRecentLaunches = 10;

// The choices as an entry holds them: without Configure's values and the
// View member (neither makes the launch), and every value as the file
// gives it back.
Choices recent_entry(const Choices& launch);

// `launch` on top of `recent`: an equal entry further down goes, and the
// list keeps at most kMaxRecentLaunches entries, and no more than the
// reader's size bound holds.
std::vector<Choices> with_launch(std::vector<Choices> recent, const Choices& launch);

std::vector<std::string> recent_lines(const std::vector<Choices>& recent);

struct RecentParse {
    std::optional<std::vector<Choices>> launches;
    std::string problem;  // why the text was not taken, for the player
};
// A wrong first line, an entry the choices grammar refuses, an entry with
// Configure's lines, or more than kMaxRecentLaunches entries makes the whole
// file damaged: nothing of it is taken. Each entry is taken as
// `recent_entry` keeps it, so what is read writes back the same.
RecentParse parse_recent(const std::vector<std::string>& lines);

// One line for the player: the archive and its WAD(s), then the warp, the
// skill, the demo, the recording and the saved game when in force:
// "FDLEVEL.ZIP FDLEVEL.WAD, warp 2 6, skill 4".
std::string recent_summary(const Choices& launch);

}  // namespace zorpel::launcher
