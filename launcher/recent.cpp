/*
 * Offers earlier launches again, from a dialog or at once. Both ways read the launches afresh,
 * stop when the read gives no value, and show a message when there are none. The dialog keeps them
 * in program.recent_launches in the order of its rows, so the chosen row is the index of the
 * launch to put back. Both then call put_back_launch and report what was gone or refused, but only
 * the direct start goes on to launch, and only if the launch came back whole.
 */
#include "launcher/recent.h"

#include <string>
#include <vector>

#include "launcher/zipcont_choices.h"
#include "rules/recent_launches.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

const forms::Layout& recent_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name         kind     parent row col   h   w caption       tab flags     border  back      fore
        {"lstRecent",  ListBox, "",     0,  1, 12, 72, "",            0, 0,        None,   kInherit, kInherit},
        {"cmdRestore", Button,  "",    12,  1,  3, 11, "&Restore",    1, kDefault, None,   kInherit, kInherit},
        {"cmdClose",   Button,  "",    12, 14,  3, 10, "&Close",      2, kCancel,  None,   kInherit, kInherit},
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Recent", forms::FormKind::Dialog, "Recent Launches", 14, 2, 17, 76, 7, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

namespace {

constexpr std::string_view kNL = forms::msgbox::kLineBreak;

void restore_chosen(forms::Form& form, ui::Program& program) {
    const int index = form.list_box("lstRecent").list_index();
    if (index < 0 || index >= static_cast<int>(program.recent_launches.size())) return;
    // A copy, so that putting the launch back does not depend on program.recent_launches staying
    // unchanged meanwhile.
    const Choices launch = program.recent_launches[static_cast<std::size_t>(index)];
    form.hide();
    const PutBack back = put_back_launch(program, launch);
    // The launch has been put back by now; the messages only name what was left out, and both
    // appear when both lists have entries.
    if (!back.refused.empty()) {
        program.app.msg_box("These Of That Launch Are Not Valid And Were Not Chosen Again:" +
                            message_lines(names_of(back.refused)));
    }
    if (!back.gone.empty()) {
        program.app.msg_box("These Are Gone Since That Launch And Were Not Chosen Again:" +
                            message_lines(back.gone));
    }
}

}  // namespace

void install_recent(forms::Form& form, ui::Program& program) {
    // The handlers hold references, so form and program must outlive them.
    auto restore = [&form, &program] { restore_chosen(form, program); };
    form.button("cmdRestore").on_click = restore;
    form.list_box("lstRecent").on_dbl_click = restore;
    form.button("cmdClose").on_click = [&form] { form.hide(); };
}

void show_recent(ui::Program& program) {
    std::optional<std::vector<Choices>> recent = read_recent_launches(program);
    if (!recent) return;
    if (recent->empty()) {
        program.app.msg_box(kNoRecentLaunch);
        return;
    }
    // Stored before the form is shown, because restore_chosen looks the launch up here by row
    // while the dialog is open.
    program.recent_launches = std::move(*recent);
    forms::Form& form = program.app.form(kRecentForm);
    forms::ListBox& list = form.list_box("lstRecent");
    list.clear();
    for (const Choices& launch : program.recent_launches) list.add_item(recent_summary(launch));
    list.set_list_index(0);
    form.show(forms::ShowMode::Modal);
}

void launch_again(ui::Program& program) {
    std::optional<std::vector<Choices>> recent = read_recent_launches(program);
    if (!recent) return;
    if (recent->empty()) {
        program.app.msg_box(kNoRecentLaunch);
        return;
    }
    const PutBack back = put_back_launch(program, recent->front());
    // One missing or refused item is enough to stop the start; the message then carries only the
    // sections that have entries.
    if (!back.whole()) {
        std::string text = "The Last Launch Is Not Started Again.";
        if (!back.gone.empty())
            text += std::string(kNL) + "These Are Gone Since:" + message_lines(back.gone);
        if (!back.refused.empty())
            text +=
                std::string(kNL) + "These Are Not Valid:" + message_lines(names_of(back.refused));
        program.app.msg_box(text);
        return;
    }
    forms::Button& launch = program.app.form(ui::kLauncherForm).button("cmdLaunch");
    // Runs the Launch button's own handler, so this start takes the same path as a press of the
    // button.
    if (launch.on_click) launch.on_click();
}

}  // namespace zorpel::launcher
