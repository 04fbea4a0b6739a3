#pragma once
// The application: forms by name, the main window, the screen-wide display
// settings, message boxes, the bell, timers and the one event loop that the
// main loop and every nested modal loop share. Time comes from an injected
// Clock and all input and output go through an injected terminal Driver.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/cells/cell_grid.h"
#include "zorpel/forms/control.h"
#include "zorpel/forms/file_system.h"
#include "zorpel/forms/form.h"
#include "zorpel/forms/layout.h"
#include "zorpel/terminal/driver.h"
#include "zorpel/terminal/viewport.h"

namespace zorpel::forms {

namespace detail {
struct Rect;
}

// Screen-wide display settings 0-17: 3 and 15 are switches, 7 a character,
// the rest colours 0-15.
namespace display {
constexpr int kCount = 18;
constexpr int kAccessKey = 0;     // colour of access letters (when kShowAccess is on)
constexpr int kActiveBack = 1;    // border and title of the active window: background
constexpr int kActiveText = 2;    // border and title of the active window: text
constexpr int kShadow = 3;        // shadow under the active window (switch)
constexpr int kButtonText = 4;    // text colour of command buttons
constexpr int kInactiveBack = 5;  // border and title of other windows: background
constexpr int kInactiveText = 6;  // border and title of other windows: text
constexpr int kDesktopChar = 7;   // character of the screen not covered by any window
constexpr int kMenuBack = 8;      // menu bar and menus
constexpr int kMenuText = 9;
constexpr int kMenuHighBack = 10;  // chosen menu entry
constexpr int kMenuHighText = 11;
constexpr int kMenuDisabled = 12;  // text of disabled menu entries
constexpr int kSelectBack = 13;    // selected entry of a focused list
constexpr int kSelectText = 14;
constexpr int kShowAccess = 15;    // switch: access letters drawn in kAccessKey colour
constexpr int kScrollBar = 16;     // colour of scroll bars
constexpr int kDisabledText = 17;  // text of disabled controls
}  // namespace display

// Answers and styles of message boxes.
namespace msgbox {
constexpr int kOkOnly = 0, kOkCancel = 1, kYesNo = 4;
constexpr int kOk = 1, kCancel = 2, kYes = 6, kNo = 7;
// The line break the program's message texts are written with: LF CR (the
// box ends a line at a LF, a CR, or a CR LF pair).
inline constexpr std::string_view kLineBreak = "\n\r";
}  // namespace msgbox

struct MessageBoxRecord {
    std::string title;  // "" when the box has none
    std::string text;   // as given (code page 437, line ends included)
    int style = 0;
    std::vector<std::string> buttons;  // "OK", "Cancel", "Yes", "No"
    int answer = 0;
};

// Lines of a message text: LF and CR each end a line, CR directly followed
// by LF ends one; lines wider than `width` wrap (at a blank when there is one).
std::vector<std::string> message_lines(std::string_view text, int width = 76);

enum class OutsideMode {
    GiveScreen,  // the command needs the terminal: suspend, run, resume, redraw
    KeepScreen,  // output redirected: the screen stays as it is (the wait box readable)
};

class Application {
  public:
    Application(terminal::Driver& driver, const terminal::Clock& clock);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // --- forms
    // The layout's tables must outlive the application. The installer runs
    // at every load, after the controls are built and before Load, to set
    // handlers. The first Main form registered is the main window.
    Form& register_form(const Layout& layout, std::function<void(Form&)> installer = {});
    // The form, loaded first if needed. Throws std::out_of_range for an unknown name.
    Form& form(std::string_view name);
    // The form without loading it, or null.
    Form* find_form(std::string_view name);
    Form* main_form() { return main_; }
    const Form* main_form() const { return main_; }
    // The window that takes keyboard input: the top modal form, else the
    // topmost visible form.
    Form* active_form();
    // Visible forms, bottom to top (the main window first).
    std::vector<Form*> visible_forms();
    void bring_to_front(Form& form);

    // --- screen-wide display settings
    int display_setting(int index) const;
    // Out-of-range indexes are ignored; a change repaints.
    void set_display_setting(int index, int value);
    static std::array<int, display::kCount> default_display_settings();

    // --- message boxes and bell
    // style 0 OK, 1 OK and Cancel, 4 Yes and No; returns 1, 2, 6 or 7.
    // Runs a modal loop on the same input queue (Esc answers Cancel or No).
    int msg_box(std::string_view text, int style = msgbox::kOkOnly, std::string_view title = {});
    void bell();
    // Called before a message box is shown: an answer given here closes it
    // at once without a loop (the headless harness scripts answers this way).
    std::function<std::optional<int>(const MessageBoxRecord&)> msg_box_answerer;
    // Called after every message box, with its answer.
    std::function<void(const MessageBoxRecord&)> on_msg_box;
    // The message box being shown, if any (for rendering).
    const MessageBoxRecord* open_message_box() const;

    // --- custom controls
    void register_behaviour(ControlKind kind,
                            std::function<std::unique_ptr<ControlBehaviour>()> factory);
    std::unique_ptr<ControlBehaviour> make_behaviour(ControlKind kind) const;

    // --- directory view for drive, directory and file lists
    void set_file_system(std::shared_ptr<FileSystemView> view);
    FileSystemView& file_system();

    // --- the event loop
    // Runs until quit() or the main window is unloaded.
    void run();
    void quit();
    bool quitting() const { return quit_; }
    // Handles every pending input event and due timer, then redraws; never waits.
    void do_events();
    // Waits at most `timeout` for one event, handles it, the input waiting
    // behind it and the due timers; false when nothing came. `done` (when
    // given) is the calling loop's end: once it holds, the waiting input is
    // left for the loop that comes next.
    bool process_one(std::chrono::milliseconds timeout,
                     const std::function<bool()>* done = nullptr);
    // Runs a nested loop until `done` returns true (or the application quits).
    void run_until(const std::function<bool()>& done);
    int loop_depth() const { return loop_depth_; }
    // When the next timer (or spin repeat) is due, if any runs.
    std::optional<std::chrono::steady_clock::time_point> next_timer_due() const;

    // --- drawing
    // Called each time the screen is brought up to date (after every round
    // of the loop that handled an event or a timer or has something to draw,
    // and before every repaint), before the forms are drawn: the place to
    // bring a caption that follows from the whole state, not from one
    // control's event, up to date; a caption it changes is drawn at once. It
    // may set controls; it must not open forms or message boxes. A round in
    // which nothing happened does not call it.
    std::function<void()> before_repaint;
    // Renders every visible form into the grid and presents it when anything changed.
    void repaint();
    void repaint_if_dirty();
    // The whole screen must be drawn again.
    void mark_dirty() { dirty_ = whole_dirty_ = true; }
    // A property of `control` changed: what it covers must be drawn again.
    void control_changed(const Control& control);
    bool dirty() const { return dirty_; }
    const cells::CellGrid& screen() const { return grid_; }
    // Renders into `grid` without presenting.
    void render(cells::CellGrid& grid) const;

    // --- outside commands
    // GiveScreen: suspends the driver, runs `command`, resumes and redraws
    // every visible form; KeepScreen: presents the screen first and leaves it.
    void run_outside(const std::function<void()>& command,
                     OutsideMode mode = OutsideMode::GiveScreen);

    // Keys the program takes for itself whenever the main window's menus can
    // be reached (F1 for the manual), before menu shortcuts and forms; true
    // when the key was taken.
    std::function<bool(const terminal::KeyEvent&)> program_keys;
    // Called before a key or a mouse press (not moves, releases or the
    // wheel) is handled, once for the input that arrived together (a burst
    // of keys is one act): the place to bring a view of the disk up to date
    // when the player acts, with nothing polled while the program idles.
    std::function<void()> before_input;

    // --- state of the last input
    bool shift_down() const { return shift_down_; }
    terminal::Driver& driver() { return driver_; }
    const terminal::Clock& clock() const { return clock_; }
    // Double-click: a second press within this time on the same control.
    std::chrono::milliseconds double_click_time{500};

    // --- toolkit internals
    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }
    void form_shown(Form& form);
    void form_hidden(Form& form);
    void form_unloaded(Form& form);
    void control_destroyed(Control& control);
    void timer_changed(Control& timer);

    // Where the text cursor goes for the focused control of the active form.
    std::optional<std::pair<int, int>> cursor_position() const;
    // Handles one input event (keys, mouse, resize) as the loop does.
    void dispatch(const terminal::InputEvent& event);
    // The window onto the screen when the terminal is not 80 x 50; mouse
    // positions arrive in terminal cells and are mapped through it.
    const terminal::Viewport& viewport() const;

  private:
    void look_before_input();
    // Shows a message box's form, modal, until a button answers: answers[i]
    // for button i, answers[0] when the box closes otherwise. `storage`
    // holds what the layout views and outlives the form.
    int run_message_box(const MessageBoxRecord& record, const Layout& layout,
                        std::shared_ptr<void> storage, const std::vector<int>& answers);
    void dispatch_key(const terminal::KeyEvent& key);
    void dispatch_mouse(const terminal::MouseEvent& mouse);
    bool fire_due_timers();  // true when one fired
    void pass_idle_ticks();
    // The end of a round of the loop: the hook and the drawing, when the
    // round handled anything or left something to draw.
    void finish_round(bool handled);
    void draw();
    // window.cpp: the window between the screen and the terminal.
    std::optional<terminal::InputEvent> through_window(const terminal::InputEvent& event);
    void present_screen();
    void render_region(cells::CellGrid& grid, const detail::Rect& region) const;
    terminal::Driver& driver_;
    const terminal::Clock& clock_;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Form>> forms_;
    Form* main_ = nullptr;
    std::array<int, display::kCount> settings_;
    std::shared_ptr<FileSystemView> file_system_;
    cells::CellGrid grid_;
    bool dirty_ = true;
    bool whole_dirty_ = true;  // else Impl::dirty_regions says what to draw
    bool quit_ = false;
    bool shift_down_ = false;
    int loop_depth_ = 0;
};

}  // namespace zorpel::forms
