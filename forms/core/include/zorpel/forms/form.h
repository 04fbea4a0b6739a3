#pragma once
// A form: a window built from its Layout when it loads. Every property read
// or write, control lookup and method call through a Form loads it first
// when it is not loaded (its Load handler runs then), so touching a form is
// enough to load it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/forms/control.h"
#include "zorpel/forms/layout.h"

namespace zorpel::forms {

class Application;

enum class ShowMode { Modeless, Modal };

// The elements of one control (or menu) array, by index. Handlers set here
// receive the element's index and run before the element's own handler.
class ControlArray {
  public:
    explicit ControlArray(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    std::function<void(int index)> on_click;
    std::function<void(int index)> on_dbl_click;
    std::function<void(int index)> on_change;
    std::function<void(int index)> on_got_focus;
    std::function<void(int index)> on_lost_focus;
    std::function<void(int index, int& key_ascii)> on_key_press;
    std::function<void(int index, int key_code, int shift)> on_key_down;
    std::function<void(int index, int key_code, int shift)> on_key_up;
    std::function<void(int index, const MouseArgs&)> on_mouse_down;
    std::function<void(int index, const MouseArgs&)> on_mouse_move;
    std::function<void(int index, const MouseArgs&)> on_mouse_up;
    std::function<void(int index)> on_timer;

    // Elements in index order.
    const std::map<int, Control*>& elements() const { return elements_; }
    bool contains(int index) const { return elements_.count(index) != 0; }
    int count() const { return static_cast<int>(elements_.size()); }
    int lower_bound() const;
    int upper_bound() const;

  private:
    friend class Form;
    std::string name_;
    std::map<int, Control*> elements_;
};

class Form {
  public:
    Form(Application& app, const Layout& layout, std::function<void(Form&)> installer);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // --- identity (never loads)
    const std::string& name() const { return name_; }
    FormKind kind() const { return layout_.form.kind; }
    const Layout& layout() const { return layout_; }
    Application& app() const { return app_; }
    bool loaded() const { return loaded_; }

    // The form's properties as they are, without loading (for drawing).
    struct State {
        std::string caption;
        int left = 0, top = 0, width = 1, height = 1;
        int back = 7, fore = 0;
        Border border = Border::Single;
        bool visible = false;
        bool enabled = true;
    };
    const State& state() const { return state_; }

    // --- properties (load first)
    const std::string& caption();
    void set_caption(std::string_view caption);
    int left();
    int top();
    int width();
    int height();
    void move(int left, int top, std::optional<int> width = {}, std::optional<int> height = {});
    int back_color();
    void set_back_color(int colour);
    int fore_color();
    void set_fore_color(int colour);
    Border border();
    bool visible();
    bool enabled();
    void set_enabled(bool enabled);

    // --- methods
    // Modal: runs a nested event loop on the same input queue and returns
    // once the form is hidden or unloaded (or the application quits).
    void show(ShowMode mode = ShowMode::Modeless);
    void hide();
    // Runs the Unload handler, drops every control; the next touch loads anew.
    void unload();
    // Redraws now (renders and presents the screen).
    void refresh();
    void load();  // explicit Load statement; same as any touch

    // --- controls (load first); lookups of a missing name throw std::out_of_range
    Control& control(std::string_view name, int index = kNotArray);
    Control* find(std::string_view name, int index = kNotArray);
    Label& label(std::string_view name, int index = kNotArray);
    TextBox& text_box(std::string_view name, int index = kNotArray);
    Button& button(std::string_view name, int index = kNotArray);
    CheckBox& check_box(std::string_view name, int index = kNotArray);
    OptionButton& option_button(std::string_view name, int index = kNotArray);
    Frame& frame(std::string_view name, int index = kNotArray);
    ListBox& list_box(std::string_view name, int index = kNotArray);
    ComboBox& combo_box(std::string_view name, int index = kNotArray);
    DriveList& drive_list(std::string_view name, int index = kNotArray);
    DirList& dir_list(std::string_view name, int index = kNotArray);
    FileList& file_list(std::string_view name, int index = kNotArray);
    PictureBox& picture_box(std::string_view name, int index = kNotArray);
    Timer& timer(std::string_view name, int index = kNotArray);
    Spin& spin(std::string_view name, int index = kNotArray);
    MenuItem& menu(std::string_view name, int index = kNotArray);
    ControlArray& array(std::string_view name);
    // A new element of a control or menu array: a copy of the lowest
    // element's properties and handlers, hidden, last in tab order; a menu
    // element is placed after the nearest lower element. Returns the
    // existing element when it is loaded already.
    Control& load_element(std::string_view name, int index);
    // Removes a run-time element (an element from the layout cannot be unloaded).
    void unload_element(std::string_view name, int index);

    // Every control in stacking order (menu items included): layout order
    // until Control::bring_to_front moves one; and the menu bar.
    std::vector<Control*> controls();
    const std::vector<MenuItem*>& menu_bar();

    // --- focus
    Control* active_control();
    const Control* focused() const { return focused_; }
    // Focusable controls in tab order (regardless of their current state).
    std::vector<Control*> tab_order();
    // Next (or previous) control that can take the focus after `from`.
    Control* next_in_tab_order(Control* from, bool backwards = false);
    // Moves the focus: LostFocus on the control left, then GotFocus on the
    // one entered. A LostFocus handler that sets the focus elsewhere (or back
    // on its own control) wins.
    void move_focus(Control* to);
    // While a LostFocus handler runs: the control the focus is about to go
    // to (null when none, or outside a move).
    Control* focus_target() const { return focus_target_; }
    // Cancel/Default buttons currently able to answer Esc/Enter.
    Button* cancel_button();
    Button* default_button();

    // --- events
    std::function<void()> on_load;
    std::function<void()> on_unload;

    // --- toolkit internals
    void ensure_loaded();
    void mark_dirty();
    // Control::bring_to_front: moves `control` and the controls inside it,
    // in their order, to the end of the stacking order.
    void bring_to_front(Control& control);
    bool modal() const { return modal_depth_ > 0; }
    // Child forms: position of the client area on the screen.
    std::pair<int, int> screen_origin() const;
    std::uint64_t load_generation() const { return load_generation_; }
    const std::vector<std::unique_ptr<Control>>& owned_controls() const { return controls_; }
    const std::vector<MenuItem*>& bar_entries() const { return menu_bar_; }

  private:
    Control& add_control(const ControlSpec& design);
    MenuItem& add_menu(const MenuSpec& design, std::size_t position);
    void build();
    void clear_controls();
    template <class T>
    T& typed(std::string_view name, int index, ControlKind kind);

    Application& app_;
    Layout layout_;
    std::string name_;
    std::function<void(Form&)> installer_;
    bool loaded_ = false;
    bool loading_ = false;
    int modal_depth_ = 0;
    std::uint64_t load_generation_ = 0;
    State state_;
    std::vector<std::unique_ptr<Control>> controls_;  // layout order
    std::vector<MenuItem*> menu_bar_;
    std::map<std::string, std::unique_ptr<ControlArray>, std::less<>> arrays_;
    // The controls that are no array's elements, by name (those are found
    // through arrays_): find() is asked for by name all through the start.
    std::map<std::string, Control*, std::less<>> singles_;
    Control* focused_ = nullptr;
    Control* losing_focus_ = nullptr;
    Control* focus_target_ = nullptr;
    std::uint64_t focus_serial_ = 0;

    friend class Application;
    friend class Control;
};

// A check box of `form` ticked (value 1), and ticking or clearing one
// through its Value property, so that its Click runs as the player's would.
bool checked(Form& form, std::string_view name);
void set_checked(Form& form, std::string_view name, bool on);

}  // namespace zorpel::forms
