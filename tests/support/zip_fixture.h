#pragma once
// Archives for tests, made with Info-ZIP zip at test time: the members are
// written into a scratch directory beside the archive, zipped by their bare
// names (no extra attributes, so the bytes do not depend on the machine)
// and the scratch directory is removed again.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/host_command.h"

namespace zorpel::testing {

using ZipMembers = std::vector<std::pair<std::string, std::string>>;  // name, bytes

struct ZipOptions {
    std::string comment;  // the archive comment; none when empty
    bool stored = false;  // no compression: the members' bytes stand as they are
};

// Makes (or adds to) `archive`; zip's outcome, so that the caller can
// assert on it with zip's own words.
inline CommandOutcome make_zip(const std::filesystem::path& archive, const ZipMembers& members,
                               const ZipOptions& options = {}) {
    const std::filesystem::path stage =
        archive.parent_path() / (".stage-" + archive.filename().string());
    std::filesystem::create_directories(stage);
    std::string command = "cd " + shell_quote(stage.string()) + " && zip -q -X" +
                          (options.stored ? " -0 " : " ") + shell_quote(archive.string());
    for (const auto& [name, bytes] : members) {
        std::ofstream(stage / name, std::ios::binary) << bytes;
        command += " " + shell_quote(name);
    }
    if (!options.comment.empty()) {
        std::ofstream(stage / ".comment", std::ios::binary) << options.comment << "\n";
        command += " && zip -q -z " + shell_quote(archive.string()) + " < .comment";
    }
    CommandOutcome outcome = run_host_command(command);
    std::error_code ec;
    std::filesystem::remove_all(stage, ec);
    return outcome;
}

}  // namespace zorpel::testing
