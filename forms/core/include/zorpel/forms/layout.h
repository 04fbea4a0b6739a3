#pragma once
// Declarative form layouts: every form is described by one FormSpec, one
// table of ControlSpec rows and, for the main window, a table of MenuSpec
// rows, written so that the table reads like the form. The toolkit builds
// the form from them when the form loads.

#include <cstdint>
#include <span>
#include <string_view>

namespace zorpel::forms {

enum class ControlKind : std::uint8_t {
    Label,
    TextBox,
    Button,
    CheckBox,
    OptionButton,
    Frame,
    ListBox,
    ComboBox,
    DriveList,
    DirList,
    FileList,
    PictureBox,
    Timer,
    Spin,
    MenuItem,  // built from MenuSpec rows, never from a ControlSpec
};

enum class FormKind : std::uint8_t {
    Main,    // the one main window with the menu bar
    Child,   // a window inside the main window (positions relative to its client area)
    Dialog,  // a window over the main window (positions relative to the screen)
};

enum class Border : std::uint8_t { None, Single, Double };

// Flags for a control's initial state and style.
namespace style {
constexpr std::uint32_t kDisabled = 1u << 0;
constexpr std::uint32_t kHidden = 1u << 1;
constexpr std::uint32_t kChecked = 1u << 2;    // check box value 1, option button selected
constexpr std::uint32_t kMultiLine = 1u << 3;  // text box
constexpr std::uint32_t kScrollBar = 1u << 4;  // vertical scroll bar (text box, list box)
constexpr std::uint32_t kSorted = 1u << 5;     // list box / combo box: sorted ignoring case
constexpr std::uint32_t kCancel = 1u << 6;     // the button that answers Esc
constexpr std::uint32_t kDefault = 1u << 7;    // the button that answers Enter anywhere on the form
constexpr std::uint32_t kLocked = 1u << 8;     // text box: read-only
constexpr std::uint32_t kNoTabStop = 1u << 9;  // never receives the focus from Tab
constexpr std::uint32_t kDropDownList = 1u << 10;  // combo box: no typed text, list only
constexpr std::uint32_t kHorizontal = 1u << 11;    // spin control orientation
constexpr std::uint32_t kAlignRight = 1u << 12;    // label/text alignment
constexpr std::uint32_t kAlignCenter = 1u << 13;
constexpr std::uint32_t kNoAccessKey = 1u << 14;  // "&" in the caption is shown as it is
// Kept in sight while its form is the active one: a terminal too small for
// the whole screen shows it on the window's last rows (docs/forms.md).
constexpr std::uint32_t kKeepInSight = 1u << 15;
}  // namespace style

constexpr int kInherit = -1;  // colour taken from the parent
constexpr int kNoTab = -1;
constexpr int kNotArray = -1;

struct ControlSpec {
    std::string_view name;
    ControlKind kind;
    std::string_view
        parent;  // "" = the form itself; else a frame or picture box above in the table
    int row = 0, col = 0, height = 1, width = 1;
    // Caption (label, button, check box, option button, frame), Text (text
    // box, combo box) or Pattern (file list); "&" marks the access key.
    std::string_view caption = {};
    int tab = kNoTab;
    std::uint32_t flags = 0;
    Border border = Border::None;
    int back = kInherit;
    int fore = kInherit;
    int index = kNotArray;  // element of a control array named `name`
    int interval_ms = 0;    // timer; spin: repeat interval
    int max = 0;            // spin
    int min = 0;            // spin
    int value = 0;          // spin
};

// A menu entry; a separator has the caption "-".
struct MenuSpec {
    std::string_view name;
    std::string_view parent;  // "" = the menu bar
    std::string_view caption;
    std::uint32_t flags = 0;  // style::kDisabled, style::kHidden
    int index = kNotArray;
    std::string_view shortcut = {};  // "F10", shown after a tab in the caption
};

constexpr std::string_view kSeparator = "-";

struct FormSpec {
    std::string_view name;
    FormKind kind;
    std::string_view caption;
    int row = 0, col = 0, height = 1, width = 1;
    int back = 7;
    int fore = 0;
    Border border = Border::Single;
};

struct Layout {
    FormSpec form;
    std::span<const ControlSpec> controls;
    std::span<const MenuSpec> menus = {};
};

// The words a layout table is written in, so that a form's table reads like
// the form: a layout function says `using namespace forms::layout_words;`.
namespace layout_words {
using enum ControlKind;
using enum Border;
using namespace style;
using forms::kInherit;
using forms::kNoTab;
using forms::kNotArray;
}  // namespace layout_words

}  // namespace zorpel::forms
