#pragma once
// Shared helpers of the archiver tests: real processes run in a test's
// temporary directory, fixture archives made with Info-ZIP zip, and the rules
// by which the launcher reads a pkunzip listing.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/listing.h"
#include "support/temp_dir.h"

namespace zorpel::archive::testing {

using zorpel::testing::read_bytes;
using zorpel::testing::TempDir;
using zorpel::testing::write_bytes;

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string input;                               // standard input
    std::map<std::string, std::string> environment;  // added to the child's
    std::optional<long> file_size_limit;             // RLIMIT_FSIZE in bytes: a full disk
};

RunOptions with_input(std::string input);
RunOptions with_file_size_limit(long bytes);

// Runs `program` (a path, or a name looked up along PATH) with `args` in
// `dir`; standard streams go through files in `scratch`.
RunResult run_in(const std::filesystem::path& dir, const std::filesystem::path& scratch,
                 const std::string& program, const std::vector<std::string>& args,
                 const RunOptions& options = {});

// Our binaries, from the build tree.
std::string tool_path(std::string_view tool);

// Names of the files in a directory, sorted.
std::vector<std::string> file_names(const std::filesystem::path& dir);

// Runs Info-ZIP zip with `args` in `dir`; fails the test when zip fails.
void zip(const std::filesystem::path& dir, const std::vector<std::string>& args,
         std::string_view comment_input = {});

// Replaces every occurrence of `from` by `to` (same length) in a file: the
// way to store names zip refuses to write, such as "../X.WAD".
void patch_bytes(const std::filesystem::path& path, std::string_view from, std::string_view to);

// Success when `text` holds `part`; the failure shows both.
::testing::AssertionResult contains(const std::string& text, const std::string& part);

// A listing as the launcher reads it: the launcher's own parser, so that a
// listing pkunzip writes is checked against the rules it must meet.
using ParsedListing = launcher::Listing;
inline ParsedListing parse_listing(std::string_view text) {
    return launcher::parse_listing_text(text);
}

}  // namespace zorpel::archive::testing
