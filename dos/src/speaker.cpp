/*
 * Turns a music macro into tones, the tones into 8-bit PCM, and plays that by feeding an external
 * player program. parse_music_macro reads the text through MacroReader, and Speaker::play renders
 * the result and gives it to a Worker, which spawns the player and streams to it. Background music
 * runs on the Worker's thread, other music on the calling thread. Starting new music or destroying
 * the Speaker first stops what is playing.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <thread>

#include "zorpel/dos/devices.h"
#include "zorpel/dos/exec.h"
#include "zorpel/dos/process.h"

namespace zorpel::dos {

namespace {

// Semitones of C D E F G A B above C.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // indexed by letter - 'A'

// A cursor over text it doesn't own. Blanks and semicolons are skipped before a token, so "L 8"
// reads like "L8", but the digits of one number must be adjacent. Letters are compared in upper
// case, so peek_is needs an upper-case argument.
class MacroReader {
  public:
    explicit MacroReader(std::string_view text) : text_(text) {}

    bool done() {
        skip_blanks();
        return pos_ >= text_.size();
    }
    // Needs a character left: call it after done() returned false or peek_is() returned true, or
    // it reads past the end.
    char next() {
        skip_blanks();
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
    }
    bool peek_is(char c) {
        skip_blanks();
        return pos_ < text_.size() && std::toupper(static_cast<unsigned char>(text_[pos_])) == c;
    }
    // A decimal number, or -1 when none follows.
    long number() {
        skip_blanks();
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
            return -1;
        long value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_++] - '0');
            // The cap keeps a long run of digits from overflowing, and 100000 is still outside the
            // ranges the parser accepts.
            if (value > 100000) value = 100000;
        }
        return value;
    }
    int dots() {
        int count = 0;
        while (peek_is('.')) {
            ++pos_;
            ++count;
        }
        return count;
    }
    std::size_t position() const { return pos_; }

  private:
    void skip_blanks() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == ';' || text_[pos_] == '\t'))
            ++pos_;
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Twelve notes double the frequency, with note 46 at 440 Hz: A in octave 3 is 3 * 12 + 9 + 1 = 46,
// and note 58 is 880 Hz.
double frequency_of(int note_number) {
    return 440.0 * std::pow(2.0, (note_number - 46) / 12.0);
}

}  // namespace

Result<Music> parse_music_macro(std::string_view macro) {
    Music music;
    MacroReader in(macro);
    int octave = 4;
    int default_length = 4;
    int tempo = 120;
    double articulation = 7.0 / 8.0;
    // The position is read when the failure is built, so it lies just after the last character
    // consumed.
    auto fail = [&](std::string what) {
        return Failure{DosError::InvalidName,
                       what + " at position " + std::to_string(in.position()) + " of the music"};
    };
    // A whole note lasts four beats, 240000 / tempo ms. At tempo 120 a length of 4 gives 500 ms,
    // one dot 750 and two dots 1125.
    auto length_ms = [&](long length, int dots) {
        double ms = 240000.0 / (static_cast<double>(tempo) * static_cast<double>(length));
        return ms * std::pow(1.5, dots);
    };
    // Splits a note into a sounding part and a silent rest so that repeated notes stay distinct:
    // 500 ms at 7/8 becomes 437.5 ms of tone and 62.5 of silence. Note 0 is silence throughout.
    auto sound = [&](int note_number, long length, int dots) {
        double total = length_ms(length, dots);
        if (note_number == 0) {
            music.tones.push_back({0, total});
            return;
        }
        double on = total * articulation;
        music.tones.push_back({frequency_of(note_number), on});
        if (total - on > 0) music.tones.push_back({0, total - on});
    };
    while (!in.done()) {
        char command = in.next();
        if (command >= 'A' && command <= 'G') {
            int semitone = kSemitone[command - 'A'];
            // An accidental may cross the octave: B# in octave 3 is 36 + 12 + 1 = 49, the same
            // note as C in octave 4.
            if (in.peek_is('#') || in.peek_is('+')) {
                in.next();
                ++semitone;
            } else if (in.peek_is('-')) {
                in.next();
                --semitone;
            }
            long length = in.number();
            if (length == -1) length = default_length;
            if (length < 1 || length > 64) return fail("note length out of range");
            int note = octave * 12 + semitone + 1;
            // C- in octave 0 comes to 0, which sound() would take as a rest, and B# in octave 6
            // comes to 85; both are refused here.
            if (note < 1 || note > 84) return fail("note out of range");
            sound(note, length, in.dots());
        } else if (command == 'N') {
            long note = in.number();
            // A missing number is -1 and fails here too, while N0 is a valid rest of the default
            // length.
            if (note < 0 || note > 84) return fail("N needs a note number 0-84");
            sound(static_cast<int>(note), default_length, in.dots());
        } else if (command == 'O') {
            long value = in.number();
            if (value < 0 || value > 6) return fail("O needs an octave 0-6");
            octave = static_cast<int>(value);
        } else if (command == '>') {
            // Stepping past either end stays at the last octave, whereas O fails on a number out
            // of range.
            octave = std::min(octave + 1, 6);
        } else if (command == '<') {
            octave = std::max(octave - 1, 0);
        } else if (command == 'L') {
            long value = in.number();
            if (value < 1 || value > 64) return fail("L needs a length 1-64");
            default_length = static_cast<int>(value);
        } else if (command == 'T') {
            long value = in.number();
            if (value < 32 || value > 255) return fail("T needs a tempo 32-255");
            tempo = static_cast<int>(value);
        } else if (command == 'P' || command == 'R') {
            long value = in.number();
            if (value == -1) value = default_length;
            if (value < 1 || value > 64) return fail("pause length out of range");
            // Pushed directly, since a pause has no articulation to split it.
            music.tones.push_back({0, length_ms(value, in.dots())});
        } else if (command == 'M') {
            if (in.done()) return fail("M needs N, L, S, F or B");
            char mode = in.next();
            switch (mode) {
                case 'N': articulation = 7.0 / 8.0; break;
                case 'L': articulation = 1.0; break;
                case 'S': articulation = 3.0 / 4.0; break;
                // F and B apply to the music as a whole, wherever they stand; the last one wins.
                case 'F': music.background = false; break;
                case 'B': music.background = true; break;
                default: return fail(std::string("unknown mode M") + mode);
            }
        } else {
            return fail(std::string("unknown command ") + command);
        }
    }
    return music;
}

// Produces one unsigned byte per sample with silence at 128. Tones are square waves between 176
// and 80.
std::string Speaker::render_pcm(const std::vector<Tone>& tones, int sample_rate_hz) {
    std::string pcm;
    constexpr int kAmplitude = 48;
    for (const Tone& tone : tones) {
        // Adding 0.5 rounds to the nearest sample: 62.5 ms at 8000 Hz is 500 samples.
        auto samples = static_cast<std::size_t>(tone.duration_ms * sample_rate_hz / 1000.0 + 0.5);
        for (std::size_t i = 0; i < samples; ++i) {
            int value = 128;
            if (tone.frequency_hz > 0) {
                double phase =
                    std::fmod(static_cast<double>(i) * tone.frequency_hz / sample_rate_hz, 1.0);
                // The phase is the fraction of the current cycle, high for its first half. It
                // restarts at 0 with each tone because i does.
                value = phase < 0.5 ? 128 + kAmplitude : 128 - kAmplitude;
            }
            pcm += static_cast<char>(value);
        }
    }
    return pcm;
}

// The mutex guards pid, which is -1 while there is no child to signal. stopping is atomic because
// the feeding loop reads it without the lock.
struct Speaker::Worker {
    std::thread thread;
    std::mutex mutex;
    pid_t pid = -1;
    std::atomic<bool> stopping{false};

    // Feeds the PCM to the player through a socket (send never raises
    // SIGPIPE) and reaps it; the pid is cleared under the lock before it is
    // reaped, so stop() never signals a recycled pid.
    void run(const std::vector<std::string>& player, std::string pcm) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
        int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        SpawnOptions options;
        options.stdin_fd = pair[1];
        options.stdout_fd = null_fd;
        options.stderr_fd = null_fd;
        auto spawned = spawn_process(player[0], player, options);
        ::close(pair[1]);
        if (null_fd >= 0) ::close(null_fd);
        if (!spawned) {
            ::close(pair[0]);
            return;
        }
        {
            std::lock_guard lock(mutex);
            pid = *spawned;
        }
        std::size_t sent = 0;
        while (sent < pcm.size() && !stopping) {
            // Small chunks let the loop look at stopping often. A send blocked on a full socket
            // ends when stop() kills the player, as the reading end then closes.
            ssize_t n = ::send(pair[0], pcm.data() + sent,
                               std::min<std::size_t>(pcm.size() - sent, 4096), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        ::close(pair[0]);
        // WNOWAIT waits for the exit but leaves the child unreaped, so its pid can't be reused
        // before the lock is taken.
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(*spawned), &info, WEXITED | WNOWAIT) != 0 &&
               errno == EINTR) {
        }
        std::lock_guard lock(mutex);
        pid = -1;
        wait_process(*spawned);
    }

    // The flag goes first: if the player's pid isn't stored yet, the loop still sees the flag,
    // sends nothing more and closes the socket. The join is outside the lock because run() needs
    // the mutex to finish.
    void stop() {
        stopping = true;
        {
            std::lock_guard lock(mutex);
            if (pid > 0) ::kill(pid, SIGTERM);
        }
        if (thread.joinable()) thread.join();
    }
};

namespace {

// Candidates are tried in order and the first one found is used. Their arguments must agree with
// render_pcm's output: raw unsigned bytes, one channel, 8000 samples a second. An empty result
// makes play() succeed without sound.
std::vector<std::string> default_player() {
    struct Candidate {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Candidate candidates[] = {
        {"paplay", {"--raw", "--format=u8", "--rate=8000", "--channels=1"}},
        {"pw-play", {"--format", "u8", "--rate", "8000", "--channels", "1", "-"}},
        {"aplay", {"-q", "-t", "raw", "-f", "U8", "-r", "8000", "-c", "1"}},
    };
    for (const Candidate& candidate : candidates) {
        auto path = find_on_host_path(candidate.name);
        if (path.empty()) continue;
        std::vector<std::string> command = {path.string()};
        command.insert(command.end(), candidate.arguments.begin(), candidate.arguments.end());
        return command;
    }
    return {};
}

}  // namespace

Speaker::Speaker() : Speaker(default_player()) {}
Speaker::Speaker(std::vector<std::string> player_command) : player_(std::move(player_command)) {}
Speaker::~Speaker() {
    stop();
}

// The thread holds a plain pointer to the Worker, so it must be joined before the Worker is
// destroyed.
void Speaker::stop() {
    if (worker_) worker_->stop();
    worker_.reset();
}

Status Speaker::play(std::string_view macro) {
    auto music = parse_music_macro(macro);
    // A macro with an error returns before stop(), so music already playing goes on.
    if (!music) return music.failure();
    return play(*music);
}

Status Speaker::play(const Music& music) {
    stop();
    if (player_.empty() || music.tones.empty()) return {};
    worker_ = std::make_unique<Worker>();
    std::string pcm = render_pcm(music.tones);
    if (music.background) {
        // The thread gets its own copy of the player command and takes over the PCM, so it needs
        // nothing from this call's stack.
        worker_->thread =
            std::thread([worker = worker_.get(), player = player_, pcm = std::move(pcm)]() mutable {
                worker->run(player, std::move(pcm));
            });
    } else {
        // Blocks until the player has exited; no thread exists in this case.
        worker_->run(player_, std::move(pcm));
        worker_.reset();
    }
    return {};
}

}  // namespace zorpel::dos
