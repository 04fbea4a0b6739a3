// The launcher's WAD level tools, driven like a player: level detection when
// a WAD is picked (Auto Warp), the Edit check box, and Save putting a renamed
// level back into its archive. Archives are made with Info-ZIP zip and read
// back with unzip; pkunzip and pkzip are the real ones.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "launcher/zipcont_fixture.h"
#include "launcher/zipcont_options.h"

namespace zorpel::testing {
namespace {

// Writes the low byte first, so 68 becomes the bytes 44 00 00 00 in hex. The mask keeps one byte
// per step whatever the signedness of char. There is no bounds check: the string must already hold
// four bytes from `at` on, because this overwrites and never grows it.
void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A PWAD: header, some lump data, then one directory entry per name.
std::string make_wad(const std::vector<std::string>& names) {
    // The 12-byte header starts as zeros. Its count and directory offset, at bytes 4 and 8, are
    // filled in at the end, once the directory's place is known.
    std::string bytes(12, '\0');
    bytes.replace(0, 4, "PWAD");
    // These 56 bytes put the directory at offset 68 in every WAD made here. The failed extraction
    // test also searches a stored archive for the words "lump data", so the start of this text
    // must stay as it is.
    bytes += "lump data of the level, THINGS and LINEDEFS and the rest";
    const auto directory = static_cast<std::uint32_t>(bytes.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // An entry is 16 bytes: data offset, data size, then an eight-byte name padded with zeros.
        // All entries point at the same four bytes, "lump" at offset 12, since these tests look at
        // names only.
        std::string entry(16, '\0');
        put_le32(entry, 0, 12);
        put_le32(entry, 4, 4);
        // Names must be at most eight characters. A longer one would make the entry grow past 16
        // bytes and shift the entries after it, so name_offset would point to the wrong place.
        entry.replace(8, names[i].size(), names[i]);
        bytes += entry;
    }
    put_le32(bytes, 4, static_cast<std::uint32_t>(names.size()));
    put_le32(bytes, 8, directory);
    return bytes;
}

// The byte offset of entry `index`'s name in a make_wad WAD.
std::size_t name_offset(const std::string& wad, std::size_t index) {
    // Reads only the low two bytes of the directory offset, enough for WADs under 64 KB. The casts
    // stop a byte of 0x80 or more from being sign-extended. With the directory at 68, entry 2's
    // name lies at 68 + 32 + 8 = 108.
    const auto directory =
        static_cast<unsigned char>(wad[8]) | (static_cast<unsigned char>(wad[9]) << 8);
    return directory + 16 * index + 8;
}

// What a shell command prints on standard output.
std::string output_of(const std::string& command) {
    // The bytes are appended by count, not as a C string, so a WAD's zero bytes survive. The exit
    // status is not looked at: a command that cannot start, or prints nothing, gives an empty
    // string, which shows up as a mismatch in the caller's comparison.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Filler entries to follow a level marker. None begins with E or MAP, so none can be taken for a
// marker itself.
const std::string kLevelLumps[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};

// Results are read back from the archive with unzip, apart from the launcher's own code, while the
// helpers below work the launcher through clicks and keys. An ASSERT inside a helper leaves only
// that helper, and the test that called it carries on.
class LevelToolsTest : public ZipcontFixture {
  protected:
    // A member as unzip reads it back from WADS/<archive>.
    std::string member_bytes(const std::string& archive, const std::string& member) {
        // The single quotes let names with spaces, such as "Long Level Name.wad", reach unzip as
        // one argument. A name that itself holds a single quote would break the command.
        return output_of("unzip -p '" + host("WADS/" + archive).string() + "' '" + member + "'");
    }
    // unzip's short listing of the archive: names only, in archive order.
    std::string member_names(const std::string& archive) {
        return output_of("unzip -Z1 '" + host("WADS/" + archive).string() + "'");
    }

    // A click toggles the box, so this must be called while Auto Warp is off. The assertions check
    // both the box and the setting behind it, and catch a second call that would switch it off
    // again.
    void auto_warp_on() {
        forms::CheckBox& box = launcher().check_box("chkAutoWarp");
        headless_.click(box);
        ASSERT_EQ(box.value(), 1);
        ASSERT_TRUE(program_.values.AutoWarp);
    }

    // Typing over the text of a Level frame combo box.
    void type_into(forms::ComboBox& box, const std::string& text) {
        headless_.click(box);
        ASSERT_TRUE(box.has_focus()) << box.name();
        headless_.key(terminal::Key::End);
        // The length is taken once, before the first Backspace. Asking box.text() again on each
        // pass would compare a growing i with a shrinking length and stop halfway through the old
        // text.
        for (std::size_t i = 0, n = box.text().size(); i < n; ++i)
            headless_.key(terminal::Key::Backspace);
        headless_.type(text);
        ASSERT_EQ(box.text(), text);
    }

    // Edit checked, then the WAD double-clicked in the member list.
    void choose_wad_to_edit(const std::string& wad) {
        // This click toggles too, so Edit must be unchecked on entry. It has to come before the
        // double-click: with Edit checked the WAD's name goes to the edit box, otherwise to the
        // launch's WAD label.
        headless_.click(launcher().check_box("chkEditLevel"));
        ASSERT_EQ(launcher().check_box("chkEditLevel").value(), 1);
        dbl_click_entry(launcher().list_box("ZipList"), wad);
        ASSERT_EQ(launcher().label("lblEditBox").caption(), wad);
    }

    void press_save() { headless_.click(launcher().button("cmdSaveLevel")); }

    bool in_doom_directory(const std::string& name) const {
        return std::filesystem::exists(host("DOOM/" + name));
    }
    std::vector<std::string> doom_directory() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(host("DOOM")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The warp settings the detection may change, as the player sees them.
    struct Warp {
        std::string episode, mission;
        int warp_checked;
        bool warp_on;
        std::string flag_episode, flag_mission;
        bool operator==(const Warp&) const = default;
        friend void PrintTo(const Warp& w, std::ostream* os) {
            *os << "episode '" << w.episode << "' mission '" << w.mission << "' warp "
                << w.warp_checked << (w.warp_on ? " on" : " off") << " flags '" << w.flag_episode
                << "' '" << w.flag_mission << "'";
        }
    };
    Warp warp() {
        forms::Form& z = launcher();
        return {z.combo_box("cmboEpisode").text(),
                z.combo_box("cmboMission").text(),
                z.check_box("chkWarp").value(),
                program_.flags.WarpOn,
                program_.flags.Episode,
                program_.flags.Mission};
    }
};

TEST_F(LevelToolsTest, AutoWarpTakesTheFirstLevelAfterOtherLumps) {
    std::vector<std::string> names = {"PLAYPAL", "ZORPNOTE", "DSPISTOL", "DSSHOTGN", "E2M4"};
    // The marker E2M4 stands at index 4, after four names that are not levels, so the scan has to
    // go past entries that do not match instead of looking at the first one only.
    names.insert(names.end(), std::begin(kLevelLumps), std::end(kLevelLumps));
    names.push_back("E3M1");  // a second level: only the first counts
    make_zip("FDE2M4.ZIP", {{"README.TXT", "A level.\r\n"}, {"FDE2M4.WAD", make_wad(names)}});
    open_launcher();
    auto_warp_on();
    // Listed after the launcher is open, so that anything opening it creates is already counted
    // and a difference later can only come from choosing the archive.
    const std::vector<std::string> before = doom_directory();

    choose_archive_by_keys("FDE2M4.ZIP");

    forms::Form& z = launcher();
    EXPECT_EQ(z.label("lblWadBox").caption(), "FDE2M4.WAD");
    EXPECT_EQ(warp(), (Warp{"2", "4", 1, true, "2", "4"}));
    EXPECT_EQ(z.frame("frameWarp").height(), launcher::kLevelRowsExpanded);
    EXPECT_TRUE(z.control("cmboEpisode").enabled());
    EXPECT_TRUE(z.control("cmboMission").enabled());
    EXPECT_EQ(commands_starting("pkunzip -e"),
              std::vector<std::string>{"pkunzip -e -o C:\\WADS\\FDE2M4.ZIP FDE2M4.WAD>NUL"});
    // The streamed text is evaluated only when the check fails, that is when there is at least one
    // message box, so front() is not called on an empty list.
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
    EXPECT_EQ(doom_directory(), before) << "the extracted copy is deleted again";

    // Launch takes the WAD out again and warps to its level.
    write_file("DOOM/DOOM.EXE", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(host("DOOM/DOOM.EXE"), std::filesystem::perms::owner_all);
    headless_.click(z.button("cmdLaunch"));
    // An ASSERT, because the next lines take front() of this list and must not run when no game
    // was started.
    ASSERT_EQ(games_started_.size(), 1u)
        << (headless_.message_boxes().empty() ? "" : titles_and_texts().front());
    const std::vector<std::string>& argv = games_started_.front().argv;
    // argv[0] is skipped, since it names the program and not an option. The episode and mission go
    // as two separate arguments after -warp.
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()),
              (std::vector<std::string>{"-file", "FDE2M4.WAD", "-warp", "2", "4", "-skill", "3"}));
}

TEST_F(LevelToolsTest, DetectionOutcomesByWadAndAutoWarp) {
    // A string built from a C literal ends at the first zero byte, so this holds five bytes, PWAD
    // and the 1, which is less than the 12 bytes of a header.
    std::string short_wad = "PWAD\1\0\0";
    std::string outside = make_wad({"E1M1"});
    // The WAD is 84 bytes long: 68 before the directory and one entry of 16. Its directory offset
    // becomes 100, past the end, while the header itself stays complete, so this reaches a later
    // check than the short WAD does.
    put_le32(outside, 8, static_cast<std::uint32_t>(outside.size() + 16));
    std::string count_too_small = make_wad({"THINGS", "LINEDEFS", "E1M9"});
    // The count says one entry, but the marker is the third. Finding 1 and 9 therefore shows that
    // the scan runs on past the header's count.
    put_le32(count_too_small, 4, 1);
    std::string nul_mission = make_wad({"E1M"});  // the fourth byte is padding

    const std::optional<Warp> unchanged;  // as before the WAD was chosen
    const std::string weird = "Weirdness Abounds!|Weird Wad!! No Level Info Found.";
    struct Case {
        const char* what;
        std::string wad;
        bool auto_warp;
        std::optional<Warp> expected;
        std::vector<std::string> messages;
    };
    // Two rules are easy to miss here. A damaged or short WAD is reported even with Auto Warp off,
    // while a missing level is reported only with it on. EXMAP matches because only its first and
    // third letters are tested, which makes X the episode and A the mission.
    const Case cases[] = {
        {"a DOOM II WAD takes DOOM II's map",
         make_wad({"MAP01", "THINGS"}),
         true,
         Warp{"N/A", "1", 1, true, "N/A", "1"},
         {}},
        {"a WAD of lumps only", make_wad({"DSPISTOL", "DSSHOTGN"}), true, unchanged, {weird}},
        {"no marker and Auto Warp off: silent", make_wad({"DSPISTOL"}), false, unchanged, {}},
        {"Auto Warp off leaves the warp alone", make_wad({"E3M3"}), false, unchanged, {}},
        {"E first and M third is enough",
         make_wad({"PNAMES", "EXMAP"}),
         true,
         Warp{"X", "A", 1, true, "X", "A"},
         {}},
        {"the header's count is not consulted",
         count_too_small,
         true,
         Warp{"1", "9", 1, true, "1", "9"},
         {}},
        {"a marker without its mission character", nul_mission, true, unchanged, {weird}},
        {"too short for the header",
         short_wad,
         true,
         unchanged,
         {"Weirdness Abounds!|LEVEL.WAD is too short to be a WAD."}},
        {"too short, Auto Warp off",
         short_wad,
         false,
         unchanged,
         {"Weirdness Abounds!|LEVEL.WAD is too short to be a WAD."}},
        {"directory outside the file",
         outside,
         true,
         unchanged,
         {"Weirdness Abounds!|LEVEL.WAD is damaged: its directory lies outside the file."}},
    };
    // Both loops count the cases in the same order, which ties case n to CASEn.ZIP. The counter
    // must be set back to 0 before the second loop.
    int n = 0;
    for (const Case& c : cases)
        make_zip("CASE" + std::to_string(++n) + ".ZIP", {{"LEVEL.WAD", c.wad}});
    open_launcher();
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string archive = "CASE" + std::to_string(++n) + ".ZIP";
        // Clicked only when the setting differs from what the case wants, because a click always
        // flips it. Cases may therefore stand in any order.
        if (program_.values.AutoWarp != c.auto_warp)
            headless_.click(launcher().check_box("chkAutoWarp"));
        ASSERT_EQ(program_.values.AutoWarp, c.auto_warp);
        headless_.clear_message_boxes();
        // The label must change for the detection to run.
        headless_.click(launcher().button("cmdClearLaunch"));
        // Taken after Clear, as the boxes may still hold the level of an earlier case. An
        // unchanged outcome means equal to this state, not equal to the launcher's defaults.
        const Warp before = warp();
        ASSERT_EQ(before.warp_checked, 0);

        choose_archive_by_keys(archive);

        EXPECT_EQ(launcher().label("lblWadBox").caption(), "LEVEL.WAD");
        // The extraction is expected in every case, with Auto Warp off as well. The setting
        // decides what is done with the level found, not whether the WAD is read.
        EXPECT_EQ(commands_starting("pkunzip -e").back(),
                  "pkunzip -e -o C:\\WADS\\" + archive + " LEVEL.WAD>NUL");
        EXPECT_EQ(titles_and_texts(), c.messages);
        EXPECT_EQ(warp(), c.expected.value_or(before));
        EXPECT_FALSE(in_doom_directory("LEVEL.WAD"));
        // The program goes on: the Warp box still answers the player.
        const bool warp_was_on = program_.flags.WarpOn;
        headless_.click(launcher().check_box("chkWarp"));
        EXPECT_EQ(program_.flags.WarpOn, !warp_was_on);
    }
}

// With DOOM II configured a MAPnn WAD is a level: Auto Warp sets the map
// as the mission and the launch passes it alone.
TEST_F(LevelToolsTest, DoomTwoAutoWarpsToTheMapOfTheGame) {
    const std::string weird = "Weirdness Abounds!|Weird Wad!! No Level Info Found.";
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::optional<Warp> expected;  // nullopt: the warp stays off
        std::vector<std::string> messages;
    };
    // A map wins over an episode marker even when the marker comes first, as with E1M4 and MAP12.
    // The leading zero is dropped, so MAP07 gives mission 7. Numbers outside 1 to 32 are passed
    // over, which leaves MAP33 and MAP00 with no level at all.
    const Case cases[] = {
        {"a map after other lumps",
         {"DSPISTOL", "MAP07", "THINGS"},
         Warp{"N/A", "7", 1, true, "N/A", "7"},
         {}},
        {"both kinds: the map", {"E1M4", "MAP12"}, Warp{"N/A", "12", 1, true, "N/A", "12"}, {}},
        {"an episode marker only", {"E2M5"}, Warp{"2", "5", 1, true, "2", "5"}, {}},
        {"no map of 1 to 32", {"MAP33", "MAP00"}, std::nullopt, {weird}},
    };
    int n = 0;
    for (const Case& c : cases)
        make_zip("MAPS" + std::to_string(++n) + ".ZIP", {{"LEVEL.WAD", make_wad(c.names)}});
    open_launcher(2);
    auto_warp_on();
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless_.clear_message_boxes();
        headless_.click(launcher().button("cmdClearLaunch"));
        // The case before the last leaves 2 and 5 in the boxes. Without setting them back, the
        // last case, where nothing is detected, would not find the N/A and 1 it expects.
        launcher().combo_box("cmboEpisode").set_text("N/A");
        launcher().combo_box("cmboMission").set_text("1");
        choose_archive_by_keys("MAPS" + std::to_string(++n) + ".ZIP");
        EXPECT_EQ(titles_and_texts(), c.messages);
        EXPECT_EQ(warp(), c.expected.value_or(Warp{"N/A", "1", 0, false, "N/A", "1"}));
    }

    // The first case again, launched: DOOM2.EXE warps to map 7.
    headless_.click(launcher().button("cmdClearLaunch"));
    choose_archive_by_keys("MAPS1.ZIP");
    write_file("DOOM/DOOM2.EXE", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(host("DOOM/DOOM2.EXE"), std::filesystem::perms::owner_all);
    headless_.click(launcher().button("cmdLaunch"));
    ASSERT_EQ(games_started_.size(), 1u)
        << (headless_.message_boxes().empty() ? "" : titles_and_texts().front());
    const std::vector<std::string>& argv = games_started_.front().argv;
    EXPECT_EQ(games_started_.front().program, host("DOOM/DOOM2.EXE"));
    // A map is passed as a single number after -warp. The N/A in the episode box is not handed to
    // the game.
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()),
              (std::vector<std::string>{"-file", "LEVEL.WAD", "-warp", "7", "-skill", "3"}));
}

// A collected WAD is extracted only to read its level kinds (the launch's
// game follows them): no warp, no message.
TEST_F(LevelToolsTest, NoDetectionForMultiWadsWithoutAutoWarpOrJustDoom) {
    make_zip("TWO.ZIP", {{"A.WAD", make_wad({"E1M2"})}, {"B.WAD", make_wad({"E1M3"})}});
    open_launcher();
    headless_.click(launcher().option_button("optMultiLaunch"));

    choose_archive_by_keys("TWO.ZIP");
    dbl_click_entry(launcher().list_box("ZipList"), "B.WAD");
    // The leading space belongs to the caption.
    EXPECT_EQ(launcher().label("lblWadBox").caption(), " Multi Wads");
    EXPECT_EQ(launcher().list_box("lstWadSelection").items(), std::vector<std::string>{"B.WAD"});

    headless_.click(launcher().option_button("optSingleWad"));
    EXPECT_EQ(launcher().label("lblWadBox").caption(), "Just DOOM");
    // Auto Warp is switched on only after B.WAD was collected and the mode went back to single.
    // The checks below show that neither this nor Clear extracts the WAD again or sets a warp.
    auto_warp_on();
    headless_.click(launcher().button("cmdClearLaunch"));

    const std::vector<std::string> collected = {"pkunzip -e -o C:\\WADS\\TWO.ZIP B.WAD>NUL"};
    EXPECT_EQ(commands_starting("pkunzip -e"), collected);
    EXPECT_FALSE(in_doom_directory("B.WAD"));
    EXPECT_TRUE(headless_.message_boxes().empty());
    EXPECT_EQ(warp(), (Warp{"1", "1", 0, false, "1", "1"}));

    // Back in single-WAD mode a double-click picks and detects at once.
    dbl_click_entry(launcher().list_box("ZipList"), "B.WAD");
    EXPECT_EQ(warp(), (Warp{"1", "3", 1, true, "1", "3"}));
    // The double-click in single mode extracts B.WAD a second time; what was read while collecting
    // it is not enough for the warp.
    EXPECT_EQ(commands_starting("pkunzip -e").size(), 2u);
}

// Multi-WAD mode: the warp follows the first collected WAD, never a level
// of a WAD that left the list or stopped being first.
TEST_F(LevelToolsTest, MultiWadAutoWarpTakesTheFirstCollectedWadsFirstLevel) {
    // A.WAD holds two markers, E1M2 and E1M5, so the checks below can tell its first level from
    // its last, and both from C.WAD's E2M5.
    make_zip("ONE.ZIP", {{"A.WAD", make_wad({"PLAYPAL", "E1M2", "THINGS", "E1M5"})},
                         {"SOUNDS.WAD", make_wad({"DSPISTOL"})}});
    make_zip("TWO.ZIP", {{"C.WAD", make_wad({"E2M5"})}});
    open_launcher();
    auto_warp_on();
    headless_.click(launcher().option_button("optMultiLaunch"));
    // A reference to the live list box, so each later items() call sees the WADs as they are
    // collected and removed.
    forms::ListBox& collected = launcher().list_box("lstWadSelection");

    choose_archive_by_keys("TWO.ZIP");
    dbl_click_entry(launcher().list_box("ZipList"), "C.WAD");
    EXPECT_EQ(warp(), (Warp{"2", "5", 1, true, "2", "5"}));
    // Choosing another archive changes the member list but leaves the collected WADs alone, which
    // is how the list comes to hold WADs from two archives.
    choose_archive_by_keys("ONE.ZIP");
    dbl_click_entry(launcher().list_box("ZipList"), "A.WAD");
    EXPECT_EQ(warp(), (Warp{"2", "5", 1, true, "2", "5"})) << "C.WAD is still first";
    // C.WAD read once for the warp and its game; A.WAD only for its game.
    EXPECT_EQ(commands_starting("pkunzip -e"),
              (std::vector<std::string>{"pkunzip -e -o C:\\WADS\\TWO.ZIP C.WAD>NUL",
                                        "pkunzip -e -o C:\\WADS\\ONE.ZIP A.WAD>NUL"}));

    click_entry(collected, "C.WAD");
    headless_.click(launcher().button("cmdRemoveWad"));
    ASSERT_EQ(collected.items(), std::vector<std::string>{"A.WAD"});
    EXPECT_EQ(warp(), (Warp{"1", "2", 1, true, "1", "2"})) << "A.WAD's first level, not E2M5";
    EXPECT_EQ(commands_starting("pkunzip -e").back(), "pkunzip -e -o C:\\WADS\\ONE.ZIP A.WAD>NUL");

    dbl_click_entry(collected, "A.WAD");  // a double-click removes it
    ASSERT_TRUE(collected.items().empty());
    EXPECT_EQ(warp().warp_checked, 0) << "no WAD chosen keeps no warp";

    // SOUNDS.WAD comes first and has no marker, so the warp stays off even though A.WAD behind it
    // has a level. Unlike in single mode, no message complains about the missing level.
    dbl_click_entry(launcher().list_box("ZipList"), "SOUNDS.WAD");
    dbl_click_entry(launcher().list_box("ZipList"), "A.WAD");
    ASSERT_EQ(collected.items(), (std::vector<std::string>{"SOUNDS.WAD", "A.WAD"}));
    EXPECT_EQ(warp().warp_checked, 0) << "the first WAD holds no level";
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
    for (const char* name : {"A.WAD", "C.WAD", "SOUNDS.WAD"})
        EXPECT_FALSE(in_doom_directory(name)) << name << " copies are deleted";
}

TEST_F(LevelToolsTest, AFailedExtractionRingsAndSaysSo) {
    // Stored, so the WAD's bytes stand in the archive as they are: one of
    // them changed breaks the member's check value, not the listing.
    const CommandOutcome zipped = zorpel::testing::make_zip(
        host("WADS/BROKEN.ZIP"), {{"LEVEL.WAD", make_wad({"THINGS", "E2M2"})}},
        ZipOptions{{}, true});
    ASSERT_EQ(zipped.status, 0) << zipped.output;
    {
        std::string zip = read_file("WADS/BROKEN.ZIP");
        const std::size_t at = zip.find("lump data");
        ASSERT_NE(at, std::string::npos) << "stored member";
        // One letter replaced by another keeps the archive's length, so the offsets in its listing
        // still hold and the member shows up as usual. Only the extraction notices, when the
        // checksum of the unpacked bytes does not match.
        zip[at] = 'L';
        write_file("WADS/BROKEN.ZIP", zip);
    }
    open_launcher();
    auto_warp_on();
    // Counted just before the archive is chosen, so that the bell expected below belongs to the
    // failed extraction alone.
    const int bells = headless_.driver.bell_count();

    choose_archive_by_keys("BROKEN.ZIP");

    EXPECT_EQ(launcher().label("lblWadBox").caption(), "LEVEL.WAD");
    EXPECT_EQ(titles_and_texts(),
              std::vector<std::string>{"Extraction Error|Big Time Trouble Extracting File"});
    EXPECT_EQ(headless_.driver.bell_count(), bells + 1);
    EXPECT_EQ(warp(), (Warp{"1", "1", 0, false, "1", "1"}));
    EXPECT_FALSE(in_doom_directory("LEVEL.WAD"));
}

TEST_F(LevelToolsTest, APlayersFileOfTheSameNameIsLeftAlone) {
    // Its marker differs from the packed WAD's, so reading the wrong file would give 44 in place
    // of 11. The text at the end makes the two files differ in length as well, so a swapped copy
    // cannot pass the byte comparison.
    const std::string mine = make_wad({"E4M4"}) + "the player's own copy";
    write_file("DOOM/LEVEL.WAD", mine);
    const std::string packed = make_wad({"DSPISTOL", "E1M1"});
    make_zip("LEVEL.ZIP", {{"LEVEL.WAD", packed}});
    open_launcher();
    auto_warp_on();
    const std::vector<std::string> before = doom_directory();

    choose_archive_by_keys("LEVEL.ZIP");
    EXPECT_EQ(warp().episode + warp().mission, "11")
        << "the archive's WAD was read, not the player's";
    // Checked here after detection and again after Save, because each of them extracts a WAD of
    // this very name into the same directory.
    EXPECT_EQ(read_file("DOOM/LEVEL.WAD"), mine);

    choose_wad_to_edit("LEVEL.WAD");
    type_into(launcher().combo_box("cmboEpisode"), "2");
    type_into(launcher().combo_box("cmboMission"), "7");
    press_save();
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
    EXPECT_EQ(member_bytes("LEVEL.ZIP", "LEVEL.WAD").substr(name_offset(packed, 1), 4), "E2M7");
    EXPECT_EQ(read_file("DOOM/LEVEL.WAD"), mine);
    EXPECT_EQ(doom_directory(), before) << "nothing set aside is left behind";
}

TEST_F(LevelToolsTest, EditCheckBoxTakesTheLevelBoxesFromWarp) {
    make_zip("E1.ZIP", {{"E1.WAD", make_wad({"E1M5"})}});
    open_launcher();
    auto_warp_on();
    choose_archive_by_keys("E1.ZIP");
    forms::Form& z = launcher();
    ASSERT_EQ(warp().warp_checked, 1);
    // A lambda and not a stored value, because the four controls must be read afresh after each
    // click.
    auto level_boxes_enabled = [&z] {
        return std::vector<bool>{
            z.control("lblEpisode").enabled(), z.control("cmboEpisode").enabled(),
            z.control("lblMission").enabled(), z.control("cmboMission").enabled()};
    };
    // The parentheses matter: each vector gets four copies of one value, one for each control in
    // the lambda's list.
    const std::vector<bool> all(4, true), none(4, false);

    // Edit and Warp share the episode and mission boxes, and only one of the two can be checked.
    // This click therefore also turns the warp off and folds its frame, yet the level boxes stay
    // enabled.
    headless_.click(z.check_box("chkEditLevel"));
    EXPECT_EQ(z.check_box("chkWarp").value(), 0);
    EXPECT_FALSE(program_.flags.WarpOn);
    EXPECT_EQ(z.frame("frameWarp").height(), launcher::kLevelRowsCollapsed);
    EXPECT_TRUE(z.control("cmdSaveLevel").enabled());
    EXPECT_TRUE(z.control("lblEditBox").enabled());
    EXPECT_EQ(level_boxes_enabled(), all);
    EXPECT_EQ(warp().episode + warp().mission, "15") << "the detected level stays in the boxes";

    // With Edit checked a WAD goes to the edit box, not to the WAD label.
    dbl_click_entry(z.list_box("ZipList"), "E1.WAD");
    EXPECT_EQ(z.label("lblEditBox").caption(), "E1.WAD");
    // The one extraction is from choosing E1.ZIP with Auto Warp on. A WAD put in the edit box is
    // not read until Save.
    EXPECT_EQ(commands_starting("pkunzip -e").size(), 1u) << "no detection for the edit box";

    headless_.click(z.check_box("chkEditLevel"));
    EXPECT_FALSE(z.control("cmdSaveLevel").enabled());
    EXPECT_FALSE(z.control("lblEditBox").enabled());
    EXPECT_EQ(z.label("lblEditBox").caption(), "");
    EXPECT_EQ(level_boxes_enabled(), none);

    // Checking Warp unchecks Edit; the level boxes stay for the warp.
    headless_.click(z.check_box("chkEditLevel"));
    dbl_click_entry(z.list_box("ZipList"), "E1.WAD");
    headless_.click(z.check_box("chkWarp"));
    EXPECT_EQ(z.check_box("chkEditLevel").value(), 0);
    EXPECT_EQ(z.label("lblEditBox").caption(), "");
    EXPECT_FALSE(z.control("cmdSaveLevel").enabled());
    EXPECT_TRUE(program_.flags.WarpOn);
    EXPECT_EQ(level_boxes_enabled(), all);
    EXPECT_TRUE(headless_.message_boxes().empty());
}

TEST_F(LevelToolsTest, SaveRenamesTheLevelInsideItsArchive) {
    // Two markers, at index 2 and index 4, so the test can tell whether Save changes the first one
    // only. Their names lie at offsets 108 and 140.
    const std::string wad = make_wad({"PLAYPAL", "TEXTURE1", "E1M1", "THINGS", "E1M2"});
    const std::string readme = "Read me.\r\n";
    make_zip("FDE1M1.ZIP", {{"FDE1M1.WAD", wad}, {"README.TXT", readme}}, "Renamed levels");
    open_launcher();
    choose_archive_by_keys("FDE1M1.ZIP");
    choose_wad_to_edit("FDE1M1.WAD");
    type_into(launcher().combo_box("cmboEpisode"), "2");
    type_into(launcher().combo_box("cmboMission"), "7");
    // Commands run so far are left out below, so the comparison covers exactly what this one Save
    // runs: take the WAD out, then put it back.
    const std::size_t before = program_.commands_run().size();

    press_save();

    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
    const std::vector<std::string> run(program_.commands_run().begin() + static_cast<long>(before),
                                       program_.commands_run().end());
    EXPECT_EQ(run, (std::vector<std::string>{"pkunzip -e -o C:\\WADS\\FDE1M1.ZIP FDE1M1.WAD>NUL",
                                             "pkzip C:\\WADS\\FDE1M1.ZIP FDE1M1.WAD >NUL"}));
    std::string expected = wad;
    expected.replace(name_offset(wad, 2), 4, "E2M7");
    EXPECT_EQ(member_bytes("FDE1M1.ZIP", "FDE1M1.WAD"), expected)
        << "only the first marker's four bytes change";
    EXPECT_EQ(member_bytes("FDE1M1.ZIP", "README.TXT"), readme);
    // Replacing the WAD must keep the other members and their order, and the check after this one
    // does the same for the archive's comment.
    EXPECT_EQ(member_names("FDE1M1.ZIP"), "FDE1M1.WAD\nREADME.TXT\n");
    EXPECT_NE(
        output_of("unzip -z '" + host("WADS/FDE1M1.ZIP").string() + "'").find("Renamed levels"),
        std::string::npos);
    EXPECT_FALSE(in_doom_directory("FDE1M1.WAD"));
    EXPECT_EQ(launcher().label("lblEditBox").caption(), "FDE1M1.WAD") << "kept for another save";

    // Saved again with other values.
    type_into(launcher().combo_box("cmboEpisode"), "3");
    type_into(launcher().combo_box("cmboMission"), "9");
    press_save();
    // The expected bytes carry over from the first save, since the second one starts from a WAD
    // that now says E2M7 and changes the same four bytes again.
    expected.replace(name_offset(wad, 2), 4, "E3M9");
    EXPECT_EQ(member_bytes("FDE1M1.ZIP", "FDE1M1.WAD"), expected);
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
}

// The level list (F2) names the levels as the saved WAD now holds them.
TEST_F(LevelToolsTest, TheLevelListShowsTheSavedMarker) {
    make_zip("FDE1M1.ZIP", {{"FDE1M1.WAD", make_wad({"E1M1", "THINGS", "E1M2"})}});
    open_launcher();
    choose_archive_by_keys("FDE1M1.ZIP");
    choose_wad_to_edit("FDE1M1.WAD");
    type_into(launcher().combo_box("cmboEpisode"), "2");
    type_into(launcher().combo_box("cmboMission"), "7");
    press_save();
    ASSERT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();

    std::vector<std::string> listed;
    // Set up before F2 is pressed, so that it runs while the Levels form is open. The items are
    // copied out first, because Esc then closes the form.
    headless_.on_idle([&] {
        listed = form("Levels").list_box("lstLevels").items();
        headless_.esc();
    });
    headless_.key(terminal::Key::F2);
    EXPECT_EQ(listed, (std::vector<std::string>{"E2M7", "E1M2"})) << "in the WAD's order";
}

TEST_F(LevelToolsTest, SaveTakesOneCharacterOfEachBox) {
    // DOOM II: its mission box takes 12, and Edit opens the episode box too.
    const std::string wad = make_wad({"E1M1"});
    make_zip("ONE.ZIP", {{"ONE.WAD", wad}, {"ONE.LMP", "demo"}});
    open_launcher(2);
    choose_archive_by_keys("ONE.ZIP");
    choose_wad_to_edit("ONE.WAD");
    EXPECT_TRUE(launcher().control("cmboEpisode").enabled());
    type_into(launcher().combo_box("cmboEpisode"), "3");
    type_into(launcher().combo_box("cmboMission"), "12");
    press_save();
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
    // An E?M? marker has room for one mission digit, so of the 12 typed only the 1 is written.
    // With episode 3, E1M1 becomes E3M1.
    EXPECT_EQ(member_bytes("ONE.ZIP", "ONE.WAD").substr(name_offset(wad, 0), 4), "E3M1");
    // The archive rewritten by Save holds the same members: the next key
    // does not list it again, and the player's picks stay.
    headless_.tab();
    // The single listing is the one from choosing the archive. A second would mean that the
    // launcher took its own rewrite for a change made from outside.
    EXPECT_EQ(commands_starting("pkunzip -v").size(), 1u);
    EXPECT_EQ(launcher().text_box("txtLmpBox").text(), "ONE.LMP");
}

TEST_F(LevelToolsTest, SaveOnADoomTwoMapWritesAMapNumberOrNothing) {
    // E1M1 stands before MAP03 on purpose: under the DOOM II setting Save has to pass over it and
    // rename the map.
    const std::string wad = make_wad({"E1M1", "MAP03", "THINGS"});
    make_zip("MAPS.ZIP", {{"MAPS.WAD", wad}});
    open_launcher(2);
    choose_archive_by_keys("MAPS.ZIP");
    choose_wad_to_edit("MAPS.WAD");
    forms::ComboBox& mission = launcher().combo_box("cmboMission");

    type_into(mission, "33");
    // Cleared after the typing, so the list compared below holds only what Save itself puts up.
    headless_.clear_message_boxes();
    press_save();
    EXPECT_EQ(
        titles_and_texts(),
        std::vector<std::string>{
            "|Hey, ain't no such mission!\n\r\n\rA DOOM II Level Takes A Mission From 1 To 32."});
    EXPECT_TRUE(commands_starting("pkzip").empty());
    EXPECT_EQ(member_bytes("MAPS.ZIP", "MAPS.WAD"), wad);

    type_into(mission, "12");
    headless_.clear_message_boxes();
    press_save();
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
    std::string expected = wad;
    // A map marker is five characters long, so both digits of 12 fit, where an E?M? marker takes
    // only one. The name lies at 68 + 16 + 8 = 92.
    expected.replace(name_offset(wad, 1), 5, "MAP12");
    EXPECT_EQ(member_bytes("MAPS.ZIP", "MAPS.WAD"), expected) << "the map renamed, E1M1 untouched";
    EXPECT_FALSE(in_doom_directory("MAPS.WAD"));
}

// A WAD of DOOM II maps is a DOOM II WAD under either setting: Save
// renames its map, never an E?M? marker.
TEST_F(LevelToolsTest, SaveOnADoomTwoWadUnderTheDoomSettingRenamesItsMap) {
    const std::string wad = make_wad({"DSPISTOL", "MAP03", "THINGS"});
    make_zip("MAPS.ZIP", {{"MAPS.WAD", wad}});
    open_launcher(1);
    choose_archive_by_keys("MAPS.ZIP");
    choose_wad_to_edit("MAPS.WAD");
    type_into(launcher().combo_box("cmboMission"), "9");
    headless_.clear_message_boxes();
    press_save();
    EXPECT_EQ(titles_and_texts(), std::vector<std::string>{});
    std::string expected = wad;
    // A single digit is written with a leading zero: 9 becomes MAP09, which keeps the name at five
    // characters.
    expected.replace(name_offset(wad, 1), 5, "MAP09");
    EXPECT_EQ(member_bytes("MAPS.ZIP", "MAPS.WAD"), expected);
}

TEST_F(LevelToolsTest, SaveGoesBackToAMemberWithALongName) {
    const std::string wad = make_wad({"E1M1"});
    make_zip("LONG.ZIP", {{"Long Level Name.wad", wad}});
    open_launcher();
    choose_archive_by_keys("LONG.ZIP");
    // The list shows the member under its short DOS name: spaces dropped, capitals, the first six
    // letters, then ~1. Save has to find the way back from this name to the long one in the
    // archive.
    choose_wad_to_edit("LONGLE~1.WAD");
    // Only the mission is typed. The episode box still holds 1, so the marker becomes E1M8.
    type_into(launcher().combo_box("cmboMission"), "8");
    press_save();

    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
    EXPECT_EQ(member_names("LONG.ZIP"), "Long Level Name.wad\n")
        << "replaced in place, no second member";
    EXPECT_EQ(member_bytes("LONG.ZIP", "Long Level Name.wad").substr(name_offset(wad, 0), 4),
              "E1M8");
}

TEST_F(LevelToolsTest, SaveRefusalsWriteNothing) {
    std::string outside = make_wad({"E1M1"});
    put_le32(outside, 8, 0x7fffffff);
    make_zip("BAD.ZIP", {{"NOLEVEL.WAD", make_wad({"DSPISTOL", "PLAYPAL"})},
                         {"SHORT.WAD", "PWAD"},
                         {"OUTSIDE.WAD", outside},
                         {"GOOD.WAD", make_wad({"E1M1"})}});
    open_launcher();
    choose_archive_by_keys("BAD.ZIP");
    const std::vector<std::string> doom_before = doom_directory();
    const std::string archive_before = read_file("WADS/BAD.ZIP");
    forms::Form& z = launcher();

    struct Case {
        std::string wad, message;
    };
    const Case cases[] = {
        {"NOLEVEL.WAD", "Weirdness Abounds!|Weird Wad!! No Level Info Found."},
        {"SHORT.WAD", "Weirdness Abounds!|SHORT.WAD is too short to be a WAD."},
        {"OUTSIDE.WAD",
         "Weirdness Abounds!|OUTSIDE.WAD is damaged: its directory lies outside the file."},
    };
    // Checks Edit once for all the cases. The loop then double-clicks each WAD itself, because
    // calling this helper again would uncheck Edit.
    choose_wad_to_edit("GOOD.WAD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wad);
        headless_.clear_message_boxes();
        dbl_click_entry(z.list_box("ZipList"), c.wad);
        press_save();
        EXPECT_EQ(titles_and_texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(commands_starting("pkzip").empty());
        // Compared inside EXPECT_TRUE, so a failure prints only the note and not the raw bytes of
        // two archives.
        EXPECT_TRUE(read_file("WADS/BAD.ZIP") == archive_before) << "archive unchanged";
        EXPECT_FALSE(in_doom_directory(c.wad));
        EXPECT_EQ(z.check_box("chkEditLevel").value(), 1) << "the player can pick another WAD";
    }

    // The extraction makes no file (an archive changed on disk is listed
    // again first, so a member the list shows is there unless pkunzip fails).
    headless_.clear_message_boxes();
    // The pattern is anchored at the start of the line and includes -e, so it picks out
    // extractions and leaves the listings made with pkunzip -v alone.
    watch_commands({}, [](const std::string& line) { return line.rfind("pkunzip -e", 0) == 0; });
    dbl_click_entry(z.list_box("ZipList"), "GOOD.WAD");
    press_save();
    EXPECT_EQ(titles_and_texts(), std::vector<std::string>{"|Trouble Extracting File: GOOD.WAD"});
    EXPECT_TRUE(commands_starting("pkzip").empty());
    EXPECT_TRUE(read_file("WADS/BAD.ZIP") == archive_before) << "archive unchanged";

    // Nothing chosen: Edit is unchecked and the boxes go back.
    headless_.clear_message_boxes();
    // Three spaces count as nothing chosen, just as an empty caption would.
    z.label("lblEditBox").set_caption("   ");
    press_save();
    EXPECT_EQ(titles_and_texts(),
              std::vector<std::string>{"|Hey! You Gotta Select A File To Edit!"});
    EXPECT_EQ(z.check_box("chkEditLevel").value(), 0);
    EXPECT_FALSE(z.control("cmdSaveLevel").enabled());
    EXPECT_FALSE(z.control("lblEditBox").enabled());
    EXPECT_FALSE(z.control("cmboEpisode").enabled());
    EXPECT_FALSE(z.control("cmboMission").enabled());
    // Checked once at the end, so it covers every refusal above, including the extraction that
    // failed.
    EXPECT_EQ(doom_directory(), doom_before);
}

TEST_F(LevelToolsTest, SaveSaysSoWhenTheArchiveCannotTakeTheWadBack) {
    make_zip("KEEP.ZIP", {{"KEEP.WAD", make_wad({"E1M1"})}});
    open_launcher();
    choose_archive_by_keys("KEEP.ZIP");
    choose_wad_to_edit("KEEP.WAD");
    // Makes the edited WAD differ from the packed one, E3M1 against E1M1, so the unchanged archive
    // below shows that the edit was not written.
    type_into(launcher().combo_box("cmboEpisode"), "3");
    const std::string before = read_file("WADS/KEEP.ZIP");
    // pkzip as it ends when it cannot write the archive (a full disk).
    auto real = program_.runner;
    program_.runner = [real](std::string_view line) {
        // The space in "pkzip " ends the program's name, and pkunzip lines do not match, so the
        // extraction before it runs for real and only putting the WAD back fails. Any status other
        // than 0 would serve as the failure.
        return line.rfind("pkzip ", 0) == 0 ? 7 : real(line);
    };

    press_save();

    EXPECT_EQ(titles_and_texts(),
              std::vector<std::string>{"|Trouble Putting File Back Into Its Archive: KEEP.WAD"});
    EXPECT_TRUE(read_file("WADS/KEEP.ZIP") == before) << "archive unchanged";
    // The extracted copy is deleted even though it could not be put back, so the edit is lost and
    // the archive keeps the old level.
    EXPECT_FALSE(in_doom_directory("KEEP.WAD"));
}

}  // namespace
}  // namespace zorpel::testing
