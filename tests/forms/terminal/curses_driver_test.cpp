// The terminal driver against a pseudo-terminal: what it sends, what it
// reads, and that it leaves the terminal as it found it.
#include "zorpel/terminal/curses_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "zorpel/terminal/terminal_output.h"
#include "zorpel/terminal/viewport.h"

// The leak checker of the sanitizer build: ncurses (6.4) loses the screen
// it allocated for a newterm() that fails (a terminal type terminfo does not
// know), 1.6 KB in a process that then ends; no pointer to it is left.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:new_prescr\n";
}

namespace zorpel::terminal {
namespace {

using namespace std::chrono_literals;
using cells::CellGrid;

// A pseudo-terminal whose output is collected in the background, so that the
// driver never blocks on a full buffer.
class Pty {
  public:
    Pty(int rows, int cols) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) std::abort();
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave_ < 0) std::abort();
        resize(rows, cols);
        reader_ = std::thread([this] { collect(); });
    }
    ~Pty() {
        stop_ = true;
        reader_.join();
        ::close(slave_);
        ::close(master_);
    }
    int slave() const { return slave_; }
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }
    void send(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
    // Acts as a terminal that follows a resize request: takes the size asked
    // for and tells the process, as a terminal's size change does.
    void follow_resize_requests() { follow_ = true; }
    // Everything written since the last call, once the output has been quiet a while.
    std::string settle() {
        std::size_t last = 0;
        for (int quiet = 0, rounds = 0; quiet < 5 && rounds < 200; ++rounds) {
            std::this_thread::sleep_for(10ms);
            std::lock_guard lock(mutex_);
            quiet = output_.size() == last ? quiet + 1 : 0;
            last = output_.size();
        }
        std::lock_guard lock(mutex_);
        return std::exchange(output_, {});
    }

  private:
    void collect() {
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 10) <= 0) continue;
            std::array<char, 4096> buffer;
            const ssize_t n = ::read(master_, buffer.data(), buffer.size());
            if (n <= 0) continue;
            std::lock_guard lock(mutex_);
            output_.append(buffer.data(), static_cast<std::size_t>(n));
            if (follow_ && output_.find(resize_request(50, 80)) != std::string::npos) {
                follow_ = false;
                resize(50, 80);
                ::kill(::getpid(), SIGWINCH);
            }
        }
    }
    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> follow_{false};
    std::mutex mutex_;
    std::string output_;
};

CursesOptions options_for(const Pty& pty) {
    CursesOptions options;
    options.input_fd = pty.slave();
    options.output_fd = pty.slave();
    options.term_type = "xterm-256color";
    return options;
}

bool contains(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

TEST(CursesDriver, SendsOnlyChangedCellsAsUtf8InColour) {
    Pty pty(50, 80);
    CursesDriver driver(options_for(pty));
    EXPECT_TRUE(driver.utf8());
    EXPECT_GE(driver.colours(), 16);
    pty.settle();

    CellGrid grid;
    // The three bytes are the CP437 codes of the double box corner, line and corner. make_attr()
    // takes the background first, then the text colour.
    grid.put_text(0, 0, "\xC9\xCD\xBB", cells::make_attr(cells::kLightBlue, cells::kYellow));
    driver.present(grid);
    // The first picture is sent whole, blank cells included: 50 * 80 = 4000.
    EXPECT_EQ(driver.cells_sent_last(), 4000u);
    const std::string first = pty.settle();
    EXPECT_TRUE(contains(first, "╔═╗")) << first;
    // Either form is accepted, since the terminal description decides: 93 is 90 + 3, bright
    // yellow, and 38;5;11 is the same colour by index. For the background, 104 is 100 + 4.
    EXPECT_TRUE(contains(first, "\x1b[93m") || contains(first, "\x1b[38;5;11m")) << "bright yellow";
    EXPECT_TRUE(contains(first, "\x1b[104m") || contains(first, "\x1b[48;5;12m"))
        << "bright blue back";

    grid.put(10, 20, {'Z', cells::make_attr(cells::kBlack, cells::kWhite)});
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 1u);
    const std::string change = pty.settle();
    EXPECT_TRUE(contains(change, "Z"));
    EXPECT_LT(change.size(), 100u) << change;  // a full screen is well over 4000

    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 0u);
    EXPECT_EQ(pty.settle(), "");
}

TEST(CursesDriver, ReadsKeysAndMouseFromTheTerminal) {
    Pty pty(50, 80);
    CursesDriver driver(options_for(pty));
    pty.send("\x1b[<0;5;3M\xC3\xA9");
    // The report gives column 5, row 3, counted from 1, which becomes row 2, column 4. The two
    // bytes after it are a UTF-8 é, returned by the next read as CP437 0x82.
    EXPECT_EQ(driver.read(500ms),
              (InputEvent{MouseEvent{MouseAction::Press, MouseButton::Left, 2, 4}}));
    EXPECT_EQ(driver.read(500ms), InputEvent{chr(0x82)});
    pty.send("\x1b");
    EXPECT_EQ(driver.read(500ms), InputEvent{key(Key::Escape)});
    // The literal is split after the escape byte because a hex escape would take the following f
    // as another digit.
    pty.send(
        "\x1b"
        "f\x1b[21~");
    EXPECT_EQ(driver.read(500ms), InputEvent{alt('F')});
    EXPECT_EQ(driver.read(500ms), InputEvent{key(Key::F10)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.read(60ms), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 55ms);
}

TEST(CursesDriver, TooSmallTerminalShowsTheMessageAndHoldsThePicture) {
    Pty pty(10, 30);
    CursesDriver driver(options_for(pty));
    const std::string start = pty.settle();
    EXPECT_TRUE(contains(start, resize_request(50, 80)));
    EXPECT_TRUE(contains(start, "Please enlarge it.")) << start;
    EXPECT_TRUE(driver.too_small());

    CellGrid grid;
    grid.put_text(5, 5, "HELD", 0x1f);
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 0u);
    pty.send("a");  // not acted on while nothing can be seen
    EXPECT_EQ(driver.read(100ms), std::nullopt);
    // The ways out still work: F10 ends the program, Esc closes a dialog.
    pty.send("\x1b[21~");
    // F10 comes out as the very next event, so the letter above was dropped and not queued.
    EXPECT_EQ(driver.read(100ms), (InputEvent{key(Key::F10)}));
    pty.send("\x1b");
    EXPECT_EQ(driver.read(200ms), (InputEvent{key(Key::Escape)}));

    pty.resize(50, 80);
    // The test process does not have this pty as its controlling terminal, so changing the size
    // sends it no signal and the test raises SIGWINCH itself.
    std::raise(SIGWINCH);
    EXPECT_EQ(driver.read(500ms), (InputEvent{ResizeEvent{50, 80}}));
    EXPECT_FALSE(driver.too_small());
    // No present() came after the resize: the driver kept the picture given while the terminal was
    // too small.
    EXPECT_TRUE(contains(pty.settle(), "HELD"));

    // Wide enough but too low, so one short dimension is sufficient. The event holds rows first,
    // the message names columns first.
    pty.resize(11, 100);
    std::raise(SIGWINCH);
    EXPECT_EQ(driver.read(500ms), (InputEvent{ResizeEvent{11, 100}}));
    EXPECT_TRUE(contains(pty.settle(), "this one is 100 x 11."));
}

// The first picture does not wait for the terminal to act on the request:
// the terminal's answer is a resize like any other.
TEST(CursesDriver, ATerminalFollowingTheResizeRequestLaterIsAResize) {
    Pty pty(24, 80);
    pty.follow_resize_requests();
    CursesDriver driver(options_for(pty));
    EXPECT_EQ(driver.size().rows, 24);
    EXPECT_EQ(driver.size().cols, 80);
    CellGrid grid;
    grid.put_text(0, 0, "FIRST", 0x1f);
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 24u * 80u);
    EXPECT_EQ(driver.read(2000ms), (InputEvent{ResizeEvent{50, 80}}));
    EXPECT_EQ(driver.size().rows, 50);
    grid.put_text(49, 0, "LAST", 0x1f);
    driver.present(grid);
    EXPECT_TRUE(contains(pty.settle(), "LAST"));
}

// A frame that starts with a clear leaves the margin around a centred
// screen to it: the clear blanks the terminal in its default colours.
TEST(CursesDriver, TheMarginAroundACentredScreenIsLeftToTheClear) {
    Pty pty(60, 132);
    CursesDriver driver(options_for(pty));
    CellGrid grid(60, 132);
    grid.clear(kDefaultColoursCell);
    for (int row = 5; row < 55; ++row)
        for (int col = 26; col < 106; ++col) grid.put(row, col, {'x', 0x1f});
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 4000u);
    grid.put(0, 0, {'M', 0x1f});
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 1u);
    EXPECT_TRUE(contains(pty.settle(), "M"));
}

TEST(CursesDriver, GivesTheTerminalBackOnSuspendAndDestruction) {
    Pty pty(50, 80);
    termios before{};
    ::tcgetattr(pty.slave(), &before);
    {
        CursesDriver driver(options_for(pty));
        termios during{};
        ::tcgetattr(pty.slave(), &during);
        // With both flags off, input arrives without waiting for a line end and is not echoed into
        // the picture.
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_TRUE(contains(pty.settle(), kMouseOn));

        driver.suspend();
        termios suspended{};
        ::tcgetattr(pty.slave(), &suspended);
        EXPECT_EQ(suspended.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
        const std::string off = pty.settle();
        EXPECT_TRUE(contains(off, kMouseOff));
        EXPECT_TRUE(contains(off, "\x1b[?1049l")) << "main screen";
        CellGrid grid;
        grid.put_text(3, 3, "AFTER", 0x07);
        driver.present(grid);
        EXPECT_EQ(driver.cells_sent_last(), 0u);
        EXPECT_EQ(pty.settle(), "");

        // Back: the picture presented meanwhile is drawn in full at once.
        driver.resume();
        const std::string back = pty.settle();
        EXPECT_TRUE(contains(back, kMouseOn));
        EXPECT_TRUE(contains(back, "AFTER"));
        EXPECT_TRUE(contains(back, "\x1b[?1049h")) << "alternate screen again";
    }
    termios after{};
    ::tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    // The settle() after resume() took all earlier output, so this holds only what the destructor
    // sent.
    const std::string end = pty.settle();
    EXPECT_TRUE(contains(end, kMouseOff));
    EXPECT_TRUE(contains(end, "\x1b[?1049l"));
}

TEST(CursesDriver, RestoreTerminalIsFinal) {
    Pty pty(50, 80);
    CursesDriver driver(options_for(pty));
    driver.restore_terminal();
    // Discards the restoring sequences, so that the last check sees only what the calls below
    // might send.
    pty.settle();
    driver.present(CellGrid{});
    driver.bell();
    EXPECT_EQ(driver.cells_sent_last(), 0u);
    EXPECT_EQ(driver.read(0ms), std::nullopt);
    EXPECT_EQ(pty.settle(), "");
}

TEST(CursesDriver, RefusesWhatIsNotATerminalAndASecondDriver) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    CursesOptions piped;
    piped.input_fd = fds[0];
    piped.output_fd = fds[1];
    EXPECT_THROW(CursesDriver{piped}, TerminalError);
    ::close(fds[0]);
    ::close(fds[1]);

    Pty pty(50, 80);
    CursesDriver first(options_for(pty));
    // The refusal holds while the first driver is alive; each test destroys its own, which lets
    // the next one construct another.
    EXPECT_THROW(CursesDriver{options_for(pty)}, TerminalError);
}

// A private terminfo database (searched before the system's) holding one
// entry compiled from `source`, for as long as the object lives.
class ScopedTerminfo {
  public:
    explicit ScopedTerminfo(const std::string& source) {
        const std::string src = dir_.path() / "entry.src";
        std::ofstream(src) << source << "\n";
        const std::string command = "tic -x -o '" + dir_.path().string() + "' '" + src + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("tic failed: " + source);
        const char* saved = std::getenv("TERMINFO");
        saved_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        ::setenv("TERMINFO", dir_.path().c_str(), 1);
    }
    ~ScopedTerminfo() {
        if (saved_)
            ::setenv("TERMINFO", saved_->c_str(), 1);
        else
            ::unsetenv("TERMINFO");
    }

  private:
    testing::TempDir dir_;
    std::optional<std::string> saved_;
};

// A terminal type the program cannot draw on is refused with a reason
// before anything is sent, so the shell's terminal is left as it was.
TEST(CursesDriver, RefusesTerminalTypesWithoutCursorAddressing) {
    struct Case {
        const char* term;  // null: TERM unset
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, "TERM is not set"},
        {"", "TERM is not set"},
        {"dumb", "the terminal type \"dumb\" cannot place the cursor"},
        // What curses sends on starting (the alternate screen, the scroll
        // region, the keypad) must not go out either.
        {"screen-no-cup", "the terminal type \"screen-no-cup\" cannot place the cursor"},
        {"no-such-terminal-type", "the terminal type \"no-such-terminal-type\" is unknown"},
    };
    const char* saved = std::getenv("TERM");
    const std::string saved_term = saved ? saved : "";
    const ScopedTerminfo terminfo(
        "screen-no-cup|a terminal with everything but cursor addressing,"
        " use=screen, cup@,");
    for (const Case& c : cases) {
        Pty pty(24, 80);
        termios before{};
        ::tcgetattr(pty.slave(), &before);
        CursesOptions options = options_for(pty);
        options.term_type.clear();
        if (c.term)
            ::setenv("TERM", c.term, 1);
        else
            ::unsetenv("TERM");
        std::string message;
        try {
            CursesDriver driver(options);
        } catch (const TerminalError& e) {
            message = e.what();
        }
        EXPECT_TRUE(contains(message, c.reason))
            << (c.term ? c.term : "(unset)") << ": " << message;
        EXPECT_EQ(pty.settle(), "") << "nothing sent for " << (c.term ? c.term : "(unset)");
        termios after{};
        ::tcgetattr(pty.slave(), &after);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
    }
    if (saved)
        ::setenv("TERM", saved_term.c_str(), 1);
    else
        ::unsetenv("TERM");
}

}  // namespace
}  // namespace zorpel::terminal
