#include "launcher/zipcont_options.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>

#include "rules/listing.h"
#include "rules/savegame.h"
#include "ui/launch_game_view.h"
#include "ui/program.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {
namespace {

constexpr int kBackspace = 8;

void uncheck(forms::Form& form, std::string_view name) {
    form.check_box(name).set_value(0);
}

void set_enabled(forms::Form& form, std::initializer_list<std::string_view> names, bool enabled) {
    for (std::string_view name : names) form.control(name).set_enabled(enabled);
}

// The episode and mission boxes with their labels.
void enable_level_choice(forms::Form& form, bool enabled) {
    set_enabled(form, {"lblEpisode", "cmboEpisode", "lblMission", "cmboMission"}, enabled);
}

// --- folding frames

struct FoldingFrame {
    std::string_view name;
    int collapsed;
    int expanded;
};
constexpr FoldingFrame kLevelFrame{"frameWarp", kLevelRowsCollapsed, kLevelRowsExpanded};
constexpr FoldingFrame kDemoFrame{"frmDemo", kDemoRowsCollapsed, kDemoRowsExpanded};

bool is_expanded(forms::Form& form, const FoldingFrame& frame) {
    return form.frame(frame.name).height() == frame.expanded;
}

// An expanded frame reaches over the frames below it and is drawn over
// them, so that the rows it shows can be seen and clicked. The frame opened
// last lies on top; when it folds again, a frame still open comes back over it.
void expand(forms::Form& form, const FoldingFrame& frame) {
    forms::Frame& f = form.frame(frame.name);
    f.set_height(frame.expanded);
    f.bring_to_front();
}

void collapse(forms::Form& form, const FoldingFrame& frame) {
    form.frame(frame.name).set_height(frame.collapsed);
    for (const FoldingFrame* other : {&kLevelFrame, &kDemoFrame})
        if (other->name != frame.name && is_expanded(form, *other))
            form.frame(other->name).bring_to_front();
}

std::string before_first_dot(const std::string& text) {
    return text.substr(0, text.find('.'));
}

// --- Demo frame

void install_demo_frame(forms::Form& form, ui::Program& program) {
    auto& flags = program.flags;

    form.check_box("chkRunDemo").on_click = [&form, &flags, &program] {
        if (checked(form, "chkRunDemo")) {
            set_enabled(form, {"txtLmpBox", "cmdClearDemo"}, true);
            // An empty box is offered the add-on's newest recording.
            auto& demo = form.text_box("txtLmpBox");
            if (dos::trim_blanks(demo.text()).empty())
                if (std::string newest = newest_addon_recording(program); !newest.empty())
                    demo.set_text(newest);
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
            expand(form, kDemoFrame);
        } else {
            set_enabled(form, {"txtRecordDemo", "cmdClearRecord"}, false);
            flags.RecordDemo = false;
            collapse(form, kDemoFrame);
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

    // The launch adds ".LMP" itself: a typed extension is cut off.
    form.text_box("txtLmpBox").on_lost_focus = [&form, &flags] {
        auto& box = form.text_box("txtLmpBox");
        const std::string text = box.text();
        if (text.find('.') != std::string::npos) box.set_text(before_first_dot(text));
        if (box.text().empty()) {
            uncheck(form, "chkRunDemo");
            flags.RunDemo = false;
        }
    };

    // A recording needs a name. The box holds the focus only while Record is
    // in force: once Record is unchecked (or Run took over, which disables
    // the box) the player may leave it empty; and the way back to the Record
    // check box stays open, so that a recording begun by mistake can be
    // called off without typing a name first.
    form.text_box("txtRecordDemo").on_lost_focus = [&form, &program] {
        auto& box = form.text_box("txtRecordDemo");
        const std::string text = box.text();
        if (text.find('.') != std::string::npos) box.set_text(before_first_dot(text));
        if (!box.text().empty()) return;
        if (!checked(form, "chkRecordDemo") || !box.enabled()) return;
        const forms::Control* going_to = form.focus_target();
        if (going_to == form.find("chkRecordDemo")) return;
        program.app.msg_box(kNeedDemoFilename);
        box.set_focus();
    };

    form.check_box("chkMaxDemo").on_click = [&form] {
        set_enabled(form, {"txtMaxDemo", "lblDemoBytes"}, checked(form, "chkMaxDemo"));
    };

    // A size in kilobytes: at most three digits.
    form.text_box("txtMaxDemo").on_key_press = [&form, &program](int& key_ascii) {
        if (key_ascii == kBackspace) return;
        if (form.text_box("txtMaxDemo").text().size() >= kMaxDemoDigits) {
            key_ascii = 0;
            program.app.bell();
            return;
        }
        if (key_ascii < '0' || key_ascii > '9') key_ascii = 0;
    };

    form.button("cmdDemoDone").on_click = [&form] { collapse(form, kDemoFrame); };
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

    // A slot is chosen from the list only: typed characters are dropped, and
    // an edit that raises no KeyPress (Delete) is undone at once, so the text
    // is always the chosen entry or the text the program set. Enter and Esc
    // pass, so that the list dropped down closes with them.
    struct Choice {
        int index = -1;
        std::string text;
    };
    auto choice = std::make_shared<Choice>();
    auto& saved = form.combo_box("cmboSavedGame");
    saved.on_key_press = [](int& key_ascii) {
        if (key_ascii != '\r' && key_ascii != '\x1b') key_ascii = 0;
    };
    saved.on_click = [&saved, choice] { *choice = {saved.list_index(), saved.text()}; };
    saved.on_change = [&saved, choice] {
        if (saved.list_index() >= 0 || saved.text() == kNoSlotText) {
            *choice = {saved.list_index(), saved.text()};
        } else if (choice->index >= 0 && choice->index < saved.list_count()) {
            saved.set_list_index(choice->index);
        } else {
            saved.set_text(choice->text);
        }
    };
}

// --- Level frame

void install_level_frame(forms::Form& form, ui::Program& program) {
    auto& flags = program.flags;

    form.check_box("chkWarp").on_click = [&form, &flags, &program] {
        if (checked(form, "chkWarp")) {
            // DOOM II has no episodes.
            if (ui::launch_doom_version(program) != 2)
                set_enabled(form, {"lblEpisode", "cmboEpisode"}, true);
            set_enabled(form, {"lblMission", "cmboMission"}, true);
            flags.WarpOn = true;
            uncheck(form, "chkEditLevel");
            uncheck(form, "chkLoadGame");
            form.control("cmboSavedGame").set_enabled(false);
            flags.LoadGameOn = false;
            expand(form, kLevelFrame);
        } else {
            enable_level_choice(form, false);
            flags.WarpOn = false;
            collapse(form, kLevelFrame);
        }
    };

    // Program changes count too: the load and the level detection set the texts.
    auto& episode = form.combo_box("cmboEpisode");
    episode.on_change = [&episode, &flags] { flags.Episode = episode.text(); };
    episode.on_click = episode.on_change;
    auto& mission = form.combo_box("cmboMission");
    mission.on_change = [&mission, &flags] { flags.Mission = mission.text(); };
    mission.on_click = mission.on_change;

    // Checked when the player leaves the box, so that typing a number digit
    // by digit is never interrupted and texts set by the program (the load,
    // the level detection) are taken as they are. A refused text is emptied
    // and the focus stays in the box, so that the click that was leaving it
    // (on Launch, say) does not act on a level that does not exist. An empty
    // box names no level and lets the player go.
    auto check_on_leaving = [&form, &program](forms::ComboBox& box, auto text_ok,
                                              std::string_view refusal) {
        box.on_lost_focus = [&form, &program, &box, text_ok, refusal] {
            const std::string text = dos::trim_blanks(box.text());
            if (text.empty() ||
                text_ok(text, ui::launch_doom_version(program), checked(form, "chkEditLevel")))
                return;
            program.app.msg_box(refusal);
            box.set_text("");
            box.set_focus();
        };
    };
    check_on_leaving(episode, episode_text_ok, kNoSuchEpisode);
    check_on_leaving(mission, mission_text_ok, kNoSuchMission);

    // Emptying the box is itself a change that fails, so "7" shows the
    // message twice.
    auto& skill = form.combo_box("cmboSkillLevel");
    skill.on_change = [&skill, &program] {
        if (!skill_text_ok(skill.text())) {
            program.app.msg_box(kSkillRange);
            skill.set_text("");
        }
    };
    skill.on_click = skill.on_change;

    form.check_box("chkSkillLevel").on_click = [&form, &flags] {
        const bool on = checked(form, "chkSkillLevel");
        flags.SkillOn = on;
        form.control("cmboSkillLevel").set_enabled(on);
    };
}

void fill_combo(forms::ComboBox& box, int first, int last) {
    box.clear();
    for (int i = first; i <= last; ++i) box.add_item(std::to_string(i));
}

}  // namespace

void install_zipcont_options(forms::Form& form, ui::Program& program) {
    install_demo_frame(form, program);
    install_load_game_frame(form, program);
    install_level_frame(form, program);
}

namespace {

// DOOM II's mission list holds its 32 maps, DOOM's 9 missions.
constexpr int kDoom2Missions = 32;

void fill_level_lists(forms::Form& form, ui::Program& program, int doom_version) {
    auto& episode = form.combo_box("cmboEpisode");
    auto& mission = form.combo_box("cmboMission");
    if (doom_version == 2) {
        episode.clear();
        episode.set_text(kNoEpisodeText);
        episode.set_enabled(false);
        fill_combo(mission, 1, 32);
    } else {
        // DOOM, and also while no version is known yet. Coming from DOOM
        // II's lists, the episode box is as usable as the mission box.
        fill_combo(episode, 1, 3);
        episode.set_text("1");
        episode.set_enabled(form.control("cmboMission").enabled());
        fill_combo(mission, 1, 9);
    }
    mission.set_text("1");
    // The change handlers copy the texts; a text already in place raised none.
    program.flags.Episode = episode.text();
    program.flags.Mission = mission.text();
}

}  // namespace

void show_level_lists_of_launch(forms::Form& form, ui::Program& program) {
    // The launcher's load fills them for the game of that moment.
    if (!form.loaded()) return;
    const int game = ui::launch_doom_version(program);
    const bool shows_doom2 = form.combo_box("cmboMission").list_count() == kDoom2Missions;
    if (shows_doom2 != (game == 2)) fill_level_lists(form, program, game);
}

void fill_option_lists(forms::Form& form, ui::Program& program) {
    fill_level_lists(form, program, ui::launch_doom_version(program));

    fill_combo(form.combo_box("cmboSkillLevel"), 1, 5);
    form.control("cmboSkillLevel").set_enabled(true);
    form.check_box("chkSkillLevel").set_value(1);
    program.flags.SkillOn = true;
}

namespace {

void list_saved_games_of_addon(forms::ComboBox& saved, const ui::Program& program) {
    saved.clear();
    for (int slot = 0; slot < savedit::kSlotCount; ++slot) saved.add_item(kEmptySlotText);
    const auto directory = program.saves_directory();
    if (directory.empty()) return;
    // Later files of the same slot stand for it; slots above 5 name no
    // entry and are left out; a file that cannot be read leaves its slot empty.
    for (const auto& file : savedit::list_saved_games(directory).files) {
        if (file.slot >= savedit::kSlotCount || !file.error.empty()) continue;
        saved.set_list(file.slot, file.description);
    }
}

// The chosen add-on's own directory; empty for the plain game and while it
// is not there.
std::filesystem::path addon_host_directory(const ui::Program& program) {
    if (program.addon_archive.empty()) return {};
    return program.saves_directory();
}

}  // namespace

bool addon_recording_exists(const ui::Program& program, std::string_view file) {
    const std::filesystem::path directory = addon_host_directory(program);
    if (directory.empty()) return false;
    const auto found = dos::find_host_ignoring_case(directory, file);
    std::error_code error;
    return found && std::filesystem::is_regular_file(*found, error);
}

std::string newest_addon_recording(const ui::Program& program) {
    const std::filesystem::path directory = addon_host_directory(program);
    if (directory.empty()) return {};
    std::string newest;
    std::filesystem::file_time_type newest_time;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Only a DOS name can stand in the demo box and reach the game.
        if (!it->is_regular_file(error) || !dos::is_valid_short_name(name) ||
            !dos::iequals_ascii(it->path().extension().string(), ".lmp"))
            continue;
        const auto time = it->last_write_time(error);
        if (error) continue;
        const std::string base = before_first_dot(name);
        if (newest.empty() || time > newest_time || (time == newest_time && base < newest)) {
            newest = base;
            newest_time = time;
        }
    }
    return newest;
}

void fill_saved_game_list(forms::Form& form, ui::Program& program) {
    auto& saved = form.combo_box("cmboSavedGame");
    list_saved_games_of_addon(saved, program);
    saved.set_list_index(0);
}

void follow_chosen_addon(forms::Form& form, ui::Program& program, const std::string& addon) {
    if (addon == program.addon_archive) return;
    program.addon_archive = addon;
    auto& saved = form.combo_box("cmboSavedGame");
    const int slot = saved.list_index();
    const std::string text = saved.text();
    list_saved_games_of_addon(saved, program);
    if (slot >= 0) {
        saved.set_list_index(slot);
    } else {
        saved.set_text(text);
    }
}

}  // namespace zorpel::launcher
