/*
 * Builds a small sample application from two forms, a main window with menus and a child window
 * with one of each common control. Each form is a constant layout paired with an install function
 * that attaches its event handlers. Registration hands these pairs to the Application, and showing
 * then finds the forms by name. Layouts and handlers are tied together only by name strings, so
 * renaming a control or menu means changing both. The child's handlers, and the main form's Help
 * entry, report by setting the caption of lblStatus.
 */
#include "demo_forms.h"

#include <array>
#include <string>

namespace zorpel::forms::demo {

namespace {

using namespace style;

// The second field names the parent entry and is empty for top-level ones. mnuHelp has no
// children, so it gets a click handler of its own.
constexpr std::array kMainMenus{
    MenuSpec{"mnuFile", "", "&File"},
    MenuSpec{"mnuFileAbout", "mnuFile", "&About"},
    MenuSpec{"mnuFileSep", "mnuFile", kSeparator},
    MenuSpec{"mnuFileExit", "mnuFile", "E&xit", 0, kNotArray, "F10"},
    MenuSpec{"mnuHelp", "", "&Help"},
};

constexpr Layout kMainLayout{
    FormSpec{"DemoMain", FormKind::Main, "ZORPEL forms demo", 0, 0, 50, 80, 1, 0, Border::None},
    {},
    kMainMenus,
};

// Lets table rows leave out flags and border. The values are passed on by position, so their order
// must match the fields of ControlSpec.
ControlSpec row(std::string_view name, ControlKind kind, std::string_view parent, int r, int c,
                int h, int w, std::string_view caption, int tab, std::uint32_t flags = 0,
                Border border = Border::None) {
    ControlSpec s{name, kind, parent, r, c, h, w, caption, tab, flags, border};
    return s;
}

// The option buttons name fraSize as parent and count their positions from it; taken from the
// form, 0, 16 would fall inside txtName. Tab numbers run from 0 to 13 in table order.
const std::array kChildControls{
    row("lblName", ControlKind::Label, "", 1, 2, 1, 6, "&Name:", 0),
    row("txtName", ControlKind::TextBox, "", 0, 9, 3, 30, "", 1, 0, Border::Single),
    row("chkLoud", ControlKind::CheckBox, "", 1, 42, 1, 12, "&Loud", 2),
    row("fraSize", ControlKind::Frame, "", 3, 2, 4, 36, "Size", 3),
    row("optSmall", ControlKind::OptionButton, "fraSize", 0, 1, 1, 12, "&Small", 4, kChecked),
    row("optLarge", ControlKind::OptionButton, "fraSize", 0, 16, 1, 12, "Lar&ge", 5),
    row("lblItems", ControlKind::Label, "", 7, 2, 1, 10, "&Items:", 6),
    row("lstItems", ControlKind::ListBox, "", 8, 2, 10, 24, "", 7, kSorted),
    row("lblColour", ControlKind::Label, "", 7, 30, 1, 10, "Colou&r:", 8),
    row("cmboColour", ControlKind::ComboBox, "", 8, 30, 1, 16, "", 9),
    row("txtNotes", ControlKind::TextBox, "", 10, 30, 6, 30, "", 10, kMultiLine | kScrollBar,
        Border::Single),
    row("lblStatus", ControlKind::Label, "", 19, 2, 3, 60, "Ready", 11, 0, Border::Single),
    row("cmdOK", ControlKind::Button, "", 23, 2, 3, 10, "&OK", 12, kDefault),
    row("cmdCancel", ControlKind::Button, "", 23, 14, 3, 12, "&Cancel", 13, kCancel),
};

// Must stay below kChildControls: row() is not constexpr, so the table may be filled at start-up,
// in order of definition.
const Layout kChildLayout{
    FormSpec{"DemoChild", FormKind::Child, "Sample", 1, 2, 30, 70, 7, 0, Border::Single},
    kChildControls,
};

// The handlers capture the application by reference, so it must outlive them.
void install_main(Form& form) {
    Application& app = form.app();
    form.menu("mnuFileAbout").on_click = [&app] {
        app.msg_box("ZORPEL forms demo\n\rThe toolkit's sample window.", msgbox::kOkOnly, "About");
    };
    form.menu("mnuFileExit").on_click = [&app] { app.quit(); };
    form.menu("mnuHelp").on_click = [&app] {
        // The child is looked up on each click, so it need not exist yet when this handler is
        // attached.
        app.form("DemoChild").label("lblStatus").set_caption("Help chosen");
    };
}

void install_child(Form& form) {
    // Handlers take a copy of this lambda because the local one ends with install_child. The
    // copies still refer to the form, which must outlive them.
    auto status = [&form](const std::string& text) { form.label("lblStatus").set_caption(text); };
    form.on_load = [&form] {
        auto& list = form.list_box("lstItems");
        for (const char* item : {"plasma", "Shotgun", "chainsaw", "BFG", "rocket"})
            list.add_item(item);
        auto& combo = form.combo_box("cmboColour");
        for (const char* colour : {"Red", "Green", "Blue"}) combo.add_item(colour);
    };
    form.text_box("txtName").on_change = [&form, status] {
        status("Name: " + form.text_box("txtName").text());
    };
    form.check_box("chkLoud").on_click = [&form, status] {
        status(form.check_box("chkLoud").value() ? "Loud on" : "Loud off");
    };
    form.option_button("optSmall").on_click = [status] { status("Size: Small"); };
    form.option_button("optLarge").on_click = [status] { status("Size: Large"); };
    form.list_box("lstItems").on_click = [&form, status] {
        status("Item: " + form.list_box("lstItems").text());
    };
    // Writes the same label as on_click, so whichever handler runs last decides the text shown.
    form.list_box("lstItems").on_dbl_click = [&form, status] {
        status("Chosen: " + form.list_box("lstItems").text());
    };
    form.combo_box("cmboColour").on_click = [&form, status] {
        status("Colour: " + form.combo_box("cmboColour").text());
    };
    // The different prefix shows whether a change or a click set the status.
    form.combo_box("cmboColour").on_change = [&form, status] {
        status("Colour typed: " + form.combo_box("cmboColour").text());
    };
    form.button("cmdOK").on_click = [&form, status] {
        status("OK: " + form.text_box("txtName").text());
    };
    form.button("cmdCancel").on_click = [status] { status("Cancelled"); };
}

}  // namespace

void register_demo_forms(Application& app) {
    app.register_form(kMainLayout, install_main);
    app.register_form(kChildLayout, install_child);
}

// Call register_demo_forms first, since both forms are found by their registered names.
void show_demo(Application& app) {
    app.form("DemoMain").show();
    app.form("DemoChild").show();
}

}  // namespace zorpel::forms::demo
