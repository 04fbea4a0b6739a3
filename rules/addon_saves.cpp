#include "rules/addon_saves.h"

#include "zorpel/dos/names.h"

namespace zorpel::launcher {

std::optional<std::string> addon_directory(std::string_view archive) {
    const std::string name = dos::to_upper_ascii(dos::trim_blanks(archive));
    if (!dos::is_valid_short_name(name)) return std::nullopt;
    // The launcher shows only *.ZIP archives, so their names are told apart
    // without the extension; any other keeps it, so that no two archives
    // share a directory.
    const std::string_view zip = ".ZIP";
    const std::string base = name.ends_with(zip) ? name.substr(0, name.size() - zip.size()) : name;
    return std::string(kAddonsDirectory) + "\\" + base;
}

std::string launch_addon(const LaunchInputs& in) {
    if (in.MultiWad) {
        if (in.lstWadSelection.empty() || in.lstZipSelection.empty()) return {};
        return dos::trim_blanks(in.lstZipSelection.front());
    }
    if (!wad_label_names_a_wad(in.lblWadBox)) return {};
    return dos::trim_blanks(in.wad_archive.empty() ? in.lblFileName : in.wad_archive);
}

std::vector<std::string> host_options_lines(std::string_view save_directory,
                                            const std::optional<engines::EngineRun>& run) {
    std::vector<std::string> lines{"savedir=" + std::string(save_directory)};
    if (!run || !run->own) return lines;
    lines.push_back("engine=" + run->engine);
    if (!run->complevel.empty()) lines.push_back("complevel=" + run->complevel);
    return lines;
}

}  // namespace zorpel::launcher
