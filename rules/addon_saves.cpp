/*
 * Works out which archive a launch plays, where its saves belong, and the text lines that carry
 * this to the game scripts. launch_addon may return an empty name for the plain game, and
 * addon_directory answers a name it cannot use with nullopt.
 */
#include "rules/addon_saves.h"

#include <algorithm>

#include "zorpel/dos/names.h"

namespace zorpel::launcher {

std::optional<std::string> addon_directory(std::string_view archive) {
    const std::string name = dos::to_upper_ascii(dos::trim_blanks(archive));
    if (!dos::is_valid_short_name(name)) return std::nullopt;
    // A ZIP archive's name stands without its extension; any other name
    // keeps it (a loose LEVELS.WAD is ADDONS\LEVELS.WAD), so that no two
    // add-ons of the WAD directory share a directory.
    const std::string_view zip = ".ZIP";
    // The name is already in capitals, so "levels.zip" matches too: 10 characters less 4 leave
    // "LEVELS".
    const std::string base = name.ends_with(zip) ? name.substr(0, name.size() - zip.size()) : name;
    return std::string(kAddonsDirectory) + "\\" + base;
}

std::string launch_addon(const LaunchInputs& in) {
    if (in.MultiWad) {
        if (in.lstWadSelection.empty() || in.lstZipSelection.empty()) return {};
        return dos::trim_blanks(in.lstZipSelection.front());
    }
    if (!wad_label_names_a_wad(in.lblWadBox)) return {};
    // The archive recorded for the WAD wins; the file name label counts only when none is
    // recorded.
    return dos::trim_blanks(in.wad_archive.empty() ? in.lblFileName : in.wad_archive);
}

std::vector<std::string> host_options_lines(std::string_view save_directory,
                                            const std::optional<engines::EngineRun>& run,
                                            const std::vector<HostFile>& files) {
    std::vector<std::string> lines;
    if (!save_directory.empty()) lines.push_back("savedir=" + std::string(save_directory));
    if (run) {
        lines.push_back("engine=" + run->engine);
        if (!run->complevel.empty()) lines.push_back("complevel=" + run->complevel);
    }
    for (const HostFile& file : files) {
        const bool plain = std::none_of(file.host_path.begin(), file.host_path.end(), [](char c) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // accented host names would be refused as control characters.
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        // Only the DOS path must be free of blanks; the host path runs to the line's end and may
        // hold them.
        if (plain && file.host_path.starts_with('/') && !file.dos_path.empty() &&
            file.dos_path.find(' ') == std::string::npos)
            lines.push_back("file=" + file.dos_path + " " + file.host_path);
    }
    return lines;
}

}  // namespace zorpel::launcher
