// Batch files: loading, running line by line, chaining and CALL depth.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "interpreter_impl.h"
#include "zorpel/command/batch_text.h"

namespace zorpel::command {

namespace {

// Counts run_batch_file calls active at once: 32 may nest and the 33rd is refused. A chained batch
// reuses its predecessor's call and adds no depth.
constexpr int kMaxCallDepth = 32;

}  // namespace

// The reader's callback holds only the descriptor number, so the Batch carries the guard beside
// it; keep the two together.
std::optional<Interpreter::Impl::Batch> Interpreter::Impl::load_batch(
    const fs::path& host_path, std::vector<std::string> arguments) {
    auto file = std::make_shared<FdGuard>(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file->get() < 0) return std::nullopt;
    BatchLineReader lines([fd = file->get()](char* buffer, std::size_t size, std::uint64_t offset) {
        for (;;) {
            const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
            // An interrupted read is retried because the reader takes -1 as the end of the text
            // for good.
            if (got >= 0 || errno != EINTR) return got;
        }
    });
    return Batch{host_path, std::move(file), std::move(lines), std::move(arguments)};
}

void Interpreter::Impl::run_batch_file(fs::path host_path, std::vector<std::string> arguments) {
    if (call_depth >= kMaxCallDepth) {
        say("Batch files nested too deeply");
        exit_code = 1;
        return;
    }
    ++call_depth;
    for (;;) {
        auto batch = load_batch(host_path, std::move(arguments));
        if (!batch) {
            say("Batch file missing");
            exit_code = 1;
            break;
        }
        // Cleared before the first line runs, since a chain still set would end this batch after
        // one line.
        chain.reset();
        for (std::string line; batch->lines.next(line);) {
            execute(line, true);
            if (exit_requested || chain) break;
        }
        if (exit_requested || !chain) break;
        host_path = chain->host_path;
        arguments = std::move(chain->arguments);
    }
    // Also drops a chain whose file could not be loaded; left set, it would stop the calling
    // batch's own line loop.
    chain.reset();
    --call_depth;
}

int Interpreter::run_batch(std::string_view path, const std::vector<std::string>& arguments) {
    // A request left from an earlier run would end this batch after its first line.
    impl_->exit_requested = false;
    impl_->exit_code = 0;
    impl_->echo = true;
    fs::path host;
    if (path.find('/') != std::string_view::npos) {
        host = fs::path(std::string(path));
    } else {
        auto resolved = state_.resolve(path);
        std::size_t cut = path.find_last_of("\\:");
        std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
        // Only a dot in the last component counts as an extension: C:\V1.0\RUN, if it does not
        // resolve as given, is tried as C:\V1.0\RUN.BAT.
        if (!resolved && last.find('.') == std::string_view::npos)
            resolved = state_.resolve(std::string(path) + ".BAT");  // "ZORPEL" names ZORPEL.BAT
        if (!resolved || resolved->device != dos::Device::None || resolved->is_directory) {
            impl_->say("Batch file missing");
            return impl_->exit_code = 1;
        }
        host = resolved->host_path;
    }
    impl_->run_batch_file(host, arguments);
    return impl_->exit_code;
}

}  // namespace zorpel::command
