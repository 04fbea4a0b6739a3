// Structural checks of every form's layout table: the faults a mistyped row
// produces (a stray parent, a control outside its container, a duplicate
// name, tab index or access key, two controls on the same cells).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/dm_mdi.h"
#include "app/forms_registry.h"
#include "savedit/editgame.h"

namespace zorpel::app {
namespace {

using forms::Border;
using forms::ControlKind;
using forms::ControlSpec;
using forms::FormKind;
using forms::Layout;

// Main windows and dialogs must fit this screen; the failure message in FormFitsWhereItIsShown
// spells out the same 80 x 50.
constexpr int kScreenRows = 50;
constexpr int kScreenCols = 80;

// A block of text cells whose far edges are exclusive: row 3 with height 2 covers rows 3 and 4,
// and row + height is the first row past it.
struct Rect {
    int row = 0, col = 0, height = 0, width = 0;
    // Takes inner as measured from this rectangle's own top-left cell, so this row and col play no
    // part. Touching the far edge still fits: in a height of 10, row 7 with height 3 gives 10 and
    // passes, row 8 gives 11 and fails.
    bool contains(const Rect& inner) const {
        return inner.row >= 0 && inner.col >= 0 && inner.row + inner.height <= height &&
               inner.col + inner.width <= width;
    }
    // Both rectangles must be measured from the same origin. Neighbours that only touch do not
    // overlap: column 0 with width 4 ends at 4, and 4 < 4 is false for one starting at column 4. A
    // rectangle without area strictly inside another does count as overlapping, which is one
    // reason timers are skipped by the caller.
    bool overlaps(const Rect& other) const {
        return row < other.row + other.height && other.row < row + height &&
               col < other.col + other.width && other.col < col + width;
    }
};

Rect rect_of(const ControlSpec& c) {
    return {c.row, c.col, c.height, c.width};
}

// "Form.control" or "Form.control(i)" for an element of a control array.
std::string id_of(const Layout& layout, const ControlSpec& c) {
    // The sets of known exceptions below hold these exact strings, so a change of the format here
    // makes their tests fail.
    std::string id = std::string(layout.form.name) + "." + std::string(c.name);
    if (c.index != forms::kNotArray) id += "(" + std::to_string(c.index) + ")";
    return id;
}

// The area a container offers its children, with positions from its top-left
// inner cell: a frame and a bordered window lose one cell on every side; the
// main window keeps its full width and loses its title row and menu bar.
Rect client_of_form(const forms::FormSpec& form) {
    // Tested before the border, so that a main window with a border keeps its full width: 50 x 80
    // leaves 48 rows of 80 cells here, but 48 rows of 78 for another bordered form.
    if (form.kind == FormKind::Main) return {0, 0, form.height - 2, form.width};
    if (form.border != Border::None) return {0, 0, form.height - 2, form.width - 2};
    return {0, 0, form.height, form.width};
}

// A frame loses its edge cells whatever its border field says; a picture box does so only when it
// has a border. A height below 2 gives a negative inner height, in which no control fits.
Rect client_of_control(const ControlSpec& c) {
    if (c.kind == ControlKind::Frame || c.border != Border::None) {
        return {0, 0, c.height - 2, c.width - 2};
    }
    return {0, 0, c.height, c.width};
}

bool is_container(ControlKind kind) {
    return kind == ControlKind::Frame || kind == ControlKind::PictureBox;
}

// GoogleTest appends this to each test's name, so form names must be unique and hold only letters,
// digits and underscores.
std::string form_name(const testing::TestParamInfo<const Layout*>& info) {
    return std::string(info.param->form.name);
}

// Each TEST_P below runs once for each layout in the registry and reports under the form's name.
// The plain TEST(Layouts, ...) cases walk the registry themselves, because they compare what they
// gather from all forms with one list.
class EveryForm : public testing::TestWithParam<const Layout*> {
  protected:
    const Layout& layout() const { return *GetParam(); }

    const ControlSpec* find(std::string_view name) const {
        for (const ControlSpec& c : layout().controls) {
            if (c.name == name) return &c;
        }
        return nullptr;
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, EveryForm, testing::ValuesIn(all_layouts()), form_name);

TEST_P(EveryForm, ParentsAreContainersListedEarlier) {
    std::set<std::string_view> containers_so_far;
    for (const ControlSpec& c : layout().controls) {
        if (!c.parent.empty()) {
            EXPECT_TRUE(containers_so_far.contains(c.parent))
                << id_of(layout(), c) << " names parent " << c.parent
                << ", which is no frame or picture box above it";
        }
        // Added only after the check above, so a container that names itself as its parent fails
        // too. ControlsLieInsideTheirContainerUnlessExpandedOnly depends on this order, since it
        // looks up a parent's area while walking the same list.
        if (is_container(c.kind)) containers_so_far.insert(c.name);
    }
}

TEST_P(EveryForm, NamesAreUniqueExceptArrayElements) {
    // A single control is stored under kNotArray like any other index, so two single controls of
    // one name collide on insertion just as two equal array elements do.
    std::map<std::string_view, std::set<int>> indexes_by_name;
    for (const ControlSpec& c : layout().controls) {
        auto& indexes = indexes_by_name[c.name];
        EXPECT_TRUE(indexes.insert(c.index).second) << "duplicate " << id_of(layout(), c);
    }
    // The first pass accepts a single control and an element 0 of the same name, as their indexes
    // differ. Here that name has two indexes, one of them kNotArray, and is reported.
    for (const auto& [name, indexes] : indexes_by_name) {
        if (indexes.size() > 1) {
            EXPECT_FALSE(indexes.contains(forms::kNotArray))
                << name << " is both a single control and an array";
        }
    }
}

TEST_P(EveryForm, TabIndexesAreUnique) {
    std::map<int, std::string> owner;
    for (const ControlSpec& c : layout().controls) {
        // Many controls may carry kNoTab, so it must not be entered as if it were a position in
        // the tab order.
        if (c.tab == forms::kNoTab) continue;
        // A failed emplace leaves the first entry in place, so the message can name the earlier
        // control that holds this tab index.
        auto [it, inserted] = owner.emplace(c.tab, id_of(layout(), c));
        EXPECT_TRUE(inserted) << "tab " << c.tab << " of " << id_of(layout(), c)
                              << " is also that of " << it->second;
    }
}

TEST_P(EveryForm, AccessKeysAreUniqueAmongControls) {
    std::map<char, std::string> owner;
    for (const ControlSpec& c : layout().controls) {
        const auto amp = c.caption.find('&');
        // Only the first ampersand counts, and one that ends the caption marks no key; the size
        // check also keeps the read below inside the caption.
        if (amp == std::string_view::npos || amp + 1 >= c.caption.size()) continue;
        // Upper case makes "&Fast" and "&file" clash on F. The cast to unsigned char is needed
        // because toupper is undefined for negative values other than EOF. One map serves the
        // whole form, so controls in different frames clash as well.
        const char key =
            static_cast<char>(std::toupper(static_cast<unsigned char>(c.caption[amp + 1])));
        auto [it, inserted] = owner.emplace(key, id_of(layout(), c));
        EXPECT_TRUE(inserted) << "access key " << key << " of " << id_of(layout(), c)
                              << " is also that of " << it->second;
    }
}

TEST_P(EveryForm, FormFitsWhereItIsShown) {
    const forms::FormSpec& form = layout().form;
    const Rect own{form.row, form.col, form.height, form.width};
    switch (form.kind) {
        case FormKind::Main:
        case FormKind::Dialog:
            // The extra parentheses keep the commas within the braces from splitting the macro's
            // argument.
            EXPECT_TRUE((Rect{0, 0, kScreenRows, kScreenCols}.contains(own)))
                << form.name << " leaves the 80 x 50 screen";
            break;
        case FormKind::Child:
            // A child's position counts from the main window's client area, not from the screen.
            // If that area has 48 rows, a child of height 3 fits at row 45 but not at row 46.
            EXPECT_TRUE(client_of_form(dm_mdi_layout().form).contains(own))
                << form.name << " leaves the main window's client area";
            break;
    }
}

TEST_P(EveryForm, TimersHaveAnIntervalAndNoArea) {
    for (const ControlSpec& c : layout().controls) {
        if (c.kind != ControlKind::Timer) continue;
        EXPECT_GT(c.interval_ms, 0) << id_of(layout(), c);
        // The product is zero when either side is, so a timer may keep one nonzero dimension.
        EXPECT_EQ(c.height * c.width, 0) << id_of(layout(), c);
    }
}

// Controls that lie outside their container's client area on purpose: the
// launcher's Level and Demo frames are drawn collapsed, and the rows below
// show once the frame is expanded (Level to 16 rows, Demo to 11).
const std::set<std::string> kOutsideByDesign = {
    "Zipcont.chkNoMonsters",  "Zipcont.chkFast",    "Zipcont.chkSkillLevel",
    "Zipcont.cmboSkillLevel", "Zipcont.chkRespawn", "Zipcont.txtMaxDemo",
    "Zipcont.cmdDemoDone",    "Zipcont.chkMaxDemo", "Zipcont.lblDemoBytes",
};

// The sets must match exactly: a control that newly sticks out fails the test, and so does a
// listed one that now fits, until kOutsideByDesign is brought into line.
TEST(Layouts, ControlsLieInsideTheirContainerUnlessExpandedOnly) {
    std::set<std::string> outside;
    for (const Layout* layout : all_layouts()) {
        // Made anew for each form, because control names need to be unique only within their own
        // form.
        std::map<std::string_view, Rect> clients;
        for (const ControlSpec& c : layout->controls) {
            if (is_container(c.kind)) clients[c.name] = client_of_control(c);
            if (c.kind == ControlKind::Timer) continue;
            // A parent not entered yet gets an empty rectangle from the map, so any control with
            // an area is then listed as outside; ParentsAreContainersListedEarlier shows the real
            // cause.
            const Rect client = c.parent.empty() ? client_of_form(layout->form) : clients[c.parent];
            if (!client.contains(rect_of(c))) outside.insert(id_of(*layout, c));
        }
    }
    EXPECT_EQ(outside, kOutsideByDesign);
}

TEST(Layouts, ExpandedFramesHoldTheirRows) {
    const Layout& zipcont = *find_layout("Zipcont");
    // Full heights with the edges included: 16 rows leave inner rows 0 to 13, and 11 leave rows 0
    // to 8.
    const std::map<std::string_view, int> expanded_rows = {{"frameWarp", 16}, {"frmDemo", 11}};
    for (const ControlSpec& c : zipcont.controls) {
        const auto it = expanded_rows.find(c.parent);
        if (it == expanded_rows.end()) continue;
        const ControlSpec* frame = nullptr;
        for (const ControlSpec& f : zipcont.controls) {
            if (f.name == c.parent) frame = &f;
        }
        ASSERT_NE(frame, nullptr);
        // A copy, since the layout table is constant. Only the height changes, so the controls
        // must still fit the frame's width as it is laid out.
        ControlSpec expanded = *frame;
        expanded.height = it->second;
        EXPECT_TRUE(client_of_control(expanded).contains(rect_of(c))) << c.name;
    }
}

// Sibling controls that share cells as their forms are designed: the saved
// notice of the Configure dialog pops up over the two frames; the launcher's
// hidden archive list sits under the MultiLaunch frame; two ammunition labels
// of the Edit Game dialog reach into the left border of their text boxes.
const std::set<std::pair<std::string, std::string>> kOverlapsByDesign = {
    {"Config.frmSkillLevel", "Config.frmConfigSaved"},
    {"Config.Frame2", "Config.frmConfigSaved"},
    {"Zipcont.frmMultiWad", "Zipcont.lstZipSelection"},
    {"Editgame.lblRocketsRemain", "Editgame.txtRocketsRemain"},
    {"Editgame.lblCellsRemain", "Editgame.txtCellsRemain"},
};

TEST(Layouts, SiblingsShareNoCellsUnlessDesignedSo) {
    std::set<std::pair<std::string, std::string>> overlaps;
    for (const Layout* layout : all_layouts()) {
        const auto& controls = layout->controls;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Starting past i visits each pair once, with the earlier control first. The pairs in
            // kOverlapsByDesign follow that order, so swapping two such rows in a layout table
            // makes the test fail.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const ControlSpec& a = controls[i];
                const ControlSpec& b = controls[j];
                // Positions under different parents have different origins and cannot be compared.
                if (a.parent != b.parent || a.kind == ControlKind::Timer ||
                    b.kind == ControlKind::Timer)
                    continue;
                if (rect_of(a).overlaps(rect_of(b)))
                    overlaps.emplace(id_of(*layout, a), id_of(*layout, b));
            }
        }
    }
    EXPECT_EQ(overlaps, kOverlapsByDesign);
}

// Captions wider than their control, counting the four cells of a check box's
// or option button's marker and a label's border: both are cut when drawn.
const std::set<std::string> kCaptionsTooWide = {
    "Config.optSkill_1",          // "I'm Too Young To Die." in 24 cells
    "Editgame.lblRadiationSuit",  // "Radiation Suit" in 12 cells
};

TEST(Layouts, CaptionsFitTheirControlsExceptKnownOnes) {
    std::set<std::string> too_wide;
    for (const Layout* layout : all_layouts()) {
        for (const ControlSpec& c : layout->controls) {
            // Ampersands take no cell on the screen: "&Fast" counts as 4.
            const int text = static_cast<int>(c.caption.size() -
                                              std::count(c.caption.begin(), c.caption.end(), '&'));
            int needed = 0;
            switch (c.kind) {
                case ControlKind::Label: needed = text + (c.border == Border::None ? 0 : 2); break;
                case ControlKind::CheckBox:
                case ControlKind::OptionButton: needed = text + 4; break;
                case ControlKind::Frame: needed = text + 2; break;
                // This continues the loop over the controls, so other kinds are never measured.
                default: continue;
            }
            if (needed > c.width) too_wide.insert(id_of(*layout, c));
        }
    }
    EXPECT_EQ(too_wide, kCaptionsTooWide);
}

TEST(Layouts, RegistryHoldsEveryFormOnce) {
    std::vector<std::string_view> names;
    for (const Layout* layout : all_layouts()) {
        ASSERT_NE(layout, nullptr);
        names.push_back(layout->form.name);
    }
    // The order counts as well as the names, and the index 5 used below is the place of Zipit in
    // this list.
    const std::vector<std::string_view> expected = {
        "Dm_mdi",   "Config", "ExternalPgms", "Zipcont", "Editgame", "Zipit", "Viewwndo",
        "Wadabout", "Secret", "Infobox",      "Levels",  "Recent",   "Card",  "EngineChoice"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(find_layout("Zipit"), all_layouts()[5]);
    // Lookup distinguishes upper and lower case.
    EXPECT_EQ(find_layout("zipit"), nullptr);
    EXPECT_EQ(std::count_if(
                  names.begin(), names.end(),
                  [](std::string_view n) { return find_layout(n)->form.kind == FormKind::Main; }),
              1);
}

// Health and armour go to 255, ammunition to 600, power-ups to 10 minutes.
TEST(Layouts, EditGameSpinsAreVerticalTwoByOneWithFastRepeatAndTheirRange) {
    const std::map<std::string_view, int> maximum = {
        {"spnHealth", 255},      {"spnArmor", 255},          {"spnBulletsLeft", 600},
        {"spnBulletsMax", 600},  {"spnShellsLeft", 600},     {"spnShellsMax", 600},
        {"spnRocketsLeft", 600}, {"spnRocketsMax", 600},     {"spnCellsLeft", 600},
        {"spnCellsMax", 600},    {"spnBerserk", 10},         {"spnRadiationSuit", 10},
        {"spnLightVisor", 10},   {"spnInvulnerability", 10}, {"spnInvisibility", 10},
    };
    // Every spin found must have an entry in the table above, and the final size check then proves
    // that no entry lacks its spin.
    std::set<std::string_view> spins;
    for (const ControlSpec& c : savedit::editgame_layout().controls) {
        if (c.kind != ControlKind::Spin) continue;
        spins.insert(c.name);
        EXPECT_EQ(c.height, 2) << c.name;
        EXPECT_EQ(c.width, 1) << c.name;
        EXPECT_EQ(c.flags & forms::style::kHorizontal, 0u) << c.name;
        EXPECT_EQ(c.interval_ms, 50) << c.name;
        EXPECT_EQ(c.min, 0) << c.name;
        EXPECT_EQ(c.value, 0) << c.name;
        const auto it = maximum.find(c.name);
        // Stops the test here, because the next line reads through the iterator.
        ASSERT_NE(it, maximum.end()) << c.name;
        EXPECT_EQ(c.max, it->second) << c.name;
    }
    EXPECT_EQ(spins.size(), maximum.size());
}

// ---------------------------------------------------------------- menus

TEST(MainMenu, EntriesHangUnderEarlierTopLevelMenus) {
    // Only entries without a parent are added, so an item hung under another item fails, as does
    // one listed before its menu.
    std::set<std::string_view> top_level;
    for (const forms::MenuSpec& m : dm_mdi_layout().menus) {
        if (m.parent.empty()) {
            top_level.insert(m.name);
        } else {
            EXPECT_TRUE(top_level.contains(m.parent)) << m.name << " under " << m.parent;
        }
    }
}

TEST(MainMenu, NamesAndAccessKeysAreUniquePerMenu) {
    // The index is part of the key, so elements of a menu array may share a name.
    std::set<std::pair<std::string_view, int>> names;
    // Keys need to differ only within one menu. The entries of the bar share the empty parent name
    // and so form a group of their own.
    std::map<std::string_view, std::set<char>> keys_by_menu;
    for (const forms::MenuSpec& m : dm_mdi_layout().menus) {
        EXPECT_TRUE(names.emplace(m.name, m.index).second) << "duplicate " << m.name;
        const auto amp = m.caption.find('&');
        if (amp == std::string_view::npos) continue;
        const char key =
            static_cast<char>(std::toupper(static_cast<unsigned char>(m.caption[amp + 1])));
        EXPECT_TRUE(keys_by_menu[m.parent].insert(key).second)
            << m.name << " repeats access key " << key;
    }
}

// Help stands last on the bar, pushed right by the blank spacers that follow
// Utilities; the File and Utilities menus hold the only items.
TEST(MainMenu, SpacersStandBetweenUtilitiesAndHelp) {
    std::vector<const forms::MenuSpec*> bar;
    std::set<std::string_view> with_items;
    for (const forms::MenuSpec& m : dm_mdi_layout().menus) {
        if (m.parent.empty())
            bar.push_back(&m);
        else
            with_items.insert(m.parent);
    }
    // Stops before the indexing below. Eight entries leave five spacers, at indexes 2 to 6,
    // between mnuUtil and mnuHelp.
    ASSERT_EQ(bar.size(), 8u);
    EXPECT_EQ(bar[1]->name, "mnuUtil");
    EXPECT_EQ(bar.back()->name, "mnuHelp");
    int blank_cells = 0;
    for (std::size_t i = 2; i + 1 < bar.size(); ++i) {
        EXPECT_TRUE(bar[i]->name.starts_with("spc")) << bar[i]->name;
        EXPECT_EQ(bar[i]->caption.find_first_not_of(' '), std::string_view::npos) << bar[i]->name;
        blank_cells += static_cast<int>(bar[i]->caption.size());
    }
    // Only the total of 43 cells is checked, not how the spacers divide it.
    EXPECT_EQ(blank_cells, 25 + 18);
    EXPECT_EQ(with_items, (std::set<std::string_view>{"mnuFile", "mnuUtil"}));
}

}  // namespace
}  // namespace zorpel::app
