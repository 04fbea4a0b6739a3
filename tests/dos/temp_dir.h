/*
 * The constructor creates the directory and the destructor deletes the whole tree, so paths handed
 * out by the helpers are good just while the TempDir lives. The helpers take relative paths and
 * create missing parent directories on the way.
 */
#pragma once
// A unique temporary directory per test, removed afterwards, with helpers to
// lay out fixture files.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zorpel::testing {

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so this must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "zorpel-dos-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same tree a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

    std::filesystem::path write(const std::string& rel, const std::string& content = "") const {
        std::filesystem::path file = path_ / rel;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }
    std::filesystem::path script(const std::string& rel, const std::string& content) const {
        auto file = write(rel, content);
        chmod(file.c_str(), 0755);
        return file;
    }
    std::filesystem::path dir(const std::string& rel) const {
        std::filesystem::create_directories(path_ / rel);
        return path_ / rel;
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened yields an empty string.
inline std::string read_host_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace zorpel::testing
