// The window onto the screen in a terminal of another size: what it follows
// (the open menu, else the active form and its focused control), the keys
// and mouse actions that move it, and mouse positions mapped through it.

#include <algorithm>

#include "internal.h"

namespace zorpel::forms {

using terminal::Area;
using terminal::Key;
using terminal::MouseAction;

namespace {

Area area_of(const detail::Rect& r) {
    return Area{r.row, r.col, r.height, r.width};
}

// The smallest rectangle that covers both, any gap between them included. A bar entry {0, 5, 1, 6}
// and a box {1, 5, 8, 20} give {0, 5, 9, 20}.
Area united(const Area& a, const Area& b) {
    const int top = std::min(a.row, b.row), left = std::min(a.col, b.col);
    const int bottom = std::max(a.row + a.height, b.row + b.height);
    const int right = std::max(a.col + a.width, b.col + b.width);
    return Area{top, left, bottom - top, right - left};
}

// Cuts an area to the screen. Each far edge is clamped no lower than its near edge, so an area
// wholly outside comes out with zero height or width, never negative: row -2 with height 5 becomes
// row 0 with height 3.
Area on_screen(const Area& a) {
    const int top = std::clamp(a.row, 0, cells::kScreenRows),
              left = std::clamp(a.col, 0, cells::kScreenCols);
    const int bottom = std::clamp(a.row + a.height, top, cells::kScreenRows);
    const int right = std::clamp(a.col + a.width, left, cells::kScreenCols);
    return Area{top, left, bottom - top, right - left};
}

// The wheel keeps scrolling the list or text box under the pointer.
bool wheel_scrolls_control(Application::Impl& impl, int row, int col) {
    // Searched from the end of the order: the first form whose outline holds the cell decides
    // alone, so a list in a form further down never gets the wheel.
    for (auto it = impl.zorder.rbegin(); it != impl.zorder.rend(); ++it) {
        if (!detail::form_outer(**it).contains(row, col)) continue;
        const auto& controls = (*it)->owned_controls();
        for (auto c = controls.rbegin(); c != controls.rend(); ++c) {
            const Control& control = **c;
            if (control.kind() == ControlKind::MenuItem || control.kind() == ControlKind::Timer)
                continue;
            // A control that is hidden, or clipped away at this cell, lets the search go on to the
            // next one.
            if (!control.effectively_visible() || !detail::control_clip(control).contains(row, col))
                continue;
            // The first control hit settles it: if it is neither a list nor a text box, the answer
            // is false and the wheel is left to the window.
            return dynamic_cast<const ListBox*>(&control) || dynamic_cast<const TextBox*>(&control);
        }
        return false;
    }
    return false;
}

// What the window follows: the open menu with its bar entry, else the
// active form with its focused control (an open drop-down list included).
Application::Impl::FollowTarget follow_target(Application& app) {
    auto& impl = app.impl();
    Form* main_ = app.main_form();
    // If no slot matches the open menu, the loop ends without a result and the active form is
    // followed as usual.
    if (impl.open_menu && main_) {
        const auto bar_row = detail::menu_bar_row(*main_);
        for (const auto& slot : detail::menu_bar_slots(*main_)) {
            if (slot.item != impl.open_menu) continue;
            const Area bar{bar_row.value_or(0), slot.col, 1, slot.width};
            const auto box = detail::menu_box(*main_, slot);
            // A menu without rows has no box to show, so its bar entry is both the whole and the
            // part.
            if (box.rows.empty()) return {impl.open_menu, bar, bar, std::nullopt};
            const Area rect = area_of(box.rect);
            // The added 1 skips the top row of the box: with the box at row 1, menu_row 2 is
            // screen row 4. A negative menu_row means no row is chosen, and the bar entry is kept
            // in view instead.
            const Area chosen = impl.menu_row >= 0
                                    ? Area{rect.row + 1 + impl.menu_row, rect.col, 1, rect.width}
                                    : bar;
            return {impl.open_menu, on_screen(united(bar, rect)), on_screen(chosen), std::nullopt};
        }
    }
    Form* form = app.active_form();
    if (!form)
        return {nullptr, Area{0, 0, cells::kScreenRows, cells::kScreenCols}, std::nullopt,
                std::nullopt};
    Area whole = area_of(detail::form_outer(*form));
    // A child window lives inside the main window: its title and menu bar
    // come first.
    if (form->kind() == FormKind::Child && main_ && main_->state().visible)
        whole = united(whole, area_of(detail::form_outer(*main_)));
    Application::Impl::FollowTarget target{form, on_screen(whole), std::nullopt, std::nullopt};
    if (const Control* focused = form->focused(); focused && focused->effectively_visible()) {
        Area part = area_of(detail::control_clip(*focused));
        if (const auto* list = dynamic_cast<const ListBox*>(focused); list && list->dropped_down())
            part = united(part, area_of(detail::drop_down_rect(*list)));
        target.part = on_screen(part);
        if (const auto cursor = app.cursor_position())
            target.spot = Area{cursor->first, cursor->second, 1, 1};
    }
    return target;
}

// The active form's control kept in sight (the launcher's command row), as
// the screen shows it.
std::optional<Area> kept_in_sight(Application& app) {
    // The first visible control with the style and a clip that is not empty wins; later ones are
    // ignored.
    Form* form = app.active_form();
    if (!form) return std::nullopt;
    for (const auto& c : form->owned_controls()) {
        if ((c->style() & style::kKeepInSight) == 0 || !c->effectively_visible()) continue;
        const Area shown = area_of(detail::control_clip(*c));
        if (shown.height > 0 && shown.width > 0) return shown;
    }
    return std::nullopt;
}

}  // namespace

const terminal::Viewport& Application::viewport() const {
    return impl_->viewport;
}

// Gives back the event for the forms, mouse positions turned into screen cells, or nothing when
// the window itself has used it up.
std::optional<terminal::InputEvent> Application::through_window(const terminal::InputEvent& event) {
    auto& impl = *impl_;
    auto& view = impl.viewport;
    if (const auto* resize = std::get_if<terminal::ResizeEvent>(&event)) {
        view.set_terminal({resize->rows, resize->cols});
        // present_screen() will find the size already up to date and so see no change; this flag
        // is what makes it follow again.
        impl.follow_now = true;
        return event;
    }
    const bool movable = view.scrolls_rows() || view.scrolls_cols();
    if (const auto* k = std::get_if<terminal::KeyEvent>(&event)) {
        if (movable && k->ctrl && !k->alt) {
            int rows = 0, cols = 0;
            switch (k->key) {
                case Key::Up: rows = -1; break;
                case Key::Down: rows = 1; break;
                case Key::Left: cols = -1; break;
                case Key::Right: cols = 1; break;
                default: break;
            }
            // The key is used up even when the window is at its edge and cannot move. follow_now
            // stays unset, or the next present would pull the window back.
            if (rows != 0 || cols != 0) {
                if (view.scroll_by(rows, cols)) mark_dirty();
                return std::nullopt;
            }
        }
        // A key goes to what the player works with: bring it back into view.
        impl.follow_now = true;
        return event;
    }
    auto mouse = std::get<terminal::MouseEvent>(event);
    if (view.whole_screen()) return event;
    // The indicator and the kept rows are tested in terminal cells, so both tests must come before
    // the position is mapped to the screen.
    if (mouse.action == MouseAction::Press && view.on_indicator(mouse.row, mouse.col)) {
        const auto [rows, cols] = view.indicator_page(mouse.row, mouse.col);
        if (view.scroll_by(rows, cols)) mark_dirty();
        return std::nullopt;
    }
    const bool wheel =
        mouse.action == MouseAction::WheelUp || mouse.action == MouseAction::WheelDown;
    // The kept rows are a copy: nothing under them is hit.
    if (!wheel && view.on_kept(mouse.row, mouse.col)) return std::nullopt;
    std::tie(mouse.row, mouse.col) = view.to_screen(mouse.row, mouse.col);
    if (wheel && movable && !wheel_scrolls_control(impl, mouse.row, mouse.col)) {
        const int step = mouse.action == MouseAction::WheelUp ? -3 : 3;
        // The wheel moves rows where they scroll; columns move only when every row is already in
        // view.
        const bool moved = view.scrolls_rows() ? view.scroll_by(step, 0) : view.scroll_by(0, step);
        if (moved) mark_dirty();
        return std::nullopt;
    }
    return mouse;
}

void Application::present_screen() {
    auto& impl = *impl_;
    auto& view = impl.viewport;
    const terminal::Size size = driver_.size();
    // Catches a size change for which no ResizeEvent has passed through through_window() yet.
    if (size.rows != view.terminal().rows || size.cols != view.terminal().cols) {
        view.set_terminal(size);
        impl.follow_now = true;
    }
    if (view.whole_screen()) {
        driver_.set_cursor(cursor_position());
        driver_.present(grid_);
        return;
    }
    // Must come before follow(): kept rows shorten the window, and the target has to fit in what
    // is left.
    if (view.set_kept(kept_in_sight(*this))) impl.follow_now = true;
    const auto target = follow_target(*this);
    const bool fresh = !impl.followed || impl.followed->owner != target.owner;
    // Follows only when the target changed or a key or resize asked for it. Otherwise a window
    // moved by Ctrl+arrow, wheel or indicator would jump back at the next present.
    if (fresh || impl.follow_now || impl.followed->whole != target.whole ||
        impl.followed->part != target.part || impl.followed->spot != target.spot)
        view.follow(target.whole, target.part, fresh, target.spot);
    impl.followed = target;
    impl.follow_now = false;
    // The mask keeps each colour setting within 0 to 15 before the two are packed into one
    // attribute.
    const auto indicator =
        cells::make_attr(static_cast<std::uint8_t>(display_setting(display::kMenuBack) & 15),
                         static_cast<std::uint8_t>(display_setting(display::kScrollBar) & 15));
    view.compose(grid_, impl.window_grid, indicator);
    const auto cursor = cursor_position();
    // A cursor outside the window maps to nothing, which hides it.
    driver_.set_cursor(cursor ? view.to_terminal(cursor->first, cursor->second) : std::nullopt);
    driver_.present(impl.window_grid);
}

}  // namespace zorpel::forms
