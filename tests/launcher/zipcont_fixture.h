#pragma once
// The whole program with the launcher open on C:\WADS, archives made with
// Info-ZIP zip at test time, and ways to drive the launcher like a player:
// choose an archive in the file box with the keyboard or the mouse,
// double-click a member, and watch the commands run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/config_record.h"
#include "support/zip_fixture.h"
#include "ui/config_loader.h"
#include "ui/program_fixture.h"

namespace zorpel::testing {

// A WAD of one empty lump whose name is `marker` ("E1M1"): enough for the
// level detection that a new WAD label starts.
inline std::string tiny_wad(const std::string& marker = "E1M1") {
    std::string wad = "PWAD";
    auto put32 = [&wad](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wad += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    put32(1);   // one lump
    put32(12);  // the directory follows the header
    put32(0);
    put32(0);
    std::string name = marker;
    name.resize(8, '\0');
    wad += name;
    return wad;
}

class ZipcontFixture : public ProgramFixture {
  protected:
    using Members = ZipMembers;

    // Builds WADS/<archive> with Info-ZIP zip, members in the order given
    // (the listing's order), with an optional comment.
    void make_zip(const std::string& archive, const Members& members,
                  const std::string& comment = {}) {
        const CommandOutcome zipped =
            zorpel::testing::make_zip(host("WADS/" + archive), members, ZipOptions{comment});
        ASSERT_EQ(zipped.status, 0) << zipped.output;
    }

    forms::Form& launcher() { return form("Zipcont"); }

    // A saved configuration in C:\DOOM: DOOM directory C:\DOOM, WAD
    // directory C:\WADS, skill 3, music and effects on.
    void write_config(int doom_version) {
        config::ConfigRecord record;
        record.doom_path.store("C:\\DOOM");
        record.wad_path.store("C:\\WADS");
        record.skill.store("3");
        record.music = true;
        record.sound_effects = true;
        record.screen_lines.store("50");
        record.game_version = static_cast<std::int16_t>(doom_version);
        const config::RecordBytes bytes = config::encode_record(record);
        write_file("DOOM/zorpel3.cfg", std::string(bytes.begin(), bytes.end()));
    }

    // The program started with that configuration: the main window's
    // start-up shows the launcher, its directory box on C:\WADS.
    void open_launcher(int doom_version = 1) {
        write_config(doom_version);
        form("Dm_mdi").show();
        // A main window without its start-up still gets the configuration.
        if (program_.values.DoomVersion == 0) (void)config::load_configuration(program_);
        forms::Form& z = launcher();
        z.dir_list("DirectoryBox").set_path("C:\\WADS");
        z.show();
        headless_.run_until_idle();
        ASSERT_EQ(program_.values.DoomVersion, doom_version);
        headless_.clear_message_boxes();
    }

    // DOOM.EXE and DOOM2.EXE in C:\DOOM: games that start and end at once.
    void write_game_executables() {
        for (const char* exe : {"DOOM/DOOM.EXE", "DOOM/DOOM2.EXE"}) {
            write_file(exe, "#!/bin/sh\nexit 0\n");
            std::filesystem::permissions(host(exe), std::filesystem::perms::owner_all);
        }
    }

    void click(std::string_view control) { headless_.click(launcher().control(control)); }
    // A double-click on a member of the archive's list.
    void take_member(const std::string& member) {
        dbl_click_entry(launcher().list_box("ZipList"), member);
    }
    // The launcher's last row once the program is idle: the line Launch
    // would run, or why it would not.
    std::string command_row() {
        headless_.run_until_idle();
        return launcher().label("lblCommandLine").caption();
    }

    // Tab until `control` has the focus, as a player would.
    void tab_to(forms::Control& control) {
        for (int i = 0; i < 80 && !control.has_focus(); ++i) headless_.tab();
        ASSERT_TRUE(control.has_focus()) << control.name();
    }

    // Keyboard: into the file box, onto the archive by its first letter
    // (again until it is the selected one), Enter.
    void choose_archive_by_keys(const std::string& archive) {
        forms::FileList& files = launcher().file_list("FileBox");
        tab_to(files);
        for (int i = 0; i < 20 && files.file_name() != archive; ++i)
            headless_.type(archive.substr(0, 1));
        ASSERT_EQ(files.file_name(), archive);
        headless_.enter();
    }

    // Mouse: a double-click on the archive's row of the file box.
    void choose_archive_by_mouse(const std::string& archive) {
        forms::FileList& files = launcher().file_list("FileBox");
        files.refresh();
        headless_.run_until_idle();
        headless_.dbl_click(files, row_of(files, archive), 1);
    }

    // A double-click on a list entry (the list scrolled to show it).
    void dbl_click_entry(forms::ListBox& list, const std::string& entry) {
        headless_.dbl_click(list, row_of(list, entry), 1);
    }
    void click_entry(forms::ListBox& list, const std::string& entry) {
        headless_.click(list, row_of(list, entry), 1);
    }

    // Row of `entry` within the list control, scrolling it into view first.
    int row_of(forms::ListBox& list, const std::string& entry) {
        const auto& items = list.items();
        const auto found = std::find(items.begin(), items.end(), entry);
        EXPECT_NE(found, items.end()) << entry << " not in " << list.name();
        const int index = static_cast<int>(found - items.begin());
        if (index < list.top_index() || index >= list.top_index() + list.visible_rows())
            list.set_top_index(index);
        headless_.run_until_idle();
        // Lists three rows high or more are drawn in a border.
        const int border = list.height() >= 3 ? 1 : 0;
        return border + index - list.top_index();
    }

    // Runs `watch` just before every command line reaches the interpreter,
    // and `replace`, when it answers true, instead of the interpreter.
    void watch_commands(std::function<void(const std::string&)> watch,
                        std::function<bool(const std::string&)> replace = {}) {
        auto real = program_.runner;
        program_.runner = [real, watch = std::move(watch),
                           replace = std::move(replace)](std::string_view line) {
            const std::string text(line);
            if (watch) watch(text);
            if (replace && replace(text)) return 0;
            return real(line);
        };
    }

    // The command lines run whose start is `prefix`.
    std::vector<std::string> commands_starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : program_.commands_run())
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

    std::vector<std::string> titles_and_texts() const {
        std::vector<std::string> out;
        for (const auto& box : headless_.message_boxes()) out.push_back(box.title + "|" + box.text);
        return out;
    }

  private:
};

}  // namespace zorpel::testing
