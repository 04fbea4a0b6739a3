// The configuration loader and the defaults routine in the whole program:
// what each step puts into the program-wide values and the controls of the
// Configure, launcher, External Programs and Edit Game forms and the
// Utilities menu, the events the controls raise meanwhile, and files that are
// missing, short, empty, longer than a record or unreadable.

#include "ui/config_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/forms_registry.h"
#include "support/temp_dir.h"
#include "ui/program_fixture.h"

namespace zorpel::config {
namespace {

namespace fs = std::filesystem;
using testing::ProgramFixture;

std::string as_file(const ConfigRecord& record) {
    const RecordBytes bytes = encode_record(record);
    return {bytes.begin(), bytes.end()};
}

// A record with every field stored: DOOM II, skill 4, music off and effects
// on, no monsters, respawn and auto warp on, a viewer, 43 lines, a map editor
// and user program row 0.
ConfigRecord full_record() {
    ConfigRecord r;
    r.doom_path.store("C:\\GAMES\\DOOM2");
    r.wad_path.store("C:\\WADS");
    r.skill.store("4");
    r.music = false;
    r.sound_effects = true;
    r.no_monsters = true;
    r.respawn = true;
    r.viewer.store("LIST.COM");
    r.screen_lines.store("43");
    r.map_editor.store("DEU.EXE -w");
    r.auto_warp = true;
    r.program_labels[0].store("Deutex");
    r.program_commands[0].store("C:\\TOOLS\\DEUTEX.EXE");
    for (int row : {1, 2}) {
        r.program_labels[static_cast<std::size_t>(row)].store("");
        r.program_commands[static_cast<std::size_t>(row)].store("");
    }
    r.game_version = 2;
    r.reserved_281[7] = 0x5A;
    return r;
}

// The program after its start-up without a configuration file (the defaults
// applied, the launcher open); the tests then run the loader as the
// launcher's Defaults button does, with a file written for each.
class LoaderTest : public ProgramFixture {
  protected:
    LoaderTest() {
        form("Dm_mdi").show();
        headless_.run_until_idle();
        headless_.clear_message_boxes();
    }

    void write_config(const std::string& bytes, const std::string& dir = "DOOM") {
        write_file(dir + "/zorpel3.cfg", bytes);
    }
    void write_config(const ConfigRecord& record) { write_config(as_file(record)); }

    LoaderReport load() {
        const LoaderReport report = load_configuration(program_);
        headless_.run_until_idle();
        return report;
    }

    forms::Form& config() { return form("Config"); }
    forms::Form& launcher() { return form("Zipcont"); }
    forms::Form& programs() { return form("ExternalPgms"); }
    forms::Form& main() { return form("Dm_mdi"); }

    bool checked(forms::Form& f, std::string_view name) { return f.control(name).value() == 1; }
    // The option buttons of a group that are selected, by name.
    std::vector<std::string> selected(forms::Form& f,
                                      std::initializer_list<std::string_view> names) {
        std::vector<std::string> on;
        for (std::string_view n : names)
            if (f.option_button(n).value() == 1) on.emplace_back(n);
        return on;
    }
    std::vector<std::string> selected_skill() {
        return selected(config(),
                        {"optSkill_1", "optSkill_2", "optSkill_3", "optSkill_4", "optSkill_5"});
    }
    std::vector<std::string> selected_lines() {
        return selected(config(), {"optscr25", "optscr43", "optscr50"});
    }
    std::vector<std::string> selected_version() {
        return selected(config(), {"optDoomVersion1", "optDoomVersion2"});
    }

    // The visible entries of the Utilities menu from PgmSep on, as
    // "PgmSep" and "caption(index)".
    std::vector<std::string> program_entries() {
        std::vector<std::string> entries;
        bool from_separator = false;
        for (forms::MenuItem* item : main().menu("mnuUtil").items()) {
            from_separator = from_separator || item->name() == "PgmSep";
            if (!from_separator || !item->visible()) continue;
            if (item->name() == "PgmSep") {
                entries.emplace_back("PgmSep");
            } else {
                entries.push_back(item->caption() + "(" + std::to_string(item->index()) + ")");
            }
        }
        return entries;
    }
    int program_elements() { return main().array("mnuPgmArray").count(); }
};

// ------------------------------------------------------------ the steps

TEST_F(LoaderTest, AppliesEveryFieldToTheValuesAndTheForms) {
    const ConfigRecord record = full_record();
    write_config(record);

    const LoaderReport report = load();
    EXPECT_FALSE(report.file_missing());
    EXPECT_FALSE(report.defaults_applied());
    EXPECT_TRUE(headless_.message_boxes().empty());
    EXPECT_EQ(program_.record, record);

    const auto& v = program_.values;
    EXPECT_EQ(v.DoomPath, "C:\\GAMES\\DOOM2");
    EXPECT_EQ(v.WadPath, "C:\\WADS");
    EXPECT_EQ(v.DoomVersion, 2);
    EXPECT_TRUE(v.AutoWarp);
    EXPECT_EQ(v.Viewer, "LIST.COM");
    EXPECT_EQ(v.ScreenLines, "43");
    EXPECT_EQ(v.MapEditor, "DEU.EXE -w");

    EXPECT_EQ(config().text_box("txtDoomPath").text(), "C:\\GAMES\\DOOM2");
    EXPECT_EQ(config().text_box("txtWadPath").text(), "C:\\WADS");
    EXPECT_EQ(selected_version(), std::vector<std::string>{"optDoomVersion2"});
    EXPECT_EQ(selected_skill(), std::vector<std::string>{"optSkill_4"});
    EXPECT_TRUE(checked(config(), "chkNoMusic"));
    EXPECT_FALSE(checked(config(), "chkNoEffects"));
    EXPECT_TRUE(checked(config(), "chkNoMonsters"));
    EXPECT_TRUE(checked(config(), "chkRespawn"));
    EXPECT_TRUE(checked(config(), "chkAutoWarp"));
    EXPECT_EQ(config().text_box("txtViewer").text(), "LIST.COM");
    EXPECT_EQ(selected_lines(), std::vector<std::string>{"optscr43"});
    EXPECT_EQ(config().text_box("txtMapEditor").text(), "DEU.EXE -w");

    EXPECT_EQ(launcher().combo_box("cmboSkillLevel").text(), "4");
    EXPECT_FALSE(checked(launcher(), "chkMusic"));
    EXPECT_TRUE(checked(launcher(), "chkEffects"));
    EXPECT_TRUE(checked(launcher(), "chkNoMonsters"));
    EXPECT_TRUE(checked(launcher(), "chkRespawn"));
    EXPECT_TRUE(checked(launcher(), "chkAutoWarp"));
    // The launcher's own Click handlers ran.
    EXPECT_TRUE(program_.flags.NoMusic);
    EXPECT_FALSE(program_.flags.NoSfx);

    EXPECT_EQ(programs().text_box("txtExternalMenu", 0).text(), "Deutex");
    EXPECT_EQ(programs().text_box("txtExternalCmdLine", 0).text(), "C:\\TOOLS\\DEUTEX.EXE");
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Deutex(0)"}));
    EXPECT_TRUE(form("Editgame").check_box("chkSuperShotgun").enabled());
}

// Every control the loader sets raises its event as the player's change
// would, in the order of the steps; controls that already show the value
// raise nothing.
TEST_F(LoaderTest, RaisesEachControlsEventInTheOrderOfTheSteps) {
    // As the start-up's defaults left them.
    ASSERT_EQ(selected_skill(), std::vector<std::string>{"optSkill_3"});
    ASSERT_TRUE(checked(launcher(), "chkEffects"));
    ASSERT_FALSE(checked(config(), "chkNoEffects"));

    std::vector<std::string> events;
    auto record_event = [&events](std::function<void()>& handler, std::string id) {
        handler = [&events, id, old = handler] {
            events.push_back(id);
            if (old) old();
        };
    };
    for (forms::Form* f : {&config(), &launcher(), &programs()}) {
        for (forms::Control* c : f->controls()) {
            std::string id = f->name() + "." + c->name();
            if (c->is_array_element()) id += "(" + std::to_string(c->index()) + ")";
            switch (c->kind()) {
                case forms::ControlKind::CheckBox:
                case forms::ControlKind::OptionButton:
                    record_event(c->on_click, id + " Click");
                    break;
                case forms::ControlKind::TextBox:
                case forms::ControlKind::ComboBox:
                    record_event(c->on_change, id + " Change");
                    break;
                default: break;
            }
        }
    }

    write_config(full_record());
    load();
    const std::vector<std::string> expected = {
        "Config.txtDoomPath Change",      // 3
        "Config.txtWadPath Change",       // 4
        "Config.optDoomVersion2 Click",   // 5
        "Zipcont.cmboEpisode Change",     // "Just DOOM II": DOOM II's level lists, "N/A"
        "Zipcont.cmboSkillLevel Change",  // 6
        "Config.optSkill_4 Click",
        "Zipcont.chkMusic Click",  // 7
        "Config.chkNoMusic Click",
        "Zipcont.chkNoMonsters Click",  // 9 (8: effects stay on)
        "Config.chkNoMonsters Click",
        "Zipcont.chkRespawn Click",  // 10
        "Config.chkRespawn Click",
        "Zipcont.chkAutoWarp Click",  // 11
        "Config.chkAutoWarp Click",
        "Config.txtViewer Change",                 // 12
        "Config.optscr43 Click",                   // 13
        "Config.txtMapEditor Change",              // 14
        "ExternalPgms.txtExternalMenu(0) Change",  // 15
        "ExternalPgms.txtExternalCmdLine(0) Change",
    };
    EXPECT_EQ(events, expected);

    // The same record again changes nothing, so nothing is raised.
    events.clear();
    load();
    EXPECT_EQ(events, std::vector<std::string>{});
}

TEST_F(LoaderTest, ReadsTheFileOfTheDosCurrentDirectoryIgnoringCase) {
    ConfigRecord in_doom = full_record();
    in_doom.doom_path.store("C:\\NOT\\THIS");
    write_config(as_file(in_doom));
    ConfigRecord in_wads = full_record();
    in_wads.doom_path.store("C:\\THIS\\ONE");
    write_file("WADS/ZORPEL3.CFG", as_file(in_wads));
    ASSERT_TRUE(dos_.change_directory("C:\\WADS").ok());

    EXPECT_FALSE(load().file_missing());
    EXPECT_EQ(program_.values.DoomPath, "C:\\THIS\\ONE");
    EXPECT_EQ(program_.record, in_wads);
}

// A file written before the External Programs dialog was ever confirmed:
// NUL bytes in all six program fields.
TEST_F(LoaderTest, NeverStoredProgramFieldsGiveEmptyColumnsAndNoEntry) {
    ConfigRecord record = full_record();
    for (std::size_t row = 0; row < 3; ++row) {
        record.program_labels[row] = {};
        record.program_commands[row] = {};
    }
    const std::string file = as_file(record);
    ASSERT_EQ(file.substr(135, 144), std::string(144, '\0'));
    write_config(file);
    // Whatever the boxes held is replaced.
    programs().text_box("txtExternalMenu", 0).set_text("typed");
    programs().text_box("txtExternalCmdLine", 1).set_text("typed");

    load();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(programs().text_box("txtExternalMenu", row).text(), "") << row;
        EXPECT_EQ(programs().text_box("txtExternalCmdLine", row).text(), "") << row;
    }
    EXPECT_FALSE(main().menu("PgmSep").visible());
    EXPECT_FALSE(main().menu("mnuPgmArray", 0).visible());
    EXPECT_EQ(program_entries(), std::vector<std::string>{});
    EXPECT_EQ(program_elements(), 1);
}

TEST_F(LoaderTest, LabelsInRowsZeroAndTwoGiveTwoEntriesAndNoElementOne) {
    ConfigRecord record = full_record();
    record.program_labels[0].store("  Deutex ");  // trimmed at both ends
    record.program_labels[2].store("Paint");
    record.program_commands[2].store(" C:\\PAINT.EXE");
    write_config(record);

    load();
    EXPECT_EQ(programs().text_box("txtExternalMenu", 0).text(), "Deutex");
    EXPECT_EQ(programs().text_box("txtExternalMenu", 1).text(), "");
    EXPECT_EQ(programs().text_box("txtExternalMenu", 2).text(), "Paint");
    EXPECT_EQ(programs().text_box("txtExternalCmdLine", 2).text(), "C:\\PAINT.EXE");
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Deutex(0)", "Paint(2)"}));
    EXPECT_FALSE(main().array("mnuPgmArray").contains(1));
}

// The loader only adds or renames entries: a second run reuses the elements
// it created, a new label in row 1 gets its element between 0 and 2, and a
// row cleared since keeps its entry.
TEST_F(LoaderTest, RunningAgainReusesEntriesAndNeverHidesOne) {
    ConfigRecord record = full_record();
    record.program_labels[2].store("Paint");
    record.program_commands[2].store("C:\\PAINT.EXE");
    write_config(record);
    load();
    load();
    EXPECT_EQ(program_elements(), 2);
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Deutex(0)", "Paint(2)"}));

    record.program_labels[0].store("Deu");
    record.program_labels[1].store("Zed");
    record.program_commands[1].store("ZED.EXE");
    record.program_labels[2].store("");
    record.program_commands[2].store("");
    write_config(record);
    load();
    EXPECT_EQ(program_elements(), 3);
    EXPECT_EQ(program_entries(),
              (std::vector<std::string>{"PgmSep", "Deu(0)", "Zed(1)", "Paint(2)"}));
    EXPECT_EQ(programs().text_box("txtExternalMenu", 2).text(), "");
}

// The character goes into the launcher's skill box as it is; the box's own
// Change handler then refuses it there.
TEST_F(LoaderTest, SkillOtherThanOneToFiveGoesIntoTheBoxAndSelectsNoOption) {
    config().option_button("optSkill_2").set_value(1);
    forms::ComboBox& box = launcher().combo_box("cmboSkillLevel");
    std::vector<std::string> texts;
    box.on_change = [&texts, &box, old = box.on_change] {
        texts.push_back(box.text());
        if (old) old();
    };
    struct Case {
        const char* stored;  // nullptr: never stored (a NUL byte)
        const char* text;
    };
    for (const Case c : {Case{"7", "7"}, Case{"0", "0"}, Case{nullptr, ""}}) {
        box.set_text("3");
        texts.clear();
        headless_.clear_message_boxes();
        ConfigRecord record = full_record();
        record.skill = {};
        if (c.stored) record.skill.store(c.stored);
        write_config(record);
        load();
        ASSERT_FALSE(texts.empty()) << c.text;
        EXPECT_EQ(texts[0], c.text);
        EXPECT_EQ(selected_skill(), std::vector<std::string>{"optSkill_2"}) << c.text;
        ASSERT_FALSE(headless_.message_boxes().empty()) << c.text;
        EXPECT_EQ(headless_.message_boxes()[0].text, "1 - 5, Please.");
    }
}

// Each switch of the record, stored as 1 rather than -1, still reads as on,
// and lands in its own pair of controls.
TEST_F(LoaderTest, SwitchesStoredAsOneReadAsOn) {
    struct Case {
        std::size_t offset;
        const char* launcher_box;
        const char* config_box;
        bool config_reversed;
    };
    const Case cases[] = {
        {offsets::kMusic, "chkMusic", "chkNoMusic", true},
        {offsets::kSoundEffects, "chkEffects", "chkNoEffects", true},
        {offsets::kNoMonsters, "chkNoMonsters", "chkNoMonsters", false},
        {offsets::kRespawn, "chkRespawn", "chkRespawn", false},
        {offsets::kAutoWarp, "chkAutoWarp", "chkAutoWarp", false},
    };
    ConfigRecord all_off = full_record();
    all_off.music = all_off.sound_effects = all_off.no_monsters = all_off.respawn =
        all_off.auto_warp = false;
    for (const Case& c : cases) {
        for (const char* value : {"\x01\x00", "\x00\x80", "\xff\xff"}) {
            std::string file = as_file(all_off);
            file.replace(c.offset, 2, std::string(value, 2));
            write_config(file);
            load();
            EXPECT_TRUE(checked(launcher(), c.launcher_box)) << c.launcher_box;
            EXPECT_EQ(checked(config(), c.config_box), !c.config_reversed) << c.config_box;
        }
        write_config(all_off);
        load();
        EXPECT_FALSE(checked(launcher(), c.launcher_box)) << c.launcher_box;
        EXPECT_EQ(checked(config(), c.config_box), c.config_reversed) << c.config_box;
    }
    // Music stored as 1 keeps the launch flag in step, too.
    std::string file = as_file(all_off);
    file.replace(offsets::kMusic, 2, std::string("\x01\x00", 2));
    write_config(file);
    load();
    EXPECT_FALSE(program_.flags.NoMusic);
    EXPECT_TRUE(program_.flags.NoSfx);
}

TEST_F(LoaderTest, GameVersionOtherThanTwoReadsAsDoom) {
    struct Case {
        std::int16_t stored;
        std::int16_t version;
        const char* option;
        bool super_shotgun;
    };
    for (const Case c :
         {Case{2, 2, "optDoomVersion2", true}, Case{1, 1, "optDoomVersion1", false},
          Case{2, 2, "optDoomVersion2", true}, Case{0, 1, "optDoomVersion1", false},
          Case{3, 1, "optDoomVersion1", false}, Case{-1, 1, "optDoomVersion1", false}}) {
        ConfigRecord record = full_record();
        record.game_version = c.stored;
        write_config(record);
        load();
        EXPECT_EQ(program_.values.DoomVersion, c.version) << c.stored;
        EXPECT_EQ(selected_version(), std::vector<std::string>{c.option}) << c.stored;
        EXPECT_EQ(form("Editgame").check_box("chkSuperShotgun").enabled(), c.super_shotgun)
            << c.stored;
    }
}

TEST_F(LoaderTest, ScreenLinesOtherThanTheThreeSelectNoOptionButAreKept) {
    config().option_button("optscr50").set_value(1);
    ConfigRecord record = full_record();
    record.screen_lines.store("99");
    write_config(record);
    load();
    EXPECT_EQ(program_.values.ScreenLines, "99");
    EXPECT_EQ(selected_lines(), std::vector<std::string>{"optscr50"});
}

// A blank viewer leaves the viewer box as it was; a blank map editor clears
// its box.
TEST_F(LoaderTest, BlankViewerKeepsItsBoxWhileBlankMapEditorClearsIt) {
    config().text_box("txtViewer").set_text("VIEW.EXE");
    config().text_box("txtMapEditor").set_text("EDIT.EXE");
    ConfigRecord record = full_record();
    record.viewer.store("");
    record.map_editor.store("");
    write_config(record);
    load();
    EXPECT_EQ(program_.values.Viewer, "");
    EXPECT_EQ(config().text_box("txtViewer").text(), "VIEW.EXE");
    EXPECT_EQ(program_.values.MapEditor, "");
    EXPECT_EQ(config().text_box("txtMapEditor").text(), "");
}

// ------------------------------------------------------------ the defaults

// The Defaults button after the file has gone: the defaults apply, and what
// the routine does not own keeps what the file gave.
TEST_F(LoaderTest, MissingFileAppliesTheDefaultsAndLeavesTheRestAlone) {
    const ConfigRecord record = full_record();
    write_config(record);
    load();
    fs::remove(host("DOOM/zorpel3.cfg"));
    ASSERT_TRUE(dos_.change_directory("C:\\WADS").ok());
    // The player's changes since.
    launcher().check_box("chkEffects").set_value(0);
    config().check_box("chkNoEffects").set_value(1);
    config().option_button("optscr50").set_value(1);
    config().hide();

    const LoaderReport report = load();
    EXPECT_TRUE(report.file_missing());
    EXPECT_TRUE(report.defaults_applied());
    EXPECT_TRUE(headless_.message_boxes().empty());

    const auto& v = program_.values;
    EXPECT_EQ(v.DoomPath, "C:\\WADS");
    EXPECT_EQ(v.WadPath, "C:\\WADS");
    EXPECT_EQ(config().text_box("txtDoomPath").text(), "C:\\WADS");
    EXPECT_EQ(config().text_box("txtWadPath").text(), "C:\\WADS");
    EXPECT_EQ(selected_skill(), std::vector<std::string>{"optSkill_3"});
    EXPECT_EQ(launcher().combo_box("cmboSkillLevel").text(), "3");
    EXPECT_TRUE(checked(launcher(), "chkMusic"));
    EXPECT_FALSE(checked(config(), "chkNoMusic"));
    EXPECT_TRUE(checked(launcher(), "chkEffects"));
    EXPECT_FALSE(checked(config(), "chkNoEffects"));
    EXPECT_FALSE(program_.flags.NoMusic);
    EXPECT_FALSE(program_.flags.NoSfx);
    for (forms::Form* f : {&launcher(), &config()}) {
        EXPECT_FALSE(checked(*f, "chkNoMonsters")) << f->name();
        EXPECT_FALSE(checked(*f, "chkRespawn")) << f->name();
    }
    EXPECT_FALSE(v.AutoWarp);
    EXPECT_EQ(selected_lines(), std::vector<std::string>{"optscr25"});
    EXPECT_EQ(v.ScreenLines, "25");
    EXPECT_TRUE(config().visible());

    // Not the routine's: as the file left them.
    EXPECT_EQ(program_.record, record);
    EXPECT_EQ(v.DoomVersion, 2);
    EXPECT_EQ(v.Viewer, "LIST.COM");
    EXPECT_EQ(v.MapEditor, "DEU.EXE -w");
    EXPECT_TRUE(checked(launcher(), "chkAutoWarp"));
    EXPECT_TRUE(checked(config(), "chkAutoWarp"));
    EXPECT_EQ(programs().text_box("txtExternalMenu", 0).text(), "Deutex");
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Deutex(0)"}));
    EXPECT_TRUE(form("Editgame").check_box("chkSuperShotgun").enabled());
}

// ------------------------------------------------------------ odd files

TEST_F(LoaderTest, ShortFileIsAppliedAsFarAsItGoesAndLeftOnDisk) {
    const std::string file = as_file(full_record()).substr(0, 200);  // ends inside command row 0
    write_config(file);

    const LoaderReport report = load();
    EXPECT_EQ(report.status, LoadStatus::Short);
    EXPECT_FALSE(report.file_missing());
    EXPECT_FALSE(report.defaults_applied());
    EXPECT_EQ(program_.values.DoomPath, "C:\\GAMES\\DOOM2");
    EXPECT_EQ(program_.values.ScreenLines, "43");
    EXPECT_EQ(programs().text_box("txtExternalCmdLine", 0).text(), "C:\\TOOLS\\DEUTEX.EXE");
    // The game version lies beyond the end: none stored reads as DOOM.
    EXPECT_EQ(program_.values.DoomVersion, 1);
    EXPECT_EQ(selected_version(), std::vector<std::string>{"optDoomVersion1"});

    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    const std::string& text = headless_.message_boxes()[0].text;
    EXPECT_NE(text.find("zorpel3.cfg is incomplete (200 of 431 bytes)"), std::string::npos) << text;
    EXPECT_NE(text.find("zorpel3.bak"), std::string::npos) << text;
    EXPECT_EQ(read_file("DOOM/zorpel3.cfg"), file);
}

TEST_F(LoaderTest, LongerFileCountsWithItsFirstRecordAndIsLeftOnDisk) {
    const ConfigRecord record = full_record();
    const std::string file = as_file(record) + "a second record";
    write_config(file);

    EXPECT_EQ(load().status, LoadStatus::Loaded);
    EXPECT_EQ(program_.record, record);
    EXPECT_EQ(program_.values.DoomPath, "C:\\GAMES\\DOOM2");
    EXPECT_TRUE(headless_.message_boxes().empty());
    EXPECT_EQ(read_file("DOOM/zorpel3.cfg"), file);
}

// An empty file holds no settings: the defaults apply, the player is told,
// and the record in memory keeps what was read before.
TEST_F(LoaderTest, EmptyFileGivesTheDefaultsWithAMessage) {
    const ConfigRecord record = full_record();
    write_config(record);
    load();
    write_config(std::string());

    const LoaderReport report = load();
    EXPECT_EQ(report.status, LoadStatus::Empty);
    EXPECT_FALSE(report.file_missing());
    EXPECT_TRUE(report.defaults_applied());
    EXPECT_EQ(program_.values.DoomPath, "C:\\DOOM");
    EXPECT_EQ(selected_skill(), std::vector<std::string>{"optSkill_3"});
    EXPECT_EQ(program_.record, record);
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_NE(headless_.message_boxes()[0].text.find("zorpel3.cfg is empty"), std::string::npos);
    EXPECT_TRUE(fs::exists(host("DOOM/zorpel3.cfg")));
}

TEST_F(LoaderTest, UnreadableFileGivesTheDefaultsWithAMessageAndStays) {
    fs::create_directories(host("DOOM/ZORPEL3.CFG"));
    fs::create_directories(host("DOOM/ZORPEL3.CFG/inside"));

    const LoaderReport report = load();
    EXPECT_EQ(report.status, LoadStatus::Unreadable);
    EXPECT_FALSE(report.file_missing());
    EXPECT_TRUE(report.defaults_applied());
    EXPECT_EQ(program_.values.DoomPath, "C:\\DOOM");
    EXPECT_TRUE(config().visible());
    EXPECT_EQ(program_.record, ConfigRecord{});
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    const std::string& text = headless_.message_boxes()[0].text;
    EXPECT_NE(text.find("ZORPEL3.CFG cannot be read (it is a directory)"), std::string::npos)
        << text;
    EXPECT_TRUE(fs::exists(host("DOOM/ZORPEL3.CFG/inside")));
}

// ------------------------------------------------------------ load order

// Each form loads when first touched, and its Load handler runs then (the
// Edit Game dialog lists the saved games of the current directory): the
// loader touches the forms in the order of its steps.
class LoaderOrderTest : public ::testing::Test {
  protected:
    LoaderOrderTest() : dos_(drives()), program_(headless_.app, dos_) {
        fs::create_directories(root_ / "DOOM");
        EXPECT_TRUE(dos_.change_directory("C:\\DOOM").ok());
        for (const forms::Layout* layout : app::all_layouts()) {
            headless_.app.register_form(*layout, [this](forms::Form& f) {
                f.on_load = [this, &f] { loaded_.push_back(f.name()); };
            });
        }
        headless_.app.form("Dm_mdi").show();
        loaded_.clear();
    }
    dos::DriveTable drives() {
        dos::DriveTable table;
        table.mount('C', root_.path());
        return table;
    }

    testing::TempDir root_;
    forms::Headless headless_;
    dos::DosState dos_;
    ui::Program program_;
    std::vector<std::string> loaded_;
};

TEST_F(LoaderOrderTest, WithAFileConfigureLauncherProgramsThenEditGame) {
    ConfigRecord record = full_record();
    testing::write_bytes(root_ / "DOOM" / "zorpel3.cfg", as_file(record));
    (void)load_configuration(program_);
    EXPECT_EQ(loaded_, (std::vector<std::string>{"Config", "Zipcont", "ExternalPgms", "Editgame"}));
}

TEST_F(LoaderOrderTest, WithoutAFileConfigureThenLauncher) {
    EXPECT_TRUE(load_configuration(program_).file_missing());
    EXPECT_EQ(loaded_, (std::vector<std::string>{"Config", "Zipcont"}));
    EXPECT_TRUE(headless_.app.form("Config").visible());
}

}  // namespace
}  // namespace zorpel::config
