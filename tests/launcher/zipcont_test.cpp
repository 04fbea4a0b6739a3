#include "launcher/zipcont.h"

#include <gtest/gtest.h>

#include <set>

#include "launcher/zipcont_fixture.h"
#include "launcher/zipcont_options.h"
#include "rules/game_switches.h"
#include "rules/listing.h"
#include "ui/infobox.h"
#include "ui/program.h"

namespace zorpel::testing {
namespace {

using ZipcontTest = ZipcontFixture;

// Drops order and duplicates, so a caller that cares about repeated entries has to compare the
// count as well.
std::set<std::string> as_set(const std::vector<std::string>& items) {
    return {items.begin(), items.end()};
}

// The game switches are one table: a check box added to the launcher's
// layout is a switch of the table or one of the boxes that are no game
// switch, and every row of the table is a check box of the layout.
TEST(ZipcontLayout, EveryCheckBoxIsASwitchOfTheTableOrNamedHereAsNone) {
    const std::set<std::string_view> not_game_switches = {
        "chkWarp",     "chkSkillLevel", "chkEditLevel", "chkLoadGame",
        "chkRunDemo",  "chkRecordDemo", "chkMaxDemo",
        "chkAutoWarp",  // a program value: the launcher warps, the game gets no option
    };
    std::set<std::string_view> in_table, keys, options;
    for (const launcher::GameSwitch& s : launcher::kGameSwitches) {
        EXPECT_TRUE(in_table.insert(s.control).second) << s.control;
        EXPECT_TRUE(keys.insert(s.choices_key).second) << s.choices_key;
        EXPECT_TRUE(options.insert(s.option).second) << s.option;
        EXPECT_TRUE(s.option.starts_with('-')) << s.option;
    }
    std::set<std::string_view> boxes;
    for (const forms::ControlSpec& control : launcher::zipcont_layout().controls) {
        if (control.kind != forms::ControlKind::CheckBox) continue;
        boxes.insert(control.name);
        EXPECT_TRUE(in_table.contains(control.name) || not_game_switches.contains(control.name))
            << control.name << " is in the layout but not in kGameSwitches";
    }
    for (std::string_view control : in_table)
        EXPECT_TRUE(boxes.contains(control)) << control << " is in kGameSwitches but no check box";
}

TEST_F(ZipcontTest, LoadSetsTheShadowTheOptionListsAndTheZipPattern) {
    // The launcher alone, loaded by its first touch, its boxes on the
    // current directory.
    headless_.app.set_display_setting(forms::display::kShadow, 0);
    program_.values.DoomVersion = 2;
    write_file("DOOM/LEVELS.ZIP", "");
    write_file("DOOM/README.TXT", "");
    // Loose add-ons are listed with the archives, in one A to Z order.
    write_file("DOOM/map.wad", "");
    write_file("DOOM/Pack.pk3", "");
    write_file("DOOM/MAP.DEH", "");
    forms::Form& z = launcher();
    EXPECT_EQ(headless_.app.display_setting(forms::display::kShadow), 1);
    EXPECT_EQ(z.file_list("FileBox").pattern(), "*.ZIP;*.WAD;*.PK3");
    EXPECT_EQ(z.file_list("FileBox").items(),
              (std::vector<std::string>{"LEVELS.ZIP", "MAP.WAD", "PACK.PK3"}));
    EXPECT_FALSE(z.control("txtLmpBox").enabled());
    // The option lists are filled by game version, with Skill on.
    EXPECT_EQ(z.check_box("chkSkillLevel").value(), 1);
    EXPECT_TRUE(program_.flags.SkillOn);
    EXPECT_GT(z.combo_box("cmboMission").list_count(), 0);
    EXPECT_GT(z.combo_box("cmboSkillLevel").list_count(), 0);
    EXPECT_TRUE(headless_.message_boxes().empty());
}

TEST_F(ZipcontTest, ArchiveChosenByKeysIsListedAndPicksFillTheLauncher) {
    // The members are deliberately out of alphabetical order and an id file stands ahead of the
    // other WADs, so sorting, archive order and the passing over of id files can be told apart.
    make_zip("LEVELS.ZIP",
             {{"README.TXT", "read me"},
              {"DOOM2.WAD", tiny_wad("MAP01")},
              {"ALPHA.WAD", tiny_wad()},
              {"BETA.WAD", tiny_wad("E2M3")},
              {"DEMO1.LMP", "demo"},
              {"NOTES.TXT", "notes"}},
             "Two levels and a demo");
    open_launcher();
    choose_archive_by_keys("LEVELS.ZIP");

    forms::Form& z = launcher();
    EXPECT_EQ(commands_starting("pkunzip -v"),
              std::vector<std::string>{"pkunzip -v C:\\WADS\\LEVELS.ZIP >temp.txt"});
    EXPECT_EQ(z.label("lblFileName").caption(), "LEVELS.ZIP");
    // The box is sorted, so NOTES.TXT stands before README.TXT. The View pick checked below
    // follows the archive's order and takes README.TXT.
    EXPECT_EQ(z.list_box("ZipList").items(),
              (std::vector<std::string>{"ALPHA.WAD", "BETA.WAD", "DEMO1.LMP", "DOOM2.WAD",
                                        "NOTES.TXT", "README.TXT"}));
    EXPECT_EQ(z.text_box("txtZipComment").text(), "Two levels and a demo");
    // First of each class in the listing's order, the id file passed over.
    EXPECT_EQ(z.label("lblWadBox").caption(), "ALPHA.WAD");
    EXPECT_EQ(z.text_box("txtLmpBox").text(), "DEMO1.LMP");
    // The automatic pick only fills in the demo's name. Running it has to be asked for, for
    // example by double-clicking the member.
    EXPECT_EQ(z.check_box("chkRunDemo").value(), 0);
    EXPECT_EQ(z.label("lblViewBox").caption(), "README.TXT");
    // The archive's name is kept beside the WAD label, because the label alone does not say where
    // the WAD is to be extracted from.
    EXPECT_EQ(program_.single_wad_archive, "LEVELS.ZIP");
    // The listing is gone and the current directory is where it was.
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/temp.txt")));
    // The listing is written under the bare name temp.txt, so it lands in whatever directory is
    // current, here C:\DOOM.
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts()[0];
}

// B.ZIP holds neither a WAD, a demo nor a comment, so anything of that kind seen after choosing it
// is left over from A.ZIP.
TEST_F(ZipcontTest, ChoosingAnotherArchiveClearsTheArchiveFieldsBeforeItIsListed) {
    make_zip("A.ZIP",
             {{"GUIDE.DOC", "doc"}, {"ALPHA.WAD", tiny_wad()}, {"RUN.LMP", "demo"}, {"A.TXT", "a"}},
             "First archive");
    make_zip("B.ZIP", {{"OTHER.EXE", "exe"}});
    open_launcher();
    forms::Form& z = launcher();
    choose_archive_by_mouse("A.ZIP");
    // The double-click sets the demo to run, which the automatic pick does not do. Without it the
    // later check that chkRunDemo is 0 would prove nothing.
    dbl_click_entry(z.list_box("ZipList"), "RUN.LMP");
    ASSERT_EQ(z.check_box("chkRunDemo").value(), 1);
    ASSERT_EQ(z.label("lblWadBox").caption(), "ALPHA.WAD");

    std::vector<std::string> screen_while_listing;
    // Copies the screen at the moment the listing command is run. Checking only after the choice
    // could not tell fields cleared beforehand from fields overwritten by the new listing.
    watch_commands([&](const std::string& line) {
        if (line.rfind("pkunzip -v", 0) == 0) screen_while_listing = headless_.driver.text_lines();
    });
    choose_archive_by_mouse("B.ZIP");

    ASSERT_EQ(commands_starting("pkunzip -v").back(), "pkunzip -v C:\\WADS\\B.ZIP >temp.txt");
    // Joins the screen lines into one string, so that a single search covers the whole screen and
    // a failure prints all of it.
    const std::string screen = [&] {
        std::string all;
        for (const auto& line : screen_while_listing) all += line + "\n";
        return all;
    }();
    EXPECT_NE(screen.find("B.ZIP"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("GUIDE.DOC"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("RUN.LMP"), std::string::npos) << screen;

    EXPECT_EQ(z.label("lblFileName").caption(), "B.ZIP");
    EXPECT_EQ(z.label("lblFileName").back_color(), 8);
    EXPECT_EQ(z.label("lblFileName").fore_color(), 15);
    EXPECT_EQ(z.list_box("ZipList").items(), std::vector<std::string>{"OTHER.EXE"});
    EXPECT_EQ(z.text_box("txtLmpBox").text(), "");
    EXPECT_EQ(z.check_box("chkRunDemo").value(), 0);
    EXPECT_FALSE(program_.flags.RunDemo);
    EXPECT_EQ(z.label("lblViewBox").caption(), "");
    // The WAD label survives; a listing line without a comment empties it.
    EXPECT_EQ(z.label("lblWadBox").caption(), "ALPHA.WAD");
    // The archive name stays with the WAD label. If it changed to B.ZIP, ALPHA.WAD would be looked
    // for in an archive that does not hold it.
    EXPECT_EQ(program_.single_wad_archive, "A.ZIP");
    EXPECT_EQ(z.text_box("txtZipComment").text(), "");
}

TEST_F(ZipcontTest, DirectoryAndDriveBoxesBrowseWithoutMovingTheCurrentDirectory) {
    make_zip("A.ZIP", {{"A.TXT", "a"}});
    write_file("WADS/MORE/X.ZIP", "");
    write_file("DDRIVE/D.ZIP", "");
    write_file("LEVELS.ZIP", "");
    dos_.drives().mount('D', host("DDRIVE"));
    // E: is mounted on a directory that is never made, so the letter can be chosen but its
    // contents cannot be read.
    dos_.drives().mount('E', host("NOT-THERE"));
    open_launcher();
    forms::Form& z = launcher();
    choose_archive_by_keys("A.ZIP");
    // Makes sure there is something in the archive fields before the change of directory is
    // expected to clear them.
    ASSERT_EQ(z.label("lblViewBox").caption(), "A.TXT");

    // A subdirectory opened in the directory box: the file box follows and
    // the archive fields are cleared.
    dbl_click_entry(z.dir_list("DirectoryBox"), "C:\\WADS\\MORE");
    EXPECT_EQ(z.dir_list("DirectoryBox").path(), "C:\\WADS\\MORE");
    // The directory box passes its path on to the file box, so one double-click changes both, and
    // the list below is that of the new directory.
    EXPECT_EQ(z.file_list("FileBox").path(), "C:\\WADS\\MORE");
    EXPECT_EQ(z.file_list("FileBox").items(), std::vector<std::string>{"X.ZIP"});
    EXPECT_EQ(z.label("lblFileName").caption(), "");
    EXPECT_EQ(z.label("lblViewBox").caption(), "");
    EXPECT_EQ(z.list_box("ZipList").list_count(), 0);

    // The root: the archive path gets no second backslash.
    dbl_click_entry(z.dir_list("DirectoryBox"), "C:\\");
    choose_archive_by_keys("LEVELS.ZIP");
    EXPECT_EQ(commands_starting("pkunzip -v").back(), "pkunzip -v C:\\LEVELS.ZIP >temp.txt");

    // Another drive, chosen by its letter.
    forms::DriveList& drives = z.drive_list("DriveBox");
    // The drive box needs the focus first, since typed letters go to the focused control.
    tab_to(drives);
    headless_.type("d");
    EXPECT_EQ(drives.drive(), "d:");
    EXPECT_EQ(z.dir_list("DirectoryBox").path(), "D:\\");
    EXPECT_EQ(z.file_list("FileBox").items(), std::vector<std::string>{"D.ZIP"});
    EXPECT_EQ(z.label("lblFileName").caption(), "");

    // A drive whose directory is gone: told, and the boxes stay on D:.
    headless_.type("e");
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_EQ(headless_.message_boxes()[0].text, "Drive E: Is Not Ready.");
    // The drive box has to return to D: as well. Left on E:, it would disagree with the directory
    // and file boxes, which still show D:.
    EXPECT_EQ(drives.drive(), "d:");
    EXPECT_EQ(z.dir_list("DirectoryBox").path(), "D:\\");
    EXPECT_EQ(z.file_list("FileBox").items(), std::vector<std::string>{"D.ZIP"});
    EXPECT_FALSE(headless_.app.quitting());

    // Browsing changes only the boxes. If it moved the current directory too, temp.txt and other
    // files named without a path would end up in the directory being browsed.
    EXPECT_EQ(dos_.current_drive(), 'C');
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
}

// The ending decides where a double-clicked member goes, and the Edit box changes the target for
// WADs alone.
TEST_F(ZipcontTest, DoubleClickedMembersGoWhereTheirEndingSays) {
    make_zip("MIX.ZIP", {{"FIRST.WAD", tiny_wad()},
                         {"SECOND.WAD", tiny_wad("E3M1")},
                         {"RUN.LMP", "demo"},
                         {"INFO.TXT", "t"},
                         {"SETUP.EXE", "x"},
                         {"GUIDE.DOC", "d"}});
    open_launcher();
    forms::Form& z = launcher();
    choose_archive_by_keys("MIX.ZIP");
    // FIRST.WAD was picked automatically, so the change to SECOND.WAD below can only come from the
    // double-click.
    ASSERT_EQ(z.label("lblWadBox").caption(), "FIRST.WAD");
    forms::ListBox& members = z.list_box("ZipList");

    // A later WAD replaces the automatic pick.
    dbl_click_entry(members, "SECOND.WAD");
    EXPECT_EQ(z.label("lblWadBox").caption(), "SECOND.WAD");
    EXPECT_EQ(program_.single_wad_archive, "MIX.ZIP");

    // A demo is put in the demo box and set to run.
    EXPECT_FALSE(z.control("txtLmpBox").enabled());
    // A double-click does three things for a demo: it fills the box, checks Run Demo together with
    // its flag, and enables the text box, which was disabled until now.
    dbl_click_entry(members, "RUN.LMP");
    EXPECT_EQ(z.text_box("txtLmpBox").text(), "RUN.LMP");
    EXPECT_EQ(z.check_box("chkRunDemo").value(), 1);
    EXPECT_TRUE(program_.flags.RunDemo);
    EXPECT_TRUE(z.control("txtLmpBox").enabled());

    // Everything else becomes the View member.
    for (const char* other : {"INFO.TXT", "SETUP.EXE", "GUIDE.DOC"}) {
        dbl_click_entry(members, other);
        EXPECT_EQ(z.label("lblViewBox").caption(), other);
    }

    // Enter in the member list acts as the double-click.
    click_entry(members, "FIRST.WAD");
    // Enter acts on the selected entry, so the single click before it has to select FIRST.WAD
    // without taking it.
    headless_.enter();
    EXPECT_EQ(z.label("lblWadBox").caption(), "FIRST.WAD");

    // With Edit checked a WAD goes to the edit box, in either mode.
    headless_.click(z.check_box("chkEditLevel"));
    ASSERT_EQ(z.check_box("chkEditLevel").value(), 1);
    dbl_click_entry(members, "SECOND.WAD");
    EXPECT_EQ(z.label("lblEditBox").caption(), "SECOND.WAD");
    // The launch WAD stays as it was: editing one WAD and launching another are separate choices.
    EXPECT_EQ(z.label("lblWadBox").caption(), "FIRST.WAD");
    // Edit is then clicked twice, off and on again. It ends checked, as the assertion demands,
    // only if the change of mode had left it checked.
    headless_.click(z.option_button("optMultiLaunch"));
    headless_.click(z.check_box("chkEditLevel"));
    headless_.click(z.check_box("chkEditLevel"));
    ASSERT_EQ(z.check_box("chkEditLevel").value(), 1);
    dbl_click_entry(members, "FIRST.WAD");
    EXPECT_EQ(z.label("lblEditBox").caption(), "FIRST.WAD");
    // Although multi mode is on, Edit takes precedence and the WAD is not added to the collection.
    EXPECT_EQ(z.list_box("lstWadSelection").list_count(), 0);
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts()[0];
}

// Covers both ways in which a WAD can be taken, the automatic pick and the double-click, in single
// and in multi mode.
TEST_F(ZipcontTest, IdFilesAreNeverTakenFromAnArchive) {
    make_zip("MINE.ZIP", {{"MINE.WAD", tiny_wad()}});
    // Stored in any case; the listing shows them upper-cased.
    make_zip("IDS.ZIP",
             {{"DOOM.WAD", "x"}, {"doom1.wad", "x"}, {"Doom2.Wad", "x"}, {"README.TXT", "r"}});
    open_launcher();
    forms::Form& z = launcher();
    choose_archive_by_keys("MINE.ZIP");
    ASSERT_EQ(z.label("lblWadBox").caption(), "MINE.WAD");

    // The loop uses the upper-case spellings because the member list shows them that way, however
    // they are stored in the archive.
    for (const char* id_file : {"DOOM.WAD", "DOOM1.WAD", "DOOM2.WAD"}) {
        SCOPED_TRACE(id_file);
        // Emptied for each file, so that a count of one means one refusal in this round.
        headless_.clear_message_boxes();
        // The refusal empties the member list, so the archive has to be chosen again in each
        // round.
        choose_archive_by_keys("IDS.ZIP");
        // The automatic pick passes over all three: the WAD label stays.
        EXPECT_EQ(z.label("lblWadBox").caption(), "MINE.WAD");
        EXPECT_EQ(z.label("lblViewBox").caption(), "README.TXT");
        dbl_click_entry(z.list_box("ZipList"), id_file);
        ASSERT_EQ(headless_.message_boxes().size(), 1u);
        const forms::MessageBoxRecord& box = headless_.message_boxes()[0];
        EXPECT_EQ(box.title, "What Are You?  CRAZY??");
        EXPECT_EQ(box.text,
                  "\n\rHey! Ain't no way we're messing with id's files!\n\r\n\r        Let's not "
                  "anger the gods, ok?");
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
        // The launcher is reset; the WAD label keeps its caption.
        EXPECT_EQ(z.list_box("ZipList").list_count(), 0);
        EXPECT_EQ(z.label("lblFileName").caption(), "");
        EXPECT_EQ(z.label("lblViewBox").caption(), "");
        EXPECT_EQ(z.text_box("txtLmpBox").text(), "");
        EXPECT_EQ(z.label("lblWadBox").caption(), "MINE.WAD");
    }

    // Not in multi-WAD mode either.
    headless_.click(z.option_button("optMultiLaunch"));
    choose_archive_by_keys("IDS.ZIP");
    dbl_click_entry(z.list_box("ZipList"), "DOOM2.WAD");
    // The two lists run parallel, so a refused WAD must leave no entry in either of them.
    EXPECT_EQ(z.list_box("lstWadSelection").list_count(), 0);
    EXPECT_EQ(z.list_box("lstZipSelection").list_count(), 0);

    // Nothing was ever taken out of the archive of the id files.
    for (const auto& line : program_.commands_run())
        EXPECT_EQ(line.find("IDS.ZIP DOOM"), std::string::npos) << line;
    // Both the stored and the upper-case spellings are tried, since the host's file system may
    // tell them apart and an extracted file could carry either.
    for (const char* id_file : {"DOOM.WAD", "doom1.wad", "Doom2.Wad", "DOOM1.WAD", "DOOM2.WAD"})
        EXPECT_FALSE(std::filesystem::exists(host(std::string("DOOM/") + id_file)));
}

TEST_F(ZipcontTest, MultiWadListsCollectWadsFromSeveralArchives) {
    make_zip("ONE.ZIP", {{"A1.WAD", tiny_wad()}, {"A2.WAD", tiny_wad()}});
    make_zip("TWO.ZIP", {{"B1.WAD", tiny_wad()}});
    open_launcher(2);
    forms::Form& z = launcher();
    // Entry i of the archive list names the archive that WAD i came from. Adding and removing must
    // therefore touch both lists at the same index, or WADs would be paired with the wrong
    // archives.
    forms::ListBox& wads = z.list_box("lstWadSelection");
    forms::ListBox& archives = z.list_box("lstZipSelection");

    headless_.click(z.option_button("optMultiLaunch"));
    EXPECT_TRUE(program_.flags.MultiWad);
    EXPECT_TRUE(z.control("frmMultiWad").enabled());
    EXPECT_EQ(z.label("lblWadBox").caption(), " Multi Wads");

    // The listing's WAD pick only names the mode; nothing is added.
    choose_archive_by_keys("ONE.ZIP");
    EXPECT_EQ(z.label("lblWadBox").caption(), " Multi Wads");
    EXPECT_EQ(wads.list_count(), 0);
    // Collecting only records names; no member is extracted while the lists are being filled.
    EXPECT_TRUE(commands_starting("pkunzip -e").empty());

    // The same WAD twice is taken twice; the archive list runs parallel.
    dbl_click_entry(z.list_box("ZipList"), "A2.WAD");
    dbl_click_entry(z.list_box("ZipList"), "A2.WAD");
    dbl_click_entry(z.list_box("ZipList"), "A1.WAD");
    choose_archive_by_keys("TWO.ZIP");
    dbl_click_entry(z.list_box("ZipList"), "B1.WAD");
    // Entries stay in the order they were taken, not sorted, and a repeated WAD keeps its own
    // place.
    EXPECT_EQ(wads.items(), (std::vector<std::string>{"A2.WAD", "A2.WAD", "A1.WAD", "B1.WAD"}));
    EXPECT_EQ(archives.items(),
              (std::vector<std::string>{"ONE.ZIP", "ONE.ZIP", "ONE.ZIP", "TWO.ZIP"}));
    // The archive list is kept for the pairing alone and is not shown, so the user works on the
    // WAD list only.
    EXPECT_FALSE(archives.visible());

    // Remove with nothing selected.
    headless_.click(z.button("cmdRemoveWad"));
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_EQ(headless_.message_boxes()[0].text, "Nothing To Remove");
    EXPECT_EQ(headless_.message_boxes()[0].title, "");
    EXPECT_EQ(wads.list_count(), 4);

    // Remove the selected entry, and double-click another away: each time
    // the archive entry of the same index goes with it.
    click_entry(wads, "A1.WAD");
    // A1.WAD stands at index 2, so index 2 of the archive list, the third ONE.ZIP, goes too. What
    // remains is two pairs from ONE.ZIP and one from TWO.ZIP.
    headless_.click(z.button("cmdRemoveWad"));
    EXPECT_EQ(wads.items(), (std::vector<std::string>{"A2.WAD", "A2.WAD", "B1.WAD"}));
    EXPECT_EQ(archives.items(), (std::vector<std::string>{"ONE.ZIP", "ONE.ZIP", "TWO.ZIP"}));
    headless_.dbl_click(wads, 1, 1);  // the first entry, inside the border
    // Only one of the two A2.WAD entries is gone: removal goes by index and not by name.
    EXPECT_EQ(wads.items(), (std::vector<std::string>{"A2.WAD", "B1.WAD"}));
    EXPECT_EQ(archives.items(), (std::vector<std::string>{"ONE.ZIP", "TWO.ZIP"}));

    // Back to single: the game's own label; the lists keep their entries.
    headless_.click(z.option_button("optSingleWad"));
    EXPECT_FALSE(program_.flags.MultiWad);
    EXPECT_FALSE(z.control("frmMultiWad").enabled());
    EXPECT_EQ(z.label("lblWadBox").caption(), "Just DOOM II");
    EXPECT_EQ(wads.list_count(), 2);
    EXPECT_EQ(archives.list_count(), 2);
    // The boxes were not cleared in this test, so the one counted here is still "Nothing To
    // Remove"; the later removals and the change of mode added none.
    EXPECT_EQ(headless_.message_boxes().size(), 1u);
}

TEST_F(ZipcontTest, ClearLaunchGoesBackToTheGameAloneAndKeepsTheLists) {
    make_zip("ONE.ZIP", {{"A1.WAD", tiny_wad()}});
    open_launcher(1);
    forms::Form& z = launcher();
    headless_.click(z.option_button("optMultiLaunch"));
    choose_archive_by_keys("ONE.ZIP");
    dbl_click_entry(z.list_box("ZipList"), "A1.WAD");
    // Turns an option on, so that Clear has something to undo besides the mode.
    headless_.click(z.check_box("chkWarp"));
    ASSERT_EQ(z.check_box("chkWarp").value(), 1);

    headless_.click(z.button("cmdClearLaunch"));
    EXPECT_EQ(z.label("lblWadBox").caption(), "Just DOOM");
    EXPECT_EQ(z.check_box("chkWarp").value(), 0);
    EXPECT_FALSE(program_.flags.WarpOn);
    // The frame is disabled and single mode is back, but the collected WADs stay in the lists and
    // are there again if multi mode is switched on.
    EXPECT_FALSE(z.control("frmMultiWad").enabled());
    EXPECT_EQ(z.option_button("optSingleWad").value(), 1);
    EXPECT_EQ(z.option_button("optMultiLaunch").value(), 0);
    EXPECT_FALSE(program_.flags.MultiWad);
    EXPECT_EQ(z.list_box("lstWadSelection").items(), std::vector<std::string>{"A1.WAD"});
    EXPECT_EQ(z.list_box("lstZipSelection").items(), std::vector<std::string>{"ONE.ZIP"});
    // With no single WAD chosen there is no archive for it either, so the name is empty rather
    // than left at an older value.
    EXPECT_EQ(program_.single_wad_archive, "");
}

TEST_F(ZipcontTest, DefaultsRunTheConfigurationLoaderAgainAndKeepTheSelection) {
    make_zip("ONE.ZIP", {{"A1.WAD", tiny_wad()}, {"A.TXT", "a"}});
    open_launcher();
    forms::Form& z = launcher();
    choose_archive_by_keys("ONE.ZIP");
    // Music and effects are on after loading, so these clicks uncheck them. The flags run the
    // other way round: an unchecked box sets NoMusic or NoSfx.
    headless_.click(z.check_box("chkMusic"));
    headless_.click(z.check_box("chkEffects"));
    ASSERT_TRUE(program_.flags.NoMusic);
    ASSERT_TRUE(program_.flags.NoSfx);

    // The saved settings are applied anew.
    headless_.click(z.button("cmdDefaults"));
    EXPECT_EQ(z.check_box("chkMusic").value(), 1);
    EXPECT_EQ(z.check_box("chkEffects").value(), 1);
    EXPECT_FALSE(program_.flags.NoMusic);
    EXPECT_FALSE(program_.flags.NoSfx);
    EXPECT_EQ(z.frame("frmSound").caption(), "\x0e");
    // With the configuration file in place the loader works without showing the Configure form;
    // the second half of the test takes the file away to see the other outcome.
    EXPECT_FALSE(form("Config").visible());
    EXPECT_TRUE(headless_.message_boxes().empty());

    // Without zorpel3.cfg the defaults apply and Configure opens.
    headless_.click(z.check_box("chkMusic"));
    // The file has to go before Defaults is clicked, since the loader reads it anew at that click
    // and not from memory.
    std::filesystem::remove(host("DOOM/zorpel3.cfg"));
    headless_.click(z.button("cmdDefaults"));
    // The box was unchecked just before, so the 1 shows that the defaults were applied even
    // without a file.
    EXPECT_EQ(z.check_box("chkMusic").value(), 1);
    EXPECT_FALSE(program_.flags.NoMusic);
    EXPECT_TRUE(form("Config").visible());

    // The archive and WAD selections are not touched.
    EXPECT_EQ(z.label("lblFileName").caption(), "ONE.ZIP");
    EXPECT_EQ(z.label("lblWadBox").caption(), "A1.WAD");
    EXPECT_EQ(z.label("lblViewBox").caption(), "A.TXT");
    EXPECT_EQ(z.list_box("ZipList").list_count(), 2);
}

TEST_F(ZipcontTest, SwitchesKeepTheirFlags) {
    open_launcher();
    forms::Form& z = launcher();
    // when_checked is the flag's value while the box is checked. It is false for music and
    // effects, whose flags mean "no", and true for the other boxes.
    struct Case {
        const char* box;
        std::function<bool()> flag;
        bool when_checked;
    };
    const Case cases[] = {
        {"chkTurbo", [&] { return program_.flags.Turbo; }, true},
        {"chkNoMouse", [&] { return program_.flags.NoMouse; }, true},
        {"chkNoJoystick", [&] { return program_.flags.NoJoystick; }, true},
        {"chkAutoWarp", [&] { return program_.values.AutoWarp; }, true},
        {"chkMusic", [&] { return program_.flags.NoMusic; }, false},
        {"chkEffects", [&] { return program_.flags.NoSfx; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        forms::CheckBox& box = z.check_box(c.box);
        // Two clicks visit both states wherever the box starts and leave it as it was found, which
        // the sound checks after the loop rely on.
        for (int round = 0; round < 2; ++round) {
            headless_.click(box);
            // The expected flag is worked out from the box's own value, so the check does not
            // depend on the initial settings.
            EXPECT_EQ(c.flag(), box.value() == 1 ? c.when_checked : !c.when_checked);
        }
    }

    // The sound frame's note shows unless both music and effects are off.
    forms::Frame& sound = z.frame("frmSound");
    // Music and effects are both on here. Turning off music alone keeps the note, and turning off
    // effects as well empties the caption.
    headless_.click(z.check_box("chkMusic"));
    EXPECT_EQ(sound.caption(), "\x0e");
    headless_.click(z.check_box("chkEffects"));
    EXPECT_EQ(sound.caption(), "");
    headless_.click(z.check_box("chkMusic"));
    EXPECT_EQ(sound.caption(), "\x0e");
    // Music was just switched back on while effects stayed off. This click silences both, and the
    // next brings effects back alone, so either of the two is enough for the note.
    headless_.click(z.check_box("chkMusic"));
    headless_.click(z.check_box("chkEffects"));
    EXPECT_EQ(sound.caption(), "\x0e");
}

// Listings as odd as a broken archiver or a damaged file can make them,
// written in place of pkunzip's: none ends the program.
TEST_F(ZipcontTest, OddListingsAreShownAsFarAsTheyGo) {
    // Three lines come before the members: the archive's name with its comment, the column titles
    // and the opening separator. Members are read from there up to the next separator or the end
    // of the text.
    const std::string head =
        "Searching ZIP: C:\\WADS\\ODD.ZIP - odd one\n"
        "    Length  Method  Name\n"
        "----------  ------  ----\n";
    const std::string sep = "----------  ------  ----\n";
    std::string many;
    // Starting at 1000 gives 150 different names of equal length, M1000.TXT to M1149.TXT, well
    // past the 102 that the launcher lists.
    for (int i = 0; i < 150; ++i) many += "   10  Stored  M" + std::to_string(1000 + i) + ".TXT\n";
    // A member's name is what follows the last blank in its line. "LONELY.TXT" has no blank and is
    // taken whole, while "  2  Stored  " ends in one and gives an empty name that still counts as
    // a member.
    struct Case {
        const char* what;
        std::optional<std::string> listing;  // nullopt: no temp.txt is written
        bool as_directory;
        // An empty set means that the names are not compared and only the count is, as in the case
        // with 150 lines.
        std::set<std::string> members;
        std::size_t member_count;
        std::vector<std::string> messages;
    };
    // clang-format off
    const Case cases[] = {
        {"no listing", std::nullopt, false, {}, 0, {"No listing of the archive was made."}},
        {"a directory in its place", std::nullopt, true, {}, 0, {"The listing of the archive could not be read."}},
        {"no closing separator", head + "  1  Stored  ONE.DOC\n  2  Stored  TWO.TXT", false,
         {"ONE.DOC", "TWO.TXT"}, 2, {}},
        {"further separators", head + "  1  Stored  ONE.DOC\n" + sep + "  2  Stored  LATER.DOC\n" + sep, false,
         {"ONE.DOC"}, 1, {}},
        {"a line without a blank", head + "LONELY.TXT\n  2  Stored  TWO.DOC\n" + sep, false,
         {"LONELY.TXT", "TWO.DOC"}, 2, {}},
        {"a line ending in a blank", head + "  2  Stored  \n" + sep, false, {""}, 1, {}},
        {"more lines than the table", head + many + sep, false, {}, 102,
         {"Only The First 102 Members Are Listed."}},
    };
    // clang-format on
    make_zip("ODD.ZIP", {{"X.TXT", "x"}});
    // ODD.ZIP is a proper archive, there only so that it can be chosen; its real listing is never
    // made.
    open_launcher();
    forms::Form& z = launcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless_.clear_message_boxes();
        std::error_code ec;
        // The directory case leaves its directory behind, and the next case needs a plain file of
        // that name, so whatever is there is removed with its contents.
        std::filesystem::remove_all(host("DOOM/temp.txt"), ec);
        if (c.as_directory) std::filesystem::create_directories(host("DOOM/temp.txt"));
        // Returning true marks the command as dealt with, so pkunzip does not run. When the case
        // has no listing, nothing is written and yet true is returned, which is how a missing
        // temp.txt comes about. Other commands get false and go on as usual.
        watch_commands({}, [&](const std::string& line) {
            if (line.rfind("pkunzip -v", 0) != 0) return false;
            if (c.listing) write_file("DOOM/temp.txt", *c.listing);
            return true;
        });
        choose_archive_by_keys("ODD.ZIP");
        forms::ListBox& members = z.list_box("ZipList");
        EXPECT_EQ(static_cast<std::size_t>(members.list_count()), c.member_count);
        if (!c.members.empty()) {
            EXPECT_EQ(as_set(members.items()), c.members);
        }
        // Only the texts are compared, as a whole list, so an extra message fails the case just as
        // a missing one does.
        std::vector<std::string> texts;
        for (const auto& box : headless_.message_boxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, c.messages);
        EXPECT_FALSE(headless_.app.quitting());
        // The listing never stays behind; a directory of its name is not touched.
        EXPECT_EQ(std::filesystem::exists(host("DOOM/temp.txt")), c.as_directory);
        program_.runner = ProgramFixture::program_.runner;
    }
}

TEST_F(ZipcontTest, SomethingThatIsNoArchiveListsNothing) {
    make_zip("GOOD.ZIP", {{"GOOD.WAD", tiny_wad()}}, "good");
    write_file("WADS/BROKEN.ZIP", "this is no zip archive at all");
    open_launcher();
    forms::Form& z = launcher();
    choose_archive_by_keys("GOOD.ZIP");
    choose_archive_by_keys("BROKEN.ZIP");
    EXPECT_EQ(commands_starting("pkunzip -v").back(), "pkunzip -v C:\\WADS\\BROKEN.ZIP >temp.txt");
    EXPECT_EQ(z.list_box("ZipList").list_count(), 0);
    EXPECT_EQ(z.label("lblFileName").caption(), "BROKEN.ZIP");
    EXPECT_EQ(z.label("lblWadBox").caption(), "GOOD.WAD");
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts()[0];
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/temp.txt")));
}

// Names are the player's data: an "&" in them is no access-key mark, in
// the labels, the wait box and the command row alike.
TEST_F(ZipcontTest, NamesWithAnAmpersandShowAsTheyAre) {
    make_zip("AMP.ZIP", {{"LEVEL.WAD", tiny_wad()}, {"RUN.LMP", "demo"}, {"INFO.TXT", "t"}});
    open_launcher();
    forms::Form& z = launcher();
    choose_archive_by_keys("AMP.ZIP");
    dbl_click_entry(z.list_box("ZipList"), "RUN.LMP");
    // The demo typed by hand.
    headless_.click(z.text_box("txtLmpBox"));
    headless_.key(terminal::Key::End);
    for (int i = 0; i < 8; ++i) headless_.key(terminal::Key::Backspace);
    headless_.type("A&B.LMP");
    ASSERT_EQ(z.text_box("txtLmpBox").text(), "A&B.LMP");
    // Names as a kept choice or the level tools may set them.
    z.label("lblViewBox").set_caption("R&D.TXT");
    z.label("lblEditBox").set_caption("E&M.WAD");
    headless_.run_until_idle();
    const std::string row = z.label("lblCommandLine").caption();
    EXPECT_NE(row.find("\"A&B.LMP\""), std::string::npos) << row;  // refused, named as typed
    std::string shown;
    for (const auto& line : headless_.text_lines()) shown += line + "\n";
    for (const std::string& text : {std::string("R&D.TXT"), std::string("E&M.WAD"), row})
        EXPECT_NE(shown.find(text), std::string::npos) << text << " in\n" << shown;
    // The wait box, as it shows a member coming out.
    std::string waiting;
    {
        dialogs::WaitBox box(headless_.app, "Extracting: R&D.TXT");
        for (const auto& l : headless_.driver.text_lines()) waiting += l + "\n";
    }
    EXPECT_NE(waiting.find("Extracting: R&D.TXT"), std::string::npos) << waiting;
}

// In a terminal smaller than the screen every Tab stop of the launcher is a
// control the player can see, the window shows it (a tall member list at
// its focused entry), and the command row stays in sight.
TEST_F(ZipcontTest, EveryTabStopShowsWithTheCommandRowAtSmallSizes) {
    Members many;
    for (int i = 1; i <= 30; ++i) many.push_back({"MEMBER" + std::to_string(i) + ".TXT", "t"});
    many.push_back({"LEVEL.WAD", tiny_wad()});
    make_zip("MANY.ZIP", many);
    open_launcher();
    forms::Form& z = launcher();
    choose_archive_by_keys("MANY.ZIP");
    ASSERT_EQ(z.list_box("ZipList").list_count(), 31);
    const std::set<std::string> collapsed{"chkNoMonsters",  "chkFast",    "chkSkillLevel",
                                          "cmboSkillLevel", "chkRespawn", "cmdDemoDone",
                                          "chkMaxDemo"};
    for (const terminal::Size size : {terminal::Size{24, 80}, {20, 60}, {12, 40}}) {
        SCOPED_TRACE(::testing::Message() << size.cols << " x " << size.rows);
        headless_.driver.resize(size);
        headless_.run_until_idle();
        std::set<std::string> seen;
        for (int step = 0; step < 40; ++step) {
            headless_.tab();
            const forms::Control* focused = z.focused();
            ASSERT_NE(focused, nullptr);
            const std::string name = focused->name();
            seen.insert(name);
            EXPECT_FALSE(collapsed.count(name)) << name << " is hidden by its collapsed frame";
            const auto cursor = headless_.app.cursor_position();
            ASSERT_TRUE(cursor) << name;
            EXPECT_TRUE(headless_.app.viewport().to_terminal(cursor->first, cursor->second))
                << name << " is out of sight";
            if (name == "ZipList") {
                headless_.key(terminal::Key::End);
                const auto last = headless_.app.cursor_position();
                ASSERT_TRUE(last);
                EXPECT_TRUE(headless_.app.viewport().to_terminal(last->first, last->second))
                    << "the last member";
                headless_.key(terminal::Key::Home);
            }
            // The command row, wrapped to the window's width, on its last rows.
            const auto& view = headless_.app.viewport();
            const auto lines = headless_.text_lines();
            const int width = std::min(80, size.cols - 1);
            std::string kept;
            for (int r = view.kept_row(); r < view.kept_row() + view.kept_rows(); ++r)
                kept +=
                    lines[static_cast<std::size_t>(r)].substr(0, static_cast<std::size_t>(width));
            EXPECT_NE(kept.find(z.label("lblCommandLine").caption()), std::string::npos)
                << name << ": " << kept;
        }
        EXPECT_TRUE(seen.count("ZipList"));
        EXPECT_TRUE(seen.count("cmdLaunch"));
    }
}

}  // namespace
}  // namespace zorpel::testing
