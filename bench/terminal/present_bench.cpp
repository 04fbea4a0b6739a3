// Cost of bringing a full 80 x 50 screen up to date after a small change,
// in memory and through ncursesw into a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "zorpel/terminal/curses_driver.h"
#include "zorpel/terminal/headless_driver.h"
#include "zorpel/terminal/input_decoder.h"
#include "zorpel/terminal/screen_diff.h"
#include "zorpel/terminal/viewport.h"

namespace {

using namespace zorpel;

// Gives each cell a code from 0x20 to 0xfe, so no control codes appear, and an attribute that
// differs from its left neighbour's. Row 20, column 40 gets 0x20 + 180 = 0xd4 with attribute 60.
cells::CellGrid busy_screen() {
    cells::CellGrid grid;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            grid.put(r, c,
                     {static_cast<std::uint8_t>(0x20 + (r * 7 + c) % 0xdf),
                      static_cast<std::uint8_t>((r + c) & 0x7f)});
    return grid;
}

// One cell changes between two pictures, as when a key moves a caret.
void flip_one_cell(cells::CellGrid& grid, std::int64_t i) {
    const cells::Cell old = grid.at(20, 40);
    // Odd counts write X and even ones O, so successive values of i always change the character;
    // the attribute stays as it was.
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
    // The first picture goes out before the loop, so the iterations measure only the one-cell
    // update.
    driver.present(grid);
    std::int64_t i = 0;
    for (auto _ : state) {
        flip_one_cell(grid, ++i);
        driver.present(grid);
    }
    // Read once after the loop and not divided by the iteration count.
    state.counters["cells_sent"] = static_cast<double>(driver.cells_sent_last());
}
BENCHMARK(BM_HeadlessPresentOneChange);

// A pseudo-terminal nobody looks at; its output is read and thrown away.
class NullTerminal {
  public:
    explicit NullTerminal(int rows = 50, int cols = 80) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        // The slave can be opened only after grantpt and unlockpt; O_NOCTTY keeps it from becoming
        // this process's controlling terminal.
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ::ioctl(master_, TIOCSWINSZ, &ws);
        // Started last, once master_ is valid. Without a reader the terminal's finite buffer would
        // fill up and writes to the slave would block.
        drain_ = std::thread([this] {
            std::array<char, 65536> buffer;
            while (!stop_) {
                pollfd fd{master_, POLLIN, 0};
                // The 10 ms timeout lets the loop look at stop_ again when no output comes; a bare
                // read could block for good and hang the join.
                if (::poll(&fd, 1, 10) <= 0) continue;
                const ssize_t n = ::read(master_, buffer.data(), buffer.size());
                if (n > 0) bytes_ += static_cast<std::size_t>(n);
            }
        });
    }
    // The thread must be joined before the descriptors close, since it still polls and reads
    // master_.
    ~NullTerminal() {
        stop_ = true;
        drain_.join();
        ::close(slave_);
        ::close(master_);
    }
    int fd() const { return slave_; }
    // Bytes the terminal has received so far (once the output settled).
    std::size_t bytes() {
        std::size_t last = 0;
        // Ends after three readings in a row that equal the one before, at least 15 ms. Readings
        // of 100, 100, 180, 180, 180, 180 take quiet through 0, 1, 0, 1, 2, 3 and return 180.
        for (int quiet = 0; quiet < 3;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::size_t now = bytes_;
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
        return last;
    }

  private:
    // Written by the reader thread and read by the benchmark's, hence atomic. It is never reset,
    // so callers subtract an earlier reading.
    std::atomic<std::size_t> bytes_{0};
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread drain_;
};

void BM_CursesPresentOneChange(benchmark::State& state) {
    // Declared before the driver so that it is destroyed after it: the driver's descriptor and the
    // reader outlive the driver.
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
    // Only characters change, and a few cells already hold '#', such as row 0, column 3 (0x20 +
    // 3).
    for (int r = 0; r < b.rows(); ++r)
        for (int c = 0; c < b.cols(); ++c) b.put(r, c, {'#', b.at(r, c).attr});
    bool flip = false;
    for (auto _ : state) {
        // The first iteration presents b on a fresh driver; after that the two pictures alternate.
        driver.present((flip = !flip) ? b : a);
    }
}
BENCHMARK(BM_CursesPresentFullRedraw);

// The window onto the screen in an 80 x 24 terminal moving by one line,
// against its peer: the window standing still while one whole line of it
// changes, which is what redrawing the line that scrolled in costs. Both
// report the bytes sent to the terminal per present.
struct WindowBench {
    // Must stay ahead of driver, which is built from this terminal's descriptor and has to be
    // destroyed first.
    NullTerminal tty{24, 80};
    terminal::CursesDriver driver;
    terminal::Viewport view{{24, 80}};
    cells::CellGrid screen = busy_screen();
    cells::CellGrid picture;

    // Static because it runs while the members are still being initialised; it uses only the
    // terminal passed in.
    static terminal::CursesOptions options_for(const NullTerminal& tty) {
        terminal::CursesOptions options;
        options.input_fd = options.output_fd = tty.fd();
        options.term_type = "xterm-256color";
        return options;
    }
    WindowBench() : driver(options_for(tty)) {
        // With 24 rows from row 10, the window covers rows 10 to 33.
        view.scroll_to(10, 0);
        show();
    }
    void show() {
        view.compose(screen, picture, 0x78);
        driver.present(picture);
    }
};

void BM_CursesWindowMovesOneLine(benchmark::State& state) {
    WindowBench b;
    // Taken after the constructor's first picture has settled, so start-up output is left out of
    // the count.
    const std::size_t before = b.tty.bytes();
    std::int64_t i = 0;
    for (auto _ : state) {
        // Alternates down and up, so the top row goes 10, 11, 10 and never drifts towards an edge.
        b.view.scroll_by(++i % 2 ? 1 : -1, 0);
        b.show();
    }
    const std::size_t sent = b.tty.bytes() - before;
    state.counters["bytes_per_move"] =
        static_cast<double>(sent) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CursesWindowMovesOneLine);

void BM_CursesWindowRedrawsOneLine(benchmark::State& state) {
    WindowBench b;
    const std::size_t before = b.tty.bytes();
    cells::CellGrid other = busy_screen();
    // Changes all 80 cells of the row: column 0, for one, goes from '(' to 'A'. Attributes are
    // kept.
    for (int c = 0; c < 80; ++c)
        other.put(33, c, {static_cast<std::uint8_t>('A' + c % 26), other.at(33, c).attr});
    const cells::CellGrid original = b.screen;
    std::int64_t i = 0;
    for (auto _ : state) {
        // The grid copy falls inside the timed loop, so it adds to the time but not to the bytes
        // reported.
        b.screen = ++i % 2 ? other : original;  // row 33: the last one in view
        b.show();
    }
    const std::size_t sent = b.tty.bytes() - before;
    state.counters["bytes_per_line"] =
        static_cast<double>(sent) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CursesWindowRedrawsOneLine);

void BM_DecodeMouseDrag(benchmark::State& state) {
    std::string bytes;
    // One report for each column from 1 to 80 in a single buffer, decoded by one call; hence 80
    // items per iteration.
    for (int x = 1; x <= 80; ++x) bytes += "\x1b[<32;" + std::to_string(x) + ";10M";
    for (auto _ : state) benchmark::DoNotOptimize(terminal::decode_input(bytes));
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_DecodeMouseDrag);

}  // namespace

BENCHMARK_MAIN();
