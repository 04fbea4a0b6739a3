#include "config/external_pgms.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/form_names.h"
#include "ui/program.h"
#include "ui/program_menu.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::config {

// The External Programs dialog: three rows of menu label and command line for
// the user programs of the Utilities menu; labels and text boxes white on blue.
const forms::Layout& external_pgms_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name                  kind     parent row col  h   w caption                        tab flags border       back      fore     index
        {"Label1",             Label,   "",  2,  6, 1, 10, "Menu Label",                   0, 0, None,          1,        7, kNotArray},
        {"txtExternalMenu",    TextBox, "",  4,  3, 3, 16, "",                             1, 0, Single,        1,        7,         0},
        {"txtExternalCmdLine", TextBox, "",  4, 20, 3, 46, "",                             2, 0, Single,        1,        7,         0},
        {"txtExternalMenu",    TextBox, "",  8,  3, 3, 16, "",                             3, 0, Single,        1,        7,         1},
        {"txtExternalCmdLine", TextBox, "",  8, 20, 3, 46, "",                             4, 0, Single,        1,        7,         1},
        {"txtExternalMenu",    TextBox, "", 12,  3, 3, 16, "",                             5, 0, Single,        1,        7,         2},
        {"txtExternalCmdLine", TextBox, "", 12, 20, 3, 46, "",                             6, 0, Single,        1,        7,         2},
        {"Label2",             Label,   "",  2, 30, 1, 27, "Command Line (include Path)",  7, 0, None,          1,        7, kNotArray},
        {"Label3",             Label,   "",  5,  1, 1,  2, "1.",                           8, 0, None,          1,        7, kNotArray},
        {"Label4",             Label,   "",  9,  1, 1,  2, "2.",                           9, 0, None,          1,        7, kNotArray},
        {"Label5",             Label,   "", 13,  1, 1,  2, "3.",                          10, 0, None,          1,        7, kNotArray},
        {"cmdExtPgmDone",      Button,  "", 16, 28, 3, 12, "&Done",                       11, 0, None,   kInherit, kInherit, kNotArray},
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"ExternalPgms", forms::FormKind::Dialog, "External Programs", 14, 4, 22, 70, 1, 7,
                 Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::config

// ---------------------------------------------------------------------------
// Handlers

namespace zorpel::config {

namespace {

namespace display = forms::display;

// "Item" is followed by the row number written with its sign blank: " 1".
std::string item(int row) {
    return " " + std::to_string(row + 1);
}

// Row by row: trims both texts back into their boxes, then refuses a row
// that has only one of them, or a command line the record cannot hold
// whole. Stops at the first refusal; the rows after it stay as typed.
bool check_programs(forms::Form& form, forms::Application& app) {
    for (int row = 0; row < kProgramCount; ++row) {
        forms::TextBox& label_box = form.text_box("txtExternalMenu", row);
        forms::TextBox& command_box = form.text_box("txtExternalCmdLine", row);
        label_box.set_text(dos::trim_blanks(label_box.text()));
        command_box.set_text(dos::trim_blanks(command_box.text()));
        const std::string label = label_box.text();
        const std::string command = command_box.text();
        if (!label.empty() && command.empty()) {
            app.msg_box("Must have Command Line for Item " + item(row), forms::msgbox::kOkCancel);
            return false;
        }
        if (!command.empty() && label.empty()) {
            app.msg_box("Must have Menu Label for Item " + item(row), forms::msgbox::kOkCancel);
            return false;
        }
        // A cut command line would run something else after the next start
        // ("DEL C:\WADS\*.BAK" cut short can become "DEL C:\WADS\*").
        if (command.size() > offsets::kCommandWidth) {
            app.msg_box("Command Line for Item " + item(row) + " is longer than " +
                        std::to_string(offsets::kCommandWidth) + " characters");
            return false;
        }
    }
    return true;
}

// Each row with a label gets its entry, captioned as the record holds the
// label (so as the next start shows it); an emptied row loses its entry, and
// the separator stays only while some entry is shown.
void update_program_entries(ui::Program& program) {
    forms::Form& main = program.app.form(ui::kMainForm);
    bool any = false;
    for (int row = 0; row < kProgramCount; ++row) {
        const std::string label = program_row(program.record, row).label;
        if (!label.empty()) {
            show_program_entry(program, row, label);
            any = true;
        } else if (main.array("mnuPgmArray").contains(row)) {
            main.menu("mnuPgmArray", row).set_visible(false);
        }
    }
    if (!any) main.menu("PgmSep").set_visible(false);
}

void done(forms::Form& form, ui::Program& program) {
    forms::Application& app = program.app;
    if (!check_programs(form, app)) return;
    for (int row = 0; row < kProgramCount; ++row) {
        const auto i = static_cast<std::size_t>(row);
        program.record.program_labels[i].store(form.text_box("txtExternalMenu", row).text());
        program.record.program_commands[i].store(form.text_box("txtExternalCmdLine", row).text());
    }
    update_program_entries(program);
    app.set_display_setting(display::kButtonText, 0);
    app.set_display_setting(display::kActiveText, 0);
    app.set_display_setting(display::kActiveBack, 7);
    form.hide();
}

}  // namespace

void install_external_pgms(forms::Form& form, ui::Program& program) {
    forms::Application& app = program.app;
    // The dialog's button reads white on blue while it is open.
    form.array("txtExternalMenu").on_got_focus = [&app](int) {
        app.set_display_setting(display::kButtonText, 7);
        app.set_display_setting(display::kActiveText, 0);
        app.set_display_setting(display::kActiveBack, 7);
        app.set_display_setting(display::kShadow, 1);
    };
    form.button("cmdExtPgmDone").on_click = [&form, &program] { done(form, program); };
}

}  // namespace zorpel::config
