#pragma once
// What the launcher's boxes take from the player: the checks its handlers
// make, and that the choices kept across a game pass again when they are
// put back (rules/choices.h), so that a kept text is one a player could
// have left there.

#include <cstddef>
#include <string_view>

namespace zorpel::launcher {

// One word of digits, not empty: the only value the game's number options
// take, whatever road it came by.
bool is_digits(std::string_view text);

// DOOM II's episode box.
inline constexpr std::string_view kNoEpisodeText = "N/A";
// The Max Demo box takes digits only, at most this many.
inline constexpr std::size_t kMaxDemoDigits = 3;

// The checks of the episode and mission boxes when the player leaves them:
// true when the text (blanks around it ignored) names a level of the game
// about to be played, or, while `editing` a WAD's level marker, a level a
// marker "ExMy" can take.
//   warp, DOOM:    episode one digit 1 to 4 (the fourth is Ultimate DOOM's),
//                  mission one digit 1 to 9;
//   warp, DOOM II: any episode (the game takes none), mission 1 to 32;
//   editing:       Save writes the first character of each box, so that
//                  character must be 1 to 4 (episode) or 1 to 9 (mission).
// DOOM II's episode text "N/A" always passes. (The form lets an empty box go
// without asking: it names no level.)
bool episode_text_ok(std::string_view text, int doom_version, bool editing);
bool mission_text_ok(std::string_view text, int doom_version, bool editing);

// The skill box's check at every change: "1" to "5" compared as text, so
// "10" and "3x" pass (the launch takes a number only).
bool skill_text_ok(std::string_view text);

// What the Max Demo box can hold: up to kMaxDemoDigits digits, or nothing.
bool max_demo_text_ok(std::string_view text);

}  // namespace zorpel::launcher
