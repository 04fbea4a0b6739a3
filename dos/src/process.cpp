/*
 * Starts host programs with fork and execve and turns their end into an exit code. spawn_process
 * hands back a pid once its report pipe closes without an error, and the caller then owes that
 * child one wait_process call. run_process chains the two and keeps SIGINT and SIGQUIT ignored in
 * this process meanwhile.
 */
#include "zorpel/dos/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "zorpel/dos/files.h"

extern char** environ;

namespace zorpel::dos {

namespace {

// The pointers borrow the strings' storage, so the vector passed in must outlive the exec
// unchanged. execve finds the end of the array by the trailing null.
std::vector<char*> pointers_of(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Moves an inherited descriptor into place in the child; only
// async-signal-safe calls here.
void place_fd(int from, int to) {
    if (from < 0) return;
    if (from == to) {
        // dup2 onto the same descriptor leaves FD_CLOEXEC set, and the exec would then close it,
        // so the flag is cleared by hand.
        int flags = fcntl(from, F_GETFD);
        if (flags >= 0) fcntl(from, F_SETFD, flags & ~FD_CLOEXEC);
        return;
    }
    dup2(from, to);
}

}  // namespace

Result<pid_t> spawn_process(const std::filesystem::path& program,
                            const std::vector<std::string>& argv, const SpawnOptions& options) {
    if (argv.empty()) return Failure{DosError::NotExecutable, "empty command"};
    // Built before the fork: allocating in the child could deadlock on a heap lock that another
    // thread held at that moment.
    std::vector<char*> args = pointers_of(argv);
    std::vector<char*> env;
    if (options.environment != nullptr) env = pointers_of(*options.environment);
    char** envp = options.environment != nullptr ? env.data() : environ;
    std::string path = program.string();
    std::string dir = options.working_dir.string();

    // The child reports a failed chdir or exec through this pipe; it closes on
    // a successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return Failure{error_from_errno(errno), path};
    // Descriptors the child moves into 0-2 must not be clobbered by an
    // earlier dup2: take copies above 2 first.
    int in = options.stdin_fd >= 0 ? fcntl(options.stdin_fd, F_DUPFD_CLOEXEC, 3) : -1;
    int out = options.stdout_fd >= 0 ? fcntl(options.stdout_fd, F_DUPFD_CLOEXEC, 3) : -1;
    int err = options.stderr_fd >= 0 ? fcntl(options.stderr_fd, F_DUPFD_CLOEXEC, 3) : -1;

    pid_t pid = fork();
    if (pid == 0) {
        // Ignored signals stay ignored across execve, and run_process ignores two of these before
        // it gets here.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGINT, &dfl, nullptr);
        sigaction(SIGQUIT, &dfl, nullptr);
        sigaction(SIGPIPE, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        place_fd(in, 0);
        place_fd(out, 1);
        place_fd(err, 2);
        int code = 0;
        if (!dir.empty() && chdir(dir.c_str()) != 0) {
            code = errno;
        } else {
            execve(path.c_str(), args.data(), envp);
            code = errno;
        }
        ssize_t ignored = write(report[1], &code, sizeof code);
        (void)ignored;
        // _exit skips the atexit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    int fork_errno = errno;
    for (int fd : {in, out, err})
        if (fd >= 0) close(fd);
    // While this copy of the write end is open, the read below can't reach end of file.
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return Failure{error_from_errno(fork_errno), path};
    }
    int child_errno = 0;
    ssize_t got;
    do {
        got = read(report[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // A whole int is the child's errno; zero bytes mean the exec closed the pipe.
    if (got == sizeof child_errno) {
        wait_process(pid);
        DosError error = error_from_errno(child_errno);
        if (error == DosError::AccessDenied || child_errno == ENOEXEC)
            error = DosError::NotExecutable;
        return Failure{error, path};
    }
    return pid;
}

int wait_process(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 127;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell convention: a child ended by SIGTERM (15) gives 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}

Result<int> run_process(const std::filesystem::path& program, const std::vector<std::string>& argv,
                        const SpawnOptions& options) {
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    auto pid = spawn_process(program, argv, options);
    int code = pid ? wait_process(*pid) : 0;
    // Restored before the spawn result is looked at, so a failed start also puts the old handlers
    // back.
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (!pid) return pid.failure();
    return code;
}

}  // namespace zorpel::dos
