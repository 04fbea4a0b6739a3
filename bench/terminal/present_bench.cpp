// Cost of bringing a full 80 x 50 screen up to date after a small change,
// in memory and through ncursesw into a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <thread>

#include "zorpel/terminal/curses_driver.h"
#include "zorpel/terminal/headless_driver.h"
#include "zorpel/terminal/input_decoder.h"
#include "zorpel/terminal/screen_diff.h"

namespace {

using namespace zorpel;

cells::CellGrid busy_screen() {
    cells::CellGrid grid;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            grid.put(r, c, {static_cast<std::uint8_t>(0x20 + (r * 7 + c) % 0xdf),
                            static_cast<std::uint8_t>((r + c) & 0x7f)});
    return grid;
}

// One cell changes between two pictures, as when a key moves a caret.
void flip_one_cell(cells::CellGrid& grid, std::int64_t i) {
    const cells::Cell old = grid.at(20, 40);
    grid.put(20, 40, {static_cast<std::uint8_t>(i % 2 ? 'X' : 'O'), old.attr});
}

void BM_DiffFullScreen(benchmark::State& state) {
    const cells::CellGrid shown = busy_screen();
    cells::CellGrid next = shown;
    flip_one_cell(next, 1);
    for (auto _ : state) benchmark::DoNotOptimize(terminal::diff_cells(shown, next));
}
BENCHMARK(BM_DiffFullScreen);

void BM_HeadlessPresentOneChange(benchmark::State& state) {
    terminal::HeadlessDriver driver;
    cells::CellGrid grid = busy_screen();
    driver.present(grid);
    std::int64_t i = 0;
    for (auto _ : state) {
        flip_one_cell(grid, ++i);
        driver.present(grid);
    }
    state.counters["cells_sent"] = static_cast<double>(driver.cells_sent_last());
}
BENCHMARK(BM_HeadlessPresentOneChange);

// A pseudo-terminal nobody looks at; its output is read and thrown away.
class NullTerminal {
public:
    NullTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        winsize ws{};
        ws.ws_row = 50;
        ws.ws_col = 80;
        ::ioctl(master_, TIOCSWINSZ, &ws);
        drain_ = std::thread([this] {
            std::array<char, 65536> buffer;
            while (!stop_) {
                pollfd fd{master_, POLLIN, 0};
                if (::poll(&fd, 1, 10) > 0) (void)!::read(master_, buffer.data(), buffer.size());
            }
        });
    }
    ~NullTerminal() {
        stop_ = true;
        drain_.join();
        ::close(slave_);
        ::close(master_);
    }
    int fd() const { return slave_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread drain_;
};

void BM_CursesPresentOneChange(benchmark::State& state) {
    NullTerminal tty;
    terminal::CursesOptions options;
    options.input_fd = options.output_fd = tty.fd();
    options.term_type = "xterm-256color";
    terminal::CursesDriver driver(options);
    cells::CellGrid grid = busy_screen();
    driver.present(grid);
    std::int64_t i = 0;
    for (auto _ : state) {
        flip_one_cell(grid, ++i);
        driver.present(grid);
    }
    state.counters["cells_sent"] = static_cast<double>(driver.cells_sent_last());
}
BENCHMARK(BM_CursesPresentOneChange);

void BM_CursesPresentFullRedraw(benchmark::State& state) {
    NullTerminal tty;
    terminal::CursesOptions options;
    options.input_fd = options.output_fd = tty.fd();
    options.term_type = "xterm-256color";
    terminal::CursesDriver driver(options);
    cells::CellGrid a = busy_screen();
    cells::CellGrid b = a;
    for (int r = 0; r < b.rows(); ++r)
        for (int c = 0; c < b.cols(); ++c) b.put(r, c, {'#', b.at(r, c).attr});
    bool flip = false;
    for (auto _ : state) {
        driver.present((flip = !flip) ? b : a);
    }
}
BENCHMARK(BM_CursesPresentFullRedraw);

void BM_DecodeMouseDrag(benchmark::State& state) {
    std::string bytes;
    for (int x = 1; x <= 80; ++x) bytes += "\x1b[<32;" + std::to_string(x) + ";10M";
    for (auto _ : state) benchmark::DoNotOptimize(terminal::decode_input(bytes));
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_DecodeMouseDrag);

}  // namespace

BENCHMARK_MAIN();
