#include "ui/infobox.h"

#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::dialogs {

// The wait box: no title, one label that its users set before showing it.
const forms::Layout& infobox_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name          kind   parent row col  h   w caption                 tab flags border back fore
        {"lblMessage", Label, "", 1, 4, 1, 24, "Hang on a sec...", kNoTab, kNoAccessKey, None, 4, 7},
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Infobox", forms::FormKind::Dialog, "", 19, 23, 5, 33, 4, 7, Single},
        .controls = kControls,
    };
    return kLayout;
}

namespace {

forms::Form& wait_box_form(forms::Application& app) {
    const std::string_view name = infobox_layout().form.name;
    if (forms::Form* form = app.find_form(name)) return *form;
    return app.register_form(infobox_layout());
}

}  // namespace

void show_wait_box(forms::Application& app, std::string_view caption) {
    forms::Form& box = wait_box_form(app);
    box.label("lblMessage").set_caption(caption);
    box.show(forms::ShowMode::Modeless);
    box.refresh();
}

void hide_wait_box(forms::Application& app) {
    if (forms::Form* box = app.find_form(infobox_layout().form.name); box && box->loaded()) {
        box->hide();
    }
}

WaitBox::WaitBox(forms::Application& app, std::string_view caption) : app_(app) {
    show_wait_box(app_, caption);
}

WaitBox::~WaitBox() {
    hide_wait_box(app_);
}

}  // namespace zorpel::dialogs
