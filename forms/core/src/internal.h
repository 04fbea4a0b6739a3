#pragma once
// Shared by the toolkit's own sources: geometry of forms, controls and
// menus (the one layout that both drawing and mouse hit-testing use), and
// the application's private state.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zorpel/forms/application.h"
#include "zorpel/forms/control.h"
#include "zorpel/forms/form.h"
#include "zorpel/terminal/viewport.h"

namespace zorpel::forms::detail {

struct Rect {
    int row = 0, col = 0, height = 0, width = 0;
    bool empty() const { return height <= 0 || width <= 0; }
    bool contains(int r, int c) const {
        return r >= row && r < row + height && c >= col && c < col + width;
    }
    Rect intersect(const Rect& o) const;
};

// Screen rectangle of a form, and of its client area (where controls go).
Rect form_outer(const Form& form);
Rect form_client(const Form& form);
// Row of the main window's menu bar on the screen (none without menus).
std::optional<int> menu_bar_row(const Form& main);
// Offset of a container's children relative to the container's top-left.
std::pair<int, int> container_inset(const Control& container);
// Screen rectangle of a control (unclipped) and the part of it that shows
// (clipped by its containers and its form's client area).
Rect control_rect(const Control& control);
Rect control_clip(const Control& control);
// A combo box's (or drive list's) open list, on the screen.
Rect drop_down_rect(const Control& control);
// Inner rows of a bordered list (lists of height 3 or more get a border).
bool list_has_border(const Control& control);

// Menu bar entries with their columns, and an open menu's box.
struct BarSlot {
    MenuItem* item = nullptr;
    int col = 0;
    int width = 0;
};
std::vector<BarSlot> menu_bar_slots(Form& main);
struct MenuBox {
    Rect rect;                    // outer, with border
    std::vector<MenuItem*> rows;  // visible items, one per inner row
};
MenuBox menu_box(Form& main, const BarSlot& slot);
// Caption split at a tab into the left part and the shortcut text.
std::pair<std::string, std::string> menu_caption_parts(const MenuItem& item);

// Message box geometry.
struct MessageBoxLayoutInfo {
    int height = 0, width = 0;
    std::vector<std::string> lines;
};

bool equal_ignoring_case(std::string_view a, std::string_view b);
bool less_ignoring_case(std::string_view a, std::string_view b);
std::string upper(std::string_view text);

// Key code for KeyDown/KeyUp of an input key.
int key_code_of(const terminal::KeyEvent& key);

}  // namespace zorpel::forms::detail

namespace zorpel::forms {

struct Application::Impl {
    using TimePoint = std::chrono::steady_clock::time_point;

    // Visible forms, bottom to top.
    std::vector<Form*> zorder;
    // Forms shown modally, innermost last.
    std::vector<Form*> modal_stack;
    // Controls of unloaded forms, freed between events (a handler may unload
    // the form whose control is running it).
    std::vector<std::unique_ptr<Control>> graveyard;
    std::vector<std::unique_ptr<Form>> form_graveyard;
    std::vector<std::shared_ptr<void>> layouts;  // storage behind message box layouts
    int dispatch_depth = 0;
    // Set once before_input has run for the input being handled together
    // (the events of one round of process_one).
    bool looked_before_input = false;

    // Timers and spin repeats: when each is due next.
    std::map<Control*, TimePoint> timers;
    std::set<Control*> running_timers;  // handlers now running (no re-entry)

    // Menus: the open bar entry (or the highlighted one with no items).
    MenuItem* open_menu = nullptr;
    int menu_row = -1;  // row in the open menu's box, -1 none

    // Mouse: control that received the press (gets moves and the release).
    Control* captured = nullptr;
    std::uint64_t captured_generation = 0;
    bool capture_in_drop_down = false;
    Control* last_press = nullptr;
    TimePoint last_press_time{};
    bool last_press_valid = false;
    bool press_was_double = false;  // the held press completed a double-click

    // Message boxes being shown, innermost last.
    struct OpenBox {
        MessageBoxRecord record;
        Form* form = nullptr;
    };
    std::vector<OpenBox*> boxes;
    int box_serial = 0;

    std::map<ControlKind, std::function<std::unique_ptr<ControlBehaviour>()>> behaviours;

    // The window onto the screen in a terminal of another size, and what it
    // followed at the last redraw (a new owner is shown from its top-left).
    terminal::Viewport viewport;
    cells::CellGrid window_grid;
    struct FollowTarget {
        const void* owner = nullptr;  // the open menu or the active form
        terminal::Area whole;
        std::optional<terminal::Area> part;  // the focused control or menu entry
        std::optional<terminal::Area> spot;  // its cursor cell (a tall list's entry)
    };
    std::optional<FollowTarget> followed;
    bool follow_now = true;  // a key or a new size: bring the target into view

    // What changed controls cover, drawn again at the next repaint; with too
    // many, the whole screen is drawn instead.
    static constexpr std::size_t kMaxDirtyRegions = 8;
    std::vector<detail::Rect> dirty_regions;

    void free_graveyard();
};

}  // namespace zorpel::forms
