// Keyboard and mouse dispatch. The order (also in docs/forms.md):
//   keys:  an open menu takes every key; then menu shortcut keys (F10);
//          Alt+letter opens a menu bar entry, else the active form's control
//          with that access letter; Tab/Shift+Tab move the focus; an open
//          drop-down list takes Enter and Esc; Enter goes to a focused
//          button, else the Default button; Esc to the Cancel button; every
//          other key to the focused control: KeyDown, KeyPress (character
//          keys, Enter, Esc, Backspace), the control's own handling unless
//          KeyPress set the key to 0, KeyUp.
//   mouse: an open menu first; then the topmost form under the pointer
//          (only the top modal form and forms above it take clicks); its
//          menu bar, open drop-down lists, then the topmost control under
//          the pointer (layout order, clipped by containers). The pressed
//          control captures the mouse until the release.

#include <algorithm>
#include <cctype>

#include "internal.h"
#include "zorpel/forms/application.h"

namespace zorpel::forms {

using detail::Rect;
using terminal::Key;

namespace {

struct DispatchScope {
    int& depth;
    explicit DispatchScope(int& d) : depth(d) { ++depth; }
    ~DispatchScope() { --depth; }
};

int shift_bits(const terminal::KeyEvent& k) {
    return (k.shift ? shift_state::kShift : 0) | (k.ctrl ? shift_state::kCtrl : 0) |
           (k.alt ? shift_state::kAlt : 0);
}

// The character a key produces for KeyPress, or -1 for keys that produce none.
int ascii_of(const terminal::KeyEvent& k) {
    switch (k.key) {
        case Key::Char:
            if (k.ctrl && std::isalpha(k.ch)) return std::toupper(k.ch) - 'A' + 1;
            return k.ch;
        case Key::Enter: return 13;
        case Key::Escape: return 27;
        case Key::Backspace: return 8;
        default: return -1;
    }
}

bool shortcut_matches(std::string_view shortcut, const terminal::KeyEvent& k) {
    if (shortcut.empty()) return false;
    const std::string s = detail::upper(shortcut);
    if (s.size() >= 2 && s[0] == 'F' && std::isdigit(static_cast<unsigned char>(s[1]))) {
        const int n = std::stoi(s.substr(1));
        const int f = static_cast<int>(k.key) - static_cast<int>(Key::F1) + 1;
        return n >= 1 && n <= 12 && f == n && !k.alt && !k.ctrl && !k.shift;
    }
    std::string_view rest;
    if (s.rfind("CTRL+", 0) == 0)
        rest = std::string_view(s).substr(5);
    else if (s.rfind("^", 0) == 0)
        rest = std::string_view(s).substr(1);
    if (rest.size() == 1 && k.key == Key::Char && k.ctrl) return std::toupper(k.ch) == rest[0];
    return false;
}

// Only these keys can match a shortcut: the scan of every menu entry is
// left out for the others (arrows, letters), which come far more often.
bool may_be_shortcut(const terminal::KeyEvent& k) {
    const int f = static_cast<int>(k.key) - static_cast<int>(Key::F1) + 1;
    return (f >= 1 && f <= 12 && !k.alt && !k.ctrl && !k.shift) || (k.key == Key::Char && k.ctrl);
}

bool chain_enabled(const MenuItem& item) {
    for (const MenuItem* m = &item; m; m = m->parent_menu())
        if (!m->enabled()) return false;
    return item.form().state().enabled;
}

bool selectable(const MenuItem& item) {
    return item.visible() && !item.is_separator() && item.enabled();
}

bool is_spacer(const MenuItem& item) {
    const std::string caption = strip_access_marker(item.caption());
    return caption.find_first_not_of(' ') == std::string::npos;
}

bool is_list(const Control& c) {
    return dynamic_cast<const ListBox*>(&c) != nullptr;
}

// A focused list whose double-click does something takes Enter as that
// double-click, before the form's Default button; a directory list always
// does (Enter opens the directory).
bool list_takes_enter(const Control* c) {
    const auto* list = dynamic_cast<const ListBox*>(c);
    if (!list || list->has_drop_down()) return false;
    if (list->kind() == ControlKind::DirList) return true;
    return list->on_dbl_click || (list->array() && list->array()->on_dbl_click);
}

MouseButtonId button_of(terminal::MouseButton b) {
    switch (b) {
        case terminal::MouseButton::Left: return MouseButtonId::Left;
        case terminal::MouseButton::Right: return MouseButtonId::Right;
        case terminal::MouseButton::Middle: return MouseButtonId::Middle;
        default: return MouseButtonId::None;
    }
}

}  // namespace

// Once for the input that arrived together: a burst of keys was sent before
// the player saw any of them answered, so one look serves them all.
void Application::look_before_input() {
    if (!before_input || impl_->looked_before_input) return;
    impl_->looked_before_input = true;
    before_input();
}

void Application::dispatch(const terminal::InputEvent& event) {
    DispatchScope scope(impl_->dispatch_depth);
    const auto passed = through_window(event);
    if (!passed) return;
    if (const auto* key = std::get_if<terminal::KeyEvent>(&*passed)) {
        look_before_input();
        dispatch_key(*key);
    } else if (const auto* mouse = std::get_if<terminal::MouseEvent>(&*passed)) {
        // Terminals report Shift with mouse events only, never alone: a held
        // mouse button keeps the state of its last report.
        shift_down_ = mouse->shift;
        if (mouse->action == terminal::MouseAction::Press) look_before_input();
        dispatch_mouse(*mouse);
    } else {
        mark_dirty();
    }
}

// --- menus

namespace {

struct MenuOps {
    Application& app;
    Application::Impl& impl;

    Form* main() { return app.main_form(); }

    bool reachable() {
        Form* m = main();
        if (!m || !m->loaded() || !m->state().visible || !m->state().enabled) return false;
        if (!impl.modal_stack.empty()) return false;
        Form* active = app.active_form();
        return active && (active == m || active->kind() == FormKind::Child);
    }

    std::vector<MenuItem*> rows(MenuItem& bar) {
        std::vector<MenuItem*> out;
        for (MenuItem* item : bar.items())
            if (item->visible()) out.push_back(item);
        return out;
    }

    void close() {
        impl.open_menu = nullptr;
        impl.menu_row = -1;
        app.mark_dirty();
    }

    void first_row() {
        impl.menu_row = -1;
        if (!impl.open_menu) return;
        auto r = rows(*impl.open_menu);
        for (int i = 0; i < static_cast<int>(r.size()); ++i)
            if (selectable(*r[static_cast<std::size_t>(i)])) {
                impl.menu_row = i;
                break;
            }
    }

    // Opens a bar entry's menu; an entry without items acts at once.
    void open(MenuItem& bar, bool act_if_empty) {
        if (!chain_enabled(bar)) return;
        if (!bar.has_visible_items()) {
            if (act_if_empty) {
                close();
                bar.raise_click();
            } else {
                impl.open_menu = &bar;
                impl.menu_row = -1;
                app.mark_dirty();
            }
            return;
        }
        impl.open_menu = &bar;
        first_row();
        app.mark_dirty();
        // The bar entry's Click runs as its menu opens (it may set up the items).
        bar.raise_click();
        if (impl.open_menu == &bar && !chain_enabled(bar)) close();
        if (impl.open_menu == &bar) first_row();
    }

    void activate(MenuItem& item) {
        close();
        if (selectable(item) && chain_enabled(item)) item.raise_click();
    }

    bool alt_letter(char letter) {
        Form* m = main();
        for (MenuItem* bar : m->bar_entries())
            if (bar->visible() && bar->access_key() == letter && chain_enabled(*bar)) {
                open(*bar, true);
                return true;
            }
        return false;
    }

    bool shortcut(const terminal::KeyEvent& k) {
        if (!may_be_shortcut(k)) return false;
        Form* m = main();
        for (const auto& c : m->owned_controls()) {
            if (c->kind() != ControlKind::MenuItem) continue;
            auto& item = static_cast<MenuItem&>(*c);
            if (shortcut_matches(item.shortcut(), k) ||
                shortcut_matches(detail::menu_caption_parts(item).second, k)) {
                if (item.visible() && chain_enabled(item)) item.raise_click();
                return true;
            }
        }
        return false;
    }

    void step_bar(int delta) {
        Form* m = main();
        auto slots = detail::menu_bar_slots(*m);
        std::vector<MenuItem*> entries;
        for (auto& s : slots)
            if (!is_spacer(*s.item) && s.item->enabled()) entries.push_back(s.item);
        if (entries.empty()) return;
        auto it = std::find(entries.begin(), entries.end(), impl.open_menu);
        const int n = static_cast<int>(entries.size());
        int pos = it == entries.end() ? 0 : static_cast<int>(it - entries.begin());
        pos = (pos + delta + n) % n;
        open(*entries[static_cast<std::size_t>(pos)], false);
    }

    void step_row(int delta) {
        auto r = rows(*impl.open_menu);
        const int n = static_cast<int>(r.size());
        if (n == 0) return;
        int pos = impl.menu_row;
        for (int step = 0; step < n; ++step) {
            pos = pos < 0 ? (delta > 0 ? 0 : n - 1) : (pos + delta + n) % n;
            if (selectable(*r[static_cast<std::size_t>(pos)])) {
                impl.menu_row = pos;
                app.mark_dirty();
                return;
            }
        }
    }

    // Home and End: the first or last entry that can be chosen.
    void edge_row(bool first) {
        auto r = rows(*impl.open_menu);
        const int n = static_cast<int>(r.size());
        for (int step = 0; step < n; ++step) {
            const int pos = first ? step : n - 1 - step;
            if (selectable(*r[static_cast<std::size_t>(pos)])) {
                impl.menu_row = pos;
                app.mark_dirty();
                return;
            }
        }
    }

    void key(const terminal::KeyEvent& k) {
        MenuItem& bar = *impl.open_menu;
        switch (k.key) {
            case Key::Escape: close(); return;
            case Key::Left: step_bar(-1); return;
            case Key::Right: step_bar(1); return;
            case Key::Up: step_row(-1); return;
            case Key::Down: step_row(1); return;
            case Key::Home: edge_row(true); return;
            case Key::End: edge_row(false); return;
            case Key::Enter: {
                auto r = rows(bar);
                if (r.empty()) {
                    close();
                    if (chain_enabled(bar)) bar.raise_click();
                } else if (impl.menu_row >= 0 && impl.menu_row < static_cast<int>(r.size())) {
                    activate(*r[static_cast<std::size_t>(impl.menu_row)]);
                }
                return;
            }
            case Key::Char: {
                const char letter = static_cast<char>(std::toupper(k.ch));
                if (k.alt && alt_letter(letter)) return;
                for (MenuItem* item : rows(bar))
                    if (item->access_key() == letter && selectable(*item)) {
                        activate(*item);
                        return;
                    }
                return;
            }
            default:
                if (shortcut(k)) close();
                return;
        }
    }
};

}  // namespace

// --- keys

namespace {

bool alive(const Control& c, std::uint64_t generation) {
    return c.form().loaded() && c.form().load_generation() == generation;
}

void key_to_control(Control& c, const terminal::KeyEvent& k, int shift) {
    const int code = detail::key_code_of(k);
    const auto generation = c.form().load_generation();
    c.raise_key_down(code, shift);
    if (!alive(c, generation)) return;
    const int ascii = ascii_of(k);
    if (ascii >= 0) {
        int a = ascii;
        c.raise_key_press(a);
        if (!alive(c, generation)) return;
        if (a != 0) c.handle_key(code, a, shift);
    } else {
        c.handle_key(code, 0, shift);
    }
    if (alive(c, generation)) c.raise_key_up(code, shift);
}

// Alt+letter inside a form: labels and frames hand the focus on to the
// next control in tab order; buttons are clicked, check boxes toggled,
// option buttons selected.
bool access_key(Form& form, char letter) {
    const auto& controls = form.owned_controls();
    for (const auto& owned : controls) {
        Control& c = *owned;
        if (c.kind() == ControlKind::MenuItem || c.access_key() != letter) continue;
        if (!c.in_sight() || !c.effectively_enabled()) continue;
        if (!c.focusable()) {
            // Next control after it in tab order.
            auto order = form.tab_order();
            Control* target = nullptr;
            if (c.tab_index() >= 0) {
                for (Control* o : order)
                    if (o->tab_index() > c.tab_index() && o->can_take_focus() &&
                        (!target || o->tab_index() < target->tab_index()))
                        target = o;
            } else {
                bool after = false;
                for (const auto& o : controls) {
                    if (o.get() == &c)
                        after = true;
                    else if (after && o->can_take_focus()) {
                        target = o.get();
                        break;
                    }
                }
            }
            if (target) form.move_focus(target);
            return true;
        }
        form.move_focus(&c);
        if (!c.has_focus()) return true;
        switch (c.kind()) {
            case ControlKind::Button: c.raise_click(); break;
            case ControlKind::CheckBox: c.set_value(c.value() == 1 ? 0 : 1); break;
            case ControlKind::OptionButton: c.set_value(1); break;
            default: break;
        }
        return true;
    }
    return false;
}

}  // namespace

void Application::dispatch_key(const terminal::KeyEvent& k) {
    shift_down_ = k.shift;
    const int shift = shift_bits(k);
    MenuOps menus{*this, *impl_};
    if (impl_->open_menu) {
        menus.key(k);
        return;
    }
    Form* active = active_form();
    if (!active) return;
    const bool menus_ok = menus.reachable();
    if (menus_ok && program_keys && program_keys(k)) return;
    if (menus_ok && k.key != Key::Char && menus.shortcut(k)) return;
    if (menus_ok && k.key == Key::Char && k.ctrl && menus.shortcut(k)) return;
    if (k.alt && k.key == Key::Char) {
        const char letter = static_cast<char>(std::toupper(k.ch));
        if (menus_ok && menus.alt_letter(letter)) return;
        access_key(*active, letter);
        return;
    }
    Control* focused = active->active_control();
    if (k.key == Key::Tab && !k.ctrl && !k.alt) {
        if (auto* list = dynamic_cast<ListBox*>(focused); list && list->dropped_down())
            list->set_dropped_down(false);
        active->move_focus(active->next_in_tab_order(focused, k.shift));
        return;
    }
    auto* list = dynamic_cast<ListBox*>(focused);
    const bool dropped = list && list->dropped_down();
    if (k.key == Key::Enter && !dropped && !(focused && focused->kind() == ControlKind::Button) &&
        !list_takes_enter(focused)) {
        if (Button* b = active->default_button()) {
            b->raise_click();
            return;
        }
    }
    if (k.key == Key::Escape && !dropped) {
        if (Button* b = active->cancel_button()) {
            b->raise_click();
            return;
        }
    }
    // Nothing goes to a control the player cannot see (its frame collapsed
    // over it after it took the focus).
    if (!focused || !focused->effectively_enabled() || !focused->in_sight()) return;
    key_to_control(*focused, k, shift);
}

// --- mouse

namespace {

Form* form_at(Application::Impl& impl, int row, int col) {
    for (auto it = impl.zorder.rbegin(); it != impl.zorder.rend(); ++it)
        if (detail::form_outer(**it).contains(row, col)) return *it;
    return nullptr;
}

ListBox* open_drop_down(Form& form) {
    for (const auto& c : form.owned_controls())
        if (auto* list = dynamic_cast<ListBox*>(c.get()); list && list->dropped_down()) return list;
    return nullptr;
}

Control* control_at(Form& form, int row, int col) {
    const auto& controls = form.owned_controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        Control& c = **it;
        if (c.kind() == ControlKind::MenuItem || c.kind() == ControlKind::Timer) continue;
        if (!c.effectively_visible()) continue;
        if (detail::control_clip(c).contains(row, col)) return &c;
    }
    return nullptr;
}

MouseArgs relative(const Control& c, const terminal::MouseEvent& m, bool shift) {
    const Rect r = detail::control_rect(c);
    MouseArgs args;
    args.button = button_of(m.button);
    args.shift = shift ? shift_state::kShift : 0;
    args.x = m.col - r.col;
    args.y = m.row - r.row;
    return args;
}

// One mouse event on its way to a menu or a control.
struct MouseDispatch {
    Application& app;
    Application::Impl& impl;
    const terminal::MouseEvent& m;
    MenuOps menus{app, impl};

    bool menu_open() const { return impl.open_menu && app.main_form(); }

    // The row of the open menu's box under the mouse and its item.
    std::optional<std::pair<int, MenuItem*>> open_menu_row_at() {
        Form& main = *app.main_form();
        for (auto& slot : detail::menu_bar_slots(main)) {
            if (slot.item != impl.open_menu) continue;
            const auto box = detail::menu_box(main, slot);
            const int row = m.row - box.rect.row - 1;
            if (box.rect.contains(m.row, m.col) && row >= 0 &&
                row < static_cast<int>(box.rows.size()))
                return std::pair{row, box.rows[static_cast<std::size_t>(row)]};
        }
        return std::nullopt;
    }

    MouseArgs args_for(const Control& c) const { return relative(c, m, app.shift_down()); }

    // --- move: the open menu's highlight follows; else the captured control.
    void move() {
        if (menu_open()) {
            if (const auto hit = open_menu_row_at(); hit && selectable(*hit->second)) {
                impl.menu_row = hit->first;
                app.mark_dirty();
            }
            return;
        }
        if (Control* c = impl.captured) {
            if (alive(*c, impl.captured_generation)) c->raise_mouse_move(args_for(*c));
        }
    }

    // --- release: chooses the open menu's row, or ends the captured press.
    void release() {
        if (menu_open()) {
            if (const auto hit = open_menu_row_at()) menus.activate(*hit->second);
            return;
        }
        Control* c = impl.captured;
        impl.captured = nullptr;
        if (!c || !alive(*c, impl.captured_generation)) return;
        const MouseArgs args = args_for(*c);
        const bool inside = detail::control_clip(*c).contains(m.row, m.col);
        const auto generation = impl.captured_generation;
        c->raise_mouse_up(args);
        if (!alive(*c, generation) || impl.capture_in_drop_down) return;
        if (m.button != terminal::MouseButton::Left) return;
        switch (c->kind()) {
            case ControlKind::Label:
            case ControlKind::Frame:
            case ControlKind::PictureBox:
                // The press that completed a double-click raised DblClick instead.
                if (inside && !impl.press_was_double) c->raise_click();
                break;
            default: c->handle_mouse_up(args, inside); break;
        }
    }

    // --- wheel: scrolls the list or text box under the mouse.
    void wheel() {
        const int delta = m.action == terminal::MouseAction::WheelUp ? -3 : 3;
        Form* form = form_at(impl, m.row, m.col);
        if (!form || (!impl.modal_stack.empty() && form != app.active_form())) return;
        Control* c = control_at(*form, m.row, m.col);
        if (auto* list = dynamic_cast<ListBox*>(c))
            list->set_top_index(
                std::min(list->top_index() + delta, list->list_count() - list->visible_rows()));
        else if (auto* text = dynamic_cast<TextBox*>(c))
            text->scroll_lines(delta);
    }

    // --- press
    void press() {
        if (menu_open() && press_ends_at_open_menu()) return;
        Form* form = form_at(impl, m.row, m.col);
        if (!form || below_modal_form(*form) || press_on_menu_bar(*form)) return;
        if (!impl.zorder.empty() && impl.zorder.back() != form && impl.modal_stack.empty())
            app.bring_to_front(*form);

        bool in_drop_down = false;
        Control* target = press_target(*form, in_drop_down);
        if (!target || !target->effectively_enabled()) return;
        if (target->focusable() && !target->has_focus()) {
            form->move_focus(target);
            if (!target->has_focus()) return;  // a LostFocus handler kept the focus elsewhere
        }
        const auto generation = form->load_generation();
        impl.captured = target;
        impl.captured_generation = generation;
        impl.capture_in_drop_down = in_drop_down;
        const bool twice = count_press(*target, in_drop_down);
        raise_press(*target, generation, twice);
    }

    // A press inside the open menu waits for its release; one elsewhere
    // closes the menu and goes on only on the menu bar.
    bool press_ends_at_open_menu() {
        Form& main = *app.main_form();
        for (auto& slot : detail::menu_bar_slots(main)) {
            if (slot.item != impl.open_menu) continue;
            if (detail::menu_box(main, slot).rect.contains(m.row, m.col))
                return true;  // chosen on release
        }
        const auto bar_row = detail::menu_bar_row(main);
        menus.close();
        return !(bar_row && *bar_row == m.row);
    }

    // A press on a form below the modal one only rings the bell.
    bool below_modal_form(Form& form) {
        if (impl.modal_stack.empty()) return false;
        auto& z = impl.zorder;
        const auto top_pos = std::find(z.begin(), z.end(), app.active_form());
        const auto hit_pos = std::find(z.begin(), z.end(), &form);
        if (hit_pos >= top_pos) return false;
        app.bell();
        return true;
    }

    // A press on the main window's menu bar opens the entry under it.
    bool press_on_menu_bar(Form& form) {
        Form* main = app.main_form();
        if (&form != main) return false;
        const auto bar_row = detail::menu_bar_row(*main);
        if (!(bar_row && *bar_row == m.row && impl.modal_stack.empty())) return false;
        app.bring_to_front(*main);
        for (auto& slot : detail::menu_bar_slots(*main))
            if (m.col >= slot.col && m.col < slot.col + slot.width && !is_spacer(*slot.item)) {
                menus.open(*slot.item, true);
                break;
            }
        return true;
    }

    // The open drop-down list when the press is on it (which closes no list),
    // else the control under the mouse (a drop-down open elsewhere closes).
    Control* press_target(Form& form, bool& in_drop_down) {
        ListBox* dropped = open_drop_down(form);
        if (dropped && detail::drop_down_rect(*dropped).contains(m.row, m.col)) {
            in_drop_down = true;
            return dropped;
        }
        if (dropped) dropped->set_dropped_down(false);
        return control_at(form, m.row, m.col);
    }

    // Whether this press completes a double-click on `target`; remembers it
    // as the first press of the next one otherwise.
    bool count_press(Control& target, bool in_drop_down) {
        const auto now = app.clock().now();
        const bool twice = impl.last_press_valid && impl.last_press == &target &&
                           now - impl.last_press_time <= app.double_click_time && !in_drop_down;
        impl.press_was_double = twice;
        if (twice) {
            impl.last_press_valid = false;
        } else {
            impl.last_press = &target;
            impl.last_press_time = now;
            impl.last_press_valid = true;
        }
        return twice;
    }

    // MouseDown, the control's own press, then on a double-click DblClick
    // (a list opens its entry), each only while the control lives.
    void raise_press(Control& target, std::uint64_t generation, bool twice) {
        const MouseArgs args = args_for(target);
        target.raise_mouse_down(args);
        if (!alive(target, generation)) return;
        if (m.button == terminal::MouseButton::Left) target.handle_mouse_down(args);
        if (!alive(target, generation) || !twice || m.button != terminal::MouseButton::Left) return;
        if (is_list(target))
            target.handle_dbl_click(args);
        else
            target.raise_dbl_click();
    }
};

}  // namespace

void Application::dispatch_mouse(const terminal::MouseEvent& m) {
    MouseDispatch mouse{*this, *impl_, m};
    switch (m.action) {
        case terminal::MouseAction::Move: return mouse.move();
        case terminal::MouseAction::Release: return mouse.release();
        case terminal::MouseAction::WheelUp:
        case terminal::MouseAction::WheelDown: return mouse.wheel();
        case terminal::MouseAction::Press: return mouse.press();
    }
}

}  // namespace zorpel::forms
