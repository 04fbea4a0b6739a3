#pragma once
// Archives for the tests, made with Info-ZIP zip in the test's own directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "harness.h"

namespace zorpel::archive::testing {

// Deterministic contents of a given size: compressible but not trivial.
std::string sample_bytes(std::size_t size, unsigned seed);

class ArchiveTest : public ::testing::Test {
  protected:
    ArchiveTest() { dir_.dir("work"); }

    // Source files live in root()/src, archives are written to work(), the
    // directory the tools run in; captured streams live beside it in root().
    std::filesystem::path src() const { return dir_ / "src"; }
    std::filesystem::path work() const { return dir_ / "work"; }
    std::filesystem::path root() const { return dir_.path(); }

    // Writes a source file (with directories) and remembers its contents.
    void add_source(const std::string& relative, const std::string& bytes);
    const std::string& source(const std::string& relative) const { return sources_.at(relative); }

    // LEVELS.ZIP in work(): comment "Two levels" / "and a demo" on two lines;
    // ALPHA.WAD and BETA.WAD deflated, readme.txt, DEMO1.LMP,
    // "maps/Long Level Name.wad" in a subdirectory (with the directory entry
    // "maps/"), and stored.wad stored.
    void make_levels_zip();

    // Runs pkunzip / pkzip in work().
    RunResult pkunzip(const std::vector<std::string>& args, const RunOptions& options = {});
    RunResult pkzip(const std::vector<std::string>& args, const RunOptions& options = {});

    // Byte offset and size of a member's data, from its local header.
    struct DataSpan {
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    static DataSpan member_data(const std::filesystem::path& archive,
                                const std::string& stored_name);

  private:
    TempDir dir_;
    std::map<std::string, std::string> sources_;
};

}  // namespace zorpel::archive::testing
