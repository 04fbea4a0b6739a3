#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/file_search.h"
#include "launcher/zipcont_fixture.h"

namespace zorpel::testing {
namespace {

using launcher::FileBoxEntry;
using launcher::FileCatalog;
using launcher::FileOrder;
using Names = std::vector<std::string>;

// Names that differ only in case, and names told apart only past their
// 8.3 alias; one archive known by its card title alone.
FileCatalog sample_catalog() {
    return FileCatalog({
        {"ALPHA.ZIP", "alpha.zip", "", 300, 10},
        {"CARD.ZIP", "card.zip", "Hell Revealed", 100, 30},
        {"DOOM.ZIP", "Doom.zip", "", 200, 20},
        {"DOOM~1.ZIP", "doom.zip", "", 200, 40},
        {"FREEDO~1.ZIP", "FreeDoom Phase 1.zip", "", 400, 20},
        {"FREEDO~2.ZIP", "FreeDoom Phase 2.zip", "", 50, 50},
    });
}

const Names kListed = {"ALPHA.ZIP",  "CARD.ZIP",     "DOOM.ZIP",
                       "DOOM~1.ZIP", "FREEDO~1.ZIP", "FREEDO~2.ZIP"};

TEST(FileCatalogTest, FilterMatchesDosNameLongNameAndTitleIgnoringCase) {
    const FileCatalog catalog = sample_catalog();
    struct Case {
        std::string search;
        Names kept;
    };
    const Case cases[] = {
        {"phase 2", {"FREEDO~2.ZIP"}},  // only the long name tells the two apart
        {"PHASE", {"FREEDO~1.ZIP", "FREEDO~2.ZIP"}},
        {"dOOm", {"DOOM.ZIP", "DOOM~1.ZIP", "FREEDO~1.ZIP", "FREEDO~2.ZIP"}},
        {"~1", {"DOOM~1.ZIP", "FREEDO~1.ZIP"}},  // the alias as the box shows it
        {"revealed", {"CARD.ZIP"}},              // the card's title
        {"zip", {}},                             // no extension: not every archive
        {"nothing", {}},
        {"", kListed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalog.arrange(kListed, FileOrder::Name, &c.search), c.kept) << c.search;
    }
    // A name the catalog does not know is found by its DOS name.
    EXPECT_TRUE(catalog.matches("NEW.ZIP", "new"));
    EXPECT_FALSE(catalog.matches("NEW.ZIP", "zip"));
}

TEST(FileCatalogTest, OrdersByDateAndSizeKeepTheNameOrderForEqualKeys) {
    const FileCatalog catalog = sample_catalog();
    EXPECT_EQ(
        catalog.arrange(kListed, FileOrder::Date, nullptr),
        (Names{"FREEDO~1.ZIP", "ALPHA.ZIP", "DOOM.ZIP", "DOOM~1.ZIP", "CARD.ZIP", "FREEDO~2.ZIP"}));
    EXPECT_EQ(
        catalog.arrange(kListed, FileOrder::Size, nullptr),
        (Names{"FREEDO~2.ZIP", "DOOM~1.ZIP", "CARD.ZIP", "DOOM.ZIP", "FREEDO~1.ZIP", "ALPHA.ZIP"}));
    const std::string doom = "DOOM";
    EXPECT_EQ(catalog.arrange(kListed, FileOrder::Size, &doom),
              (Names{"FREEDO~2.ZIP", "DOOM~1.ZIP", "DOOM.ZIP", "FREEDO~1.ZIP"}));
    EXPECT_EQ(launcher::next_order(FileOrder::Name), FileOrder::Date);
    EXPECT_EQ(launcher::next_order(FileOrder::Date), FileOrder::Size);
    EXPECT_EQ(launcher::next_order(FileOrder::Size), FileOrder::Name);
}

TEST(FileCatalogTest, NextMatchStartsAtTheGivenEntryAndWrapsRound) {
    const FileCatalog catalog = sample_catalog();
    EXPECT_EQ(catalog.next_match(kListed, 0, "phase"), 4);
    EXPECT_EQ(catalog.next_match(kListed, 4, "phase"), 4);
    EXPECT_EQ(catalog.next_match(kListed, 5, "phase 1"), 4);
    EXPECT_EQ(catalog.next_match(kListed, 0, "nothing"), std::nullopt);
    EXPECT_EQ(catalog.next_match({}, 0, "a"), std::nullopt);
}

// The launcher on a WAD directory of long host names.
class ZipcontFilesTest : public ZipcontFixture {
  protected:
    void SetUp() override {
        ZipcontFixture::SetUp();
        write_file("WADS/alpha.zip", std::string(10, 'a'));
        write_file("WADS/Doom.zip", std::string(20, 'd'));
        write_file("WADS/doom.zip", std::string(40, 'd'));
        write_file("WADS/FreeDoom Phase 1.zip", std::string(30, 'f'));
        write_file("WADS/FreeDoom Phase 2.zip", std::string(50, 'f'));
        open_launcher();
        tab_to(files());
    }

    forms::FileList& files() { return launcher().file_list("FileBox"); }
    std::string caption() { return launcher().frame("Frame1").caption(); }

    void ctrl(char letter) {
        terminal::KeyEvent key = terminal::chr(static_cast<std::uint8_t>(letter - 'A' + 1));
        key.ctrl = true;
        headless_.driver.push(key);
        headless_.run_until_idle();
    }

    // Sets a file's (or the directory's) time `age` before now.
    void age(const std::string& relative, std::chrono::hours hours) {
        std::filesystem::last_write_time(host(relative),
                                         std::filesystem::file_time_type::clock::now() - hours);
    }

    // Writes a new archive of `members` over the file `relative` in place:
    // the same file, the directory's own time stamp untouched (the archive
    // is made in a directory of its own).
    void overwrite(const std::string& relative, const Members& members) {
        const std::filesystem::path made = host("MADE/new.zip");
        std::filesystem::create_directories(made.parent_path());
        const CommandOutcome zipped = zorpel::testing::make_zip(made, members);
        ASSERT_EQ(zipped.status, 0) << zipped.output;
        std::ofstream(host(relative), std::ios::binary | std::ios::trunc) << read_bytes(made);
        std::filesystem::remove(made);
    }

    ino_t inode_of(const std::string& relative) {
        struct stat st {};
        EXPECT_EQ(stat(host(relative).c_str(), &st), 0) << relative;
        return st.st_ino;
    }
};

const Names kAll = {"ALPHA.ZIP", "DOOM.ZIP", "DOOM~1.ZIP", "FREEDO~1.ZIP", "FREEDO~2.ZIP"};

TEST_F(ZipcontFilesTest, TypedSearchMovesToTheLongNameAndShowsInTheFrame) {
    ASSERT_EQ(files().items(), kAll);
    headless_.type("/phase 2");
    EXPECT_EQ(files().file_name(), "FREEDO~2.ZIP");
    EXPECT_EQ(caption(), "Find:phase 2");
    EXPECT_TRUE(headless_.screen_contains("Find:phase 2"));
    // Taking back a character keeps the entry that still matches; F3 goes on.
    headless_.key(terminal::Key::Backspace);
    EXPECT_EQ(files().file_name(), "FREEDO~2.ZIP");
    headless_.key(terminal::Key::F3);
    EXPECT_EQ(files().file_name(), "FREEDO~1.ZIP");
    EXPECT_EQ(caption(), "Find:phase ");
    // Enter still chooses the selected archive.
    headless_.enter();
    EXPECT_EQ(launcher().label("lblFileName").caption(), "FREEDO~1.ZIP");
    // Esc ends the search: the frame has no caption again.
    headless_.esc();
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(files().file_name(), "FREEDO~1.ZIP");
    // An '&' of a host name shows as typed; nothing matches: the bell.
    const int bells = headless_.driver.bell_count();
    headless_.type("/a&b");
    EXPECT_TRUE(headless_.screen_contains("Find:a&b"));
    EXPECT_EQ(files().file_name(), "FREEDO~1.ZIP");
    EXPECT_GT(headless_.driver.bell_count(), bells);
}

TEST_F(ZipcontFilesTest, FilterListsOnlyTheMatchesOfNamesDifferingInCase) {
    headless_.type("/");
    ctrl('F');
    EXPECT_EQ(caption(), "Only:");
    EXPECT_EQ(files().items(), kAll);
    headless_.type("doom");
    EXPECT_EQ(files().items(), (Names{"DOOM.ZIP", "DOOM~1.ZIP", "FREEDO~1.ZIP", "FREEDO~2.ZIP"}));
    EXPECT_EQ(files().file_name(), "DOOM.ZIP");  // "Doom.zip"
    EXPECT_TRUE(headless_.screen_contains("Only:doom"));
    headless_.key(terminal::Key::F3);
    EXPECT_EQ(files().file_name(), "DOOM~1.ZIP");  // "doom.zip"
    // Past the alias: the long names tell the two FreeDoom archives apart.
    headless_.type(" phase 2");
    EXPECT_EQ(files().items(), Names{"FREEDO~2.ZIP"});
    EXPECT_EQ(files().file_name(), "FREEDO~2.ZIP");
    // Ctrl+F again: the whole list with the search still on.
    ctrl('F');
    EXPECT_EQ(files().items(), kAll);
    EXPECT_EQ(caption(), "Find:om phase 2");  // the end of a long search
    ctrl('F');
    headless_.type("x");
    EXPECT_TRUE(files().items().empty());
    // Esc: every archive again, the filter gone.
    headless_.esc();
    EXPECT_EQ(files().items(), kAll);
    EXPECT_EQ(caption(), "");
}

TEST(FileBoxLabelTest, LooseAddOnsAreMarkedInOneColumn) {
    EXPECT_EQ(launcher::file_box_label("LEVELS.ZIP"), "LEVELS.ZIP");
    EXPECT_EQ(launcher::file_box_label("MAP.WAD"), "MAP.WAD      \x04");
    EXPECT_EQ(launcher::file_box_label("FREEDO~1.PK3"), "FREEDO~1.PK3 \x04");
    EXPECT_EQ(launcher::file_box_label("A.WAD").size(),
              launcher::file_box_label("LONGNAME.PK3").size());
}

TEST_F(ZipcontFilesTest, LooseAddOnsSortAndSearchWithTheArchives) {
    write_file("WADS/Doom Maps.wad", std::string(60, 'w'));
    write_file("WADS/beta.pk3", std::string(5, 'p'));
    files().refresh();
    headless_.run_until_idle();
    EXPECT_EQ(files().items(), (Names{"ALPHA.ZIP", "BETA.PK3", "DOOM.ZIP", "DOOMMA~1.WAD",
                                      "DOOM~1.ZIP", "FREEDO~1.ZIP", "FREEDO~2.ZIP"}));
    EXPECT_TRUE(headless_.screen_contains("DOOMMA~1.WAD \u2666"));
    // Found by its long name, and kept by the filter; not by its extension.
    headless_.type("/maps");
    EXPECT_EQ(files().file_name(), "DOOMMA~1.WAD");
    ctrl('F');
    EXPECT_EQ(files().items(), Names{"DOOMMA~1.WAD"});
    headless_.esc();
    headless_.type("/wad");
    EXPECT_EQ(files().file_name(), "DOOMMA~1.WAD");  // as a search for "zip" finds no archive
    headless_.esc();
    // By size the largest comes first, whatever it is.
    ctrl('O');
    ctrl('O');
    EXPECT_EQ(caption(), "By Size");
    EXPECT_EQ(files().items().front(), "DOOMMA~1.WAD");
    EXPECT_EQ(files().items().back(), "BETA.PK3");
}

TEST_F(ZipcontFilesTest, FirstLetterJumpStaysWithoutASearch) {
    headless_.type("f");
    EXPECT_EQ(files().file_name(), "FREEDO~1.ZIP");
    headless_.type("f");
    EXPECT_EQ(files().file_name(), "FREEDO~2.ZIP");
    headless_.type("d");
    EXPECT_EQ(files().file_name(), "DOOM.ZIP");
    EXPECT_EQ(caption(), "");
    // A search ended by Esc, or by Backspace on nothing, gives letters back to the jump.
    headless_.type("/p");
    EXPECT_EQ(files().file_name(), "FREEDO~1.ZIP");
    headless_.esc();
    headless_.type("a");
    EXPECT_EQ(files().file_name(), "ALPHA.ZIP");
    headless_.type("/");
    headless_.key(terminal::Key::Backspace);
    headless_.type("d");
    EXPECT_EQ(files().file_name(), "DOOM.ZIP");
    EXPECT_EQ(caption(), "");
}

TEST_F(ZipcontFilesTest, CtrlOSortsByDateThenSizeThenName) {
    age("WADS/alpha.zip", std::chrono::hours(1));
    age("WADS/Doom.zip", std::chrono::hours(5));
    age("WADS/doom.zip", std::chrono::hours(4));
    age("WADS/FreeDoom Phase 1.zip", std::chrono::hours(3));
    age("WADS/FreeDoom Phase 2.zip", std::chrono::hours(2));
    headless_.type("d");
    ctrl('O');
    EXPECT_EQ(caption(), "By Date");
    EXPECT_EQ(files().items(),
              (Names{"ALPHA.ZIP", "FREEDO~2.ZIP", "FREEDO~1.ZIP", "DOOM~1.ZIP", "DOOM.ZIP"}));
    EXPECT_EQ(files().file_name(), "DOOM.ZIP");  // the selection stays on its name
    ctrl('O');
    EXPECT_EQ(caption(), "By Size");
    EXPECT_EQ(files().items(),
              (Names{"FREEDO~2.ZIP", "DOOM~1.ZIP", "FREEDO~1.ZIP", "DOOM.ZIP", "ALPHA.ZIP"}));
    // The order holds in the next directory, and a filter keeps it.
    write_file("OTHER/small.zip", "s");
    write_file("OTHER/large.zip", "large");
    launcher().dir_list("DirectoryBox").set_path("C:\\OTHER");
    headless_.run_until_idle();
    EXPECT_EQ(files().items(), (Names{"LARGE.ZIP", "SMALL.ZIP"}));
    EXPECT_EQ(caption(), "By Size");
    ctrl('O');
    EXPECT_EQ(files().items(), (Names{"LARGE.ZIP", "SMALL.ZIP"}));
    EXPECT_EQ(caption(), "");
}

TEST_F(ZipcontFilesTest, ASearchEndsWithItsDirectory) {
    headless_.type("/phase");
    write_file("OTHER/phase.zip", "");
    launcher().dir_list("DirectoryBox").set_path("C:\\OTHER");
    headless_.run_until_idle();
    EXPECT_EQ(caption(), "");
    headless_.type("p");  // the first-letter jump again
    EXPECT_EQ(files().file_name(), "PHASE.ZIP");
}

TEST_F(ZipcontFilesTest, ArchivesAddedAndRemovedShowAtTheNextKeyOrClick) {
    age("WADS", std::chrono::hours(1));
    headless_.type("f");
    ASSERT_EQ(files().file_name(), "FREEDO~1.ZIP");
    write_file("WADS/Beta Levels.zip", "");
    std::filesystem::remove(host("WADS/alpha.zip"));
    // Nothing is read while the player does nothing.
    headless_.advance(std::chrono::seconds(5));
    EXPECT_EQ(files().items(), kAll);
    // The next key finds the directory moved; the selection keeps its name.
    headless_.down();
    EXPECT_EQ(files().items(),
              (Names{"BETALE~1.ZIP", "DOOM.ZIP", "DOOM~1.ZIP", "FREEDO~1.ZIP", "FREEDO~2.ZIP"}));
    EXPECT_EQ(files().file_name(), "FREEDO~2.ZIP");
    // A filter applies to what comes later; a click is an act too.
    headless_.type("/");
    ctrl('F');
    headless_.type("levels");
    EXPECT_EQ(files().items(), Names{"BETALE~1.ZIP"});
    age("WADS", std::chrono::hours(1));
    headless_.run_until_idle();
    write_file("WADS/More Levels.zip", "");
    headless_.click(files(), 1, 1);
    EXPECT_EQ(files().items(), (Names{"BETALE~1.ZIP", "MORELE~1.ZIP"}));
    EXPECT_EQ(caption(), "Only:levels");
}

TEST_F(ZipcontFilesTest, TheChosenArchiveRewrittenInPlaceIsListedAgainAtTheNextKey) {
    make_zip("levels.zip", {{"ONE.WAD", tiny_wad()}, {"ONE.TXT", "first"}});
    age("WADS", std::chrono::hours(1));
    choose_archive_by_keys("LEVELS.ZIP");
    forms::ListBox& members = launcher().list_box("ZipList");
    ASSERT_EQ(members.items(), (Names{"ONE.TXT", "ONE.WAD"}));
    ASSERT_EQ(launcher().label("lblWadBox").caption(), "ONE.WAD");
    const auto directory_time = std::filesystem::last_write_time(host("WADS"));
    const auto inode_before = inode_of("WADS/levels.zip");
    overwrite("WADS/levels.zip", {{"TWO.WAD", tiny_wad("E1M2")}, {"THREE.LMP", "demo"}});
    ASSERT_EQ(std::filesystem::last_write_time(host("WADS")), directory_time);
    ASSERT_EQ(inode_of("WADS/levels.zip"), inode_before);
    // Nothing is read while the player does nothing.
    headless_.advance(std::chrono::seconds(5));
    EXPECT_EQ(members.items(), (Names{"ONE.TXT", "ONE.WAD"}));
    // The next key lists it again, as choosing it would.
    headless_.down();
    EXPECT_EQ(members.items(), (Names{"THREE.LMP", "TWO.WAD"}));
    EXPECT_EQ(launcher().label("lblFileName").caption(), "LEVELS.ZIP");
    EXPECT_EQ(launcher().label("lblWadBox").caption(), "TWO.WAD");
    EXPECT_EQ(launcher().text_box("txtLmpBox").text(), "THREE.LMP");
    EXPECT_EQ(commands_starting("pkunzip -v").size(), 2u);
    // Unchanged, it is not listed again.
    headless_.down();
    EXPECT_EQ(commands_starting("pkunzip -v").size(), 2u);
    // Gone: its members go with it.
    std::filesystem::remove(host("WADS/levels.zip"));
    headless_.down();
    EXPECT_EQ(members.items(), Names{});
    EXPECT_EQ(launcher().label("lblFileName").caption(), "");
    EXPECT_EQ(commands_starting("pkunzip -v").size(), 2u);
}

TEST_F(ZipcontFilesTest, AShownArchiveRewrittenLargerMovesInTheSizeOrderAtTheNextKey) {
    age("WADS", std::chrono::hours(1));
    headless_.type("f");
    ctrl('O');
    ctrl('O');
    ASSERT_EQ(caption(), "By Size");
    ASSERT_EQ(files().items(),
              (Names{"FREEDO~2.ZIP", "DOOM~1.ZIP", "FREEDO~1.ZIP", "DOOM.ZIP", "ALPHA.ZIP"}));
    const auto directory_time = std::filesystem::last_write_time(host("WADS"));
    std::ofstream(host("WADS/alpha.zip"), std::ios::binary | std::ios::trunc)
        << std::string(100, 'a');
    ASSERT_EQ(std::filesystem::last_write_time(host("WADS")), directory_time);
    headless_.advance(std::chrono::seconds(5));
    EXPECT_EQ(files().items().front(), "FREEDO~2.ZIP");
    headless_.down();
    EXPECT_EQ(files().items(),
              (Names{"ALPHA.ZIP", "FREEDO~2.ZIP", "DOOM~1.ZIP", "FREEDO~1.ZIP", "DOOM.ZIP"}));
    EXPECT_EQ(files().file_name(), "DOOM.ZIP");  // Down went on from FREEDO~1.ZIP in the new order
}

}  // namespace
}  // namespace zorpel::testing
