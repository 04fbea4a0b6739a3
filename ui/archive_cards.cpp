/*
 * Extracts the text member of the archive on show, reads it into a card and keeps that card in
 * program.archive_cards. The lookups work from that map alone and never run a command, so an
 * archive has to be read before they can find it. ParseListing therefore reads the card before it
 * makes the WAD pick, whose handlers may ask for the game.
 */
#include "ui/archive_cards.h"

#include "rules/listing.h"
#include "ui/archive_members.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::ui {
namespace {

// Reads and lookups share this key, so " doom.zip" and "DOOM.ZIP" reach one card.
std::string key_of(std::string_view archive) {
    return dos::to_upper_ascii(dos::trim_blanks(archive));
}

// The head of `member` of the archive on show, read as a card.
launcher::ArchiveCard card_of_member(Program& program, forms::Form& launcher,
                                     const std::string& member) {
    const auto command = launcher::extract_head_command(
        launcher.dir_list("DirectoryBox").path(), launcher.label("lblFileName").caption(), member);
    if (!command) return {};
    // Must outlive the read below: its destructor deletes the extracted copy and renames back a
    // file set aside.
    launcher::ScratchCopy copy(program, member);
    // With a problem set, a file of that name is still in place and extraction could overwrite it,
    // so nothing is run.
    if (!copy.problem().empty() || !launcher::run_extraction(program, *command, member)) return {};
    return launcher::read_archive_card_file(copy.host_path());
}

std::optional<int> card_game_of(const Program& program, std::string_view archive) {
    const launcher::ArchiveCard* card = known_archive_card(program, archive);
    return card ? launcher::card_game(card->game) : std::nullopt;
}

}  // namespace

void read_archive_card(Program& program, const std::vector<std::string>& members,
                       std::string_view wad) {
    forms::Form& launcher = program.app.form(kLauncherForm);
    const std::string archive = launcher.label("lblFileName").caption();
    if (archive.empty()) return;
    const std::string member = launcher::card_text_member(archive, wad, members);
    // A failure is stored too, as an empty card, replacing any earlier one.
    program.archive_cards[key_of(archive)] =
        member.empty() ? launcher::ArchiveCard{} : card_of_member(program, launcher, member);
}

const launcher::ArchiveCard* known_archive_card(const Program& program, std::string_view archive) {
    const auto found = program.archive_cards.find(key_of(archive));
    return found == program.archive_cards.end() ? nullptr : &found->second;
}

const launcher::ArchiveCard* chosen_archive_card(Program& program) {
    forms::Form* launcher = program.app.find_form(kLauncherForm);
    if (!launcher) return nullptr;
    return known_archive_card(program, launcher->label("lblFileName").caption());
}

std::vector<std::optional<int>> chosen_card_games(const Program& program, forms::Form& launcher) {
    std::vector<std::optional<int>> games;
    if (program.flags.MultiWad) {
        // Unknown games stay as nullopt, so three entries give three results in list order.
        for (const std::string& archive : launcher.list_box("lstZipSelection").items())
            games.push_back(card_game_of(program, archive));
        return games;
    }
    // The recorded pick wins, since the label may have moved on to another archive.
    const std::string archive = program.single_wad_archive.empty()
                                    ? launcher.label("lblFileName").caption()
                                    : program.single_wad_archive;
    games.push_back(card_game_of(program, archive));
    return games;
}

}  // namespace zorpel::ui
