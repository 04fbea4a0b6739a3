/*
 * Checks how a card with title, author, game, maps, engine and description is read out of the text
 * that comes with a WAD archive, and how that text is picked among the archive's members. Table
 * cases feed literal texts to read_archive_card and compare the result with a card built by the
 * helper below. Further tests cover the bound on the bytes taken, the mapping of the Game field to
 * 1 or 2, and the order in which member names are preferred. The tests share nothing but constant
 * data, so their order does not matter.
 */
#include "rules/archive_card.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zorpel::launcher {
namespace {

using zorpel::testing::TempDir;

// The template as most idgames text files carry it, CR LF line ends.
const std::string kTemplate =
    "===========================================================================\r\n"
    "Advanced engine needed  : Boom-compatible (complevel 9)\r\n"
    "Primary purpose         : Single play\r\n"
    "===========================================================================\r\n"
    "Title                   : Fortress of Dawn\r\n"
    "Filename                : fdawn.wad\r\n"
    "Release date            : 2024-05-01\r\n"
    "Author                  : A. Mapper\r\n"
    "Email Address           : mapper@example.org\r\n"
    "\r\n"
    "Description             : Eight maps in a castle by the sea.\r\n"
    "                          Note: play from MAP01.\r\n"
    "                          Hard on UV.\r\n"
    "\r\n"
    "Additional Credits to   : everyone\r\n"
    "===========================================================================\r\n"
    "* Play Information *\r\n"
    "\r\n"
    "Game                    : DOOM2\r\n"
    "Map #                   : MAP01-MAP08\r\n"
    "Single Player           : Designed for\r\n";

// An empty string stands for a field the text lacks, an empty list for a missing description.
// found is set whatever the arguments are, because one known field is enough for a card: the case
// with a title alone expects it too.
ArchiveCard card(std::string title, std::string author, std::string game, std::string maps,
                 std::string engine, std::vector<std::string> description) {
    ArchiveCard c;
    c.title = std::move(title);
    c.author = std::move(author);
    c.game = std::move(game);
    c.maps = std::move(maps);
    c.advanced_engine = std::move(engine);
    c.description = std::move(description);
    c.found = true;
    return c;
}

TEST(ArchiveCard, ReadsTheTemplateInItsManyShapes) {
    struct Case {
        const char* what;
        std::string text;
        ArchiveCard want;
    };
    // The x's make one line of 10 * 1024 * 1024 = 10,485,760 bytes between the two fields. The
    // case expects the title but an empty author, so reading has to stop before the second field.
    std::string past_the_bound = "Title : Early\n";
    past_the_bound += std::string(10 * 1024 * 1024, 'x') + "\nAuthor : Too late\n";
    std::string long_description = "Description: one\n";
    for (int i = 2; i <= 12; ++i) long_description += "line " + std::to_string(i) + "\n";
    // clang-format off
    const Case cases[] = {
        {"the usual template", kTemplate,
         card("Fortress of Dawn", "A. Mapper", "DOOM2", "MAP01-MAP08",
              "Boom-compatible (complevel 9)",
              {"Eight maps in a castle by the sea.", "Note: play from MAP01.", "Hard on UV."})},
        {"fields in another order, odd spacing and case, tabs and dots",
         "map#:E1M1-E1M9\n  GAME\t\t:   Ultimate DOOM  \ntitle:Knee Deep\n"
         "Author(s)?: not a field\nAUTHOR .......: Someone\n"
         "advanced   engine   needed: none\n",
         card("Knee Deep", "Someone", "Ultimate DOOM", "E1M1-E1M9", "none", {})},
        {"code page 437 box art around the fields",
         "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
         "\xBA Title  : Boxed In \xBA\r\n"
         "\xB3 Author : \x82tienne \xB3\r\n"
         "| Game   : DOOM |\r\n"
         "\xBA Description : In a box,\xBA\r\n"
         "\xBA               over two lines.\xBA\r\n"
         "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n"
         "\xBA Map #  : E1M1 \xBA\r\n",
         card("Boxed In", "\x82tienne", "DOOM", "E1M1", "",
              {"In a box,", "over two lines."})},
        {"missing fields stay empty; the first of a field counts",
         "Title : First\nTitle : Second\n", card("First", "", "", "", "", {})},
        {"a description on the lines after its name, ended by a rule",
         "Description :\n   Starts below.\n   And goes on.\n=====\nNot: description\n",
         card("", "", "", "", "", {"Starts below.", "And goes on."})},
        {"at most eight description lines", long_description,
         card("", "", "", "", "", {"one", "line 2", "line 3", "line 4", "line 5", "line 6",
                                   "line 7", "line 8"})},
        {"control characters become blanks", "Title : A\x1b[2Jb\x07\n",
         card("A [2Jb", "", "", "", "", {})},
        {"10 MB of text: only the start is read", past_the_bound,
         card("Early", "", "", "", "", {})},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box art case pins the treatment of bytes above 0x7F: the frame bytes 0xBA and 0xB3
        // at the edges are dropped, while 0x82 inside the author's name comes back unchanged.
        // Values therefore stay in the text's own code page.
        const ArchiveCard got = read_archive_card(c.text);
        // Comparing field by field lets a failure name the field that differs. want.found takes no
        // part, so got.found has its own check at the end.
        EXPECT_EQ(got.title, c.want.title);
        EXPECT_EQ(got.author, c.want.author);
        EXPECT_EQ(got.game, c.want.game);
        EXPECT_EQ(got.maps, c.want.maps);
        EXPECT_EQ(got.advanced_engine, c.want.advanced_engine);
        EXPECT_EQ(got.description, c.want.description);
        EXPECT_TRUE(got.found);
    }
}

TEST(ArchiveCard, ATextWithoutTheTemplateGivesNoCard) {
    // A colon alone does not make a field: the readme line has one after words that name no field,
    // and the third text is nothing but colons. The last string is given its length, 4, because a
    // plain literal would end at its first NUL and repeat the empty case.
    for (const std::string& text :
         {std::string(), std::string("Just a readme.\r\nHave fun: it is hard.\r\n"),
          std::string(200000, ':'), std::string("\0\0\xff\xfe", 4)}) {
        EXPECT_EQ(read_archive_card(text), ArchiveCard{});
    }
}

TEST(ArchiveCard, AFileIsReadOnlyUpToTheBound) {
    TempDir dir;
    std::string text = kTemplate;
    // Brings the template to exactly kMaxCardTextBytes, so that the text appended next starts at
    // the first byte past the bound.
    text.resize(kMaxCardTextBytes, ' ');
    text += "\nTitle : Beyond\n";
    const auto file = dir.write("FDAWN.TXT", text);
    EXPECT_EQ(read_archive_card_file(file).title, "Fortress of Dawn");
    // A file that does not exist gives the same empty card as a text without fields; the caller
    // gets no separate error.
    EXPECT_EQ(read_archive_card_file(dir / "NONE.TXT"), ArchiveCard{});
}

// The spellings of the Game field seen in real add-on texts.
TEST(ArchiveCard, TheGameFieldNamesDoomOrDoomII) {
    // No value means the field does not settle the game. "DOOM / DOOM2" names both and gives none,
    // while "DOOM (v1.9)" still gives 1, as the digits of a version are not taken for the game's
    // number.
    struct Case {
        std::string_view field;
        std::optional<int> game;
    };
    // clang-format off
    const Case cases[] = {
        {"DOOM2", 2},           {"Doom II", 2},             {"doom 2", 2},
        {"DOOM 2: Hell on Earth", 2}, {"Doom2 (Boom compatible)", 2}, {"DOOM2.WAD", 2},
        {"Doom-II", 2},         {"Freedoom: Phase 2", 2},
        {"DOOM", 1},            {"Ultimate DOOM", 1},       {"The Ultimate Doom", 1},
        {"Doom 1", 1},          {"DOOM (v1.9)", 1},         {"doom.wad", 1},
        {"", std::nullopt},     {"Heretic", std::nullopt},  {"DOOM / DOOM2", std::nullopt},
        {"Any", std::nullopt},  {"Final DOOM", std::nullopt}, {"Doom 3", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(card_game(c.field), c.game) << c.field;
}

TEST(ArchiveCard, TheCardsTextIsNamedLikeTheArchiveOrTheWadElseTheOnlyText) {
    using Members = std::vector<std::string>;
    // The cases follow the order of preference. In the first, both fdawn.txt and CASTLE.TXT would
    // fit, and the archive's name wins over the WAD's. With neither name present a text is taken
    // if it is the only one; with two, guessing is refused and the result is empty.
    struct Case {
        const char* what;
        std::string archive, wad;
        Members members;
        std::string card;
    };
    // clang-format off
    const Case cases[] = {
        {"like the archive",          "FDAWN.ZIP", "CASTLE.WAD", {"README.TXT", "fdawn.txt", "CASTLE.TXT"}, "fdawn.txt"},
        {"like the WAD",              "FD_V2.ZIP", "CASTLE.WAD", {"README.TXT", "CASTLE.TXT"},              "CASTLE.TXT"},
        {"the only text",             "FD_V2.ZIP", "CASTLE.WAD", {"CASTLE.WAD", "INFO.TXT", "DEMO1.LMP"},   "INFO.TXT"},
        {"two other texts: none",     "FD_V2.ZIP", "",           {"INFO.TXT", "CREDITS.TXT"},               ""},
        {"no text",                   "FD_V2.ZIP", "CASTLE.WAD", {"CASTLE.WAD"},                            ""},
        {"no name before .TXT",  "A.ZIP",     "",           {"TXT", ".TXT"},                           ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The member comes back in its own spelling: FDAWN.ZIP finds "fdawn.txt" and returns it in
        // lower case, so the result can be used to look the member up again.
        EXPECT_EQ(card_text_member(c.archive, c.wad, c.members), c.card) << c.what;
    }
}

}  // namespace
}  // namespace zorpel::launcher
