/*
 * Checks how host file names become 8.3 DOS names and how directory listings are cached. The alias
 * tests build a DirectoryNames from plain strings and compare its host-to-DOS mapping, or look
 * names up again in either direction; a table test covers wildcard matching. The remaining tests
 * work on a temporary directory and compare a plain read of it, as "DOS=host" strings, with what a
 * read-ahead cache or a listing stored on disk gives. Those tests set the directory's time stamp
 * by hand after they change its contents, because a change has to show as a moved stamp.
 */
#include "zorpel/dos/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "support/temp_dir.h"

namespace zorpel::dos {
namespace {

namespace fs = std::filesystem;

TEST(ShortNames, ValidEightDotThree) {
    // Lower case passes, and 12345678.123 sits exactly on the limits of eight and three. LPT.WAD
    // and NULL.WAD pass because a device must match the whole part before the dot: LPT lacks its
    // digit and NULL merely starts with NUL.
    for (const char* name : {"DOOM.EXE", "doom2.wad", "A", "README", "_ZORPEL_.BAT", "X-Y~1.ZIP",
                             "12345678.123", "X-_@^.~1", "COM9", "AUX.WAD", "LPT.WAD", "NULL.WAD"})
        EXPECT_TRUE(is_valid_short_name(name)) << name;
    // Near misses: longname1 has nine characters before the dot, wadx four after it, .bashrc
    // nothing before it and "x." nothing after it. The two caf names hold bytes above 0x7F, one as
    // a UTF-8 pair and one as a single byte.
    for (const char* name :
         {"",         ".",          "..",          "longname1.zip", "a.wadx",  "a b.wad",
          "a.b.c",    ".bashrc",    "x.",          "semi;colon",    "pipe|x",  "amp&x",
          "dollar$",  "q'uote",     "caf\xc3\xa9", "a+b.wad",       "{X}.WAD", "A!.WAD",
          "100%.WAD", "caf\x82.wad"})
        EXPECT_FALSE(is_valid_short_name(name)) << name;
    // A device's name with any extension opens the device, never a file.
    for (const char* name : {"NUL", "nul.wad", "con.txt", "PRN.TXT", "LPT1.WAD", "lpt3"})
        EXPECT_FALSE(is_valid_short_name(name)) << name;
}

// Leaves the DOS name empty and marks nothing as a directory, so whatever alias a test sees was
// given by DirectoryNames::build.
std::vector<NameEntry> entries_of(std::vector<std::string> names) {
    std::vector<NameEntry> entries;
    for (auto& name : names) entries.push_back(NameEntry{{}, name, false});
    return entries;
}

// Keyed by host name, so two results compare equal whatever order their entries come in.
std::map<std::string, std::string> dos_names(const DirectoryNames& names) {
    std::map<std::string, std::string> by_host;
    for (const auto& entry : names.entries()) by_host[entry.host_name] = entry.dos_name;
    return by_host;
}

TEST(ShortNames, AliasesDependOnlyOnContents) {
    // Two long names share the stem LONGNA, a third file already bears the alias they would take
    // first, and two names differ only in case. The rest have an extra dot, a non-ASCII letter or
    // a leading dot.
    std::vector<std::string> hosts = {"Long name one.zip", "longname two.zip", "doom.exe",
                                      "DOOM.EXE",          "LONGNA~1.ZIP",     "readme.first.txt",
                                      "caf\xc3\xa9.wad",   ".profile"};
    auto expected = dos_names(DirectoryNames::build(entries_of(hosts)));
    // next_permutation stops after the last order in byte order, so it must start from the sorted
    // one. Permuting the first four names alone gives 24 orders, not the 40320 of all eight.
    std::sort(hosts.begin(), hosts.end());
    do {
        EXPECT_EQ(dos_names(DirectoryNames::build(entries_of(hosts))), expected);
    } while (std::next_permutation(hosts.begin(), hosts.begin() + 4));

    EXPECT_EQ(expected["DOOM.EXE"], "DOOM.EXE");  // byte order: "DOOM.EXE" < "doom.exe"
    // DOOM.EXE is taken by the file spelled that way, so this one gets a number; a stem of six
    // letters or fewer is not cut.
    EXPECT_EQ(expected["doom.exe"], "DOOM~1.EXE");
    EXPECT_EQ(expected["LONGNA~1.ZIP"], "LONGNA~1.ZIP");  // a real name keeps it
    // The blanks are dropped and the stem cut to LONGNA. Number 1 belongs to the real file, and
    // 'L' sorts before 'l', so this name gets 2 and the next one 3.
    EXPECT_EQ(expected["Long name one.zip"], "LONGNA~2.ZIP");
    EXPECT_EQ(expected["longname two.zip"], "LONGNA~3.ZIP");
    // The extension is what follows the last dot; the earlier dot and what does not fit are
    // dropped.
    EXPECT_EQ(expected["readme.first.txt"], "README~1.TXT");
    // Both bytes of the accented letter are dropped, which leaves CAF. A changed name gets a
    // number even when no other file wants the short form.
    EXPECT_EQ(expected["caf\xc3\xa9.wad"], "CAF~1.WAD");
    // A leading dot starts no extension: PROFILE is the stem, cut to six letters to make room for
    // ~1.
    EXPECT_EQ(expected[".profile"], "PROFIL~1");
}

TEST(ShortNames, AliasesResolveBackAndNumbersGrow) {
    std::vector<std::string> hosts;
    // The numbers 100 to 111 have the same width, so byte order is also numeric order: 100 gets ~1
    // and 109 gets ~10.
    for (int i = 0; i < 12; ++i)
        hosts.push_back("some long name " + std::to_string(100 + i) + ".wad");
    auto names = DirectoryNames::build(entries_of(hosts));
    std::set<std::string> seen;
    for (const auto& entry : names.entries()) {
        EXPECT_TRUE(is_valid_short_name(entry.dos_name)) << entry.dos_name;
        // insert reports false for a name already seen, that is, when two files were given the
        // same DOS name.
        EXPECT_TRUE(seen.insert(entry.dos_name).second) << entry.dos_name;
        const NameEntry* back = names.find_dos(to_upper_ascii(entry.dos_name));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->host_name, entry.host_name);
    }
    // Lower case on purpose: the lookup by DOS name ignores case.
    EXPECT_EQ(names.find_dos("somelo~1.wad")->host_name, "some long name 100.wad");
    EXPECT_NE(names.find_dos("SOMELO~9.WAD"), nullptr);
    // From ten on the number takes two digits, so the stem gives up a letter to stay within eight:
    // SOMELO~9, then SOMEL~10.
    EXPECT_NE(names.find_dos("SOMEL~10.WAD"), nullptr);
    EXPECT_EQ(names.find_dos("SOMEL~10.WAD")->host_name, "some long name 109.wad");
}

// Names alike in their first eight bytes are told apart by the rest, in
// byte order, whatever order the directory gives them in.
TEST(ShortNames, NamesAlikeAtTheStartNumberInByteOrder) {
    // levelpac.wad2 cannot keep LEVELPAC.WAD, as its extension is four long, so it is numbered
    // with the others. In byte order '.' comes before '0', which puts levelpack1.wad ahead of
    // levelpack10.wad.
    std::vector<std::string> hosts = {"levelpack10.wad", "levelpack02.wad", "levelpack1.wad",
                                      "levelpac",        "LEVELPAC.WAD",    "levelpac.wad2"};
    const std::map<std::string, std::string> expected = {
        {"levelpac.wad2", "LEVELP~1.WAD"},  {"levelpack02.wad", "LEVELP~2.WAD"},
        {"levelpack1.wad", "LEVELP~3.WAD"}, {"levelpack10.wad", "LEVELP~4.WAD"},
        {"levelpac", "LEVELPAC"},           {"LEVELPAC.WAD", "LEVELPAC.WAD"}};
    // Sorted first so that the loop goes through all 720 orders of the six names.
    std::sort(hosts.begin(), hosts.end());
    do {
        const auto names = DirectoryNames::build(entries_of(hosts));
        // The entries come sorted by DOS name, not by host name; a stored listing that breaks this
        // order is refused further down.
        EXPECT_TRUE(std::is_sorted(
            names.entries().begin(), names.entries().end(),
            [](const NameEntry& a, const NameEntry& b) { return a.dos_name < b.dos_name; }));
        EXPECT_EQ(dos_names(names), expected);
    } while (std::next_permutation(hosts.begin(), hosts.end()));
}

TEST(ShortNames, HostLookupPrefersExactSpelling) {
    auto names = DirectoryNames::build(entries_of({"Readme.txt", "README.TXT", "readme.txt"}));
    EXPECT_EQ(names.find_host("readme.txt")->host_name, "readme.txt");
    // No file has this spelling, so case is ignored and three files fit. The answer is the one
    // that comes first in byte order.
    EXPECT_EQ(names.find_host("ReadMe.TXT")->host_name, "README.TXT");
    EXPECT_EQ(names.find_host("other"), nullptr);
}

TEST(Wildcards, DosSemantics) {
    // Name and extension are matched apart. A pattern without a dot wants an empty extension, so
    // DOOM* misses DOOM.EXE, though a lone * takes anything. A '?' at the end of a part may also
    // stand for no character: doomsav?.dsg matches DOOMSAV.DSG.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "DOOM.EXE", true},
        {"*.*", "README", true},
        {"*", "DOOM.EXE", true},
        {"*.ZIP", "LEVELS.ZIP", true},
        {"*.zip", "LEVELS.ZIP", true},
        {"*.ZIP", "LEVELS.ZI", false},
        {"*.ZIP", "ZIP", false},
        {"DOOM*", "DOOM2", true},
        {"DOOM*", "DOOM.EXE", false},
        {"DOOM*.*", "DOOM2.WAD", true},
        {"doomsav?.dsg", "DOOMSAV3.DSG", true},
        {"doomsav?.dsg", "DOOMSAV.DSG", true},
        {"doomsav?.dsg", "DOOMSAV12.DSG", false},
        {"D?OM.EXE", "DOOM.EXE", true},
        {"*A.TXT", "B.TXT", true},  // after '*' the rest of the part is ignored, as in DOS
        {"*.", "README", true},
        {"*.", "README.TXT", false},
        {"A.?", "A", true},
        {"A.?", "A.B", true},
        {"A.?", "A.BC", false},
        {"*.W?D", "X.WAD", true},
        {"*.W?D", "X.WXYD", false},
        {"A*", "ABC", true},
        {"A*", "ABC.TXT", false},  // no '.': no extension
        {"*.zip", "maps.ZIP", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// The start-up reads its WAD directory ahead; what get() gives must be what
// the directory holds when it is asked, never a listing older than that.
TEST(NameCacheReadAhead, GivesTheDirectoryAsItIsWhenAsked) {
    namespace fs = std::filesystem;
    testing::TempDir temp;
    const fs::path dir = temp.path() / "wads";
    fs::create_directories(dir / "SUB");
    for (const char* name : {"a.zip", "Long Name.zip"}) std::ofstream(dir / name) << "x";
    // A fixed stamp in the past lets the later change be dated exactly one second after it. It is
    // set once the files exist, since creating them moves the stamp.
    const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(dir, an_hour_ago);
    const auto listed = [](const DirectoryNames* names) {
        std::vector<std::string> out;
        // No listing and an empty directory both come out as an empty list.
        if (names == nullptr) return out;
        for (const NameEntry& e : names->entries())
            out.push_back(e.dos_name + (e.is_directory ? "/" : "") + "=" + e.host_name);
        return out;
    };
    const auto read = read_directory_names(dir);
    ASSERT_TRUE(read.has_value());
    const std::vector<std::string> expected = listed(&*read);
    // The two files and SUB.
    ASSERT_EQ(expected.size(), 3u);

    NameCache unchanged;
    unchanged.read_ahead(dir);
    EXPECT_EQ(listed(unchanged.get(dir)), expected);

    // Another directory asked for meanwhile leaves the read-ahead waiting.
    NameCache elsewhere;
    elsewhere.read_ahead(dir);
    EXPECT_EQ(listed(elsewhere.get(dir / "SUB")), std::vector<std::string>{});
    EXPECT_EQ(listed(elsewhere.get(dir)), expected);

    NameCache changed;
    changed.read_ahead(dir);
    // Most likely read by now: the change comes after the listing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ofstream(dir / "new.zip") << "x";
    // Writing the file moved the stamp to the present. Setting it one second past the old one
    // checks that even a small difference makes get() read again.
    fs::last_write_time(dir, an_hour_ago + std::chrono::seconds(1));
    const auto now_listed = listed(changed.get(dir));
    EXPECT_EQ(now_listed.size(), 4u);
    EXPECT_NE(std::find(now_listed.begin(), now_listed.end(), "NEW.ZIP=new.zip"), now_listed.end());

    // Not a directory: nothing read, nothing given.
    NameCache none;
    none.read_ahead(dir / "a.zip");
    EXPECT_EQ(none.get(dir / "a.zip"), nullptr);
}

// Large directories' listings kept between runs, in a cache directory of
// the test's own.
class StoredNames : public ::testing::Test {
  protected:
    // The environment belongs to the whole process, so the old value is saved here and put back in
    // TearDown.
    void SetUp() override {
        const char* old = getenv("XDG_CACHE_HOME");
        if (old != nullptr) old_cache_ = old;
        setenv("XDG_CACHE_HOME", (temp_.path() / "cache").c_str(), 1);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The optional tells a variable that was unset from one that was set but empty, and each
        // is restored as it was.
        if (old_cache_)
            setenv("XDG_CACHE_HOME", old_cache_->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

    // `count` files: short names, names in lower case, long names that take
    // an alias, and a subdirectory; dated an hour back (`shift` seconds on).
    void fill(std::size_t count) {
        fs::create_directories(dir_ / "Sub Dir");
        // Starts at 1 because the subdirectory counts as an entry, which makes `count` in total.
        // The names go round in threes: f1.wad, Long Name 2.zip, F3.ZIP; tests look for the last
        // two in the stored bytes.
        for (std::size_t i = 1; i < count; ++i) {
            const std::string n = std::to_string(i);
            const std::string name = i % 3 == 0   ? "F" + n + ".ZIP"
                                     : i % 3 == 1 ? "f" + n + ".wad"
                                                  : "Long Name " + n + ".zip";
            std::ofstream(dir_ / name) << "x";
        }
        // Must come last, as each file created moves the directory's stamp to the present.
        age(0);
    }
    void age(int shift) {
        fs::last_write_time(dir_, fs::file_time_type::clock::now() - std::chrono::hours(1) +
                                      std::chrono::seconds(shift));
    }
    static std::vector<std::string> listed(const std::optional<DirectoryNames>& names) {
        std::vector<std::string> out;
        if (!names) return out;
        for (const NameEntry& e : names->entries())
            out.push_back(e.dos_name + (e.is_directory ? "/" : "") + "=" + e.host_name);
        return out;
    }
    std::vector<std::string> fresh() const { return listed(read_directory_names(dir_)); }
    // May also write the store, so the first call in a test usually creates the file that later
    // ones read.
    std::vector<std::string> kept() const { return listed(read_directory_names_kept(dir_)); }
    fs::path store() const { return stored_names_path(dir_); }
    std::string store_bytes() const { return testing::read_bytes(store()); }
    void write_store(const std::string& bytes) const {
        std::ofstream(store(), std::ios::binary | std::ios::trunc) << bytes;
    }

    testing::TempDir temp_;
    // Initialised from temp_, which therefore has to be declared before it.
    fs::path dir_ = temp_.path() / "wads";
    std::optional<std::string> old_cache_;
};

TEST_F(StoredNames, ALargeDirectoryIsKeptAndReadBackUntilItChanges) {
    fill(kStoredNamesFrom);
    const auto expected = fresh();
    ASSERT_EQ(expected.size(), kStoredNamesFrom);
    EXPECT_EQ(kept(), expected);
    ASSERT_TRUE(fs::exists(store()));
    EXPECT_EQ(store().parent_path(), temp_.path() / "cache" / "zorpel");
    // Read back from the file, not the directory: a host name changed in
    // the file shows.
    std::string bytes = store_bytes();
    const std::string name = "Long Name 2.zip";
    // An entry is a type letter, the DOS name, a NUL, the host name and a NUL. Searching with both
    // NULs finds the whole host name and not part of a longer one.
    const std::size_t at = bytes.find(std::string(1, '\0') + name + '\0');
    ASSERT_NE(at, std::string::npos);
    // The new name is as long as the old one, so nothing after it shifts; the + 1 steps over the
    // leading NUL.
    bytes.replace(at + 1, name.size(), "Long Name Z.zip");
    write_store(bytes);
    const auto back = kept();
    EXPECT_TRUE(std::any_of(back.begin(), back.end(),
                            [](const std::string& e) { return e.ends_with("=Long Name Z.zip"); }));
    // An archive added: the directory's time stamp moved, it is read afresh
    // and kept anew.
    std::ofstream(dir_ / "added.zip") << "x";
    // Without this the stamp would be seconds old at most, too fresh for the listing to be kept.
    age(1);
    const auto now = fresh();
    EXPECT_NE(std::find(now.begin(), now.end(), "ADDED.ZIP=added.zip"), now.end());
    EXPECT_EQ(kept(), now);
    EXPECT_NE(store_bytes(), bytes);
    EXPECT_EQ(kept(), now);
}

TEST_F(StoredNames, AKeptListingIsNeverReadThroughALink) {
    fill(kStoredNamesFrom);
    const auto expected = fresh();
    ASSERT_EQ(kept(), expected);
    // A good listing with one host name changed, reached only through a link.
    std::string bytes = store_bytes();
    const std::string name = "Long Name 2.zip";
    const std::size_t at = bytes.find(std::string(1, '\0') + name + '\0');
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 1, name.size(), "Long Name Z.zip");
    const fs::path elsewhere = temp_.path() / "elsewhere";
    std::ofstream(elsewhere, std::ios::binary) << bytes;
    fs::remove(store());
    fs::create_symlink(elsewhere, store());
    // The changed name does not show, so the directory itself was read and the link was not
    // followed.
    EXPECT_EQ(kept(), expected);
    EXPECT_FALSE(fs::is_symlink(store())) << "the listing is written anew in its place";
    // Writing through the link would have overwritten this file.
    EXPECT_EQ(testing::read_bytes(elsewhere), bytes);
}

TEST_F(StoredNames, ADamagedFileIsPassedOverAndWrittenAnew) {
    fill(kStoredNamesFrom);
    const auto expected = fresh();
    ASSERT_EQ(kept(), expected);
    const std::string good = store_bytes();
    // The header is two lines long, so its end is the second newline. The entry count is the last
    // field before it, found by the last blank.
    const std::size_t header_end = good.find('\n', good.find('\n') + 1);
    ASSERT_NE(header_end, std::string::npos);
    const std::size_t count_at = good.rfind(' ', header_end);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"another format", "ZORPEL NAMES 0" + good.substr(14)},
        {"a count far too large",
         good.substr(0, count_at + 1) + "999999999999" + good.substr(header_end)},
        {"a count one too small", good.substr(0, count_at + 1) +
                                      std::to_string(kStoredNamesFrom - 1) +
                                      good.substr(header_end)},
        {"bytes after the last entry",
         good + "fX.ZIP" + std::string(1, '\0') + "x.zip" + std::string(1, '\0')},
        {"a lower-case DOS name",
         [&] {
             std::string b = good;
             const std::size_t f = b.find(std::string(1, '\0') + "fF3.ZIP");
             // f is at the NUL and f + 1 at the type letter, so f + 2 is the first letter of the
             // DOS name.
             if (f != std::string::npos) b[f + 2] = 'x';
             return b;
         }()},
        {"a host name that climbs out",
         [&] {
             std::string b = good;
             const std::string nul(1, '\0');
             const std::size_t f = b.find(nul + "fF3.ZIP" + nul + "F3.ZIP" + nul);
             // The NUL, the seven bytes of fF3.ZIP and another NUL make nine, where the host name
             // of six bytes begins.
             if (f != std::string::npos) b.replace(f + 9, 6, "..");
             return b;
         }()},
        {"DOS names out of order",
         [&] {
             std::string b = good;
             const std::size_t f = b.find(std::string(1, '\0') + "fF3.ZIP");
             // Z3.ZIP is a valid name, but it now stands among names starting with F.
             if (f != std::string::npos) b[f + 2] = 'Z';
             return b;
         }()},
    };
    for (const Case& c : cases) {
        // Also catches a case whose search found nothing and left the bytes as they were.
        ASSERT_NE(c.bytes, good) << c.what;
        write_store(c.bytes);
        EXPECT_EQ(kept(), expected) << c.what;
        // The directory has not changed, so the listing written anew matches the first one byte
        // for byte.
        EXPECT_EQ(store_bytes(), good) << c.what;
    }
}

TEST_F(StoredNames, NotKeptWhenSmallJustChangedOrHoldingALink) {
    fill(kStoredNamesFrom - 1);
    EXPECT_EQ(kept(), fresh());
    EXPECT_FALSE(fs::exists(store())) << "below the size kept";
    // This file brings the count up to the size kept, which leaves the fresh time stamp as the
    // reason not to store.
    std::ofstream(dir_ / "one more.zip") << "x";
    EXPECT_EQ(kept(), fresh());
    EXPECT_FALSE(fs::exists(store())) << "changed within two seconds";
    fs::create_directory_symlink(dir_ / "Sub Dir", dir_ / "link");
    // Ages the stamp again, so that the link alone stands in the way of keeping the listing.
    age(2);
    const auto with_link = fresh();
    EXPECT_NE(std::find(with_link.begin(), with_link.end(), "LINK/=link"), with_link.end());
    EXPECT_EQ(kept(), with_link);
    EXPECT_FALSE(fs::exists(store())) << "a link's target may change under it";
}

}  // namespace
}  // namespace zorpel::dos
