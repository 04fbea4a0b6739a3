/*
 * Turns the loosely formatted text that comes with an archive into a small record, and renders
 * that record for display. read_archive_card takes the text line by line: unframed strips the
 * border, split cuts at the colon, field_named recognises the name and slot finds the string to
 * fill. Between lines it carries only which fields were seen and whether a description is still
 * running. card_text_member works before that step, choosing the member to read, and card_game
 * interprets the Game field. card_line and card_lines format a CardView, and fall back to the long
 * name and comment when no template field was found.
 */
#include "rules/archive_card.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>

namespace zorpel::launcher {
namespace {

// Code page 437's shades, blocks and box-drawing characters.
bool is_box_art(unsigned char c) {
    // Accented letters of the code page lie outside this range, so a title that begins or ends
    // with one keeps it.
    return c >= 0xB0 && c <= 0xDF;
}

bool is_blank(unsigned char c) {
    return c == ' ' || c == '\t';
}

// A line with its frame taken off: box art, "|" and blanks at either end;
// control characters become blanks.
std::string unframed(std::string_view line) {
    std::string out(line);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // A CR left before the LF also becomes a blank here and is trimmed below, so CR LF text
        // needs no handling of its own.
        if (u < ' ' || u == 0x7f) c = ' ';
    }
    const auto frame = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return is_blank(u) || is_box_art(u) || c == '|';
    };
    // Only the ends are trimmed; a "|" within the text stays. A line that is all frame comes out
    // empty, and so ends a description like a blank line does.
    std::size_t first = 0, last = out.size();
    while (first < last && frame(out[first])) ++first;
    while (last > first && frame(out[last - 1])) --last;
    return out.substr(first, last - first);
}

std::string trimmed(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && is_blank(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && is_blank(static_cast<unsigned char>(text[last - 1]))) --last;
    return std::string(text.substr(first, last - first));
}

enum class Field { Title, Author, Game, Maps, Engine, Description };

// The field a name stands for: compared in lower case without blanks and dots.
std::optional<Field> field_named(std::string_view name) {
    std::string key;
    for (const char c : name) {
        // "Map #" becomes "map#" and "Advanced engine needed" becomes "advancedengineneeded",
        // which is how the table below spells its keys.
        if (is_blank(static_cast<unsigned char>(c)) || c == '.') continue;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Name {
        std::string_view key;
        Field field;
    };
    static constexpr std::array kNames{
        Name{"title", Field::Title},
        Name{"author", Field::Author},
        Name{"authors", Field::Author},
        Name{"game", Field::Game},
        Name{"map#", Field::Maps},
        Name{"maps", Field::Maps},
        Name{"advancedengineneeded", Field::Engine},
        Name{"engineneeded", Field::Engine},
        Name{"description", Field::Description},
    };
    for (const Name& n : kNames) {
        if (n.key == key) return n.field;
    }
    // An unknown name is no error: prose such as "Note: see below" ends up here, and the caller
    // treats it as plain text.
    return std::nullopt;
}

// A rule between the template's parts: "=====", "-----", "* Play Information *".
bool is_rule(std::string_view line) {
    // The characters may be mixed, so "-=-" is a rule, but "--" is too short.
    if (line.size() >= 3 && std::all_of(line.begin(), line.end(), [](char c) {
            return c == '=' || c == '-' || c == '*' || c == '_' || c == '~';
        }))
        return true;
    // The length test keeps a lone "*" from serving as both ends, and keeps front() and back() off
    // an empty line.
    return line.size() >= 2 && line.front() == '*' && line.back() == '*';
}

struct Line {
    std::string name;  // before the colon, when the line is a field
    std::string value;
    bool field = false;
};

// "Name : value"; names are short, so a colon far into the line is text.
Line split(const std::string& line) {
    constexpr std::size_t kLongestName = 40;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon > kLongestName) return {{}, line, false};
    // The first colon divides the line, so "Game : DOOM 2: Hell on Earth" keeps its second colon
    // in the value. The name is left untrimmed because field_named drops blanks anyway.
    return {line.substr(0, colon), trimmed(std::string_view(line).substr(colon + 1)), true};
}

// Points into the caller's card. Description has no single string and gives nullptr, so the caller
// must deal with that field before dereferencing the result.
std::string* slot(ArchiveCard& card, Field field) {
    switch (field) {
        case Field::Title: return &card.title;
        case Field::Author: return &card.author;
        case Field::Game: return &card.game;
        case Field::Maps: return &card.maps;
        case Field::Engine: return &card.advanced_engine;
        case Field::Description: break;
    }
    return nullptr;
}

}  // namespace

ArchiveCard read_archive_card(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxCardTextBytes));
    ArchiveCard card;
    // Indexed by the Field enumerators, so its size must grow with that enum.
    std::array<bool, 6> seen{};
    bool in_description = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = unframed(text.substr(at, end - at));
        at = end + 1;

        const Line parts = split(line);
        std::optional<Field> field;
        if (parts.field) field = field_named(parts.name);
        if (in_description) {
            // Only a recognised field ends the description; a line like "Note: hard" stays part of
            // it. The line that ends it falls through to the code below, so a field on that line
            // is still read.
            if (line.empty() || is_rule(line) || field) {
                in_description = false;
            } else {
                // Lines beyond the limit are dropped, but the description still runs until
                // something ends it. Text on the "Description :" line itself counts towards the
                // limit.
                if (card.description.size() < kMaxDescriptionLines)
                    card.description.push_back(line);
                continue;
            }
        }
        if (!field) continue;
        const Field which = field.value();
        card.found = true;
        bool& was_seen = seen[static_cast<std::size_t>(which)];
        // The first occurrence wins even when its value was empty. A repeated Description does not
        // set in_description, so the lines after it are not collected either.
        if (was_seen) continue;
        was_seen = true;
        if (which == Field::Description) {
            if (!parts.value.empty()) card.description.push_back(parts.value);
            // Set even when the value is empty, since the text often starts on the following line.
            in_description = true;
        } else {
            *slot(card, which) = parts.value;
        }
    }
    return card;
}

ArchiveCard read_archive_card_file(const std::filesystem::path& text_file) {
    std::ifstream in(text_file, std::ios::binary);
    if (!in) return {};
    std::string text(kMaxCardTextBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early; gcount tells how much of the buffer is
    // real text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return read_archive_card(text);
}

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "FDAWN.ZIP" -> "FDAWN".
std::string stem(std::string_view name) {
    // Without a dot, rfind gives npos and the whole name is kept; "A.B.ZIP" loses only its last
    // part.
    return upper(name.substr(0, name.rfind('.')));
}

bool is_text(std::string_view member) {
    return member.size() > 4 && upper(member.substr(member.size() - 4)) == ".TXT";
}

}  // namespace

std::string card_text_member(std::string_view archive, std::string_view wad,
                             const std::vector<std::string>& members) {
    std::vector<std::string> names;
    for (std::string_view base : {archive, wad}) {
        // An empty name is skipped, as it would otherwise look for a member called ".TXT".
        if (!base.empty()) names.push_back(stem(base) + ".TXT");
    }
    // Names form the outer loop, so a text named like the archive wins over one named like the
    // WAD, whatever the order of the members.
    for (const std::string& name : names) {
        for (const std::string& member : members) {
            if (upper(member) == name) return member;
        }
    }
    const std::string* only = nullptr;
    for (const std::string& member : members) {
        if (!is_text(member)) continue;
        // A second text makes the choice ambiguous, and no member is picked.
        if (only) return {};
        only = &member;
    }
    return only ? *only : std::string();
}

std::optional<int> card_game(std::string_view game_field) {
    std::string key;
    // Everything from the first "(" on is cut, so "DOOM 2 (v1.9)" gives "doom2"; without one, find
    // gives npos and the whole field is used.
    for (const char c : game_field.substr(0, game_field.find('('))) {
        if (is_blank(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ':')
            continue;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Spelling {
        std::string_view key;
        int game;
    };
    // clang-format off
    static constexpr std::array kSpellings{
        Spelling{"doom2", 2},            Spelling{"doomii", 2},
        Spelling{"doom2hellonearth", 2}, Spelling{"doomiihellonearth", 2},
        Spelling{"doom2wad", 2},         Spelling{"freedoom2", 2},
        Spelling{"freedoomphase2", 2},
        Spelling{"doom", 1},             Spelling{"doom1", 1},
        Spelling{"doomi", 1},            Spelling{"doomwad", 1},
        Spelling{"ultimatedoom", 1},     Spelling{"theultimatedoom", 1},
        Spelling{"udoom", 1},            Spelling{"freedoom1", 1},
        Spelling{"freedoomphase1", 1},
    };
    // clang-format on
    for (const Spelling& s : kSpellings) {
        // The whole key must match, so "DOOM/DOOM2" matches no spelling and yields nothing.
        if (s.key == key) return s.game;
    }
    return std::nullopt;
}

namespace {

bool has_template(const CardView& view) {
    return view.card != nullptr && view.card->found;
}

std::string maps_text(const CardView& view) {
    // An unread WAD and one with no levels look the same: no text.
    if (!view.maps || *view.maps == 0) return {};
    return std::to_string(*view.maps) + (*view.maps == 1 ? " Map" : " Maps");
}

}  // namespace

std::string card_line(const CardView& view) {
    std::vector<std::string> parts;
    if (has_template(view)) {
        const ArchiveCard& card = *view.card;
        std::string who = card.title;
        if (!card.author.empty()) who += (who.empty() ? "by " : " by ") + card.author;
        parts = {who, card.game, maps_text(view), card.advanced_engine};
    } else {
        parts = {view.long_name, view.comment, maps_text(view)};
    }
    std::string line;
    for (const std::string& part : parts) {
        // Empty parts are passed over before the separator is added, so no " - " stands at either
        // end or twice in a row.
        if (part.empty()) continue;
        if (!line.empty()) line += " - ";
        line += part;
    }
    return line;
}

std::vector<std::string> card_lines(const CardView& view) {
    std::string maps = view.maps && *view.maps > 0 ? std::to_string(*view.maps) : std::string();
    if (!has_template(view)) {
        std::vector<std::string> lines = {"File    : " + view.long_name,
                                          "Comment : " + view.comment};
        if (!maps.empty()) lines.push_back("Maps    : " + maps);
        return lines;
    }
    const ArchiveCard& card = *view.card;
    // With 8 levels counted and "MAP01-MAP08" in the field this gives "8 (MAP01-MAP08)"; with no
    // count, the field stands alone without parentheses.
    if (!card.maps.empty()) maps += maps.empty() ? card.maps : " (" + card.maps + ")";
    // Unlike card_line, empty fields keep their labelled line, so these five rows keep their
    // places.
    std::vector<std::string> lines = {
        "Title   : " + card.title, "Author  : " + card.author,          "Game    : " + card.game,
        "Maps    : " + maps,       "Engine  : " + card.advanced_engine,
    };
    if (!card.description.empty()) {
        lines.emplace_back();
        for (const std::string& line : card.description) lines.push_back("  " + line);
    }
    return lines;
}

}  // namespace zorpel::launcher
