#include "launcher/zipcont_options.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "launcher/listing.h"
#include "savedit/savegame.h"
#include "ui/program.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {
namespace {

constexpr int kBackspace = 8;

bool checked(forms::Form& form, std::string_view name) { return form.check_box(name).value() == 1; }

void uncheck(forms::Form& form, std::string_view name) { form.check_box(name).set_value(0); }

void set_enabled(forms::Form& form, std::initializer_list<std::string_view> names, bool enabled) {
    for (std::string_view name : names) form.control(name).set_enabled(enabled);
}

// The episode and mission boxes with their labels.
void enable_level_choice(forms::Form& form, bool enabled) {
    set_enabled(form, {"lblEpisode", "cmboEpisode", "lblMission", "cmboMission"}, enabled);
}

void set_frame_rows(forms::Form& form, std::string_view frame, int rows) {
    form.frame(frame).set_height(rows);
}

std::string before_first_dot(const std::string& text) { return text.substr(0, text.find('.')); }

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// --- Demo frame

void install_demo_frame(forms::Form& form, ui::Program& program) {
    auto& flags = program.flags;

    form.check_box("chkRunDemo").on_click = [&form, &flags] {
        if (checked(form, "chkRunDemo")) {
            set_enabled(form, {"txtLmpBox", "cmdClearDemo"}, true);
            form.control("txtRecordDemo").set_enabled(false);
            flags.RunDemo = true;
            // Record keeps its check mark but records nothing now.
            flags.RecordDemo = false;
        } else {
            set_enabled(form, {"txtLmpBox", "cmdClearDemo"}, false);
            flags.RunDemo = false;
        }
    };

    form.check_box("chkRecordDemo").on_click = [&form, &flags] {
        if (checked(form, "chkRecordDemo")) {
            flags.RecordDemo = true;
            set_enabled(form, {"cmdClearRecord", "txtRecordDemo"}, true);
            uncheck(form, "chkRunDemo");
            flags.RunDemo = false;
            form.control("txtLmpBox").set_enabled(false);
            set_frame_rows(form, "frmDemo", kDemoRowsExpanded);
        } else {
            set_enabled(form, {"txtRecordDemo", "cmdClearRecord"}, false);
            flags.RecordDemo = false;
            set_frame_rows(form, "frmDemo", kDemoRowsCollapsed);
        }
    };

    form.button("cmdClearDemo").on_click = [&form] {
        form.text_box("txtLmpBox").set_text("");
        uncheck(form, "chkRunDemo");
        form.control("chkRunDemo").set_focus();
    };

    form.button("cmdClearRecord").on_click = [&form] {
        form.text_box("txtRecordDemo").set_text("");
        uncheck(form, "chkRecordDemo");
        form.control("chkRecordDemo").set_focus();
    };

    // The game adds ".LMP" itself: a typed extension is cut off.
    form.text_box("txtLmpBox").on_lost_focus = [&form, &flags] {
        auto& box = form.text_box("txtLmpBox");
        const std::string text = box.text();
        if (text.find('.') != std::string::npos) box.set_text(before_first_dot(text));
        if (box.text().empty()) {
            uncheck(form, "chkRunDemo");
            flags.RunDemo = false;
        }
    };

    form.text_box("txtRecordDemo").on_lost_focus = [&form, &program] {
        auto& box = form.text_box("txtRecordDemo");
        const std::string text = box.text();
        if (text.find('.') != std::string::npos) box.set_text(before_first_dot(text));
        if (box.text().empty()) {
            program.app.msg_box(kNeedDemoFilename);
            box.set_focus();
        }
    };

    form.check_box("chkMaxDemo").on_click = [&form] {
        set_enabled(form, {"txtMaxDemo", "lblDemoBytes"}, checked(form, "chkMaxDemo"));
    };

    // A size in kilobytes: at most three digits.
    form.text_box("txtMaxDemo").on_key_press = [&form, &program](int& key_ascii) {
        if (key_ascii == kBackspace) return;
        if (form.text_box("txtMaxDemo").text().size() >= 3) {
            key_ascii = 0;
            program.app.bell();
            return;
        }
        if (key_ascii < '0' || key_ascii > '9') key_ascii = 0;
    };

    form.button("cmdDemoDone").on_click = [&form] { set_frame_rows(form, "frmDemo", kDemoRowsCollapsed); };
}

// --- Load Game frame

void install_load_game_frame(forms::Form& form, ui::Program& program) {
    auto& flags = program.flags;

    form.check_box("chkLoadGame").on_click = [&form, &flags] {
        auto& saved = form.combo_box("cmboSavedGame");
        if (checked(form, "chkLoadGame")) {
            saved.set_enabled(true);
            flags.LoadGameOn = true;
            enable_level_choice(form, false);
            flags.WarpOn = false;
            uncheck(form, "chkWarp");
        } else {
            saved.set_enabled(false);
            flags.LoadGameOn = false;
            // A text of no entry: no slot is selected until one is chosen.
            saved.set_text(kNoSlotText);
        }
    };

    // A slot is chosen from the list only.
    form.combo_box("cmboSavedGame").on_key_press = [](int& key_ascii) { key_ascii = 0; };
}

// --- Level frame

void install_level_frame(forms::Form& form, ui::Program& program) {
    auto& flags = program.flags;
    auto& values = program.values;

    form.check_box("chkWarp").on_click = [&form, &flags, &values] {
        if (checked(form, "chkWarp")) {
            if (values.DoomVersion == 1) set_enabled(form, {"lblEpisode", "cmboEpisode"}, true);
            set_enabled(form, {"lblMission", "cmboMission"}, true);
            flags.WarpOn = true;
            uncheck(form, "chkEditLevel");
            uncheck(form, "chkLoadGame");
            form.control("cmboSavedGame").set_enabled(false);
            flags.LoadGameOn = false;
            set_frame_rows(form, "frameWarp", kLevelRowsExpanded);
        } else {
            enable_level_choice(form, false);
            flags.WarpOn = false;
            set_frame_rows(form, "frameWarp", kLevelRowsCollapsed);
        }
    };

    // Program changes count too: the load and the level detection set the texts.
    auto& episode = form.combo_box("cmboEpisode");
    episode.on_change = [&form, &flags] { flags.Episode = form.combo_box("cmboEpisode").text(); };
    episode.on_click = episode.on_change;
    auto& mission = form.combo_box("cmboMission");
    mission.on_change = [&form, &flags] { flags.Mission = form.combo_box("cmboMission").text(); };
    mission.on_click = mission.on_change;

    // Checked when the player leaves the box, so that typing a number digit by
    // digit is never interrupted.
    episode.on_lost_focus = [&form, &program] {
        auto& box = form.combo_box("cmboEpisode");
        if (episode_text_ok(box.text(), program.values.DoomVersion)) return;
        program.app.msg_box(kNoSuchEpisode);
        box.set_text("");
    };
    mission.on_lost_focus = [&form, &program] {
        auto& box = form.combo_box("cmboMission");
        if (mission_text_ok(box.text(), program.values.DoomVersion)) return;
        program.app.msg_box(kNoSuchMission);
        box.set_text("");
    };

    // Compared as text: "10" and "3x" pass. Emptying the box is itself a
    // change that fails, so "7" shows the message twice.
    auto& skill = form.combo_box("cmboSkillLevel");
    skill.on_change = [&form, &program] {
        auto& box = form.combo_box("cmboSkillLevel");
        const std::string text = box.text();
        if (text < "1" || text > "5") {
            program.app.msg_box(kSkillRange);
            box.set_text("");
        }
    };
    skill.on_click = skill.on_change;

    form.check_box("chkSkillLevel").on_click = [&form, &flags] {
        const bool on = checked(form, "chkSkillLevel");
        flags.SkillOn = on;
        form.control("cmboSkillLevel").set_enabled(on);
    };

    form.check_box("chkNoMonsters").on_click = [&form, &flags] { flags.NoMonsters = checked(form, "chkNoMonsters"); };
    form.check_box("chkFast").on_click = [&form, &flags] { flags.Fast = checked(form, "chkFast"); };
    form.check_box("chkRespawn").on_click = [&form, &flags] { flags.Respawn = checked(form, "chkRespawn"); };
}

void fill_combo(forms::ComboBox& box, int first, int last) {
    box.clear();
    for (int i = first; i <= last; ++i) box.add_item(std::to_string(i));
}

}  // namespace

bool episode_text_ok(std::string_view text, int doom_version) {
    const std::string episode = trim_blanks(text);
    if (doom_version == 2 && episode == "N/A") return true;
    return episode.size() == 1 && episode[0] >= '1' && episode[0] <= '4';
}

bool mission_text_ok(std::string_view text, int doom_version) {
    const std::string mission = trim_blanks(text);
    if (doom_version == 2) {
        return all_digits(mission) && mission.size() <= 2 && std::stoi(mission) >= 1 && std::stoi(mission) <= 32;
    }
    return mission.size() == 1 && mission[0] >= '1' && mission[0] <= '9';
}

void install_zipcont_options(forms::Form& form, ui::Program& program) {
    install_demo_frame(form, program);
    install_load_game_frame(form, program);
    install_level_frame(form, program);
}

void fill_option_lists(forms::Form& form, ui::Program& program) {
    auto& episode = form.combo_box("cmboEpisode");
    auto& mission = form.combo_box("cmboMission");
    if (program.values.DoomVersion == 2) {
        episode.clear();
        episode.set_text("N/A");
        episode.set_enabled(false);
        fill_combo(mission, 1, 32);
    } else {
        // DOOM, and also while no version is known yet.
        fill_combo(episode, 1, 3);
        episode.set_text("1");
        fill_combo(mission, 1, 9);
    }
    mission.set_text("1");
    // The handlers copy program changes too; set the flags for texts that
    // were already in place.
    program.flags.Episode = episode.text();
    program.flags.Mission = mission.text();

    fill_combo(form.combo_box("cmboSkillLevel"), 1, 5);
    form.control("cmboSkillLevel").set_enabled(true);
    form.check_box("chkSkillLevel").set_value(1);
    program.flags.SkillOn = true;
}

void fill_saved_game_list(forms::Form& form, ui::Program& program) {
    auto& saved = form.combo_box("cmboSavedGame");
    saved.clear();
    for (int slot = 0; slot < savedit::kSlotCount; ++slot) saved.add_item(kEmptySlotText);
    const auto directory = program.current_host_directory();
    if (!directory.empty()) {
        // Later files of the same slot stand for it; slots above 5 name no
        // entry and are left out; a file that cannot be read leaves its slot empty.
        for (const auto& file : savedit::list_saved_games(directory).files) {
            if (file.slot >= savedit::kSlotCount || !file.error.empty()) continue;
            saved.set_list(file.slot, file.description);
        }
    }
    saved.set_list_index(0);
}

}  // namespace zorpel::launcher
