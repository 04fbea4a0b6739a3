#include "zorpel/terminal/curses_driver.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zorpel/terminal/frame_writer.h"
#include "zorpel/terminal/input_decoder.h"
#include "zorpel/terminal/screen_diff.h"
#include "zorpel/terminal/terminal_output.h"
#include "zorpel/terminal/viewport.h"

// After the standard headers: curses defines short macros otherwise.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace zorpel::terminal {
namespace {

using Steady = std::chrono::steady_clock;

// What the signal handlers need, set up before they are installed and left
// alone while `armed` is true, so that a handler only reads finished data.
struct SignalState {
    std::atomic<bool> armed{false};
    std::atomic<bool> screen_owned{false};  // false while a child has the terminal
    std::atomic<bool> continued{false};     // came back from a stop: redraw all
    int input_fd = 0;
    int output_fd = 1;
    termios shell_mode{};
    termios program_mode{};
    std::string reset;   // back to normal: mouse off, attributes, cursor, main screen
    std::string enter;   // into the program's screen again after a stop
    int wake_read = -1;  // self-pipe woken by SIGWINCH and SIGCONT
    int wake_write = -1;
};
SignalState g_signals;

// Every signal whose default action ends the process, so that none of them
// leaves the terminal in the program's modes; the real-time signals end it
// too and are added when the handlers are armed.
constexpr std::array kFatalSignals = {
    SIGSEGV, SIGABRT, SIGBUS,    SIGFPE,  SIGILL,  SIGTERM, SIGINT, SIGHUP, SIGQUIT,   SIGUSR1,
    SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGTRAP, SIGSYS, SIGPWR, SIGSTKFLT, SIGIO};
// Signals that would end the process where an error return does better: a
// write past the file-size limit or into a closed pipe then fails with EFBIG
// or EPIPE and is reported like a full disk. They are caught by a handler
// that does nothing rather than ignored, so that programs started from here
// get the default action back on exec.
constexpr std::array kWriteSignals = {SIGPIPE, SIGXFSZ};
std::array<struct sigaction, NSIG> g_old_fatal{};
std::array<bool, NSIG> g_fatal_installed{};
struct sigaction g_old_winch {};
struct sigaction g_old_tstp {};
bool g_tstp_installed = false;

CursesDriver* g_open_driver = nullptr;

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void write_all(int fd, std::string_view s) {
    write_all(fd, s.data(), s.size());
}

// Async-signal-safe: only write(2) and tcsetattr(3).
void restore_from_signal() {
    if (!g_signals.armed.load()) return;
    if (g_signals.screen_owned.load()) {
        write_all(g_signals.output_fd, g_signals.reset.data(), g_signals.reset.size());
        ::tcsetattr(g_signals.input_fd, TCSANOW, &g_signals.shell_mode);
    }
}

extern "C" void on_fatal_signal(int sig) {
    restore_from_signal();
    g_signals.armed.store(false);
    if (sig > 0 && sig < NSIG)
        ::sigaction(sig, &g_old_fatal[static_cast<std::size_t>(sig)], nullptr);
    // Delivered again once this handler returns, now with the old action.
    ::raise(sig);
}

extern "C" void on_winch(int) {
    const int saved = errno;
    const char byte = 'w';
    if (g_signals.wake_write >= 0) (void)!::write(g_signals.wake_write, &byte, 1);
    errno = saved;
}

// Ctrl+Z is passed on as a key, but a stop sent from outside must not leave
// the shell with mouse reporting on.
extern "C" void on_stop(int) {
    const int saved = errno;
    const bool owned = g_signals.armed.load() && g_signals.screen_owned.load();
    if (owned) {
        write_all(g_signals.output_fd, g_signals.reset.data(), g_signals.reset.size());
        ::tcsetattr(g_signals.input_fd, TCSANOW, &g_signals.shell_mode);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    struct sigaction mine {};
    ::sigaction(SIGTSTP, &dfl, &mine);
    sigset_t unblock;
    ::sigemptyset(&unblock);
    ::sigaddset(&unblock, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(SIGTSTP);
    // Continued.
    ::sigprocmask(SIG_BLOCK, &unblock, nullptr);
    ::sigaction(SIGTSTP, &mine, nullptr);
    if (owned) {
        ::tcsetattr(g_signals.input_fd, TCSANOW, &g_signals.program_mode);
        write_all(g_signals.output_fd, g_signals.enter.data(), g_signals.enter.size());
        g_signals.continued.store(true);
        on_winch(SIGCONT);
    }
    errno = saved;
}

void drain_wake_pipe() {
    std::array<char, 64> bytes;
    while (::read(g_signals.wake_read, bytes.data(), bytes.size()) > 0) {
    }
}

void install_handler(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = handler;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, old);
}

extern "C" void on_write_signal(int) {}

std::vector<int> fatal_signals() {
    std::vector<int> signals(kFatalSignals.begin(), kFatalSignals.end());
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
    return signals;
}

void install_fatal_handlers() {
    auto install = [](int sig, void (*handler)(int)) {
        const auto at = static_cast<std::size_t>(sig);
        struct sigaction current {};
        ::sigaction(sig, nullptr, &current);
        // A signal the parent told us to ignore (nohup) stays ignored.
        if (current.sa_handler == SIG_IGN) return;
        install_handler(sig, handler, &g_old_fatal[at]);
        g_fatal_installed[at] = true;
    };
    for (const int sig : fatal_signals()) install(sig, on_fatal_signal);
    for (const int sig : kWriteSignals) install(sig, on_write_signal);
    struct sigaction current {};
    ::sigaction(SIGTSTP, nullptr, &current);
    if (current.sa_handler != SIG_IGN) {
        install_handler(SIGTSTP, on_stop, &g_old_tstp);
        g_tstp_installed = true;
    }
}

void remove_fatal_handlers() {
    for (int sig = 1; sig < NSIG; ++sig)
        if (g_fatal_installed[static_cast<std::size_t>(sig)]) {
            ::sigaction(sig, &g_old_fatal[static_cast<std::size_t>(sig)], nullptr);
            g_fatal_installed[static_cast<std::size_t>(sig)] = false;
        }
    if (g_tstp_installed) {
        ::sigaction(SIGTSTP, &g_old_tstp, nullptr);
        g_tstp_installed = false;
    }
}

// A terminfo string without its padding marks ("$<5>"), which only matter
// for hardware terminals; empty when the terminal has no such capability.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    std::string out;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
    return out;
}

// A parameterised terminfo string filled in, its padding marks dropped.
std::string formatted(const char* name, int a, int b = 0) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    const char* text = tiparm(value, a, b);
    if (text == nullptr) return {};
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            if (const char* end = std::strchr(p, '>')) {
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
    return out;
}

// The frame writer, for a terminal that can place the cursor and reset
// its attributes; none otherwise, and curses draws the frames.
std::optional<FrameWriter> frame_writer_for_terminal(bool utf8) {
    if (formatted("cup", 0, 0).empty() || capability("sgr0").empty() || capability("clear").empty())
        return std::nullopt;
    TerminalCodes codes;
    codes.move = [](int row, int col) { return formatted("cup", row, col); };
    codes.fore = [](int colour) { return formatted("setaf", colour); };
    codes.back = [](int colour) { return formatted("setab", colour); };
    codes.normal = capability("sgr0");
    codes.default_colours = capability("op");
    codes.bold = capability("bold");
    codes.reverse = capability("rev");
    codes.clear = capability("clear");
    if (!formatted("csr", 0, 1).empty())
        codes.scroll_region = [](int top, int bottom) { return formatted("csr", top, bottom); };
    codes.forward = capability("ind");
    codes.reverse_line = capability("ri");
    codes.colours = has_colors() ? COLORS : 0;
    if (formatted("setaf", 1).empty() || formatted("setab", 1).empty()) codes.colours = 0;
    codes.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    return FrameWriter(std::move(codes), utf8);
}

bool codeset_is_utf8() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// ncursesw writes UTF-8 only in a UTF-8 locale. The user's locale is taken
// when it is one; otherwise C.UTF-8, since every terminal we run in speaks
// UTF-8. Without any, glyphs fall back to ASCII.
bool ensure_utf8_locale() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && codeset_is_utf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) != nullptr && codeset_is_utf8()) return true;
    std::setlocale(LC_CTYPE, "C");
    return false;
}

// Points `fd` at /dev/null: what is still written through it is lost.
void discard_output(int fd) {
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) return;
    ::dup2(null_fd, fd);
    ::close(null_fd);
}

// Terminal types that name only 8 colours although every terminal using
// them today has 256.
std::string preferred_terminal_type(const char* term) {
    if (term == nullptr) return {};
    const std::string t = term;
    if (t == "xterm" || t == "screen" || t == "tmux") return t + "-256color";
    return {};
}

// A wait as poll(2) takes it: whole milliseconds, rounded up, at most INT_MAX.
int poll_milliseconds(Steady::duration wait) {
    const auto ms =
        std::chrono::ceil<std::chrono::milliseconds>(std::max(wait, Steady::duration{}));
    return static_cast<int>(std::min<long long>(ms.count(), INT_MAX));
}

// While the terminal is too small nothing is done blind, but the player can
// still leave: F10 and Esc get through.
bool passes_when_too_small(const InputEvent& event) {
    if (std::holds_alternative<ResizeEvent>(event)) return true;
    const auto* k = std::get_if<KeyEvent>(&event);
    if (k == nullptr || k->alt || k->ctrl || k->shift) return false;
    return k->key == Key::F10 || k->key == Key::Escape;
}

}  // namespace

struct CursesDriver::State {
    CursesOptions options;
    SCREEN* screen = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    bool utf8 = false;
    bool suspended = false;
    bool closed = false;
    bool too_small = false;
    Size size;
    ShadowScreen shadow;
    ColourPairs pairs{0, 0};
    InputDecoder decoder;
    Steady::time_point last_byte{};
    std::optional<std::pair<int, int>> cursor;
    cells::CellGrid last_grid;
    bool have_grid = false;
    std::size_t cells_sent_last = 0;
    std::vector<cchar_t> run_buffer;
    // Frames go out through it when the terminal allows; curses then only
    // sets the terminal up, shows the too-small notice and hands over.
    std::optional<FrameWriter> writer;

    void set_up_terminal();
    Size query_size() const;
    void apply_size(Size s);
    void draw_runs(const std::vector<CellRun>& runs, const cells::CellGrid& grid);
    void draw_grid(const cells::CellGrid& grid);
    void draw_too_small_message();
    void place_cursor();
    void mouse(bool on) const;
    void leave_screen();
    std::optional<InputEvent> take_wake();
};

Size CursesDriver::State::query_size() const {
    winsize ws{};
    if (::ioctl(options.output_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        return {ws.ws_row, ws.ws_col};
    return {getmaxy(stdscr), getmaxx(stdscr)};
}

void CursesDriver::State::mouse(bool on) const {
    if (!options.mouse) return;
    write_all(options.output_fd, on ? kMouseOn : kMouseOff);
}

void CursesDriver::State::set_up_terminal() {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Lets curses scroll the terminal when the window onto the screen moves
    // by a few lines instead of sending every cell again.
    idlok(stdscr, TRUE);
    keypad(stdscr, FALSE);  // escape sequences are decoded here, not by curses
    typeahead(-1);          // and curses must not peek at the input
    curs_set(0);
    // Raw mode with Ctrl+C still interrupting; Ctrl+Z, Ctrl+\ and flow
    // control reach the program as keys.
    termios mode{};
    if (::tcgetattr(options.input_fd, &mode) == 0) {
        mode.c_lflag |= ISIG;
        mode.c_cc[VSUSP] = _POSIX_VDISABLE;
        mode.c_cc[VQUIT] = _POSIX_VDISABLE;
        ::tcsetattr(options.input_fd, TCSANOW, &mode);
        g_signals.program_mode = mode;
    }
    def_prog_mode();
}

void CursesDriver::State::apply_size(Size s) {
    size = s;
    resize_term(s.rows, s.cols);
    shadow.resize(s.rows, s.cols);
    clearok(curscr, TRUE);
    if (writer) {
        writer->clear_first();
        writer->rows_limit = s.rows;
        writer->cols_limit = s.cols;
    }
    too_small = s.rows < kMinTerminalRows || s.cols < kMinTerminalCols;
    if (closed || suspended) return;
    if (too_small) {
        draw_too_small_message();
    } else if (have_grid) {
        draw_grid(last_grid);
    }
}

void CursesDriver::State::draw_too_small_message() {
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    // Word-wrapped to the width, centred.
    const std::string text = too_small_message(size);
    std::vector<std::string> lines;
    const std::size_t width = static_cast<std::size_t>(std::max(size.cols, 1));
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(pos, end - pos);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        pos = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    const int top = std::max(0, (size.rows - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const int left = std::max(0, (size.cols - static_cast<int>(l.size())) / 2);
        mvwaddnstr(stdscr, top + static_cast<int>(i), left, l.c_str(), size.cols - left);
    }
    curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
}

void CursesDriver::State::draw_runs(const std::vector<CellRun>& runs, const cells::CellGrid& grid) {
    for (const CellRun& run : runs) {
        run_buffer.resize(static_cast<std::size_t>(run.length));
        for (int i = 0; i < run.length; ++i) {
            const int c = run.col + i;
            const cells::Cell cell =
                grid.contains(run.row, c) ? grid.at(run.row, c) : cells::Cell{};
            if (cell == kDefaultColoursCell) {
                std::array<wchar_t, 2> blank{L' ', 0};
                setcchar(&run_buffer[static_cast<std::size_t>(i)], blank.data(), A_NORMAL, 0,
                         nullptr);
                continue;
            }
            const PairChoice choice = pairs.choose(cell.attr);
            if (choice.is_new) init_pair(choice.pair, choice.fore, choice.back);
            attr_t attrs = A_NORMAL;
            if (choice.bold) attrs |= A_BOLD;
            if (choice.reverse) attrs |= A_REVERSE;
            std::array<wchar_t, 2> text{};
            text[0] = utf8           ? static_cast<wchar_t>(cells::glyph_of(cell))
                      : cell.braille ? static_cast<wchar_t>(kBrailleFallback)
                                     : static_cast<wchar_t>(ascii_fallback(cell.ch));
            setcchar(&run_buffer[static_cast<std::size_t>(i)], text.data(), attrs, choice.pair,
                     nullptr);
        }
        mvwadd_wchnstr(stdscr, run.row, run.col, run_buffer.data(), run.length);
    }
}

void CursesDriver::State::place_cursor() {
    if (cursor && cursor->first >= 0 && cursor->first < size.rows && cursor->second >= 0 &&
        cursor->second < size.cols) {
        wmove(stdscr, cursor->first, cursor->second);
        leaveok(stdscr, FALSE);
        curs_set(1);
    } else {
        leaveok(stdscr, TRUE);
        curs_set(0);
    }
}

void CursesDriver::State::draw_grid(const cells::CellGrid& grid) {
    // A window moved over the screen: the terminal scrolls what it shows
    // already, and only the rows that came in are sent.
    std::string scrolled;
    if (writer) {
        if (const int lines = shadow.moved_rows(grid)) {
            scrolled = writer->scroll(lines, size.rows);
            if (!scrolled.empty()) shadow.scrolled(lines);
        }
    }
    // The frame clears the terminal first: the margin around a centred
    // screen is blank in the default colours already and is not sent.
    if (writer && writer->clears_first()) shadow.cleared();
    const auto runs = shadow.update(grid);
    cells_sent_last = cell_count(runs);
    if (writer) {
        const bool shown = cursor && cursor->first >= 0 && cursor->first < size.rows &&
                           cursor->second >= 0 && cursor->second < size.cols;
        write_all(options.output_fd,
                  scrolled + writer->frame(runs, grid, shown ? cursor : std::nullopt));
        // Curses writes only when the cursor's visibility changes, and then
        // sets the colours back: the next frame cannot take them as left.
        if (curs_set(shown ? 1 : 0) != (shown ? 1 : 0)) writer->forget_attributes();
        return;
    }
    draw_runs(runs, grid);
    place_cursor();
    wnoutrefresh(stdscr);
    doupdate();
}

// Drains the wake-up pipe; a ResizeEvent when the size changed or the
// process came back from a stop.
std::optional<InputEvent> CursesDriver::State::take_wake() {
    drain_wake_pipe();
    const bool continued = g_signals.continued.exchange(false);
    const Size s = query_size();
    if (!continued && s.rows == size.rows && s.cols == size.cols) return std::nullopt;
    if (continued) {
        // The stop showed the cursor behind curses' back; make it forget.
        curs_set(1);
        curs_set(0);
    }
    apply_size(s);
    return ResizeEvent{s.rows, s.cols};
}

void CursesDriver::State::leave_screen() {
    if (writer) {
        // Curses does not know what the frames left set.
        write_all(options.output_fd, writer->reset());
        writer->forget();
    }
    mouse(false);
    curs_set(1);
    endwin();
}

CursesDriver::CursesDriver(CursesOptions options) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.options = options;
    if (g_open_driver != nullptr) throw TerminalError("the terminal is in use already");
    if (!::isatty(options.input_fd) || !::isatty(options.output_fd))
        throw TerminalError("ZORPEL must run in a terminal");
    const char* term = options.term_type.empty() ? std::getenv("TERM") : options.term_type.c_str();
    if (const std::string why = missing_terminal_type(term); !why.empty()) throw TerminalError(why);

    s.utf8 = ensure_utf8_locale();
    g_signals.input_fd = options.input_fd;
    g_signals.output_fd = options.output_fd;
    ::tcgetattr(options.input_fd, &g_signals.shell_mode);

    int wake[2];
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) throw TerminalError("cannot create a pipe");
    g_signals.wake_read = wake[0];
    g_signals.wake_write = wake[1];
    // Before curses starts, so that it leaves these signals to us.
    install_handler(SIGWINCH, on_winch, &g_old_winch);
    if (options.handle_signals) install_fatal_handlers();

    const int out_fd = ::fcntl(options.output_fd, F_DUPFD_CLOEXEC, 3);
    const int in_fd = ::fcntl(options.input_fd, F_DUPFD_CLOEXEC, 3);
    s.out = out_fd >= 0 ? ::fdopen(out_fd, "w") : nullptr;
    s.in = in_fd >= 0 ? ::fdopen(in_fd, "r") : nullptr;
    const bool opened = s.out != nullptr && s.in != nullptr;
    if (opened) {
        // The terminfo entry is read once, here; whether it will do is asked
        // of what curses loaded.
        const std::string preferred = preferred_terminal_type(term);
        if (!preferred.empty()) s.screen = newterm(preferred.c_str(), s.out, s.in);
        if (s.screen == nullptr) s.screen = newterm(term, s.out, s.in);
    }
    std::string refused;
    if (s.screen == nullptr) {
        refused = opened ? unknown_terminal_type(term) : "the terminal type is unknown (TERM)";
    } else {
        set_term(s.screen);
        refused = unaddressable_terminal(term);
        if (!refused.empty()) {
            // Curses has set the terminal's modes and holds what it sends on
            // starting (the alternate screen, the scroll region): the modes go
            // back and the rest goes nowhere, so the terminal is as it was.
            ::tcsetattr(options.input_fd, TCSANOW, &g_signals.shell_mode);
            discard_output(out_fd);
            delscreen(s.screen);
            s.screen = nullptr;
        }
    }
    if (!refused.empty()) {
        if (s.out != nullptr) std::fclose(s.out);
        if (s.in != nullptr) std::fclose(s.in);
        remove_fatal_handlers();
        ::sigaction(SIGWINCH, &g_old_winch, nullptr);
        ::close(wake[0]);
        ::close(wake[1]);
        g_signals.wake_read = g_signals.wake_write = -1;
        throw TerminalError(refused);
    }
    s.set_up_terminal();
    if (has_colors()) {
        start_color();
        s.pairs = ColourPairs(COLORS, COLOR_PAIRS);
    }

    g_signals.reset =
        std::string(kMouseOff) + capability("sgr0") + capability("cnorm") + capability("rmcup");
    g_signals.enter = capability("smcup") + (options.mouse ? std::string(kMouseOn) : "");
    g_signals.screen_owned.store(true);
    g_signals.armed.store(true);
    g_open_driver = this;
    static const bool at_exit_registered = [] {
        std::atexit([] { restore_active_terminal(); });
        return true;
    }();
    (void)at_exit_registered;

    s.writer = frame_writer_for_terminal(s.utf8);
    if (!s.writer) {
        // While a screen has never been through endwin(), ncurses (6.4)
        // flushes its output at every cursor move, taking it for a plain
        // terminfo program: a frame would go out in a write per changed line.
        // Leaving curses mode once here, before anything is drawn, makes the
        // first picture resume it and every frame go out in one write.
        termios mode{};
        const bool have_mode = ::tcgetattr(options.input_fd, &mode) == 0;
        endwin();
        // endwin() put the shell's mode back: keys typed until then stay unechoed.
        if (have_mode) ::tcsetattr(options.input_fd, TCSANOW, &mode);
    }
    s.mouse(true);
    const Size size = s.query_size();
    // Nothing waits for the answer: a terminal that follows the request
    // changes size later, and that comes as any resize does.
    if (size.rows < cells::kScreenRows || size.cols < cells::kScreenCols)
        write_all(options.output_fd, resize_request(cells::kScreenRows, cells::kScreenCols));
    s.apply_size(size);
}

CursesDriver::~CursesDriver() {
    restore_terminal();
    State& s = *state_;
    delscreen(s.screen);
    std::fclose(s.out);
    std::fclose(s.in);
    remove_fatal_handlers();
    ::sigaction(SIGWINCH, &g_old_winch, nullptr);
    ::close(g_signals.wake_read);
    ::close(g_signals.wake_write);
    g_signals.wake_read = g_signals.wake_write = -1;
    if (g_open_driver == this) g_open_driver = nullptr;
}

Size CursesDriver::size() const {
    return state_->size;
}
bool CursesDriver::too_small() const {
    return state_->too_small;
}
bool CursesDriver::utf8() const {
    return state_->utf8;
}
int CursesDriver::colours() const {
    return state_->pairs.colours();
}
std::size_t CursesDriver::cells_sent_last() const {
    return state_->cells_sent_last;
}

void CursesDriver::present(const cells::CellGrid& grid) {
    State& s = *state_;
    s.cells_sent_last = 0;
    s.last_grid = grid;
    s.have_grid = true;
    if (s.closed || s.suspended || s.too_small) return;
    s.draw_grid(grid);
}

void CursesDriver::set_cursor(std::optional<std::pair<int, int>> row_col) {
    state_->cursor = row_col;
}

std::optional<InputEvent> CursesDriver::read(std::chrono::milliseconds timeout) {
    using std::chrono::milliseconds;
    State& s = *state_;
    if (s.closed) return std::nullopt;
    const bool forever = timeout >= kWaitForever;
    const auto deadline =
        forever ? Steady::time_point::max() : Steady::now() + std::max(timeout, milliseconds{0});
    bool polled = false;
    while (true) {
        if (auto event = s.decoder.next()) {
            if (s.too_small && !passes_when_too_small(*event)) continue;
            return event;
        }
        const auto now = Steady::now();
        const auto escape_end = s.last_byte + s.options.escape_delay;
        if (s.decoder.incomplete() && now >= escape_end) {
            s.decoder.flush();
            continue;
        }
        // A pending ESC that is not decided yet waits for the next call.
        if (polled && now >= deadline) return std::nullopt;
        polled = true;
        auto wait = std::max(deadline, now) - now;
        if (s.decoder.incomplete()) wait = std::min<Steady::duration>(wait, escape_end - now);
        const bool blocks = forever && !s.decoder.incomplete();
        pollfd fds[2] = {{s.options.input_fd, POLLIN, 0}, {g_signals.wake_read, POLLIN, 0}};
        const int ready = ::poll(fds, 2, blocks ? -1 : poll_milliseconds(wait));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
            if (auto resized = s.take_wake()) return resized;
        }
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            std::array<char, 256> bytes;
            const ssize_t n = ::read(s.options.input_fd, bytes.data(), bytes.size());
            if (n > 0) {
                s.decoder.feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)));
                s.last_byte = Steady::now();
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal is gone: wait out the timeout (a second of
                // one that never ends) instead of spinning.
                const int left = forever ? 1000 : poll_milliseconds(deadline - Steady::now());
                if (left > 0) ::poll(nullptr, 0, left);
                return std::nullopt;
            }
        }
    }
}

void CursesDriver::bell() {
    State& s = *state_;
    if (s.closed || s.suspended) return;
    beep();
    if (s.writer) s.writer->forget_attributes();
}

void CursesDriver::suspend() {
    State& s = *state_;
    if (s.closed || s.suspended) return;
    s.leave_screen();
    g_signals.screen_owned.store(false);
    s.suspended = true;
}

void CursesDriver::resume() {
    State& s = *state_;
    if (s.closed || !s.suspended) return;
    s.suspended = false;
    reset_prog_mode();
    g_signals.screen_owned.store(true);
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    s.mouse(true);
    s.shadow.invalidate();
    // The terminal may have changed size while the other program had it.
    s.apply_size(s.query_size());
}

void CursesDriver::restore_terminal() {
    State& s = *state_;
    if (s.closed) return;
    g_signals.armed.store(false);
    if (!s.suspended) s.leave_screen();
    ::tcsetattr(s.options.input_fd, TCSANOW, &g_signals.shell_mode);
    g_signals.screen_owned.store(false);
    s.closed = true;
}

void restore_active_terminal() {
    if (g_open_driver != nullptr) g_open_driver->restore_terminal();
}

}  // namespace zorpel::terminal
