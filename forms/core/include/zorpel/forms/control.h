#pragma once
// Controls of a form: the model only, no knowledge of the screen.
//
// Every property write goes through one path: assign, compare, notify. The
// event a write raises (Change, Click) runs synchronously before the setter
// returns, and nothing is raised when the value did not change.
//
// Controls are owned by their form (std::unique_ptr); handlers and other
// code hold plain references. A reference stays valid until the form is
// unloaded (or the element is unloaded from its array).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/cells/cell_grid.h"
#include "zorpel/forms/layout.h"

namespace zorpel::forms {

class Application;
class Form;
class ControlArray;

// Key codes handed to KeyDown/KeyUp (the classic toolkit's virtual key codes).
namespace key_code {
constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kShift = 16, kEscape = 27, kSpace = 32,
              kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38,
              kRight = 39, kDown = 40, kInsert = 45, kDelete = 46, kF1 = 112, kF10 = 121,
              kF12 = 123;
}  // namespace key_code

// Shift state bits of key and mouse events.
namespace shift_state {
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
}

enum class MouseButtonId : std::uint8_t { None, Left, Right, Middle };

// A mouse event as a control sees it: cells relative to the control's
// top-left corner (negative or beyond its size while the button is held and
// the pointer is outside it).
struct MouseArgs {
    MouseButtonId button = MouseButtonId::Left;
    int shift = 0;  // shift_state bits
    int x = 0;      // column within the control
    int y = 0;      // row within the control
};

// Draws a custom control: cells relative to the control, clipped to it.
class CellPainter {
public:
    virtual ~CellPainter() = default;
    virtual void put(int y, int x, std::uint8_t ch, int fore, int back) = 0;
};

class Control;

// The behaviour of a custom control (the spin control). The toolkit owns
// window, focus, mouse, keyboard, timers and generic properties and calls
// these hooks; every hook has a do-nothing default.
class ControlBehaviour {
public:
    virtual ~ControlBehaviour() = default;
    // Once per instance, after the design-time properties are in place.
    virtual void created(Control&) {}
    virtual void paint(const Control&, CellPainter&) const {}
    virtual void mouse_down(Control&, const MouseArgs&) {}
    virtual void mouse_move(Control&, const MouseArgs&) {}
    virtual void mouse_up(Control&, const MouseArgs&) {}
    virtual void key_down(Control&, int /*key_code*/, int /*shift*/) {}
    virtual void key_up(Control&, int /*key_code*/, int /*shift*/) {}
    virtual void got_focus(Control&) {}
    virtual void lost_focus(Control&) {}
    // The control's own periodic timer (Spin::set_repeat_interval_ms).
    virtual void timer_tick(Control&) {}
};

class Control {
public:
    Control(Form& form, const ControlSpec& design);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    Control(Control&&) = delete;
    Control& operator=(Control&&) = delete;

    // --- identity
    const std::string& name() const { return name_; }
    int index() const { return index_; }  // kNotArray unless an array element
    bool is_array_element() const { return index_ != kNotArray; }
    ControlKind kind() const { return kind_; }
    Form& form() const { return form_; }
    Application& app() const;
    Control* container() const { return container_; }  // frame or picture box, or null
    const std::vector<Control*>& children() const { return children_; }

    // --- common properties
    const std::string& caption() const { return caption_; }
    void set_caption(std::string_view caption);
    // Text: text box and combo box text; the selected entry of a list;
    // the caption of labels, buttons, check boxes and option buttons.
    virtual std::string text() const { return caption_; }
    virtual void set_text(std::string_view text) { set_caption(text); }
    // Value: check box 0/1/2, option button 0/1, spin value; 0 elsewhere.
    virtual int value() const { return 0; }
    virtual void set_value(int) {}
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool visible() const { return visible_; }
    void set_visible(bool visible);
    int back_color() const { return back_; }
    void set_back_color(int colour);
    int fore_color() const { return fore_; }
    void set_fore_color(int colour);
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void set_left(int left) { move(left, top_, width_, height_); }
    void set_top(int top) { move(left_, top, width_, height_); }
    virtual void set_width(int width) { move(left_, top_, width, height_); }
    virtual void set_height(int height) { move(left_, top_, width_, height); }
    virtual void move(int left, int top, std::optional<int> width = {},
                      std::optional<int> height = {});
    int tab_index() const { return tab_index_; }
    void set_tab_index(int tab_index);
    bool tab_stop() const { return tab_stop_; }
    void set_tab_stop(bool tab_stop);
    Border border() const { return border_; }
    void set_border(Border border);
    std::uint32_t style() const { return flags_; }  // style:: flags of the layout row
    const std::string& tag() const { return tag_; }
    void set_tag(std::string_view tag) { tag_ = std::string(tag); }

    // The access letter after "&" in the caption, upper-cased, or 0.
    char access_key() const;
    // Enabled and visible all the way up through its containers and form.
    bool effectively_enabled() const;
    bool effectively_visible() const;
    // Can receive the focus at all (labels, frames, timers, menus cannot).
    virtual bool focusable() const { return false; }
    // Receives the focus from Tab now.
    bool can_take_focus() const;
    // Position of the control's top-left cell relative to its form's client
    // area (containers' offsets added).
    std::pair<int, int> form_origin() const;

    // --- methods
    bool has_focus() const;
    void set_focus();
    // Redraws; lists of drives, directories and files are read anew.
    virtual void refresh();
    // ZOrder 0: the control, with every control inside it, is drawn over the
    // other controls of its form and takes the clicks on the cells it
    // covers. Controls stack in layout order until this moves one.
    void bring_to_front();

    // --- events (set by the form's code)
    std::function<void()> on_click;
    std::function<void()> on_dbl_click;
    std::function<void()> on_change;
    std::function<void()> on_got_focus;
    std::function<void()> on_lost_focus;
    // Character code (code page 437) by reference; setting it to 0 discards the key.
    std::function<void(int& key_ascii)> on_key_press;
    std::function<void(int key_code, int shift)> on_key_down;
    std::function<void(int key_code, int shift)> on_key_up;
    std::function<void(const MouseArgs&)> on_mouse_down;
    std::function<void(const MouseArgs&)> on_mouse_move;
    std::function<void(const MouseArgs&)> on_mouse_up;

    // Raising events: the element's array handler (with its index), then its
    // own. Used by the toolkit; form code may call them to simulate events.
    void raise_click();
    void raise_dbl_click();
    void raise_change();
    void raise_got_focus();
    void raise_lost_focus();
    void raise_key_press(int& key_ascii);
    void raise_key_down(int key_code, int shift);
    void raise_key_up(int key_code, int shift);
    void raise_mouse_down(const MouseArgs&);
    void raise_mouse_move(const MouseArgs&);
    void raise_mouse_up(const MouseArgs&);

    // --- toolkit internals
    // Default handling of a key after KeyPress let it through; true when used.
    virtual bool handle_key(int key_code, int key_ascii, int shift);
    // Default handling of mouse input, positions relative to the control.
    virtual void handle_mouse_down(const MouseArgs&) {}
    virtual void handle_mouse_up(const MouseArgs&, bool inside) { (void)inside; }
    virtual void handle_dbl_click(const MouseArgs&) {}
    // Copies the properties of `from` (element 0) for a new array element.
    virtual void copy_from(const Control& from);
    void set_container(Control* container);
    ControlBehaviour* behaviour() const { return behaviour_.get(); }
    void set_behaviour(std::unique_ptr<ControlBehaviour> behaviour);
    void set_array(ControlArray* array) { array_ = array; }
    ControlArray* array() const { return array_; }
    void set_index(int index) { index_ = index; }

protected:
    // The one write path: assigns when different and tells the form to
    // redraw; returns whether it changed.
    template <class T, class U>
    bool assign(T& field, U&& value) {
        if (field == value) return false;
        field = std::forward<U>(value);
        changed();
        return true;
    }
    void changed();

private:
    friend class Form;
    Form& form_;
    std::string name_;
    int index_;
    ControlKind kind_;
    Control* container_ = nullptr;
    std::vector<Control*> children_;
    ControlArray* array_ = nullptr;
    std::string caption_;
    std::string tag_;
    bool enabled_ = true;
    bool visible_ = true;
    int back_;
    int fore_;
    int left_, top_, width_, height_;
    int tab_index_;
    bool tab_stop_;
    Border border_;
    std::uint32_t flags_;
    std::unique_ptr<ControlBehaviour> behaviour_;
};

class Label final : public Control {
public:
    using Control::Control;
    // A label's access key hands the focus to the next control in tab order.
};

class Frame final : public Control {
public:
    using Control::Control;
};

class Button final : public Control {
public:
    Button(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    bool is_cancel() const { return cancel_; }
    bool is_default() const { return default_; }
    void set_cancel(bool cancel) { cancel_ = cancel; }
    void set_default(bool is_default) { default_ = is_default; }
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_up(const MouseArgs&, bool inside) override;
    void copy_from(const Control& from) override;

private:
    bool cancel_;
    bool default_;
};

class CheckBox final : public Control {
public:
    CheckBox(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    int value() const override { return value_; }
    // 0 unchecked, 1 checked, 2 greyed; a change raises Click.
    void set_value(int value) override;
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_up(const MouseArgs&, bool inside) override;
    void copy_from(const Control& from) override;

private:
    int value_;
};

class OptionButton final : public Control {
public:
    OptionButton(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    // 1 selected, 0 not. Selecting one clears the others of its container
    // and raises Click on the one selected (not on those cleared).
    int value() const override { return value_ ? 1 : 0; }
    void set_value(int value) override;
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_up(const MouseArgs&, bool inside) override;
    void copy_from(const Control& from) override;
    // The option buttons sharing this one's container, in tab order.
    std::vector<OptionButton*> group() const;

private:
    friend class Form;
    bool value_;
};

// A single-line or multi-line text box. Multi-line text keeps CR LF line
// ends; lines wider than the box wrap at blanks for display.
class TextBox final : public Control {
public:
    TextBox(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    std::string text() const override { return text_; }
    // Raises Change when the text differs.
    void set_text(std::string_view text) override;
    bool multi_line() const { return multi_line_; }
    bool scroll_bar() const { return scroll_bar_; }
    bool locked() const { return locked_; }
    void set_locked(bool locked) { locked_ = locked; }
    int max_length() const { return max_length_; }  // 0 = no limit
    void set_max_length(int length) { max_length_ = length; }
    // Cursor position as an offset into the text.
    int sel_start() const { return cursor_; }
    void set_sel_start(int pos);
    // Display lines: the text split at line ends and wrapped to the box.
    struct DisplayLine {
        int start = 0;   // offset of the first character in the text
        int length = 0;  // characters shown (line end excluded)
    };
    std::vector<DisplayLine> display_lines() const;
    int text_columns() const;  // columns available for text
    int text_rows() const;     // rows available for text
    int top_line() const { return top_line_; }
    int scroll_col() const { return scroll_col_; }  // first column shown (single line)
    void scroll_lines(int delta);
    // Row and column of the cursor among the display lines.
    std::pair<int, int> cursor_line_col() const;
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_down(const MouseArgs&) override;
    void copy_from(const Control& from) override;

private:
    void edit(std::string new_text, int new_cursor);
    void scroll_to_cursor();
    std::string text_;
    int cursor_ = 0;
    int top_line_ = 0;
    int scroll_col_ = 0;
    bool multi_line_;
    bool scroll_bar_;
    bool locked_;
    int max_length_ = 0;
};

// A list of entries with one selected (ListIndex, -1 = none). Setting
// ListIndex raises Click.
class ListBox : public Control {
public:
    ListBox(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    // Sorted lists (ignoring case) place a new entry at its sorted place
    // when no index is given.
    void add_item(std::string_view item, std::optional<int> index = {});
    void remove_item(int index);
    void clear();
    int list_count() const { return static_cast<int>(items_.size()); }
    // "" for an index outside the list.
    std::string list(int index) const;
    void set_list(int index, std::string_view item);
    const std::vector<std::string>& items() const { return items_; }
    int list_index() const { return list_index_; }
    virtual void set_list_index(int index);
    bool sorted() const { return sorted_; }
    int top_index() const { return top_index_; }
    void set_top_index(int index);
    // Text of a list: the selected entry, "" when none.
    std::string text() const override { return list(list_index_); }
    void set_text(std::string_view text) override;
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_down(const MouseArgs&) override;
    void handle_dbl_click(const MouseArgs&) override;
    void copy_from(const Control& from) override;
    // Rows of entries shown (inside the border, if any).
    virtual int visible_rows() const;
    // Combo boxes and drive lists open their list below them.
    virtual bool has_drop_down() const { return false; }
    bool dropped_down() const { return dropped_; }
    void set_dropped_down(bool dropped);

protected:
    // Moves the selection without raising events (the caller raises them).
    void select_quietly(int index);
    void scroll_to_selection();
    // Replaces all entries at once (directory and file lists).
    void replace_items(std::vector<std::string> items);
    bool move_selection_by_key(int key_code, int key_ascii);
    std::vector<std::string> items_;
    int list_index_ = -1;
    int top_index_ = 0;
    bool sorted_;
    bool dropped_ = false;
};

// Text plus a drop-down list. Typed text raises Change; choosing an entry
// (keys, mouse, ListIndex) sets the text and raises Click.
class ComboBox final : public ListBox {
public:
    ComboBox(Form& form, const ControlSpec& design);
    std::string text() const override { return text_; }
    void set_text(std::string_view text) override;
    void set_list_index(int index) override;
    bool drop_down_list() const { return drop_down_list_; }
    bool has_drop_down() const override { return true; }
    int sel_start() const { return cursor_; }
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_down(const MouseArgs&) override;
    void handle_dbl_click(const MouseArgs&) override {}
    void copy_from(const Control& from) override;
    int visible_rows() const override;
    static constexpr int kDropRows = 8;

private:
    std::string text_;
    int cursor_ = 0;
    bool drop_down_list_;
};

class FileSystemView;

// Drive list: one line with the current drive; Up/Down (or a click that
// opens the list) choose another. Drive is "c:" style; a change raises Change.
class DriveList final : public ListBox {
public:
    DriveList(Form& form, const ControlSpec& design);
    const std::string& drive() const { return drive_; }
    // Takes the first letter of `drive` ("D:\WADS" -> "d:"); an unknown
    // drive leaves the property unchanged and returns false.
    bool set_drive(std::string_view drive);
    std::string text() const override { return drive_; }
    void set_text(std::string_view text) override { set_drive(text); }
    void set_list_index(int index) override;
    void reload();  // re-reads the drives
    void refresh() override { reload(); }
    bool has_drop_down() const override { return true; }
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_down(const MouseArgs&) override;
    void handle_dbl_click(const MouseArgs&) override {}
    int visible_rows() const override;

private:
    std::string drive_;
};

// Directory list: the path from the root down to the current directory,
// then its subdirectories. Enter or a double-click on an entry opens it.
// Path is a full DOS path ("C:\GAMES\DOOM"); a change raises Change.
class DirList final : public ListBox {
public:
    DirList(Form& form, const ControlSpec& design);
    const std::string& path() const { return path_; }
    // Accepts a full or relative DOS path or a drive ("D:" opens that
    // drive's current directory); a missing directory leaves the property
    // unchanged and returns false.
    bool set_path(std::string_view path);
    std::string text() const override { return path_; }
    void set_text(std::string_view text) override { set_path(text); }
    // Full path of list entry `index` (also its List text), and the
    // indented name the list shows for it.
    std::string entry_path(int index) const { return list(index); }
    std::string entry_label(int index) const;
    // Number of leading entries that are the current path's chain.
    int chain_length() const { return chain_; }
    void reload();  // re-reads the subdirectories
    void refresh() override { reload(); }
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_dbl_click(const MouseArgs&) override;

private:
    std::string path_;
    std::vector<std::string> labels_;
    int chain_ = 0;
};

// File list: the files of Path matching Pattern ("*.ZIP", "*.*"; several
// patterns separated by ";"). Changing Path or Pattern re-reads the list and
// raises PathChange / PatternChange; Refresh re-reads it too.
class FileList final : public ListBox {
public:
    FileList(Form& form, const ControlSpec& design);
    const std::string& path() const { return path_; }
    bool set_path(std::string_view path);
    const std::string& pattern() const { return pattern_; }
    void set_pattern(std::string_view pattern);
    // The selected file's name ("" when none). Setting a name with a
    // wildcard sets Pattern; a plain name selects that entry if listed.
    std::string file_name() const { return list(list_index_); }
    void set_file_name(std::string_view name);
    void reload();
    void refresh() override;
    std::function<void()> on_path_change;
    std::function<void()> on_pattern_change;

private:
    std::string path_;
    std::string pattern_;
};

// A container that can also be drawn on: Cls clears it, Print writes text at
// CurrentX/CurrentY (cells) and moves to the start of the next line.
class PictureBox final : public Control {
public:
    PictureBox(Form& form, const ControlSpec& design);
    void cls();
    void print(std::string_view cp437_text, bool new_line = true);
    int current_x() const { return current_x_; }
    int current_y() const { return current_y_; }
    void set_current_x(int x) { current_x_ = x; }
    void set_current_y(int y) { current_y_ = y; }
    // What Print left on the box (only rows and columns inside it).
    const cells::CellGrid& surface() const { return surface_; }
    void move(int left, int top, std::optional<int> width = {},
              std::optional<int> height = {}) override;

private:
    cells::CellGrid surface_;
    std::vector<bool> painted_;
    int current_x_ = 0;
    int current_y_ = 0;
    friend class Renderer;
public:
    bool painted(int y, int x) const;
};

// Timer: raises Timer every Interval while Enabled and its form is loaded.
// Intervals count in clock ticks of 1/18.2 s: round(ms * 18.2 / 1000), at
// least 1 tick when the interval is not 0; 0 stops the timer.
class Timer final : public Control {
public:
    Timer(Form& form, const ControlSpec& design);
    int interval_ms() const { return interval_ms_; }
    void set_interval_ms(int interval_ms);
    int ticks() const { return ticks_for(interval_ms_); }
    static int ticks_for(int interval_ms);
    std::function<void()> on_timer;
    void raise_timer();
    void copy_from(const Control& from) override;

private:
    int interval_ms_;
};

// The spin control: two arrow cells whose behaviour is supplied by a
// ControlBehaviour (Application::register_behaviour). The toolkit stores
// its properties and runs its own periodic timer.
class Spin final : public Control {
public:
    Spin(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    int value() const override { return value_; }
    // Through the program: the behaviour may clamp and raise SpinEvent;
    // without a behaviour the value is stored as given.
    void set_value(int value) override;
    int min() const { return min_; }
    int max() const { return max_; }
    int orientation() const { return orientation_; }
    int repeat_interval_ms() const { return repeat_interval_ms_; }
    void set_min(int min);
    void set_max(int max);
    void set_orientation(int orientation);
    // Restarts the control's timer.
    void set_repeat_interval_ms(int interval_ms);
    // The size follows the orientation: setting it throws PropertyError 383
    // (zorpel/forms/spin.h); move() takes a new position with the same size.
    void set_width(int width) override;
    void set_height(int height) override;
    void move(int left, int top, std::optional<int> width = {},
              std::optional<int> height = {}) override;

    // Property hooks for the behaviour: a program assignment of Value, Min,
    // Max or Orientation is handed to `on_set_property` when set (the
    // behaviour applies it with the store_* calls); store_* never notify.
    enum class Property { Value, Min, Max, Orientation, RepeatInterval };
    std::function<void(Property, int value)> on_set_property;
    void store_value(int value) { assign(value_, value); }
    void store_min(int min) { assign(min_, min); }
    void store_max(int max) { assign(max_, max); }
    void store_orientation(int orientation);
    void store_repeat_interval_ms(int interval_ms);

    // SpinEvent with its direction (1 up, 2 down).
    std::function<void(int direction)> on_spin_event;
    void raise_spin_event(int direction);

    // Timer bookkeeping (the toolkit's).
    std::uint64_t timer_generation() const { return timer_generation_; }

private:
    int value_ = 0;
    int min_ = 0;
    int max_ = 0;
    int orientation_ = 0;
    int repeat_interval_ms_ = 0;
    std::uint64_t timer_generation_ = 0;
};

// A menu entry of the main window: a bar entry (no parent) or an item of a
// bar entry's menu; the caption "-" makes a separator.
class MenuItem final : public Control {
public:
    MenuItem(Form& form, const MenuSpec& design);
    bool is_separator() const { return caption() == kSeparator; }
    bool checked() const { return checked_; }
    void set_checked(bool checked);
    int value() const override { return checked_ ? 1 : 0; }
    void set_value(int value) override { set_checked(value != 0); }
    const std::string& shortcut() const { return shortcut_; }  // "F10" or ""
    void set_shortcut(std::string_view shortcut);
    MenuItem* parent_menu() const { return parent_; }
    const std::vector<MenuItem*>& items() const { return items_; }
    bool is_bar_entry() const { return parent_ == nullptr; }
    // Bar entries with no visible items act at once when chosen.
    bool has_visible_items() const;
    void copy_from(const Control& from) override;

private:
    friend class Form;
    bool checked_ = false;
    std::string shortcut_;
    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> items_;
};

// The caption without "&" markers ("&&" stays one "&").
std::string strip_access_marker(std::string_view caption);

}  // namespace zorpel::forms
