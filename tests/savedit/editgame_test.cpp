// The Edit Game dialog as a player meets it: the slot list built at start-up,
// LOAD filling the dialog, editing by typing and by spin clicks, Go Crazy,
// SAVE and the bytes it leaves in the saved game, the refusals and EXIT.
// A whole program runs headless in C:\DOOM with small saved games there.

#include "savedit/editgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "rules/config_record.h"
#include "ui/program_fixture.h"
#include "zorpel/forms/application.h"

namespace zorpel::testing {
namespace {

using namespace std::chrono_literals;
using forms::msgbox::kNo;
using forms::msgbox::kYes;

// Line feed comes first, then carriage return. The error tests search for this pair in front of a
// message, so the order matters.
const std::string NL = "\n\r";
// Compared whole with the list entries, so the blanks on both sides count as much as the word.
const std::string kEmpty = "       [EMPTY]        ";

// Offsets of the 1.6 layout (the 1.2 layout is 2 bytes earlier up to the
// chainsaw, 6 bytes from the ammunition on).
struct Offsets {
    // Byte positions counted from the start of the file. blue_key and shotgun are each the first
    // of six flags spaced 4 bytes apart, so the last key of the 1.6 layout is at 120 + 4 * 5 =
    // 140. The block ends right behind the two cheat bytes: 248 + 2 = 250.
    int health, armor, invuln, berserk, invis, radsuit, map, visor, blue_key, shotgun,
        super_shotgun, bullets, shells, cells, rockets, bullets_max, shells_max, cells_max,
        rockets_max, cheats, block;
};
constexpr Offsets kV16{84,  88,  96,  100, 104, 108, 112, 116, 120, 180, 204,
                       208, 212, 216, 220, 224, 228, 232, 236, 248, 250};
constexpr Offsets kV12{82,  86,  94,  98,  102, 106, 110, 114, 118, 178, -1,
                       202, 206, 210, 214, 218, 222, 226, 230, 242, 244};

// Low byte first: 1050 is 0x041A and is stored as 1A 04. Only two bytes are written, so the bytes
// after them keep what the caller put there.
void put16(std::string& bytes, int at, int value) {
    bytes[static_cast<std::size_t>(at)] = static_cast<char>(value & 0xff);
    bytes[static_cast<std::size_t>(at) + 1] = static_cast<char>((value >> 8) & 0xff);
}
// Each byte goes through uint8_t so that one of 0x80 or more is not sign-extended where char is
// signed. 150 is stored as 96 00; with a signed 0x96 the OR would give -106. The outer cast then
// gives the joined 16 bits their sign.
int get16(const std::string& bytes, int at) {
    return static_cast<std::int16_t>(
        static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at)]) |
        static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at) + 1]) << 8);
}

// A saved game of 320 bytes: description, version digit, every other byte a
// pattern (so untouched bytes can be checked), then the player fields.
std::string saved_game(const std::string& description, char digit, int health = 100) {
    std::string b(320, '\0');
    // Neighbouring bytes differ by 7 (3, 10, 17, ...), so a block written one place off would not
    // match the original.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 7 + 3) & 0xff);
    // The description always takes 24 bytes: a shorter one is filled up with NULs, a longer one is
    // cut.
    for (std::size_t i = 0; i < 24; ++i) b[i] = i < description.size() ? description[i] : '\0';
    // The dialog tells the layout from this digit; '6' is shown as 1.6.
    b[34] = digit;
    // Digits other than '2' get the 1.6 places. That covers '7', which the dialog accepts, and
    // '5', which a later test uses as an unknown version.
    const Offsets& o = digit == '2' ? kV12 : kV16;
    put16(b, o.health, health);
    put16(b, o.armor, 50);
    // Times are stored at 2000 units to the minute, so 1050 / 2000 = .525.
    put16(b, o.invuln, 1050);   // .525 minutes
    put16(b, o.berserk, 4200);  // 2.1 minutes
    put16(b, o.invis, 0);
    put16(b, o.radsuit, 2000);
    put16(b, o.map, 2000);
    put16(b, o.visor, 0);
    // Keys 0, 2 and 4 are held, 1, 3 and 5 are not, so the tests meet both states: blue at +0 is
    // set, yellow at +4 is clear.
    for (int k = 0; k < 6; ++k)
        b[static_cast<std::size_t>(o.blue_key + 4 * k)] = k % 2 == 0 ? 1 : 0;
    for (int w = 0; w < 6; ++w) b[static_cast<std::size_t>(o.shotgun + 4 * w)] = w < 2 ? 1 : 0;
    // Without this check the -1 of the 1.2 layout would turn into a huge index.
    if (o.super_shotgun >= 0) b[static_cast<std::size_t>(o.super_shotgun)] = 1;
    put16(b, o.bullets, 80);
    put16(b, o.shells, 20);
    put16(b, o.cells, 0);
    put16(b, o.rockets, 5);
    put16(b, o.bullets_max, 200);
    put16(b, o.shells_max, 50);
    put16(b, o.cells_max, 300);
    put16(b, o.rockets_max, 50);
    put16(b, o.cheats, 2);  // god mode
    return b;
}

// Builds the configuration the program reads at start-up. The game version decides whether the
// super shotgun can be edited: 1 stands for DOOM, 2 for DOOM II.
config::ConfigRecord record(int game_version) {
    config::ConfigRecord r;
    r.doom_path.store("C:\\DOOM");
    r.wad_path.store("");
    r.skill.store("3");
    r.music = r.sound_effects = true;
    r.viewer.store("");
    r.screen_lines.store("50");
    r.map_editor.store("");
    for (int i = 0; i < config::kProgramCount; ++i) {
        r.program_labels[static_cast<std::size_t>(i)].store("");
        r.program_commands[static_cast<std::size_t>(i)].store("");
    }
    r.game_version = static_cast<std::uint8_t>(game_version);
    return r;
}

// Runs the program with its files in place and drives the dialog through clicks and keys. A test
// calls start() before the other helpers, since they look up controls of the running program and
// bells_ gets its base there.
class EditGameTest : public ProgramFixture {
  protected:
    // Slot 0: 1.6, slot 2: 1.2, slot 4: 1.7, slot 7 (no entry); DOOM.
    void start(int game_version = 1, bool with_games = true) {
        // The configuration and the saved games must be on disk before the main form is shown,
        // because the slot list is built at that moment. Files changed later are seen only by LOAD
        // and SAVE.
        const auto bytes = config::encode_record(record(game_version));
        write_file("DOOM/zorpel3.cfg", std::string(bytes.begin(), bytes.end()));
        if (with_games) {
            write_file("DOOM/DOOMSAV0.DSG", saved_game("E1M1 START", '6'));
            write_file("DOOM/DOOMSAV2.DSG", saved_game("OLD ONE", '2', 90));
            write_file("DOOM/DOOMSAV4.DSG", saved_game("SEVENTEEN", '7', 40));
            write_file("DOOM/DOOMSAV7.DSG", saved_game("NO SLOT", '6'));
        }
        form("Dm_mdi").show();
        headless_.run_until_idle();
        // The dialog is opened from the menu, as a player would, and the idle run lets its events
        // finish before a test touches it.
        form("Dm_mdi").menu("mnuUtilEditGame").raise_click();
        headless_.run_until_idle();
        // Boxes and bells from the start-up are set aside here, so a test counts only those it
        // causes itself.
        headless_.clear_message_boxes();
        bells_ = headless_.driver.bell_count();
    }
    forms::Form& edit() { return form("Editgame"); }
    forms::TextBox& box(std::string_view name) { return edit().text_box(name); }
    std::string text(std::string_view name) { return box(name).text(); }
    void select(int slot) { edit().combo_box("cmboSavedGames").set_list_index(slot); }
    void press(std::string_view button) { headless_.click(edit().button(button)); }
    // Choosing a slot loads nothing by itself; the button does. Tests use select() alone to make
    // the chosen slot differ from the loaded one.
    void load(int slot) {
        select(slot);
        press("cmdLoadGame");
    }
    // Types into a box as a player does: click into it, clear it, type, Tab away.
    void type_into(std::string_view name, const std::string& typed) {
        // The click gives the box the focus, and End puts the cursor behind the last character so
        // that Backspace reaches them all. Eight strokes are more than the longest text here, such
        // as " 100". The closing Tab matters: limits are applied when the box is left.
        headless_.click(box(name), 1, 1);
        headless_.key(terminal::Key::End);
        for (std::size_t i = 0; i < 8; ++i) headless_.key(terminal::Key::Backspace);
        headless_.type(typed).tab();
    }
    void click_spin(std::string_view name, bool up, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // The two arrows stand side by side: column 0 steps up, column 1 steps down.
            headless_.click(edit().spin(name), up ? 0 : 1, 0);
            headless_.advance(600ms);  // apart enough not to be a double-click
        }
    }
    // Only the texts, in the order the boxes appeared. Titles have to be read from message_boxes()
    // directly.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& b : headless_.message_boxes()) out.push_back(b.text);
        return out;
    }
    std::string save_file(int slot) {
        return read_file("DOOM/DOOMSAV" + std::to_string(slot) + ".DSG");
    }
    // Bell count at the end of start(). Tests compare with bells_ + 1 instead of an absolute
    // number.
    int bells_ = 0;
};

// --- the start-up listing

TEST_F(EditGameTest, ListsTheSlotsFoundAtStartUp) {
    start();
    auto& list = edit().combo_box("cmboSavedGames");
    ASSERT_EQ(list.list_count(), 6) << "slot 7 has no entry";
    // The name has 10 characters, so 14 NULs make up the 24. The list keeps them, which is why
    // other checks compare only the first characters.
    EXPECT_EQ(list.list(0), std::string("E1M1 START") + std::string(14, '\0'))
        << "the 24 bytes as stored";
    EXPECT_EQ(list.list(1), kEmpty);
    EXPECT_EQ(list.list(2).substr(0, 7), "OLD ONE");
    EXPECT_EQ(list.list(3), kEmpty);
    EXPECT_EQ(list.list(5), kEmpty);
    EXPECT_EQ(list.list_index(), 0);
    EXPECT_TRUE(headless_.screen_contains("E1M1 START")) << "the chosen slot stands in the box";
    EXPECT_TRUE(headless_.screen_contains("↓Game To Edit↓"));
    // Character 0x19 is the down arrow of the PC character set; the screen check above sees the
    // same caption as ↓.
    EXPECT_EQ(edit().label("lblGameToEdit").caption(), "\x19Game To Edit\x19");
    press("cmdSaveGame");
    EXPECT_EQ(texts(), std::vector<std::string>{"No Game Loaded"})
        << "each SAVE needs a LOAD before it";
}

TEST_F(EditGameTest, WithoutSavedGamesEverySlotIsEmpty) {
    start(1, false);
    auto& list = edit().combo_box("cmboSavedGames");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list.list(i), kEmpty);
    // On an empty slot SAVE complains about the selection, not about a missing LOAD, and rings the
    // bell once. The two texts below are therefore SAVE's first and LOAD's second.
    press("cmdSaveGame");
    EXPECT_EQ(headless_.driver.bell_count(), bells_ + 1);
    press("cmdLoadGame");
    EXPECT_EQ(texts(), (std::vector<std::string>{"No Game Selected",
                                                 "There Is No Saved Game In That Position"}));
    EXPECT_EQ(edit().label("lblGameToEdit").caption(), "\x19 EDITING \x19")
        << "set before the check";
}

// --- LOAD

TEST_F(EditGameTest, LoadFillsTheDialogInItsOrder) {
    start();
    load(0);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(edit().label("lblGameVersion").caption(), "1.6");
    // Loaded numbers show a blank in front, where a minus sign would stand.
    EXPECT_EQ(text("txtHealth"), " 100");
    EXPECT_EQ(text("txtArmor"), " 50");
    // A time box whose spin changed shows whole minutes: at once through its
    // change handler (invulnerability) or when its spin is set (berserk).
    EXPECT_EQ(text("txtInvulnerability"), " 1");
    // .525 minutes becomes 1 in the spin and 2.1 becomes 2. This rounding also reaches the file on
    // SAVE, even when the player touches nothing.
    EXPECT_EQ(edit().spin("spnInvulnerability").value(), 1);
    EXPECT_EQ(text("txtBerserk"), " 2");
    EXPECT_EQ(text("txtRadiationSuit"), " 1");
    EXPECT_EQ(text("txtInvisibility"), " 0");
    EXPECT_EQ(text("txtBulletsRemain"), " 80");
    EXPECT_EQ(text("txtCellsMax"), " 300") << "the ammunition texts come after their spins";
    EXPECT_EQ(edit().spin("spnCellsMax").value(), 300);
    EXPECT_EQ(edit().check_box("chkBlueKey").value(), 1);
    // A ticked key wears its own colour, blue 1, red 4 or yellow 14, and an unticked one is black,
    // 0.
    EXPECT_EQ(edit().check_box("chkBlueKey").fore_color(), 1);
    EXPECT_EQ(edit().check_box("chkYellowKey").value(), 0);
    EXPECT_EQ(edit().check_box("chkYellowKey").fore_color(), 0);
    EXPECT_EQ(edit().check_box("chkRedKey").fore_color(), 4);
    EXPECT_EQ(edit().check_box("chkShotgun").value(), 1);
    EXPECT_EQ(edit().check_box("chkRktLauncher").value(), 0);
    EXPECT_EQ(edit().check_box("chkSuperShotgun").value(), 1) << "filled even while disabled";
    EXPECT_EQ(edit().check_box("chkComputerMap").value(), 1);
    EXPECT_EQ(edit().check_box("chkGodMode").value(), 1);
    EXPECT_TRUE(edit().timer("Timer1").enabled());

    // Version 1.7 is read with the 1.6 places: health 40 comes from offset 84. The 1.2 game after
    // it has its 90 at offset 82, so a wrong layout would show here.
    load(4);
    EXPECT_EQ(edit().label("lblGameVersion").caption(), "1.7");
    EXPECT_EQ(text("txtHealth"), " 40");
    load(2);
    EXPECT_EQ(edit().label("lblGameVersion").caption(), "1.2");
    EXPECT_EQ(text("txtHealth"), " 90");
}

TEST_F(EditGameTest, AFileThatCannotBeReadIsReportedAndNothingIsWritten) {
    start();
    load(0);
    write_file("DOOM/DOOMSAV0.DSG", "short");  // gone short since the listing
    headless_.clear_message_boxes();
    // The first LOAD of this slot worked, so this one also shows that a failed LOAD ends the
    // earlier loaded state while the boxes still show the old values.
    load(0);
    ASSERT_EQ(headless_.message_boxes().size(), 3u);
    EXPECT_EQ(headless_.message_boxes()[0].title, "OpenFile");
    EXPECT_NE(headless_.message_boxes()[0].text.find(NL + "Can't open specified file"),
              std::string::npos);
    EXPECT_EQ(headless_.message_boxes()[1].title, "OpenFile");
    EXPECT_EQ(headless_.message_boxes()[1].text, "trying to open: DOOMSAV0.DSG");
    EXPECT_EQ(headless_.message_boxes()[2].text, "Big Failure getting DOOMSAV0.DSG");
    EXPECT_EQ(headless_.message_boxes()[2].title, "");
    EXPECT_EQ(text("txtHealth"), " 100") << "the fields keep the last game";
    // Slot 4 holds a good game, so the refusal below can come only from the missing load, and the
    // file must stay byte for byte the same.
    const std::string before = save_file(4);
    headless_.clear_message_boxes();
    select(4);
    press("cmdSaveGame");
    EXPECT_EQ(texts(), std::vector<std::string>{"No Game Loaded"})
        << "the old block is never written";
    EXPECT_EQ(save_file(4), before);
}

TEST_F(EditGameTest, AnUnknownVersionLoadsNothingAndSavesNothing) {
    start();
    load(0);
    write_file("DOOM/DOOMSAV2.DSG", saved_game("ODD", '5', 7));
    // Loading gives no message here: the only box seen below comes from SAVE. Even so, the game
    // loaded before from slot 0 no longer counts as loaded.
    load(2);
    EXPECT_EQ(edit().label("lblGameVersion").caption(), "1.6") << "the label keeps its text";
    EXPECT_EQ(text("txtHealth"), " 100");
    const std::string before = save_file(2);
    press("cmdSaveGame");
    EXPECT_EQ(texts(), std::vector<std::string>{"No Game Loaded"});
    EXPECT_EQ(save_file(2), before);
}

// --- editing and SAVE

TEST_F(EditGameTest, TypedAndSpunValuesAreSavedInPlace) {
    start();
    const std::string original = save_file(0);
    load(0);
    // Leaving the box passes the number on to its spin. The link works both ways, as the spin
    // clicks on the armor show.
    type_into("txtHealth", "150");
    EXPECT_EQ(edit().spin("spnHealth").value(), 150);
    click_spin("spnArmor", true, 3);  // 50 -> 53, each step rewrites the box
    EXPECT_EQ(text("txtArmor"), " 53");
    click_spin("spnShellsLeft", false);
    EXPECT_EQ(text("txtShellsRemain"), " 19");
    type_into("txtLightVisor", "3");  // its spin follows at once and rewrites the box
    EXPECT_EQ(text("txtLightVisor"), " 3");
    headless_.click(edit().check_box("chkYellowKey"));
    EXPECT_EQ(edit().check_box("chkYellowKey").fore_color(), 14);
    headless_.click(edit().check_box("chkGodMode"));  // untick: timer off, caption black
    EXPECT_FALSE(edit().timer("Timer1").enabled());
    // The cheats are bits: 1 for no clipping, 2 for god mode. The game starts with 2; taking god
    // mode away and adding this one leaves 1.
    headless_.click(edit().check_box("chkNoClipping"));
    press("cmdSaveGame");
    EXPECT_TRUE(texts().empty());
    // The caption can still be read after the form has closed, which is how the tests check the
    // success message.
    EXPECT_EQ(form("Infobox").label("lblMessage").caption(), "DOOMSAV0.DSG Saved");
    EXPECT_FALSE(form("Infobox").visible());

    const std::string saved = save_file(0);
    ASSERT_EQ(saved.size(), original.size());
    EXPECT_EQ(get16(saved, kV16.health), 150);
    EXPECT_EQ(get16(saved, kV16.armor), 53);
    EXPECT_EQ(get16(saved, kV16.shells), 19);
    // 3 minutes * 2000 = 6000.
    EXPECT_EQ(get16(saved, kV16.visor), 6000);
    // 1050 was shown as 1 and goes back as 1 * 2000; the berserk time of 4200 was shown as 2 and
    // goes back as 4000.
    EXPECT_EQ(get16(saved, kV16.invuln), 2000) << "the box showed whole minutes";
    EXPECT_EQ(get16(saved, kV16.berserk), 4000);
    EXPECT_EQ(saved[static_cast<std::size_t>(kV16.blue_key + 4)], 1);
    EXPECT_EQ(get16(saved, kV16.cheats), 1) << "no clipping only";
    // Outside the changed fields every byte is as it was.
    std::vector<int> changed;
    // Collects every position that differs from the original, so a stray write anywhere in the 320
    // bytes is found, also behind the block.
    for (int i = 0; i < static_cast<int>(saved.size()); ++i)
        if (saved[static_cast<std::size_t>(i)] != original[static_cast<std::size_t>(i)])
            changed.push_back(i);
    for (int at : changed) {
        // A number may change within its four-byte place, a flag only in its single byte. A new
        // edit in this test needs its field added here.
        const bool listed = (at >= kV16.health && at < kV16.health + 4) ||
                            (at >= kV16.armor && at < kV16.armor + 4) ||
                            (at >= kV16.shells && at < kV16.shells + 4) ||
                            (at >= kV16.visor && at < kV16.visor + 4) ||
                            (at >= kV16.invuln && at < kV16.invuln + 4) ||
                            (at >= kV16.berserk && at < kV16.berserk + 4) ||
                            at == kV16.blue_key + 4 || at == kV16.cheats;
        EXPECT_TRUE(listed) << "byte " << at << " changed";
    }
    EXPECT_EQ(edit().label("lblGameToEdit").caption(), "\x19Game To Edit\x19");
    // A successful SAVE ends the editing, so a second one needs a new LOAD.
    press("cmdSaveGame");
    EXPECT_EQ(texts(), std::vector<std::string>{"No Game Loaded"});
}

// Every field holds a value a LOAD and SAVE bring back unchanged and that
// differs from an empty dialog's: every flag set, every number non-zero
// (times in whole minutes, within the spins' ranges).
std::string full_game(char digit) {
    // Starts from the ordinary game, which already sets the computer map and, in the 1.6 layout,
    // the super shotgun.
    std::string b = saved_game("FULL", digit);
    const Offsets& o = digit == '2' ? kV12 : kV16;
    // The numbers rise so that no two fields are equal and a swap is noticed: health 11 up to
    // rockets 16, then maxima of 170, 180, 190 and 200. The 13 bullets stay under their maximum of
    // 170, so no limit changes them.
    int value = 11;
    for (int at : {o.health, o.armor, o.bullets, o.shells, o.cells, o.rockets})
        put16(b, at, value++);
    for (int at : {o.bullets_max, o.shells_max, o.cells_max, o.rockets_max})
        put16(b, at, 10 * value++);
    // Whole minutes from 1 to 5, stored as 2000 up to 10000, come back without loss from rounding.
    int minutes = 1;
    for (int at : {o.invuln, o.berserk, o.invis, o.radsuit, o.visor})
        put16(b, at, 2000 * minutes++);
    for (int k = 0; k < 6; ++k) b[static_cast<std::size_t>(o.blue_key + 4 * k)] = 1;
    for (int w = 0; w < 6; ++w) b[static_cast<std::size_t>(o.shotgun + 4 * w)] = 1;
    put16(b, o.cheats, 3);
    return b;
}

TEST_F(EditGameTest, LoadThenSaveKeepsEveryFieldOfBothLayouts) {
    // Game version 2, so that the super shotgun box is enabled.
    start(2);
    for (const auto& [slot, digit] : {std::pair{0, '6'}, std::pair{2, '2'}}) {
        SCOPED_TRACE(digit);
        const std::string game = full_game(digit);
        // The file is replaced after the listing was built; LOAD reads it afresh from the disk.
        write_file("DOOM/DOOMSAV" + std::to_string(slot) + ".DSG", game);
        load(slot);
        press("cmdSaveGame");
        EXPECT_TRUE(texts().empty());
        // Compares the whole file, so the pattern bytes between the fields are checked too.
        EXPECT_EQ(save_file(slot), game);
    }
}

// The dialog's field table against the form: a control added to the layout
// but not to the table (or the other way round) fails here.
TEST(EditGameFields, NameEveryEditableControlOfTheFormOnce) {
    // Built from the layout alone, without a running program, hence TEST and not TEST_F.
    std::map<std::string_view, forms::ControlKind> editable;
    for (const forms::ControlSpec& c : savedit::editgame_layout().controls)
        if (c.kind == forms::ControlKind::TextBox || c.kind == forms::ControlKind::CheckBox ||
            c.kind == forms::ControlKind::Spin)
            editable.emplace(c.name, c.kind);

    std::map<std::string_view, int> named;
    // Pointers to members can be compared for equality but have no order, so they are kept in
    // vectors and searched with count instead of being map keys.
    std::vector<std::int16_t savedit::PlayerStatus::*> numbers;
    std::vector<bool savedit::PlayerStatus::*> flags;
    for (const savedit::EditField& f : savedit::editgame_fields()) {
        SCOPED_TRACE(f.control);
        ++named[f.control];
        ASSERT_TRUE(editable.contains(f.control));
        // Exactly one of the two pointers must be set: both null or both set makes the two tests
        // equal and fails.
        ASSERT_NE(f.number == nullptr, f.flag == nullptr) << "one field of the saved game";
        if (f.number != nullptr) {
            EXPECT_EQ(editable[f.control], forms::ControlKind::TextBox);
            ++named[f.spin];
            // Checked before the lookup below, because operator[] would add a missing name to the
            // map.
            ASSERT_TRUE(editable.contains(f.spin));
            EXPECT_EQ(editable[f.spin], forms::ControlKind::Spin);
            EXPECT_EQ(std::count(numbers.begin(), numbers.end(), f.number), 0);
            numbers.push_back(f.number);
        } else {
            EXPECT_EQ(editable[f.control], forms::ControlKind::CheckBox);
            EXPECT_EQ(std::count(flags.begin(), flags.end(), f.flag), 0);
            flags.push_back(f.flag);
        }
    }
    // A control the table leaves out reads as 0 here, since operator[] creates it, and one named
    // twice reads as 2. Both fail.
    for (const auto& [name, kind] : editable) EXPECT_EQ(named[name], 1) << name;
}

// Both game versions run the same steps and differ only in what happens to the super shotgun.
class GoCrazy : public EditGameTest {
  public:
    void run(int version) {
        start(version);
        load(0);
        // The loaded game has this weapon ticked. Clearing it first means that a 1 in the saved
        // file can come only from Go Crazy.
        edit().check_box("chkSuperShotgun").set_value(0);
        press("cmdGoCrazy");
        EXPECT_EQ(text("txtArmor"), "999") << "no box is left: no limits apply";
        EXPECT_EQ(text("txtHealth"), "199");
        EXPECT_EQ(text("txtInvulnerability"), " 5");
        press("cmdSaveGame");
        EXPECT_TRUE(texts().empty());
        const std::string saved = save_file(0);
        EXPECT_EQ(get16(saved, kV16.health), 199);
        EXPECT_EQ(get16(saved, kV16.armor), 999);
        for (int at : {kV16.bullets, kV16.shells, kV16.cells, kV16.rockets, kV16.bullets_max,
                       kV16.shells_max, kV16.cells_max, kV16.rockets_max})
            EXPECT_EQ(get16(saved, at), 600) << at;
        // 5 minutes * 2000 = 10000. Invisibility is left out of the kit and stays 0, as loaded.
        for (int at : {kV16.invuln, kV16.berserk, kV16.radsuit, kV16.visor})
            EXPECT_EQ(get16(saved, at), 10000) << at;
        EXPECT_EQ(get16(saved, kV16.invis), 0);
        EXPECT_EQ(get16(saved, kV16.map), 2000);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(saved[static_cast<std::size_t>(kV16.blue_key + 4 * k)], 1);
        for (int w = 0; w < 6; ++w)
            EXPECT_EQ(saved[static_cast<std::size_t>(kV16.shotgun + 4 * w)], 1);
        // For DOOM the box is disabled and keeps the 0 set above; for DOOM II Go Crazy ticks it.
        EXPECT_EQ(saved[static_cast<std::size_t>(kV16.super_shotgun)], version == 2 ? 1 : 0);
        EXPECT_EQ(edit().check_box("chkSuperShotgun").enabled(), version == 2);
        EXPECT_EQ(get16(saved, kV16.cheats), 2) << "Go Crazy leaves god mode as loaded";
    }
};

TEST_F(GoCrazy, ThenSaveStoresTheFullKitForDoom) {
    run(1);
}
TEST_F(GoCrazy, ThenSaveAddsTheSuperShotgunForDoom2) {
    run(2);
}

TEST_F(EditGameTest, ABoxLeftOverItsLimitIsPulledBack) {
    start();
    load(0);
    // The spin moves from 100 to 199, and that change writes the text again with its leading
    // blank.
    type_into("txtHealth", "250");
    EXPECT_EQ(text("txtHealth"), " 199") << "199, then the spin's event rewrites it";
    type_into("txtArmor", "999");
    EXPECT_EQ(text("txtArmor"), " 255");
    // The same input gives another result this time. The first 999 moved the spin from 50 to 255
    // and its event rewrote the box; now the spin does not move, so the typed text stays without a
    // blank.
    type_into("txtArmor", "999");
    EXPECT_EQ(text("txtArmor"), "999") << "the spin stood at 255 already: no event";
    // Bullets left may not exceed the maximum (200).
    type_into("txtBulletsRemain", "300");
    EXPECT_EQ(text("txtBulletsRemain"), " 200");
    // The step leads to 201, one over the maximum, and both spin and box return to 200.
    click_spin("spnBulletsLeft", true);
    EXPECT_EQ(edit().spin("spnBulletsLeft").value(), 200)
        << "stepping above the maximum is pulled back";
    EXPECT_EQ(text("txtBulletsRemain"), " 200");
    // The maximum for shells is 50 in this game, yet 600 stands, because that is the end of the
    // spin's own range.
    type_into("txtShellsRemain", "900");
    EXPECT_EQ(text("txtShellsRemain"), " 600")
        << "shells have no such check: only the spin's clamp";
}

TEST_F(EditGameTest, OnlyDigitsAreTypedAndAtMostThree) {
    start();
    load(0);
    headless_.click(box("txtCellsRemain"), 1, 1);
    headless_.key(terminal::Key::End);
    headless_.type("5");  // " 0" holds two characters
    EXPECT_EQ(text("txtCellsRemain"), " 05");
    headless_.type("7a-");
    EXPECT_EQ(text("txtCellsRemain"), " 05")
        << "a fourth character, a letter and a minus are refused";
    // Two strokes take away "05" and leave the blank, so "42" fills the three places again; the x
    // is refused.
    headless_.key(terminal::Key::Backspace).key(terminal::Key::Backspace).type("42x");
    EXPECT_EQ(text("txtCellsRemain"), " 42");
}

TEST_F(EditGameTest, SavingOverAnotherSlotAsksFirstAndWritesTheLoadedBlock) {
    start();
    const std::string slot2 = save_file(2);
    const std::string slot4 = save_file(4);
    load(2);
    select(4);
    // Answers only the first question. The second SAVE below gets Yes without an answer being set.
    headless_.answer(kNo);
    press("cmdSaveGame");
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_EQ(headless_.message_boxes()[0].text,
              "Replace the saved game in DOOMSAV4.DSG with the game loaded from DOOMSAV2.DSG?");
    EXPECT_EQ(save_file(4), slot4);
    press("cmdSaveGame");  // Yes
    const std::string saved = save_file(4);
    // The version digit at byte 34 is among these bytes, so slot 4 now holds a 1.2 game and its
    // fields must be looked up with kV12.
    EXPECT_EQ(saved.substr(0, 40), slot2.substr(0, 40)) << "slot 2's description and version text";
    EXPECT_EQ(get16(saved, kV12.health), 90);
    EXPECT_EQ(get16(saved, kV12.bullets_max), 200) << "the 1.2 layout's places";
    EXPECT_EQ(saved.substr(244), slot4.substr(244)) << "nothing after the 244-byte block";
    EXPECT_EQ(form("Infobox").label("lblMessage").caption(), "DOOMSAV4.DSG Saved");
    // The list entry is renewed after the write, without a restart.
    EXPECT_EQ(edit().combo_box("cmboSavedGames").list(4).substr(0, 7), "OLD ONE");
}

TEST_F(EditGameTest, LowerCaseHostFilesAreNamedInCapitalsAndKeepTheirNames) {
    // Written before start() so that the listing finds them, and start() is told not to add its
    // own games under the capital names.
    write_file("DOOM/doomsav0.dsg", saved_game("LOWER", '6'));
    write_file("DOOM/doomsav3.dsg", saved_game("OTHER", '6'));
    start(1, false);
    headless_.answer(kYes);
    load(0);
    type_into("txtHealth", "88");
    select(3);
    press("cmdSaveGame");
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0],
              "Replace the saved game in DOOMSAV3.DSG with the game loaded from DOOMSAV0.DSG?");
    EXPECT_EQ(form("Infobox").label("lblMessage").caption(), "DOOMSAV3.DSG Saved");
    EXPECT_EQ(get16(read_file("DOOM/doomsav3.dsg"), kV16.health), 88) << "written in place";
    // Where the host tells upper from lower case, creating a new file instead of writing into the
    // found one would leave a second file here.
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/DOOMSAV3.DSG")));
}

TEST_F(EditGameTest, AFailedWriteIsReportedAndTheGameStaysLoaded) {
    start();
    load(0);
    type_into("txtHealth", "77");
    const std::string original = save_file(0);
    // SAVE writes into an existing file and does not create one, so taking the file away makes it
    // fail.
    std::filesystem::remove(host("DOOM/DOOMSAV0.DSG"));
    press("cmdSaveGame");
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_NE(texts()[0].find(NL + "Can't save DOOMSAV0.DSG"), std::string::npos) << texts()[0];
    EXPECT_EQ(headless_.driver.bell_count(), bells_ + 1);
    EXPECT_EQ(edit().label("lblGameToEdit").caption(), "\x19 EDITING \x19");
    // Puts back the file as it was before the edit; the 77 checked at the end comes from the block
    // still held by the dialog.
    write_file("DOOM/DOOMSAV0.DSG", original);
    headless_.clear_message_boxes();
    press("cmdSaveGame");
    EXPECT_TRUE(texts().empty()) << "still loaded: the retry saves";
    EXPECT_EQ(get16(save_file(0), kV16.health), 77);
}

TEST_F(EditGameTest, ArrowKeysOnASpinStepItsBoxAndShiftSpeedsTheRepeat) {
    start();
    load(0);
    auto& spin = edit().spin("spnRocketsLeft");
    // Focus is set directly, because a click on the spin would already step it.
    spin.set_focus();
    // The second argument holds Shift. Rockets go from 5 to 6, then two plain strokes bring them
    // to 4 and the repeat interval back to 100 ms.
    headless_.key(terminal::Key::Up, true);
    EXPECT_EQ(text("txtRocketsRemain"), " 6");
    EXPECT_EQ(spin.repeat_interval_ms(), 1) << "Shift held";
    headless_.key(terminal::Key::Down).key(terminal::Key::Down);
    EXPECT_EQ(text("txtRocketsRemain"), " 4");
    EXPECT_EQ(spin.repeat_interval_ms(), 100);
    auto& berserk = edit().spin("spnBerserk");  // 0-10 minutes: wraps round
    berserk.set_value(10);
    berserk.set_focus();
    headless_.up();
    EXPECT_EQ(text("txtBerserk"), " 0");
}

TEST_F(EditGameTest, ShiftWithTheMouseHeldOnASpinArrowRepeatsAsFastAsTheTimerAllows) {
    start();
    load(0);
    auto& spin = edit().spin("spnHealth");
    const auto [row, col] = headless_.cell_of(spin);  // the up arrow
    // One second held: the step of the press, then one a tick (18 ticks of
    // 54.9 ms) with Shift reported, or one every 100 ms (two ticks) without.
    for (const auto& [shift, steps] : {std::pair{false, 10}, std::pair{true, 19}}) {
        SCOPED_TRACE(shift ? "Shift held" : "no Shift");
        // Starting from 0 makes the value equal to the number of steps.
        spin.set_value(0);
        headless_.press(row, col, shift);
        // 18 ticks of 54.9 ms fit into one second, so Shift gives 1 + 18 = 19 steps. Without it a
        // step takes two ticks, about 110 ms, which gives 1 + 9 = 10.
        headless_.advance(std::chrono::milliseconds(1000));
        // The release stops the repeat; without it the next round would start with the button
        // still down.
        headless_.release(row, col, shift);
        EXPECT_EQ(spin.value(), steps);
        EXPECT_EQ(text("txtHealth"), " " + std::to_string(steps));
    }
}

// --- god mode, EXIT

TEST_F(EditGameTest, GodModeCaptionCyclesWhileTicked) {
    start();
    load(1);  // an empty slot: only the caption changes
    headless_.clear_message_boxes();
    auto& god = edit().check_box("chkGodMode");
    headless_.click(god);
    std::vector<int> colours;
    for (int i = 0; i < 9; ++i) {
        // Each wait passes the timer's due time by about 0.6 ms. Over nine rounds that adds up to
        // some 5 ms, far less than a tick, so each round sees exactly one colour change.
        headless_.advance(605ms);  // 600 ms is 11 ticks, 604.4 ms
        colours.push_back(god.fore_color());
    }
    // The colour moves on by 2 and starts again at 0 after 14.
    EXPECT_EQ(colours, (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 0, 2}));
    headless_.click(god);
    // Long enough for several more changes if the timer still ran. The colour was 2 before the
    // click, so the 0 also shows that unticking sets it back to black.
    headless_.advance(3s);
    EXPECT_EQ(god.fore_color(), 0);
}

TEST_F(EditGameTest, ExitHandsTheSlotToTheLauncherAndEscClosesToo) {
    start();
    select(2);
    // Closing copies the chosen slot to the launcher's own list, even when nothing was loaded.
    press("cmdExitEdit");
    EXPECT_FALSE(edit().visible());
    EXPECT_EQ(form("Zipcont").combo_box("cmboSavedGame").list_index(), 2);
    form("Dm_mdi").menu("mnuUtilEditGame").raise_click();
    headless_.run_until_idle();
    ASSERT_TRUE(edit().visible());
    EXPECT_EQ(edit().combo_box("cmboSavedGames").list_index(), 2) << "the dialog keeps its state";
    select(4);
    // With the focus in a text box, Esc still has to reach the form and hand over the new slot
    // just as the button does.
    headless_.click(box("txtHealth"), 1, 1);
    headless_.esc();
    EXPECT_FALSE(edit().visible());
    EXPECT_EQ(form("Zipcont").combo_box("cmboSavedGame").list_index(), 4);
}

}  // namespace
}  // namespace zorpel::testing
