/*
 * Checks the text of the launcher's boxes. The episode and mission checks trim blanks first, then
 * follow either the rule for editing a marker or the one for the game's version; the skill and Max
 * Demo checks take the text as it stands.
 */
#include "rules/launcher_texts.h"

#include <algorithm>
#include <string>

#include "zorpel/dos/names.h"

namespace zorpel::launcher {
bool is_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

bool one_digit_between(std::string_view text, char low, char high) {
    return text.size() == 1 && text[0] >= low && text[0] <= high;
}

}  // namespace

bool episode_text_ok(std::string_view text, int doom_version, bool editing) {
    const std::string episode = dos::trim_blanks(text);
    if (episode == kNoEpisodeText) return true;
    if (editing) return !episode.empty() && episode[0] >= '1' && episode[0] <= '4';
    if (doom_version == 2) return true;
    return one_digit_between(episode, '1', '4');
}

bool mission_text_ok(std::string_view text, int doom_version, bool editing) {
    const std::string mission = dos::trim_blanks(text);
    if (editing) return !mission.empty() && mission[0] >= '1' && mission[0] <= '9';
    if (doom_version == 2) {
        // Digits and length are tested before std::stoi, which throws on text without a number or
        // on one too large for int. "07" passes as 7; "0" and "33" fail the range.
        if (!is_digits(mission) || mission.size() > 2) return false;
        const int map = std::stoi(mission);
        return map >= 1 && map <= 32;
    }
    return one_digit_between(mission, '1', '9');
}

bool skill_text_ok(std::string_view text) {
    return text >= "1" && text <= "5";
}

bool max_demo_text_ok(std::string_view text) {
    return text.empty() || (is_digits(text) && text.size() <= kMaxDemoDigits);
}

}  // namespace zorpel::launcher
