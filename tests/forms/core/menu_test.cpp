// Menus of the main window: shortcut keys, Alt+letter, arrows, bar
// entries without items, run-time menu arrays, mouse.

#include <gtest/gtest.h>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;
using terminal::Key;

// Builds a main form with this menu and a child form with one button, then checks which Click
// handlers run, and in what order, for keys and mouse clicks. A row gives the entry's name, its
// parent (empty for a bar entry) and its caption, then optional flags, array index and shortcut.
// Handlers append to a shared log, and opening a bar entry logs its own name before anything
// inside it is chosen. The hidden separator and element 0 of mnuPgmArray are there for the test
// that adds entries at run time.
const std::array kMenus{
    MenuSpec{"mnuFile", "", "&File"},
    MenuSpec{"mnuFileOpen", "mnuFile", "&Open"},
    MenuSpec{"mnuFileSep", "mnuFile", kSeparator},
    MenuSpec{"mnuFileExit", "mnuFile", "E&xit", 0, kNotArray, "F10"},
    MenuSpec{"mnuUtil", "", "&Utilities"},
    MenuSpec{"mnuUtilConfig", "mnuUtil", "&Configure"},
    MenuSpec{"PgmSep", "mnuUtil", kSeparator, kHidden},
    MenuSpec{"mnuPgmArray", "mnuUtil", "", kHidden, 0},
    MenuSpec{"spc1", "", "     "},
    MenuSpec{"mnuHelp", "", "&Help"},
};

// S is the access letter of no bar entry, so Alt+S can reach this button.
const std::array kChildControls{ctl("cmdSave", ControlKind::Button, 0, 0, 3, 10, "&Save", 0)};

class Menus : public ::testing::Test {
  protected:
    void SetUp() override {
        h.app.register_form(
            Layout{FormSpec{"Main", FormKind::Main, "Main", 0, 0, 50, 80, 1, 0}, {}, kMenus},
            [this](Form& f) {
                // controls() includes the menu entries, so this gives them their logging handlers
                // too. An element loaded later copies the handler of element 0 and logs the bare
                // name "mnuPgmArray".
                for (Control* c : f.controls()) {
                    const std::string name = c->name();
                    c->on_click = [this, name] { log.push_back(name); };
                }
                // The array's handler adds the index, which the element's own handler does not
                // log.
                f.array("mnuPgmArray").on_click = [this](int i) {
                    log.push_back("pgm" + std::to_string(i));
                };
            });
        h.app.register_form(
            Layout{FormSpec{"Child", FormKind::Child, "", 1, 1, 20, 40}, kChildControls},
            [this](Form& f) { f.button("cmdSave").on_click = [this] { log.push_back("save"); }; });
        main = &h.app.form("Main");
        main->show();
        // Shown after Main so that the child has the focus; Enter with no menu open then clicks
        // its button.
        h.app.form("Child").show();
        h.run_until_idle();
        log.clear();
    }
    // An element of a menu array needs its index; the default is for entries outside an array.
    MenuItem& item(const char* name, int index = kNotArray) { return main->menu(name, index); }
    Headless h;
    Form* main = nullptr;
    std::vector<std::string> log;
};

TEST_F(Menus, ShortcutKeyWorksWithNoMenuOpen) {
    // The shortcut comes from the "F10" in the row of mnuFileExit and works while its menu is
    // closed.
    h.f10();
    EXPECT_EQ(log, std::vector<std::string>{"mnuFileExit"});
    item("mnuFileExit").set_enabled(false);
    h.f10();
    EXPECT_EQ(log.size(), 1u) << "a disabled entry's shortcut does nothing";
}

TEST_F(Menus, AltLetterOpensTheMenuArrowsAndEnterChoose) {
    h.alt('F');
    EXPECT_EQ(log, std::vector<std::string>{"mnuFile"}) << "the bar entry's Click runs as it opens";
    EXPECT_TRUE(h.screen_contains("Open"));
    // The menu opens on Open, so one Down lands on Exit.
    h.down().enter();  // the separator is stepped over
    EXPECT_EQ(log.back(), "mnuFileExit");
    EXPECT_FALSE(h.screen_contains("Open"));
    // Right closes File and opens Utilities on its first entry, which Enter then chooses.
    h.alt('F').right().enter();
    EXPECT_EQ(log.back(), "mnuUtilConfig");
    // Moving to File with Left runs its Click as opening it does, and Esc then closes it without
    // choosing. That leaves "mnuFile" last in the log.
    h.alt('U').left().esc();
    EXPECT_EQ(log.back(), "mnuFile");
    h.alt('F').type("o");  // an access letter inside the open menu
    EXPECT_EQ(log.back(), "mnuFileOpen");
}

TEST_F(Menus, MenuAccessLetterComesBeforeTheChildsControls) {
    h.alt('S');
    EXPECT_EQ(log, std::vector<std::string>{"save"});
    h.alt('H');
    EXPECT_EQ(log.back(), "mnuHelp") << "a bar entry without items acts at once";
    // Enter reaches the child's button, which it could not do if Help had left a menu open.
    h.enter();
    EXPECT_EQ(log.back(), "save") << "no menu stays open after it";
}

TEST_F(Menus, DisabledEntriesCannotBeChosen) {
    item("mnuHelp").set_enabled(false);
    h.alt('H');
    item("mnuFile").set_enabled(false);
    // A disabled bar entry neither opens nor runs its Click, hence the empty log for both letters.
    h.alt('F');
    EXPECT_TRUE(log.empty());
    item("mnuFile").set_enabled(true);
    item("mnuFileOpen").set_enabled(false);
    // File opens again and logs itself; "o" finds Open disabled and adds nothing.
    h.alt('F').type("o").esc();
    EXPECT_EQ(log, std::vector<std::string>{"mnuFile"});
}

TEST_F(Menus, RunTimeArrayElementsFollowElementZero) {
    item("PgmSep").set_visible(true);
    item("mnuPgmArray", 0).set_caption("&Editor");
    item("mnuPgmArray", 0).set_visible(true);
    // Index 2 is loaded before index 1 on purpose: the order checked below must follow the index,
    // not the order of loading.
    Control& second = main->load_element("mnuPgmArray", 2);
    second.set_caption("&Viewer");
    second.set_visible(true);
    Control& first = main->load_element("mnuPgmArray", 1);
    first.set_caption("&Tool");
    first.set_visible(true);
    const auto& items = item("mnuUtil").items();
    std::vector<std::string> order;
    for (const MenuItem* m : items) order.push_back(m->caption());
    EXPECT_EQ(order, (std::vector<std::string>{"&Configure", "-", "&Editor", "&Tool", "&Viewer"}));
    // The array's handler with the index, then the element's own handler,
    // copied from element 0 when the element was loaded.
    log.clear();
    // "t" matches the caption "&Tool" of element 1, so the array's handler logs "pgm1".
    h.alt('U').type("t");
    EXPECT_EQ(log, (std::vector<std::string>{"mnuUtil", "pgm1", "mnuPgmArray"}));
    h.alt('U').key(Key::End).enter();
    EXPECT_EQ(log.back(), "mnuPgmArray");
    EXPECT_EQ(log[log.size() - 2], "pgm2") << "End goes to the last entry";
    h.alt('U').key(Key::End).up().up().up().enter();  // Viewer, Tool, Editor, (separator) Configure
    EXPECT_EQ(log.back(), "mnuUtilConfig");
    h.alt('U').key(Key::End).key(Key::Home).enter();
    EXPECT_EQ(log.back(), "mnuUtilConfig") << "Home goes to the first entry";
}

TEST_F(Menus, MouseOpensAndChooses) {
    // The bar: " File  Utilities ..." from column 1 of row 1.
    h.click(1, 2);
    EXPECT_EQ(log, std::vector<std::string>{"mnuFile"});
    // The row is searched for on the screen, so the test does not depend on where the menu draws
    // its entries. -1 stands for not found and fails the check against the bar's row 1.
    int open_row = -1;
    const auto lines = h.text_lines();
    for (int r = 0; r < 10; ++r)
        if (lines[static_cast<std::size_t>(r)].find("Open") != std::string::npos) open_row = r;
    ASSERT_GT(open_row, 1);
    h.click(open_row, 4);
    EXPECT_EQ(log.back(), "mnuFileOpen");
    // Opens File once more, which puts "mnuFile" last in the log; the click outside must leave it
    // there.
    h.click(1, 2);
    h.click(30, 70);  // outside: closes without choosing
    EXPECT_FALSE(h.screen_contains("Open"));
    EXPECT_EQ(log.back(), "mnuFile");
}

TEST_F(Menus, ModalDialogBlocksMenus) {
    static const std::array rows{ctl("cmdX", ControlKind::Button, 0, 0, 3, 8, "X", 0, kCancel)};
    h.app.register_form(Layout{FormSpec{"Modal", FormKind::Dialog, "M", 10, 10, 10, 30}, rows},
                        [](Form& f) { f.button("cmdX").on_click = [&f] { f.hide(); }; });
    // Queued once the dialog waits for input, so its own loop reads them. F10, Alt+F and the click
    // on the bar each try to reach a menu; Escape then clicks cmdX, which hides the dialog and
    // lets show() return.
    h.on_idle([this] {
        h.driver.push_key(Key::F10);
        h.driver.push_alt('F');
        h.driver.push_click(1, 2);
        h.driver.push_key(Key::Escape);
    });
    h.app.form("Modal").show(ShowMode::Modal);
    // Not even "mnuFile" was logged, so no menu opened behind the dialog.
    EXPECT_TRUE(log.empty());
    EXPECT_GE(h.driver.bell_count(), 1) << "a click outside the modal dialog beeps";
}

}  // namespace
}  // namespace zorpel::forms
