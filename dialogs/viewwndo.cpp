#include "dialogs/viewwndo.h"

#include "ui/program.h"
#include "zorpel/dos/devices.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::dialogs {

// The built-in text viewer, a child window of the main window. Its title
// becomes the name of the member shown.
const forms::Layout& viewwndo_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name            kind     parent row col   h   w caption   tab flags                    border       back     fore
        {"txtView",      TextBox, "",  0,  0, 39, 77, "",       0, kMultiLine | kScrollBar, Single,        1,        7},  // typed characters are discarded by its key handler
        {"cmdPrintText", Button,  "", 40, 18,  3, 12, "&PRINT", 1, 0,                       None,   kInherit, kInherit},
        {"cmdClose",     Button,  "", 40, 46,  3, 12, "&CLOSE", 2, 0,                       None,   kInherit, kInherit},
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Viewwndo", forms::FormKind::Child, "[ View ]", 0, 0, 47, 79, 3, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

namespace {

constexpr std::string_view kPrinterTrouble = "Printer Not Ready.";

// Blanks before a title to centre it on an 80-column page: (80 - length) / 2,
// halves to the even neighbour, never below 0.
std::size_t heading_indent(std::size_t title_length) {
    if (title_length >= 80) return 0;
    const std::size_t room = 80 - title_length;
    const std::size_t half = room / 2;
    if (room % 2 == 0 || half % 2 == 0) return half;
    return half + 1;
}

void print_viewer_text(forms::Form& form, ui::Program& program) {
    const dos::Status printed = dos::print_text(
        print_job(form.caption(), form.text_box("txtView").text()), program.print_command);
    if (printed) return;
    program.app.bell();
    program.app.msg_box(std::string(kPrinterTrouble) + std::string(forms::msgbox::kLineBreak) +
                        printed.failure().detail);
}

}  // namespace

std::string print_job(std::string_view title, std::string_view text) {
    std::string job(heading_indent(title.size()), ' ');
    job += title;
    job += "\r\n \r\n \r\n";
    job += text;
    job += "\r\n";
    return job;
}

void install_viewwndo(forms::Form& form, ui::Program& program) {
    forms::TextBox& view = form.text_box("txtView");
    // Read-only: Delete, which is no typed character, must not edit either.
    view.set_locked(true);
    view.on_key_press = [&form](int& key_ascii) {
        if (key_ascii == 27) form.hide();
        key_ascii = 0;
    };
    // Esc closes the viewer wherever the focus is.
    form.button("cmdClose").set_cancel(true);
    form.button("cmdClose").on_click = [&form] { form.hide(); };
    form.button("cmdPrintText").on_click = [&form, &program] { print_viewer_text(form, program); };
}

}  // namespace zorpel::dialogs
