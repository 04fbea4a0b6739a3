#pragma once
// The base of every control: key and mouse codes, Control and its
// behaviour hook. The model only, no knowledge of the screen.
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
    // True while a tick would do nothing: the loop then does not wake for
    // it, and the timer keeps its pace for the tick that counts.
    virtual bool timer_idle(const Control&) const { return false; }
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
    // Effectively visible and not hidden entirely by its containers or its
    // form (a control below a collapsed frame's edge): only such a control
    // takes the focus from Tab and keys.
    bool in_sight() const;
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

// The caption without "&" markers ("&&" stays one "&").
std::string strip_access_marker(std::string_view caption);

}  // namespace zorpel::forms
