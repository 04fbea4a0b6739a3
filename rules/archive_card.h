#pragma once
// An archive's card: what the text file of an idgames-style archive says
// about it in the usual template ("Title : ...", "Author : ...", "Game :
// ...", "Map # : ...", "Advanced engine needed : ...", "Description : ...").
// The text is code page 437 as stored; only its first kMaxCardTextBytes
// are read.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::launcher {

inline constexpr std::size_t kMaxCardTextBytes = 64 * 1024;
inline constexpr std::size_t kMaxDescriptionLines = 8;

struct ArchiveCard {
    std::string title;
    std::string author;
    std::string game;
    std::string maps;                      // the "Map #" field as written ("MAP01-MAP32")
    std::string advanced_engine;           // "Advanced engine needed"
    std::vector<std::string> description;  // its first lines, at most kMaxDescriptionLines
    // True when the text holds at least one field of the template.
    bool found = false;
    friend bool operator==(const ArchiveCard&, const ArchiveCard&) = default;
};

// Fields in any order and case, with any blanks, tabs or dots between name
// and colon, on lines framed in code page 437 box art or ASCII "|"; the
// first of each field counts. Description goes on over the lines after it
// until a blank line, another field or a rule ("====", "* Play *").
// Control characters become blanks.
ArchiveCard read_archive_card(std::string_view text);
// The same for a file, of which at most kMaxCardTextBytes are read; an
// unreadable file gives an empty card.
ArchiveCard read_archive_card_file(const std::filesystem::path& text_file);

// The member whose text is the archive's card, from the archive's member
// names: the text named like the archive (FDAWN.ZIP -> FDAWN.TXT) or like
// its WAD (FDAWN.WAD -> FDAWN.TXT), else its only .TXT member; "" when
// none of these is there. Names compare without regard to case.
std::string card_text_member(std::string_view archive, std::string_view wad,
                             const std::vector<std::string>& members);

// The game a card's Game field names: 2 for DOOM II ("DOOM2", "Doom II",
// "DOOM 2: Hell on Earth", ...), 1 for DOOM ("DOOM", "Ultimate DOOM", ...);
// nothing for another game, several games or no field. Case, blanks,
// dots, hyphens and a closing "(...)" do not count.
std::optional<int> card_game(std::string_view game_field);

// What the launcher shows of an archive: its card when the text holds the
// template, else the host's long file name and the archive's comment; and
// the number of levels its WAD holds, when the WAD was read. Texts are code
// page 437.
struct CardView {
    const ArchiveCard* card = nullptr;  // nullptr or !found: no template
    std::string long_name;
    std::string comment;
    std::optional<std::size_t> maps;
};

// One line: "Fortress of Dawn by A. Mapper - DOOM2 - 8 Maps - Boom (cl9)",
// the parts there are; without a template "Long Name.zip - the comment".
std::string card_line(const CardView& view);

// The card box's lines: "Title   : ...", "Author  : ...", "Game    : ...",
// "Maps    : 8 (MAP01-MAP08)", "Engine  : ..." (Advanced engine needed),
// then a blank line and the description's lines indented by two; without a
// template "File    : ..." and "Comment : ...".
std::vector<std::string> card_lines(const CardView& view);

}  // namespace zorpel::launcher
