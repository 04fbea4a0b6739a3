// The Configure dialog as a player meets it: opened from the main window's
// Utilities, Configure, the checks made when a path box is left, OK, Save
// and Cancel, and what they put into the record, the program-wide values,
// the launcher, the Edit Game dialog and zorpel3.cfg.

#include "config/config_form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rules/config_record.h"
#include "support/config_records.h"
#include "ui/program_fixture.h"
#include "zorpel/dos/files.h"
#include "zorpel/forms/application.h"

namespace zorpel::config {
namespace {

namespace fs = std::filesystem;
using forms::msgbox::kNo;
using terminal::Key;
using testing::blank_other_texts;
using testing::player_configuration;
using testing::ProgramFixture;

const std::string NL = "\n\r";

// A configuration as a player would have saved it: DOOM, skill 3, music and
// effects on, 50 lines.
ConfigRecord saved_record() {
    ConfigRecord r = player_configuration();
    blank_other_texts(r);
    return r;
}

std::string as_file(const ConfigRecord& record) {
    const RecordBytes bytes = encode_record(record);
    return {bytes.begin(), bytes.end()};
}

ConfigRecord decoded(const std::string& file) {
    return decode_record(
        std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
}

// The program started in C:\DOOM with a saved configuration, the launcher open.
class ConfigureTest : public ProgramFixture {
  protected:
    ConfigureTest() {
        write_file("DOOM/zorpel3.cfg", as_file(saved_record()));
        form("Dm_mdi").show();
        headless_.run_until_idle();
        headless_.clear_message_boxes();
    }

    forms::Form& config() { return form("Config"); }
    forms::Form& launcher() { return form("Zipcont"); }
    forms::TextBox& doom_box() { return config().text_box("txtDoomPath"); }
    forms::TextBox& wad_box() { return config().text_box("txtWadPath"); }
    std::string focused() {
        const forms::Control* c = config().focused();
        return c ? c->name() : "";
    }

    // Opens the dialog as a player does, Alt+U then C on the main window, and
    // runs `steps` one after the other while it is open, each once the keys
    // the one before queued have been handled. The last step closes it.
    void in_dialog(std::vector<std::function<void()>> steps) {
        headless_.alt('u');
        for (auto& step : steps) headless_.on_idle(std::move(step));
        headless_.ch('c');
        EXPECT_FALSE(config().visible());
    }
    // Replaces the text of the focused box as a player does: End, Backspace
    // over every character, then the new text.
    void retype(forms::TextBox& box, const std::string& text) {
        headless_.key(Key::End);
        for (std::size_t i = 0; i < box.text().size(); ++i) headless_.key(Key::Backspace);
        headless_.type(text);
    }
    // Messages of the boxes shown, in order.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& box : headless_.message_boxes()) texts.push_back(box.text);
        return texts;
    }
};

// --- the path box check

TEST_F(ConfigureTest, TypedPathIsUpperCasedCheckedAndTheCurrentDirectoryStays) {
    fs::create_directories(host("GAMES/DOOM"));
    in_dialog({
        [&] {
            EXPECT_TRUE(config().modal());
            EXPECT_EQ(focused(), "txtDoomPath");
            retype(doom_box(), "c:\\games\\doom");
            headless_.tab();
        },
        [&] {
            EXPECT_EQ(doom_box().text(), "C:\\GAMES\\DOOM");
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(focused(), "txtWadPath");
            EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
            headless_.esc();
        },
    });
    // Only OK or Save take the text anywhere.
    EXPECT_EQ(program_.values.DoomPath, "C:\\DOOM");
}

TEST_F(ConfigureTest, PathCheckOnAnotherDriveLeavesEveryDriveAsItWas) {
    fs::create_directories(host("D/GAMES"));
    dos_.drives().mount('D', host("D"));
    ASSERT_TRUE(dos_.change_directory("D:\\GAMES").ok());
    fs::create_directories(host("D/OTHER"));
    EXPECT_TRUE(path_check(program_, "D:\\OTHER"));
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
    EXPECT_EQ(dos_.current_directory('D').value(), "D:\\GAMES");
}

// Paths that fail the check: the message shown, and the focus stays in the
// box with the current directory as it was.
TEST_F(ConfigureTest, FailingPathsAreReportedAndKeepTheFocusInTheBox) {
    write_file("DOOM/NOTES.TXT", "x");
    struct Case {
        std::string typed;
        int answer;  // for the box shown, when it asks
        std::string title;
        std::string text;
        int style;
    };
    const std::vector<Case> cases = {
        {"q:\\games", 0, "ERROR", "Drive Q does not exist!" + NL + "        Please Re-Enter",
         forms::msgbox::kOkCancel},
        {"c:\\nothere", kNo, "ERROR",
         "Directory does not exist!" + NL + NL + "Do you wish to create it?",
         forms::msgbox::kYesNo},
        {"", 0, "Configuration Error", "Missing Doom Path." + NL + NL + "Please Re-Enter",
         forms::msgbox::kOkOnly},
        {"c:\\doom\\notes.txt", 0, "ERROR",
         "C:\\DOOM\\NOTES.TXT cannot be used as a directory:" + NL + NL + "Not a directory." + NL +
             NL + "Please Re-Enter",
         forms::msgbox::kOkOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        headless_.clear_message_boxes();
        in_dialog({
            [&] {
                if (c.answer) headless_.answer(c.answer);
                headless_.click(doom_box());  // the focus stays where the last case left it
                retype(doom_box(), c.typed);
                headless_.tab();
            },
            [&] {
                ASSERT_EQ(headless_.message_boxes().size(), 1u);
                const auto& box = headless_.message_boxes()[0];
                EXPECT_EQ(box.title, c.title);
                EXPECT_EQ(box.text, c.text);
                EXPECT_EQ(box.style, c.style);
                EXPECT_EQ(focused(), "txtDoomPath");
                EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
                EXPECT_EQ(dos_.current_drive(), 'C');
                // A good path back, and OK: Cancel would end the checks for the run.
                retype(doom_box(), "C:\\DOOM");
                headless_.alt('o');
            },
        });
        EXPECT_FALSE(fs::exists(host("NOTHERE")));
    }
}

TEST_F(ConfigureTest, EmptyWadPathHasItsOwnMessage) {
    in_dialog({
        [&] {
            headless_.tab();
            retype(wad_box(), "");
            headless_.tab();
        },
        [&] {
            EXPECT_EQ(messages(),
                      std::vector<std::string>{"Missing Wad Path." + NL + NL + "Please Re-Enter"});
            EXPECT_EQ(focused(), "txtWadPath");
            headless_.esc();
        },
    });
}

TEST_F(ConfigureTest, YesCreatesTheMissingDirectoryWithItsParentsAndLetsTheFocusMoveOn) {
    in_dialog({
        [&] {
            retype(doom_box(), "c:\\games\\new\\doom");
            headless_.tab();  // the offer is answered Yes
        },
        [&] {
            ASSERT_EQ(headless_.message_boxes().size(), 2u);
            const auto& created = headless_.message_boxes()[1];
            EXPECT_EQ(created.text, "C:\\GAMES\\NEW\\DOOM Created.");
            EXPECT_EQ(created.title, "");
            EXPECT_EQ(created.style, forms::msgbox::kOkOnly);
            EXPECT_TRUE(dos::directory_exists(dos_, "C:\\GAMES\\NEW\\DOOM"));
            EXPECT_EQ(focused(), "txtWadPath");
            EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
            headless_.esc();
        },
    });
}

TEST_F(ConfigureTest, DirectoryThatCannotBeCreatedIsReportedAndNothingIsLeftBehind) {
    // A drive whose host directory refuses new entries whoever asks.
    dos_.drives().mount('P', "/proc/self");
    in_dialog({
        [&] {
            retype(doom_box(), "p:\\zorpel\\doom");
            headless_.tab();
        },
        [&] {
            ASSERT_EQ(headless_.message_boxes().size(), 2u);
            const auto& failed = headless_.message_boxes()[1];
            EXPECT_EQ(failed.title, "ERROR");
            EXPECT_EQ(
                failed.text.rfind("Directory P:\\ZORPEL\\DOOM could not be created:" + NL + NL, 0),
                0u)
                << failed.text;
            EXPECT_EQ(focused(), "txtDoomPath");
            EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
            retype(doom_box(), "C:\\DOOM");
            headless_.esc();
        },
    });
    EXPECT_FALSE(fs::exists("/proc/self/zorpel"));
    EXPECT_FALSE(program_.app.quitting());
}

TEST_F(ConfigureTest, AfterCancelAnEmptyPathCanBeLeftAndOkStoresIt) {
    in_dialog({[&] { headless_.esc(); }});
    in_dialog({
        [&] {
            retype(doom_box(), "");
            headless_.tab();
        },
        [&] {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(focused(), "txtWadPath");
            headless_.alt('o');
        },
    });
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(program_.record.doom_path.value(), "");
    EXPECT_FALSE(program_.record.doom_path.never_stored());
    // DoomPath keeps what the loader set.
    EXPECT_EQ(program_.values.DoomPath, "C:\\DOOM");
}

// --- OK, Save, Cancel

TEST_F(ConfigureTest, OkAppliesTheDialogToTheRecordValuesAndLauncherWithoutWriting) {
    launcher().label("lblWadBox").set_caption("HELL.WAD");
    const std::string file_before = read_file("DOOM/zorpel3.cfg");
    const std::string editor = "C:\\TOOLS\\DEU\\DEU.EXE -w -s 2";  // longer than the field
    in_dialog({
        [&] {
            headless_.click(config().control("optDoomVersion2"));
            headless_.click(config().control("optSkill_5"));
            headless_.click(config().control("chkNoMusic"));
            headless_.click(config().control("chkNoMonsters"));
            headless_.click(config().control("chkAutoWarp"));
            headless_.click(config().control("optscr43"));
            headless_.click(config().control("txtMapEditor"));
            headless_.type(editor);
            headless_.click(config().control("cmdOKConfig"));
        },
    });
    const auto& v = program_.values;
    EXPECT_EQ(launcher().label("lblWadBox").caption(), "HELL.WAD") << "the chosen WAD stays";
    EXPECT_TRUE(form("Editgame").check_box("chkSuperShotgun").enabled());
    EXPECT_EQ(v.DoomVersion, 2);
    EXPECT_EQ(launcher().combo_box("cmboSkillLevel").text(), "5");
    // The launcher's handlers ran: its flags follow its boxes.
    EXPECT_EQ(launcher().check_box("chkMusic").value(), 0);
    EXPECT_TRUE(program_.flags.NoMusic);
    EXPECT_EQ(launcher().check_box("chkEffects").value(), 1);
    EXPECT_EQ(launcher().check_box("chkNoMonsters").value(), 1);
    EXPECT_TRUE(program_.flags.NoMonsters);
    EXPECT_EQ(launcher().check_box("chkAutoWarp").value(), 1);
    EXPECT_TRUE(v.AutoWarp);
    EXPECT_EQ(v.ScreenLines, "43");
    EXPECT_EQ(v.MapEditor, editor);

    const ConfigRecord& r = program_.record;
    EXPECT_EQ(r.game_version, 2);
    EXPECT_EQ(r.skill.value(), "5");
    EXPECT_FALSE(r.music);
    EXPECT_TRUE(r.sound_effects);
    EXPECT_TRUE(r.no_monsters);
    EXPECT_FALSE(r.respawn);
    EXPECT_TRUE(r.auto_warp);
    EXPECT_EQ(r.screen_lines.value(), "43");
    EXPECT_EQ(r.map_editor.bytes(), editor.substr(0, 24));
    EXPECT_EQ(r.doom_path.value(), "C:\\DOOM");

    EXPECT_EQ(read_file("DOOM/zorpel3.cfg"), file_before);
}

// The chosen WAD stays; the label of the plain game names the game chosen.
TEST_F(ConfigureTest, OkWithDoomKeepsTheWadAndDisablesTheSuperShotgun) {
    launcher().label("lblWadBox").set_caption("HELL.WAD");
    form("Editgame").check_box("chkSuperShotgun").set_enabled(true);
    in_dialog({[&] { headless_.click(config().control("cmdOKConfig")); }});
    EXPECT_EQ(launcher().label("lblWadBox").caption(), "HELL.WAD");
    EXPECT_FALSE(form("Editgame").check_box("chkSuperShotgun").enabled());
    EXPECT_EQ(program_.values.DoomVersion, 1);

    launcher().label("lblWadBox").set_caption("Just DOOM II");
    in_dialog({[&] { headless_.click(config().control("cmdOKConfig")); }});
    EXPECT_EQ(launcher().label("lblWadBox").caption(), "Just DOOM");
}

// Save keeps the dialog open; the player's Esc, typed while the notice is
// up, is handled once the second has passed, and closes it.
TEST_F(ConfigureTest, SaveWritesTheRecordShowsTheNoticeForASecondAndStaysOpen) {
    fs::create_directories(host("GAMES/DOOM2"));
    std::chrono::steady_clock::time_point saved_at;
    bool notice_seen = false;
    struct AtCancel {
        bool called = false;
        std::chrono::nanoseconds since_save{};
        bool notice_visible = true;
        bool dialog_visible = false;
    } at_cancel;
    forms::Button& cancel = config().button("cmdCancel");
    cancel.on_click = [&, cancel_click = cancel.on_click] {
        at_cancel = {true, headless_.clock.now() - saved_at,
                     config().control("frmConfigSaved").visible(), config().visible()};
        cancel_click();
    };
    in_dialog({
        [&] {
            retype(doom_box(), "c:\\games\\doom2");
            headless_.click(config().control("chkRespawn"));
            headless_.click(config().control("optDoomVersion2"));
            saved_at = headless_.clock.now();
            headless_.alt('s');
        },
        // Runs while the dialog waits with the notice up.
        [&] {
            notice_seen = config().control("frmConfigSaved").visible() &&
                          headless_.screen_contains("Configuration Saved.");
            headless_.esc();
        },
    });
    EXPECT_TRUE(notice_seen);
    ASSERT_TRUE(at_cancel.called);
    EXPECT_GE(at_cancel.since_save, std::chrono::seconds(1));
    EXPECT_LT(at_cancel.since_save, std::chrono::seconds(2));
    EXPECT_FALSE(at_cancel.notice_visible);
    EXPECT_TRUE(at_cancel.dialog_visible);
    EXPECT_TRUE(messages().empty());

    const std::string file = read_file("DOOM/zorpel3.cfg");
    EXPECT_EQ(file.size(), kRecordSize);
    const ConfigRecord written = decoded(file);
    EXPECT_EQ(written, program_.record);
    EXPECT_EQ(written.doom_path.value(), "C:\\GAMES\\DOOM2");
    EXPECT_EQ(written.game_version, 2);
    EXPECT_TRUE(written.respawn);
    EXPECT_EQ(written.screen_lines.value(), "50");
    EXPECT_EQ(written.skill.value(), "3");
}

TEST_F(ConfigureTest, SaveWritesIntoTheDirectoryZipFilesMadeCurrent) {
    headless_.alt('u').ch('z');
    ASSERT_EQ(dos_.current_directory(), "C:\\WADS");
    form("Zipit").hide();
    const std::string doom_file = read_file("DOOM/zorpel3.cfg");
    in_dialog({
        [&] { headless_.alt('s'); },
        [&] { headless_.esc(); },
    });
    EXPECT_EQ(decoded(read_file("WADS/zorpel3.cfg")), program_.record);
    EXPECT_EQ(read_file("DOOM/zorpel3.cfg"), doom_file);
}

TEST_F(ConfigureTest, ConfigurationThatCannotBeWrittenIsReportedAndTheOldFileStays) {
    // Something that is not a file stands where zorpel3.cfg goes.
    fs::remove(host("DOOM/zorpel3.cfg"));
    fs::create_directories(host("DOOM/zorpel3.cfg"));
    in_dialog({
        [&] { headless_.alt('s'); },
        [&] {
            ASSERT_EQ(headless_.message_boxes().size(), 1u);
            const auto& box = headless_.message_boxes()[0];
            EXPECT_EQ(box.title, "ERROR");
            EXPECT_EQ(box.text.rfind("The configuration was not saved", 0), 0u) << box.text;
            EXPECT_FALSE(config().control("frmConfigSaved").visible());
            EXPECT_TRUE(config().visible());
            headless_.esc();
        },
    });
    EXPECT_TRUE(fs::is_directory(host("DOOM/zorpel3.cfg")));
    EXPECT_FALSE(program_.app.quitting());
}

TEST_F(ConfigureTest, CancelAppliesNothingAndKeepsWhatWasTyped) {
    in_dialog({
        [&] {
            headless_.click(config().control("optDoomVersion2"));
            headless_.click(config().control("cmdCancel"));
        },
    });
    EXPECT_EQ(program_.values.DoomVersion, 1);
    EXPECT_EQ(launcher().label("lblWadBox").caption(), "Just DOOM");
    // The next OK applies it.
    in_dialog({[&] { headless_.alt('o'); }});
    EXPECT_EQ(program_.values.DoomVersion, 2);
}

TEST_F(ConfigureTest, MenuButtonShowsTheExternalProgramsDialogModal) {
    bool modal = false;
    in_dialog({
        [&] { headless_.alt('m'); },
        [&] {
            modal = form("ExternalPgms").visible() && form("ExternalPgms").modal();
            form("ExternalPgms").hide();
        },
        [&] {
            EXPECT_TRUE(config().visible());
            headless_.esc();
        },
    });
    EXPECT_TRUE(modal);
}

// In a terminal smaller than the screen every control Tab reaches in the
// dialog shows whole where it fits the window (the OK button at the bottom
// right beside both scroll bars at 60 x 20 too).
TEST_F(ConfigureTest, EveryTabStopShowsWholeInSmallTerminals) {
    for (const terminal::Size size : {terminal::Size{24, 80}, {20, 60}, {12, 40}}) {
        SCOPED_TRACE(::testing::Message() << size.cols << " x " << size.rows);
        headless_.driver.resize(size);
        headless_.run_until_idle();
        std::vector<std::function<void()>> steps;
        std::vector<std::string> seen;
        for (int step = 0; step < 40; ++step) {
            steps.push_back([this, &seen] {
                headless_.tab();
                const forms::Control& c = *config().focused();
                seen.push_back(c.name());
                const auto& view = headless_.app.viewport();
                if (c.width() > view.cols() || c.height() > view.rows()) return;
                for (const auto& [dy, dx] : {std::pair{0, 0},
                                             {0, c.width() - 1},
                                             {c.height() - 1, 0},
                                             {c.height() - 1, c.width() - 1}}) {
                    const auto [row, col] = headless_.cell_of(c, dy, dx);
                    EXPECT_TRUE(view.to_terminal(row, col))
                        << c.name() << " cell " << dy << "," << dx << " is out of sight";
                }
            });
        }
        steps.push_back([this] { headless_.esc(); });
        in_dialog(std::move(steps));
        EXPECT_NE(std::find(seen.begin(), seen.end(), "cmdOKConfig"), seen.end());
    }
}

// --- the default engine

std::vector<std::string> messages_of(const forms::Headless& headless) {
    std::vector<std::string> texts;
    for (const auto& box : headless.message_boxes()) texts.push_back(box.text);
    return texts;
}

constexpr const char* kEngines =
    "; the set-up's list\r\n"
    "default=chocolate-doom\r\n"
    "engine=chocolate-doom /usr/games/chocolate-doom\r\n"
    "engine=dsda-doom /usr/games/dsda-doom\r\n"
    "engine=woof /opt/woof/bin/woof\r\n";

// The program started in C:\DOOM with a saved configuration and, unless a
// test says otherwise, the set-up's engine list beside it.
class DefaultEngineTest : public ProgramFixture {
  protected:
    void start(bool with_list = true) {
        write_file("DOOM/zorpel3.cfg", as_file(saved_record()));
        if (with_list) write_file("DOOM/zengines.txt", kEngines);
        form("Dm_mdi").show();
        headless_.run_until_idle();
        ASSERT_TRUE(headless_.message_boxes().empty()) << headless_.message_boxes()[0].text;
    }
    forms::Form& config() { return form("Config"); }
    forms::ComboBox& engine_box() { return config().combo_box("cmboEngine"); }
    // Utilities, Configure; `steps` run one after the other while the dialog
    // waits, each once the keys of the one before are handled; the last
    // closes it.
    void in_dialog(std::vector<std::function<void()>> steps) {
        headless_.alt('u');
        for (auto& step : steps) headless_.on_idle(std::move(step));
        headless_.ch('c');
        EXPECT_FALSE(config().visible());
    }
    // The player opens the engine box, goes `downs` entries down and takes it.
    void choose_down(int downs) {
        headless_.click(engine_box());
        for (int i = 0; i < downs; ++i) headless_.down();
        headless_.enter();
    }
};

TEST_F(DefaultEngineTest, OkWritesTheChosenDefaultIntoTheListAndNothingIntoTheRecord) {
    start();
    const std::string record = read_file("DOOM/zorpel3.cfg");
    EXPECT_TRUE(config().control("lblEngine").visible());
    EXPECT_EQ(engine_box().items(),
              (std::vector<std::string>{"chocolate-doom", "dsda-doom", "woof"}));
    EXPECT_EQ(engine_box().text(), "chocolate-doom");

    // Cancel keeps the list as it is, and the box shows it so again.
    in_dialog({[&] {
                   EXPECT_TRUE(headless_.screen_contains("Default Engine: chocolate-doom"))
                       << headless_.screen_text(12, 6);
                   choose_down(1);
               },
               [&] {
                   EXPECT_EQ(engine_box().text(), "dsda-doom");
                   headless_.esc();
               }});
    EXPECT_EQ(read_file("DOOM/zengines.txt"), kEngines);
    EXPECT_EQ(engine_box().text(), "chocolate-doom");

    in_dialog({[&] { choose_down(2); },
               [&] {
                   EXPECT_EQ(engine_box().text(), "woof");
                   headless_.alt('s');
               },
               [&] { headless_.alt('o'); }});
    EXPECT_EQ(read_file("DOOM/zengines.txt"),
              "; ZORPEL's engines: engine=NAME PATH, default=NAME\r\n"
              "default=woof\r\n"
              "engine=chocolate-doom /usr/games/chocolate-doom\r\n"
              "engine=dsda-doom /usr/games/dsda-doom\r\n"
              "engine=woof /opt/woof/bin/woof\r\n");
    EXPECT_EQ(read_file("DOOM/zorpel3.cfg"), record) << "Save wrote the record as it was";
    EXPECT_EQ(program_.engine_list.default_entry()->name, "woof");
}

TEST_F(DefaultEngineTest, AListChangedSinceTheStartIsNotOverwritten) {
    start();
    write_file("DOOM/zengines.txt", "engine=chocolate-doom /usr/games/chocolate-doom\r\n");
    in_dialog({[&] { choose_down(2); }, [&] { headless_.alt('o'); }});
    ASSERT_EQ(messages_of(headless_).size(), 1u);
    EXPECT_EQ(
        messages_of(headless_)[0].rfind("The Default Engine Can't Be Kept In zengines.txt: ", 0),
        0u)
        << messages_of(headless_)[0];
    EXPECT_EQ(read_file("DOOM/zengines.txt"),
              "engine=chocolate-doom /usr/games/chocolate-doom\r\n");
}

TEST_F(DefaultEngineTest, WithoutAListThereIsNothingToChooseAndNothingIsWritten) {
    start(false);
    EXPECT_FALSE(config().control("lblEngine").visible());
    EXPECT_FALSE(engine_box().visible());
    in_dialog({[&] { headless_.alt('o'); }});
    EXPECT_FALSE(fs::exists(host("DOOM/zengines.txt")));
}

}  // namespace
}  // namespace zorpel::config
