/*
 * Runs real programs as child processes for the tests and hands back their exit code and output.
 * run_in writes the input to a file, forks, points the child's three standard streams at files in
 * the scratch directory, and reads the output files once the child has ended. zip goes through
 * run_in and turns a failing exit into a test failure, while patch_bytes edits a finished archive
 * in place. The stream files have fixed names, so runs sharing a scratch directory must not
 * overlap.
 */
#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zorpel::archive::testing {

RunOptions with_input(std::string input) {
    RunOptions options;
    options.input = std::move(input);
    return options;
}

RunOptions with_file_size_limit(long bytes) {
    RunOptions options;
    options.file_size_limit = bytes;
    return options;
}

RunResult run_in(const std::filesystem::path& dir, const std::filesystem::path& scratch,
                 const std::string& program, const std::vector<std::string>& args,
                 const RunOptions& options) {
    const std::filesystem::path in_path = scratch / "stdin";
    const std::filesystem::path out_path = scratch / "stdout";
    const std::filesystem::path err_path = scratch / "stderr";
    write_bytes(in_path, options.input);

    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    // These pointers lead into argv_text, so that vector must not change from here to execvp,
    // which also needs the closing null.
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(in_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        // Comes after the three opens, so relative stream paths still resolve against the parent's
        // directory.
        if (chdir(dir.c_str()) != 0) _exit(126);
        // The runner's own settings are dropped before options.environment is applied; the other
        // way round, a test's ZORPEL_DRIVES would be lost.
        unsetenv("ZORPEL_DOS_STATE");
        unsetenv("ZORPEL_DOS_STATE_FILE");
        unsetenv("ZORPEL_DRIVES");
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (options.file_size_limit) {
            // Writes past the limit fail with EFBIG instead of killing the process.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                               static_cast<rlim_t>(*options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; _exit leaves the parent's copied stdio buffers
        // unflushed.
        _exit(127);
    }
    RunResult result;
    int status = 0;
    // A child ended by signal 15 gives 143; if fork or waitpid fails, exit_code stays -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_bytes(out_path);
    result.err = read_bytes(err_path);
    return result;
}

std::string tool_path(std::string_view tool) {
    return std::string(ZORPEL_BIN_DIR) + "/" + std::string(tool);
}

std::vector<std::string> file_names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void zip(const std::filesystem::path& dir, const std::vector<std::string>& args,
         std::string_view comment_input) {
    RunOptions options;
    options.input = std::string(comment_input);
    // The streams go to the parent of dir, which keeps them out of the directory being zipped.
    const RunResult result = run_in(dir, dir.parent_path(), "zip", args, options);
    ASSERT_EQ(result.exit_code, 0) << "zip failed: " << result.err << result.out;
}

void patch_bytes(const std::filesystem::path& path, std::string_view from, std::string_view to) {
    // A ZIP file records name lengths and offsets, which a replacement of another length would put
    // wrong.
    ASSERT_EQ(from.size(), to.size());
    std::string bytes = read_bytes(path);
    std::size_t count = 0;
    for (std::size_t at = bytes.find(from); at != std::string::npos;
         at = bytes.find(from, at + to.size())) {
        bytes.replace(at, from.size(), to);
        ++count;
    }
    ASSERT_GT(count, 0u) << "nothing to patch in " << path;
    write_bytes(path, bytes);
}

::testing::AssertionResult contains(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" not in \"" << text << "\"";
}

}  // namespace zorpel::archive::testing
