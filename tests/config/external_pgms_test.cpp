// The External Programs dialog in the whole program: the display settings
// it sets, Done with its checks and refusals, what it stores in the record
// in memory, and the Utilities entries afterwards, run through the menu.

#include "config/external_pgms.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "rules/config_record.h"
#include "support/config_records.h"
#include "ui/config_loader.h"
#include "ui/program_fixture.h"
#include "zorpel/forms/application.h"

namespace zorpel::config {
namespace {

using testing::player_configuration;
using testing::ProgramFixture;
namespace display = forms::display;
namespace msgbox = forms::msgbox;

struct Row {
    std::string label;
    std::string command;
};

// A saved configuration whose user-program fields are as given; rows left
// out were never stored (NUL bytes), as in a file saved before the dialog
// was ever confirmed.
ConfigRecord record_with(const std::vector<Row>& rows) {
    ConfigRecord r = player_configuration();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.program_labels[i].store(rows[i].label);
        r.program_commands[i].store(rows[i].command);
    }
    return r;
}

std::string as_file(const ConfigRecord& record) {
    const RecordBytes bytes = encode_record(record);
    return {bytes.begin(), bytes.end()};
}

class ExternalPgmsTest : public ProgramFixture {
  protected:
    // Starts the program on a configuration in C:\DOOM.
    void start(const std::vector<Row>& rows = {}) {
        saved_ = as_file(record_with(rows));
        write_file("DOOM/zorpel3.cfg", saved_);
        form("Dm_mdi").show();
        headless_.run_until_idle();
        headless_.clear_message_boxes();
    }
    // Opens the dialog as the Configure dialog does: modal; `script` queues
    // the player's keys once the dialog waits for them. Returns whether the
    // dialog was closed when the opener went on.
    bool open_modal(std::function<void()> script) {
        headless_.on_idle(std::move(script));
        programs().show(forms::ShowMode::Modal);
        return !programs().visible();
    }
    // Opens it modeless, so that a test can look at it while it stays open.
    void open() {
        programs().show(forms::ShowMode::Modeless);
        headless_.run_until_idle();
    }
    void set_row(int row, const std::string& label, const std::string& command) {
        box_label(row).set_text(label);
        box_command(row).set_text(command);
    }

    forms::Form& programs() { return form("ExternalPgms"); }
    forms::TextBox& box_label(int row) { return programs().text_box("txtExternalMenu", row); }
    forms::TextBox& box_command(int row) { return programs().text_box("txtExternalCmdLine", row); }
    forms::MenuItem& menu(std::string_view name, int index = forms::kNotArray) {
        return form("Dm_mdi").menu(name, index);
    }
    int setting(int index) { return headless_.app.display_setting(index); }

    // The visible Utilities entries from PgmSep on, as "PgmSep" and
    // "caption(index)".
    std::vector<std::string> program_entries() {
        std::vector<std::string> entries;
        bool from_separator = false;
        for (forms::MenuItem* item : menu("mnuUtil").items()) {
            from_separator = from_separator || item->name() == "PgmSep";
            if (!from_separator || !item->visible()) continue;
            entries.push_back(item->name() == "PgmSep"
                                  ? "PgmSep"
                                  : item->caption() + "(" + std::to_string(item->index()) + ")");
        }
        return entries;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : headless_.message_boxes()) out.push_back(box.text);
        return out;
    }

    std::string saved_;  // the configuration file as written at the start
};

// --- display settings

TEST_F(ExternalPgmsTest, OpeningSetsWhiteButtonTextAndDonePutsItBack) {
    start();
    headless_.app.set_display_setting(display::kButtonText, 3);
    headless_.app.set_display_setting(display::kActiveBack, 2);
    headless_.app.set_display_setting(display::kActiveText, 5);
    headless_.app.set_display_setting(display::kShadow, 0);

    open();
    EXPECT_EQ(programs().focused(), &box_label(0)) << "first in tab order";
    EXPECT_EQ(setting(display::kButtonText), 7);
    EXPECT_EQ(setting(display::kActiveText), 0);
    EXPECT_EQ(setting(display::kActiveBack), 7);
    EXPECT_EQ(setting(display::kShadow), 1);

    // Any label box entering the focus sets them again.
    headless_.app.set_display_setting(display::kButtonText, 3);
    headless_.tab();  // row 0 command line
    EXPECT_EQ(setting(display::kButtonText), 3);
    headless_.tab();  // row 1 label
    EXPECT_EQ(programs().focused(), &box_label(1));
    EXPECT_EQ(setting(display::kButtonText), 7);

    // No Cancel: Esc has no button to go to, and the dialog stays.
    headless_.esc();
    EXPECT_TRUE(programs().visible());

    headless_.app.set_display_setting(display::kShadow, 0);
    headless_.alt('d');
    EXPECT_FALSE(programs().visible());
    EXPECT_EQ(setting(display::kButtonText), 0);
    EXPECT_EQ(setting(display::kActiveText), 0);
    EXPECT_EQ(setting(display::kActiveBack), 7);
    EXPECT_EQ(setting(display::kShadow), 0) << "Done leaves the shadow alone";
}

// --- Done

TEST_F(ExternalPgmsTest, DoneStoresTrimmedRowsAndTheNewEntryRunsAtOnce) {
    start();  // program fields never stored: NUL bytes
    ASSERT_TRUE(program_.record.program_labels[1].never_stored());
    ASSERT_TRUE(program_entries().empty());

    const bool closed = open_modal([&] {
        headless_.tab().tab();  // row 1 label
        headless_.type("  Lister  ").tab().type("  ECHO two >TWO.TXT  ");
        headless_.click(programs().button("cmdExtPgmDone"), 1, 4);
    });
    EXPECT_TRUE(closed) << "Done ends the modal dialog";
    EXPECT_TRUE(headless_.message_boxes().empty());

    // The boxes hold the trimmed texts, the record the same blank-padded.
    EXPECT_EQ(box_label(1).text(), "Lister");
    EXPECT_EQ(box_command(1).text(), "ECHO two >TWO.TXT");
    EXPECT_EQ(program_.record.program_labels[1].bytes(), "Lister      ");
    EXPECT_EQ(program_.record.program_commands[1].bytes(),
              "ECHO two >TWO.TXT" + std::string(19, ' '));
    // The empty rows are stored as blanks now.
    for (std::size_t row : {0u, 2u}) {
        EXPECT_EQ(program_.record.program_labels[row].bytes(), std::string(12, ' ')) << row;
        EXPECT_EQ(program_.record.program_commands[row].bytes(), std::string(36, ' ')) << row;
    }
    EXPECT_EQ(read_file("DOOM/zorpel3.cfg"), saved_) << "only the Configure dialog's Save writes";

    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Lister(1)"}));
    // With the mouse: Utilities on the menu bar, then the new entry.
    const auto lines = headless_.text_lines();
    const auto bar = lines[1].find("Utilities");
    ASSERT_NE(bar, std::string::npos);
    headless_.click(1, static_cast<int>(bar) + 1);
    int entry_row = -1;
    std::size_t entry_col = std::string::npos;
    const auto open_menu = headless_.text_lines();
    for (int row = 2; row < static_cast<int>(open_menu.size()) && entry_row < 0; ++row) {
        entry_col = open_menu[static_cast<std::size_t>(row)].find("Lister");
        if (entry_col != std::string::npos) entry_row = row;
    }
    ASSERT_GE(entry_row, 0) << headless_.screen_text();
    headless_.click(entry_row, static_cast<int>(entry_col) + 1);
    EXPECT_EQ(program_.commands_run(), std::vector<std::string>{"ECHO two >TWO.TXT"});
    EXPECT_EQ(read_file("DOOM/TWO.TXT"), "two\r\n");
}

TEST_F(ExternalPgmsTest, ChangedRowsRecaptionTheirEntriesAndEmptiedOnesDisappear) {
    start({{"Editor", "ECHO one >ONE.TXT"}, {"", ""}, {"Third", "ECHO three >THREE.TXT"}});
    ASSERT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Editor(0)", "Third(2)"}));

    open();
    set_row(0, "Lister", "ECHO new >NEW.TXT");
    set_row(2, "", "");
    headless_.alt('d');
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Lister(0)"}));
    EXPECT_EQ(program_.record.program_labels[2].bytes(), std::string(12, ' '));
    headless_.alt('u').up().enter();
    EXPECT_EQ(program_.commands_run(), std::vector<std::string>{"ECHO new >NEW.TXT"});

    // With no row left the separator goes too.
    open();
    set_row(0, "   ", "");
    headless_.alt('d');
    EXPECT_TRUE(program_entries().empty());
    EXPECT_FALSE(menu("PgmSep").visible());

    // The loader shows the saved rows again (the emptied ones were never saved).
    load_configuration(program_);
    headless_.run_until_idle();
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Editor(0)", "Third(2)"}));
}

TEST_F(ExternalPgmsTest, EmptiedEntriesCannotBeReachedThroughTheMenu) {
    start({{"Editor", "ECHO one >ONE.TXT"}});
    open();
    set_row(0, "", "");
    headless_.alt('d');
    // Up from the top of Utilities reaches the last entry standing: Zip Files.
    headless_.alt('u').up().enter();
    EXPECT_TRUE(form("Zipit").visible());
    EXPECT_TRUE(program_.commands_run().empty());
}

TEST_F(ExternalPgmsTest, LongLabelIsStoredAsItsFirstTwelveAndCaptionedSo) {
    start();
    open();
    const std::string command(36, 'X');  // exactly what the record holds
    set_row(0, "Twenty chars label..", "ECHO " + command.substr(5));
    headless_.alt('d');
    EXPECT_FALSE(programs().visible());
    EXPECT_EQ(box_label(0).text(), "Twenty chars label..") << "the box keeps what was typed";
    EXPECT_EQ(program_.record.program_labels[0].value(), "Twenty chars");
    EXPECT_EQ(program_.record.program_commands[0].value(), "ECHO " + command.substr(5));
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Twenty chars(0)"}));

    // Saved and read again at the next start: the same twelve.
    write_file("DOOM/zorpel3.cfg", as_file(program_.record));
    load_configuration(program_);
    headless_.run_until_idle();
    EXPECT_EQ(box_label(0).text(), "Twenty chars");
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Twenty chars(0)"}));
}

// --- refusals

struct Refusal {
    const char* what;
    std::vector<Row> rows;  // put into the boxes before Done
    std::string message;
    int style;
    std::vector<Row> after;  // the boxes after the refusal
};

TEST_F(ExternalPgmsTest, IncompleteOrTooLongRowsAreRefusedAndNothingIsStored) {
    const std::string long_command = "ECHO " + std::string(32, 'y');  // 37 characters
    const std::vector<Refusal> cases = {
        {"label without command line in row 2",
         {{"  A  ", "  X  "}, {" Two ", "   "}, {"  C  ", ""}},
         "Must have Command Line for Item  2",
         msgbox::kOkCancel,
         {{"A", "X"}, {"Two", ""}, {"  C  ", ""}}},
        {"command line without label in row 1",
         {{"", " DIR "}, {" B ", ""}, {"", ""}},
         "Must have Menu Label for Item  1",
         msgbox::kOkCancel,
         {{"", "DIR"}, {" B ", ""}, {"", ""}}},
        {"command line the record cannot hold in row 3",
         {{"A", "X"}, {"", ""}, {"Long", "  " + long_command}},
         "Command Line for Item  3 is longer than 36 characters",
         msgbox::kOkOnly,
         {{"A", "X"}, {"", ""}, {"Long", long_command}}},
    };
    start({{"Editor", "ECHO one >ONE.TXT"}});
    const ConfigRecord before = program_.record;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        for (int row = 0; row < 3; ++row) set_row(row, c.rows[row].label, c.rows[row].command);
        headless_.clear_message_boxes();
        headless_.answer(msgbox::kCancel);  // the answer makes no difference
        headless_.alt('d');

        ASSERT_EQ(headless_.message_boxes().size(), 1u);
        EXPECT_EQ(texts()[0], c.message);
        EXPECT_EQ(headless_.message_boxes()[0].style, c.style);
        EXPECT_EQ(headless_.message_boxes()[0].title, "");
        EXPECT_TRUE(programs().visible());
        // The access key put the focus on Done; the refusal leaves it there.
        EXPECT_EQ(programs().active_control(), &programs().button("cmdExtPgmDone"));
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(box_label(row).text(), c.after[row].label) << row;
            EXPECT_EQ(box_command(row).text(), c.after[row].command) << row;
        }
        EXPECT_EQ(program_.record, before);
        EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Editor(0)"}));
        programs().hide();
    }
}

TEST_F(ExternalPgmsTest, ARefusedRowCanBeCompletedAndDoneAgain) {
    start();
    std::vector<std::string> after_first;
    bool open_after_first = false;
    headless_.on_idle([&] { headless_.type("Dir").alt('d'); });  // no command line yet
    headless_.on_idle([&] {
        after_first = texts();
        open_after_first = programs().visible();
        headless_.click(box_command(0), 1, 1).type("DIR >LIST.TXT").alt('d');
    });
    programs().show(forms::ShowMode::Modal);

    EXPECT_EQ(after_first, std::vector<std::string>{"Must have Command Line for Item  1"});
    EXPECT_TRUE(open_after_first);
    EXPECT_FALSE(programs().visible());
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_EQ(program_.record.program_labels[0].value(), "Dir");
    EXPECT_EQ(program_.record.program_commands[0].value(), "DIR >LIST.TXT");
    EXPECT_EQ(program_entries(), (std::vector<std::string>{"PgmSep", "Dir(0)"}));
}

}  // namespace
}  // namespace zorpel::config
