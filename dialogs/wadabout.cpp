#include "dialogs/wadabout.h"

#include <cctype>
#include <cstdint>
#include <string_view>

#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::dialogs {

// The About box; every label stands on the blue of the form.
const forms::Layout& wadabout_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name      kind    parent row col  h   w caption               tab flags border       back     fore
        {"Label1", Label,  "",  1, 11, 3, 10, " ZORPEL",            0, 0, Single, kInherit,       15},
        {"cmdOK",  Button, "", 17, 10, 3, 12, "&OK",                1, 0, None,   kInherit, kInherit},  // the only control that takes the focus
        {"Label2", Label,  "",  7,  8, 1, 16, "A Shell for DOOM",   2, 0, None,   kInherit,       12},
        {"Label3", Label,  "",  9, 15, 1,  2, "by",                 3, 0, None,   kInherit,       15},
        {"Label4", Label,  "", 11, 10, 1, 10, "Zed Orpel",          4, 0, None,   kInherit,       15},  // author line
        {"Label5", Label,  "",  5, 10, 1, 12, "Version 3.0",        5, 0, None,   kInherit,       15},
        {"Label6", Label,  "", 14,  7, 1, 18, "zorpel@example.org", 6, 0, None,   kInherit,       14},  // contact line
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Wadabout", forms::FormKind::Dialog, "About ZORPEL", 10, 22, 24, 34, 1, 7, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::dialogs

namespace zorpel::dialogs {

namespace {

// The hidden sequence; each letter is taken in either case.
constexpr std::string_view kHiddenSequence = "ZORPEL";
constexpr int kLastPosition = static_cast<int>(kHiddenSequence.size()) - 1;

bool is_letter_at(int key_ascii, int position) {
    if (key_ascii < 0 || key_ascii > 255) return false;
    return std::toupper(key_ascii) == kHiddenSequence[static_cast<std::size_t>(position)];
}

// One character that reached OK: the next letter moves on, any other
// character starts the sequence again (without being taken as its first
// letter); the last letter shows the hidden form and keeps the position, so
// that typing it again brings the form back.
void advance_sequence(ui::Program& program, int key_ascii) {
    std::int16_t& position = program.SequencePos;
    if (position < 0 || position > kLastPosition) position = 0;  // never out of the sequence
    if (!is_letter_at(key_ascii, position)) {
        position = 0;
        return;
    }
    if (position < kLastPosition) {
        ++position;
        return;
    }
    program.app.form(ui::kSecretForm).show(forms::ShowMode::Modeless);
}

}  // namespace

void install_wadabout(forms::Form& form, ui::Program& program) {
    forms::Application& app = program.app;
    form.on_load = [&app] { app.set_display_setting(forms::display::kShadow, 0); };
    forms::Button& ok = form.button("cmdOK");
    ok.on_click = [&form] { form.hide(); };
    ok.on_key_press = [&program](int& key_ascii) { advance_sequence(program, key_ascii); };
}

}  // namespace zorpel::dialogs
