// The 80 x 50 screen in terminals of other sizes: the window follows the
// focus, the open menu and every dialog and message box; the player moves
// it with Ctrl+arrows, the wheel and its indicator; mouse positions are
// mapped through it; a change of size keeps the focus in view.

#include <gtest/gtest.h>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;
using terminal::Key;
using terminal::MouseAction;
using terminal::MouseEvent;
using terminal::Size;

bool contains(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

const std::array kMenus{
    MenuSpec{"mnuFile", "", "&File"},
    MenuSpec{"mnuFileOpen", "mnuFile", "&Open"},
    MenuSpec{"mnuFileExit", "mnuFile", "E&xit", 0, kNotArray, "F10"},
    MenuSpec{"spc1", "", "                                                        "},
    MenuSpec{"mnuHelp", "", "&Help"},
    MenuSpec{"mnuHelpAbout", "mnuHelp", "&About this program"},
    MenuSpec{"mnuHelpKeys", "mnuHelp", "&Keys and mouse"},
};

const std::array kMainControls{
    ctl("cmdTop", ControlKind::Button, 1, 2, 3, 12, "&Top", 0),
    ctl("lstItems", ControlKind::ListBox, 8, 2, 8, 20, "", 1),
    ctl("txtMiddle", ControlKind::TextBox, 25, 2, 1, 20, "", 2),
    ctl("cmdLow", ControlKind::Button, 33, 2, 3, 12, "&Low", 3),
    ctl("cmdBottom", ControlKind::Button, 44, 60, 3, 14, "&Bottom", 4),
};

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        h.set_interactive_message_boxes(true);
        h.app.register_form(Layout{FormSpec{"Main", FormKind::Main, "Main", 0, 0, 50, 80, 1, 15},
                                   kMainControls, kMenus},
                            [this](Form& f) {
                                for (Control* c : f.controls()) {
                                    const std::string name = c->name();
                                    c->on_click = [this, name] { log.push_back(name); };
                                }
                                for (int i = 0; i < 40; ++i)
                                    f.list_box("lstItems").add_item("item " + std::to_string(i));
                            });
        h.app.register_form(dialog_layout(), [this](Form& f) {
            f.button("cmdCancel").on_click = [this, &f] {
                log.push_back("cancel");
                f.hide();
            };
        });
        main = &h.app.form("Main");
        main->show();
        h.run_until_idle();
        log.clear();
    }
    void resize(int rows, int cols) {
        h.driver.resize(Size{rows, cols});
        h.run_until_idle();
    }
    const terminal::Viewport& view() const { return h.app.viewport(); }
    // Where the player sees a screen cell (the test fails when it is out of view).
    std::pair<int, int> seen(std::pair<int, int> cell) const {
        auto at = view().to_terminal(cell.first, cell.second);
        EXPECT_TRUE(at) << "screen cell " << cell.first << "," << cell.second << " is out of view";
        return at.value_or(std::pair{-1, -1});
    }
    bool in_view(const Control& c) const {
        const auto [row, col] = h.cell_of(c);
        return view().to_terminal(row, col).has_value();
    }
    std::string focused() { return h.app.active_form()->focused()->name(); }
    Headless h;
    Form* main = nullptr;
    std::vector<std::string> log;
};

// The player's clicks and presses, in terminal cells.
void click_at(Headless& h, std::pair<int, int> at) {
    h.driver.push(MouseEvent{MouseAction::Press, terminal::MouseButton::Left, at.first, at.second});
    h.driver.push(
        MouseEvent{MouseAction::Release, terminal::MouseButton::Left, at.first, at.second});
}

TEST_F(Window, FollowsTheFocusWithTheLeastMovement) {
    resize(24, 80);
    EXPECT_EQ(view().top(), 0) << "the top-left first: title and menu bar";
    EXPECT_TRUE(contains(h.text_lines()[1], "File"));
    struct Step {
        Key key;
        bool shift, ctrl;
        const char* focus;
        int top;
    };
    const Step steps[] = {
        {Key::Tab, false, false, "lstItems", 0},   // in view: no move
        {Key::Tab, false, false, "txtMiddle", 4},  // past the bottom edge: just enough
        {Key::Tab, false, false, "cmdLow", 14},
        {Key::Tab, false, false, "cmdBottom", 25},
        {Key::Tab, true, false, "cmdLow", 25},  // back up within the window: no jump
        {Key::Tab, true, false, "txtMiddle", 25},
        {Key::Tab, true, false, "lstItems", 10},   // above the top edge
        {Key::Down, false, true, "lstItems", 11},  // Ctrl+arrows move the window alone
        {Key::Down, false, true, "lstItems", 12},
        {Key::Up, false, true, "lstItems", 11},
        {Key::Right, false, true, "lstItems", 11},  // nothing to move across
        {Key::Tab, false, false, "txtMiddle", 11},  // a key: the focus is in view already
        {Key::Tab, true, false, "lstItems", 10},
    };
    for (const Step& step : steps) {
        h.key(step.key, step.shift, step.ctrl);
        SCOPED_TRACE(step.focus);
        EXPECT_EQ(focused(), step.focus);
        EXPECT_EQ(view().top(), step.top);
        EXPECT_EQ(view().left(), 0);
    }
    // What the player sees: the picture moved, not re-laid out, and the
    // indicator in the last column.
    h.tab().tab().tab();
    ASSERT_EQ(focused(), "cmdBottom");
    const auto [row, col] = seen(h.cell_of(main->control("cmdBottom"), 1, 0));
    EXPECT_EQ(row, 22);
    EXPECT_EQ(h.text_lines()[static_cast<std::size_t>(row)].substr(0, 3), "   ")
        << "column 0 of the screen";
    EXPECT_TRUE(contains(h.text_lines()[static_cast<std::size_t>(row)], "Bottom"));
    EXPECT_EQ(col, 60);
    EXPECT_EQ(h.driver.screen().at(23, 79).ch, cells::box::kBlock) << "the thumb at the bottom";
    EXPECT_EQ(h.driver.screen().at(0, 79).ch, cells::box::kShadeLight);
}

TEST_F(Window, MenuOpenedNearTheRightEdgeAt60Columns) {
    resize(20, 60);
    h.tab().tab().tab().tab();
    ASSERT_EQ(focused(), "cmdBottom");
    EXPECT_EQ(view().top(), 30);
    EXPECT_EQ(view().left(), 15);

    h.alt('H');  // the menu bar is out of view, Alt+letter reaches it
    EXPECT_EQ(view().top(), 1);
    EXPECT_EQ(view().left(), 21) << "the whole menu, its right border beside the indicator";
    std::string shown;
    for (const auto& line : h.text_lines()) shown += line + "\n";
    EXPECT_TRUE(contains(shown, "About this program")) << shown;
    EXPECT_TRUE(contains(shown, "Keys and mouse")) << shown;
    h.down();
    EXPECT_EQ(view().left(), 21);

    // A click on the entry as the player sees it chooses it.
    const auto entry = seen({3 + 1, 60});
    click_at(h, entry);
    h.run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"mnuHelp", "mnuHelpKeys"}));

    // F10 wherever the window is.
    h.key(Key::Down, false, true).key(Key::Down, false, true);
    h.f10();
    EXPECT_EQ(log.back(), "mnuFileExit");
}

TEST_F(Window, MessageBoxTallerThanTheWindowShowsItsButton) {
    resize(24, 80);
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + (i < 29 ? "\n" : "");
    int top_while_open = -1;
    std::string button_row;
    h.on_idle([&] {
        top_while_open = view().top();
        const Control& ok = h.app.active_form()->control("cmdAnswer", 0);
        const auto at = seen(h.cell_of(ok, 1, 3));
        button_row = h.text_lines()[static_cast<std::size_t>(at.first)];
        click_at(h, at);
    });
    EXPECT_EQ(h.app.msg_box(text, msgbox::kOkCancel, "Tall"), msgbox::kOk);
    EXPECT_EQ(top_while_open, 18) << "rows 6-42, buttons 39-41: the title cannot show with them";
    EXPECT_TRUE(contains(button_row, "OK")) << button_row;
    EXPECT_TRUE(contains(button_row, "Cancel")) << button_row;
    h.run_until_idle();
    EXPECT_EQ(view().top(), 0) << "back to the main window's focus";

    // By keys: Esc answers Cancel.
    h.on_idle([&] { h.driver.push_key(Key::Escape); });
    EXPECT_EQ(h.app.msg_box(text, msgbox::kOkCancel, "Tall"), msgbox::kCancel);
}

TEST_F(Window, DialogVisibleAndUsableInEveryTerminalSize) {
    struct Case {
        Size terminal;
        int top, left;  // window while the dialog is up (rows 5-24, columns 10-53)
    };
    const Case cases[] = {{{24, 80}, 1, 0}, {{30, 100}, 0, 0}, {{20, 60}, 5, 0}, {{60, 132}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.terminal.cols << " x " << c.terminal.rows);
        resize(c.terminal.rows, c.terminal.cols);
        log.clear();
        Form& dialog = h.app.form("Dlg");
        dialog.show();
        h.run_until_idle();
        EXPECT_EQ(view().top(), c.top);
        EXPECT_EQ(view().left(), c.left);
        // Typing goes to the focused box and its cursor is where the player sees it.
        h.type("abc");
        const auto cursor = h.app.cursor_position();
        ASSERT_TRUE(cursor);
        EXPECT_EQ(h.driver.cursor(), view().to_terminal(cursor->first, cursor->second));
        EXPECT_EQ(dialog.text_box("txtName").text(), "abc");
        // The mouse reaches the same button as at full size.
        click_at(h, seen(h.cell_of(dialog.control("cmdCancel"), 1, 3)));
        h.run_until_idle();
        EXPECT_EQ(log, std::vector<std::string>{"cancel"});
        dialog.show();
        h.run_until_idle();
        h.esc();
        EXPECT_EQ(log.size(), 2u);
        EXPECT_FALSE(dialog.visible());
        dialog.unload();
    }
}

TEST_F(Window, WheelAndIndicatorMoveTheWindow) {
    resize(24, 80);
    h.driver.push(MouseEvent{MouseAction::WheelDown, terminal::MouseButton::None, 20, 40});
    h.run_until_idle();
    EXPECT_EQ(view().top(), 3);
    // Over a list the wheel scrolls the list, as at full size.
    const auto list_at = seen(h.cell_of(main->control("lstItems"), 2, 2));
    h.driver.push(MouseEvent{MouseAction::WheelDown, terminal::MouseButton::None, list_at.first,
                             list_at.second});
    h.run_until_idle();
    EXPECT_EQ(view().top(), 3);
    EXPECT_EQ(main->list_box("lstItems").top_index(), 3);
    h.driver.push(MouseEvent{MouseAction::WheelUp, terminal::MouseButton::None, 20, 40});
    h.run_until_idle();
    EXPECT_EQ(view().top(), 0);
    // A press on the indicator's track below the thumb: a page down.
    h.press(22, 79).release(22, 79);
    EXPECT_EQ(view().top(), 23);
    EXPECT_TRUE(log.empty()) << "nothing under the indicator was clicked";
    // A press on the picture reaches the control under it.
    click_at(h, seen(h.cell_of(main->control("cmdLow"), 1, 3)));
    h.run_until_idle();
    EXPECT_EQ(log, std::vector<std::string>{"cmdLow"});
}

TEST_F(Window, ResizeKeepsTheFocusInView) {
    h.tab().tab().tab().tab();
    ASSERT_EQ(focused(), "cmdBottom");
    resize(24, 80);
    EXPECT_TRUE(in_view(main->control("cmdBottom")));
    EXPECT_EQ(view().top(), 25);
    h.alt('F');
    resize(20, 60);
    EXPECT_EQ(view().top(), 1);
    EXPECT_EQ(view().left(), 0) << "the File menu in view";
    h.esc();
    EXPECT_TRUE(in_view(main->control("cmdBottom")));
    resize(50, 80);
    EXPECT_EQ(h.driver.screen(), h.app.screen())
        << "the whole screen again, nothing of the indicator";
    resize(60, 132);
    EXPECT_EQ(h.driver.screen().at(0, 0), terminal::kDefaultColoursCell);
    EXPECT_EQ(h.driver.screen().at(5, 26), h.app.screen().at(0, 0));
    EXPECT_EQ(h.driver.screen().at(54, 105), h.app.screen().at(49, 79));
}

// A window with a list taller than any small terminal and a status row
// kept in sight, as the launcher has its member list and command row.
class TallWindow : public ::testing::Test {
  protected:
    static constexpr std::array kControls{
        ControlSpec{"cmdFirst", ControlKind::Button, "", 1, 2, 3, 12, "&First", 0},
        ControlSpec{"lstTall", ControlKind::ListBox, "", 4, 40, 38, 20, "", 1},
        ControlSpec{"cmdLast", ControlKind::Button, "", 44, 2, 3, 12, "&Last", 2},
        ControlSpec{"lblStatus", ControlKind::Label, "", 48, 1, 1, 76, "", kNoTab,
                    style::kKeepInSight | style::kNoAccessKey},
        ControlSpec{"cmdUnder", ControlKind::Button, "", 47, 60, 1, 10, "Under", 3},
    };
    void SetUp() override {
        h.app.register_form(
            Layout{FormSpec{"Main", FormKind::Main, "Main", 0, 0, 50, 80, 1, 15}, kControls},
            [this](Form& f) {
                for (int i = 0; i < 60; ++i)
                    f.list_box("lstTall").add_item("entry " + std::to_string(i));
                f.button("cmdUnder").on_click = [this] { log.push_back("cmdUnder"); };
            });
        main = &h.app.form("Main");
        main->show();
        main->label("lblStatus").set_caption(kStatus);
        h.run_until_idle();
    }
    void resize(int rows, int cols) {
        h.driver.resize(Size{rows, cols});
        h.run_until_idle();
    }
    // The kept rows' text, one row after the other (the indicator in the
    // last column left out).
    std::string kept_text() {
        const auto& view = h.app.viewport();
        const auto lines = h.text_lines();
        const int width = std::min(80, view.terminal().cols - view.origin_col() - 1);
        std::string all;
        for (int r = view.kept_row(); r < view.kept_row() + view.kept_rows(); ++r)
            all += lines[static_cast<std::size_t>(r)].substr(
                static_cast<std::size_t>(view.origin_col()), static_cast<std::size_t>(width));
        return all;
    }
    // The focused control's cursor, where the terminal shows it.
    std::optional<std::pair<int, int>> cursor_seen() const {
        const auto cursor = h.app.cursor_position();
        if (!cursor) return std::nullopt;
        return h.app.viewport().to_terminal(cursor->first, cursor->second);
    }
    static constexpr std::string_view kStatus =
        "DOOM.EXE -file A&B.WAD -deh A&B.DEH -warp 2 4 -skill 3 -playdemo A&B.LMP";
    Headless h;
    Form* main = nullptr;
    std::vector<std::string> log;
};

TEST_F(TallWindow, FocusedEntryOfATallListAndTheKeptRowStayInSight) {
    const Size sizes[] = {{24, 80}, {20, 60}, {12, 40}, {30, 100}};
    for (const Size size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.cols << " x " << size.rows);
        resize(size.rows, size.cols);
        main->control("cmdFirst").set_focus();
        main->list_box("lstTall").set_list_index(-1);
        h.run_until_idle();
        h.tab();
        ASSERT_EQ(main->focused()->name(), "lstTall");
        // The list's top-left corner with its first entry.
        const auto [row, col] = h.cell_of(main->control("lstTall"));
        EXPECT_TRUE(h.app.viewport().to_terminal(row, col)) << "the list's top-left corner";
        EXPECT_TRUE(cursor_seen());
        EXPECT_EQ(h.driver.cursor(), cursor_seen());
        for (Key key : {Key::End, Key::PageUp, Key::Home, Key::End}) {
            h.key(key);
            EXPECT_TRUE(cursor_seen()) << "entry " << main->list_box("lstTall").list_index();
            EXPECT_EQ(h.driver.cursor(), cursor_seen());
        }
        EXPECT_EQ(main->list_box("lstTall").list_index(), 59);
        for (const char* name : {"cmdLast", "cmdUnder", "cmdFirst"}) {
            h.tab();
            ASSERT_EQ(main->focused()->name(), name);
            EXPECT_TRUE(cursor_seen()) << name;
            // The kept row whole, with its "&" as they are, at every step.
            EXPECT_TRUE(contains(kept_text(), kStatus)) << kept_text();
        }
    }
}

TEST_F(TallWindow, KeptRowsLieAboveTheIndicatorAndTakeNoClicks) {
    resize(12, 40);
    const auto& view = h.app.viewport();
    EXPECT_EQ(view.kept_rows(), 2) << "76 columns wrapped to 39";
    EXPECT_EQ(view.kept_row(), 9);
    EXPECT_EQ(h.text_lines()[9].substr(0, 39), std::string(kStatus.substr(0, 39)));
    EXPECT_EQ(h.text_lines()[10].substr(0, kStatus.size() - 39), std::string(kStatus.substr(39)));
    EXPECT_EQ(view.rows(), 9);
    // Scrolled to the bottom, the button under the kept rows is reached only
    // where the picture shows it.
    main->control("cmdUnder").set_focus();
    h.run_until_idle();
    const auto [row, col] = h.cell_of(main->control("cmdUnder"), 0, 2);
    const auto button = view.to_terminal(row, col);
    ASSERT_TRUE(button);
    click_at(h, {9, 5});
    click_at(h, {10, 5});
    h.run_until_idle();
    EXPECT_TRUE(log.empty());
    click_at(h, *button);
    h.run_until_idle();
    EXPECT_EQ(log, std::vector<std::string>{"cmdUnder"});
    // The whole screen shows: nothing kept apart.
    resize(50, 80);
    EXPECT_EQ(view.kept_rows(), 0);
    EXPECT_EQ(h.driver.screen(), h.app.screen());
}

}  // namespace
}  // namespace zorpel::forms
