#pragma once
// The cards of the archives the launcher lists (rules/archive_card.h): read
// from the archive's text member when the archive is listed, kept for the
// run by archive, and asked for by the launcher's card line and box, the
// launch's game and whoever else wants to know what an add-on says of
// itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/archive_card.h"

namespace zorpel::forms {
class Form;
}

namespace zorpel::ui {

class Program;

// Reads the card of the archive the launcher shows (lblFileName) from its
// text member (launcher::card_text_member over `members`, `wad` the WAD
// picked from it) and keeps it: only the member's head is extracted
// ("pkunzip -h"), read and deleted again; a file of that name in the current
// directory is set aside meanwhile. An archive without such a member, or
// one whose text cannot be extracted, gets an empty card. Says nothing.
void read_archive_card(Program& program, const std::vector<std::string>& members,
                       std::string_view wad);

// The card kept for `archive` (case ignored); nullptr when it was not read.
const launcher::ArchiveCard* known_archive_card(const Program& program, std::string_view archive);

// The card of the archive the launcher shows now; nullptr when none is
// shown or its card was not read.
const launcher::ArchiveCard* chosen_archive_card(Program& program);

// The game each card of the launcher's WADs' archives names, as
// LaunchInputs::card_games takes them: the single WAD's, or one for each
// entry of the multi-WAD list.
std::vector<std::optional<int>> chosen_card_games(const Program& program, forms::Form& launcher);

}  // namespace zorpel::ui
