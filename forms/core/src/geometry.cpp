// Where forms, controls and menus are on the screen. Drawing and mouse
// hit-testing both use these functions, so a click always finds what the
// model says is there.

#include <algorithm>
#include <cctype>

#include "internal.h"

namespace zorpel::forms::detail {

// The far edges are exclusive. Rows 2 to 4 (row 2, height 3) and a rectangle from row 4 with
// height 5 share one row: r0 is 4, r1 is 5. Rectangles that do not meet give a size of 0, never a
// negative one.
Rect Rect::intersect(const Rect& o) const {
    const int r0 = std::max(row, o.row), c0 = std::max(col, o.col);
    const int r1 = std::min(row + height, o.row + o.height);
    const int c1 = std::min(col + width, o.col + o.width);
    return Rect{r0, c0, std::max(0, r1 - r0), std::max(0, c1 - c0)};
}

namespace {

// The result can be null, so callers test it before use.
const Form* main_of(const Form& form) {
    return form.app().main_form();
}

Rect client_of_main(const Form& main) {
    const auto& s = main.state();
    // The title and menu rows come off the top only. A main form at row 0 with height 25 and menus
    // has its client area from row 2 with height 23, over the full width.
    Rect outer{s.top, s.left, s.height, s.width};
    // Title row, then the menu bar row when there are menus.
    const int head = 1 + (main.layout().menus.empty() ? 0 : 1);
    return Rect{outer.row + head, outer.col, std::max(0, outer.height - head), outer.width};
}

}  // namespace

Rect form_outer(const Form& form) {
    const auto& s = form.state();
    if (form.kind() == FormKind::Child) {
        // A child form's position counts from the main form's client area: with that area starting
        // at row 2, a child at top 3 stands on row 5. Without a main form the position is taken as
        // a screen position.
        if (const Form* main = main_of(form); main && main != &form) {
            const Rect client = client_of_main(*main);
            return Rect{client.row + s.top, client.col + s.left, s.height, s.width};
        }
    }
    return Rect{s.top, s.left, s.height, s.width};
}

Rect form_client(const Form& form) {
    // The main form is handled first because it has header rows instead of a frame. Other bordered
    // forms lose one cell on each side, so a height of 10 leaves 8.
    if (form.kind() == FormKind::Main) return client_of_main(form);
    const Rect outer = form_outer(form);
    if (form.state().border == Border::None) return outer;
    return Rect{outer.row + 1, outer.col + 1, std::max(0, outer.height - 2),
                std::max(0, outer.width - 2)};
}

std::optional<int> menu_bar_row(const Form& main) {
    // Looks at the layout, as client_of_main does, so the two agree on whether the bar's row is
    // taken. Hiding the menus at run time does not free it.
    if (main.layout().menus.empty()) return std::nullopt;
    return main.state().top + 1;
}

std::pair<int, int> container_inset(const Control& container) {
    // A frame has its one-cell inset whatever its border property says.
    if (container.kind() == ControlKind::Frame) return {1, 1};
    if (container.border() != Border::None) return {1, 1};
    return {0, 0};
}

Rect control_rect(const Control& control) {
    const Rect client = form_client(control.form());
    const auto [r, c] = control.form_origin();
    return Rect{client.row + r, client.col + c, control.height(), control.width()};
}

Rect control_clip(const Control& control) {
    // The visible part shrinks step by step: form client, main client for a child form, then the
    // inside of each container outwards. If an inset makes a tiny container's size negative,
    // intersect turns it into 0.
    Rect clip = control_rect(control).intersect(form_client(control.form()));
    if (control.form().kind() == FormKind::Child) {
        if (const Form* main = main_of(control.form()))
            clip = clip.intersect(client_of_main(*main));
    }
    for (const Control* c = control.container(); c; c = c->container()) {
        const Rect r = control_rect(*c);
        const auto [dr, dc] = container_inset(*c);
        clip = clip.intersect(Rect{r.row + dr, r.col + dc, r.height - 2 * dr, r.width - 2 * dc});
    }
    return clip;
}

Rect drop_down_rect(const Control& control) {
    const Rect r = control_rect(control);
    // An empty list, or a control that is no ListBox, still gets one row. The box opens on the row
    // below the control and is two rows higher than its content for the border.
    int count = 1;
    if (auto* list = dynamic_cast<const ListBox*>(&control))
        count = std::max(1, list->list_count());
    const int rows = std::min(ComboBox::kDropRows, count);
    return Rect{r.row + 1, r.col, rows + 2, std::max(r.width, 6)};
}

bool list_has_border(const Control& control) {
    switch (control.kind()) {
        case ControlKind::ListBox:
        case ControlKind::DirList:
        // A border uses two rows, so it is drawn only when at least one row is left for items.
        case ControlKind::FileList: return control.height() >= 3;
        default: return false;
    }
}

std::vector<BarSlot> menu_bar_slots(Form& main) {
    std::vector<BarSlot> out;
    int col = main.state().left + 1;
    for (MenuItem* item : main.bar_entries()) {
        if (!item->visible()) continue;
        // Width is the caption without its access marker plus two cells. With the form at column
        // 0, "File" takes columns 1 to 6 and the next entry starts at 7. Hidden entries take no
        // room.
        const int width = static_cast<int>(strip_access_marker(item->caption()).size()) + 2;
        out.push_back({item, col, width});
        col += width;
    }
    return out;
}

std::pair<std::string, std::string> menu_caption_parts(const MenuItem& item) {
    const std::string& caption = item.caption();
    // Text after a tab in the caption replaces the item's own shortcut as the right-hand part.
    const auto tab = caption.find('\t');
    if (tab != std::string::npos)
        return {strip_access_marker(caption.substr(0, tab)), caption.substr(tab + 1)};
    return {strip_access_marker(caption), item.shortcut()};
}

MenuBox menu_box(Form& main, const BarSlot& slot) {
    MenuBox box;
    int inner = 8;
    for (MenuItem* item : slot.item->items()) {
        if (!item->visible()) continue;
        box.rows.push_back(item);
        auto [left, right] = menu_caption_parts(*item);
        // The widest row sets the inner width, at least 8. "Open" with "Ctrl+O" needs 4 + 6 + 3 +
        // 3 = 16, which makes the box 18 wide with its border.
        inner = std::max(
            inner, static_cast<int>(left.size() + (right.empty() ? 0 : right.size() + 3)) + 3);
    }
    const int row = menu_bar_row(main).value_or(main.state().top) + 1;
    const int width = inner + 2;
    // Shifts the box left when it would run past the right edge. The inner max keeps the upper
    // limit from falling below 0, which std::clamp does not allow.
    const int col = std::clamp(slot.col, 0, std::max(0, cells::kScreenCols - width));
    box.rect = Rect{row, col, static_cast<int>(box.rows.size()) + 2, width};
    return box;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Folds case as equal_ignoring_case does, so two texts equal there are ordered neither way here. A
// prefix sorts before the longer text.
bool less_ignoring_case(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

int key_code_of(const terminal::KeyEvent& key) {
    using terminal::Key;
    switch (key.key) {
        case Key::Char: {
            const unsigned char c = key.ch;
            // Both cases of a letter report the capital's code: 'a' and 'A' give 65.
            if (c < 128 && std::isalpha(c)) return std::toupper(c);
            if (c >= 128 || c <= ' ' || std::isdigit(c)) return c;
            // Punctuation: the code of its key on a US keyboard, as the
            // classic toolkit reports it. The characters' own codes would
            // read as navigation keys ("." is 46, Delete; "(" is 40, Down).
            static constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";
            // The position in the string is the digit on the same key: '(' stands at 9 and gives
            // '9', code 57.
            if (const auto digit = kShiftedDigits.find(static_cast<char>(c));
                digit != std::string_view::npos)
                return '0' + static_cast<int>(digit);
            struct Oem {
                std::string_view chars;
                int code;
            };
            static constexpr Oem kOem[] = {{";:", 186},  {"=+", 187}, {",<", 188}, {"-_", 189},
                                           {".>", 190},  {"/?", 191}, {"`~", 192}, {"[{", 219},
                                           {"\\|", 220}, {"]}", 221}, {"'\"", 222}};
            // Both characters of a key share one code, so '.' and '>' each give 190.
            for (const Oem& oem : kOem)
                if (oem.chars.find(static_cast<char>(c)) != std::string_view::npos) return oem.code;
            return c;
        }
        case Key::Enter: return key_code::kEnter;
        case Key::Escape: return key_code::kEscape;
        case Key::Tab: return key_code::kTab;
        case Key::Backspace: return key_code::kBackspace;
        case Key::Delete: return key_code::kDelete;
        case Key::Insert: return key_code::kInsert;
        case Key::Up: return key_code::kUp;
        case Key::Down: return key_code::kDown;
        case Key::Left: return key_code::kLeft;
        case Key::Right: return key_code::kRight;
        case Key::Home: return key_code::kHome;
        case Key::End: return key_code::kEnd;
        case Key::PageUp: return key_code::kPageUp;
        case Key::PageDown: return key_code::kPageDown;
        case Key::None: return 0;
        default: break;
    }
    // Relies on F1 to F12 being consecutive in the Key enum. Keys outside that range report 0, as
    // Key::None does.
    const int f = static_cast<int>(key.key) - static_cast<int>(Key::F1);
    if (f >= 0 && f < 12) return key_code::kF1 + f;
    return 0;
}

}  // namespace zorpel::forms::detail
