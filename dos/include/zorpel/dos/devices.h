#pragma once
// Devices: the printer LPT1: (a print command on the host), the PC speaker
// (music macros played through whatever audio output exists) and the bell.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"

namespace zorpel::dos {

// NUL, CON, PRN, LPT1, AUX... ignoring case, with any extension and an
// optional trailing ':' ("nul.txt", "LPT1:"). Device::None otherwise.
Device device_for_name(std::string_view last_component);

// Sends text to the printer: the command (default "lpr", looked up along the
// host PATH; a host path runs as given) gets the text on its standard input.
// DeviceError with a readable detail when no print command is installed or
// it fails.
Status print_text(std::string_view text, const std::vector<std::string>& command = {"lpr"});

// ---- PC speaker --------------------------------------------------------

struct Tone {
    double frequency_hz = 0;  // 0: a pause
    double duration_ms = 0;
    bool operator==(const Tone&) const = default;
};

struct Music {
    std::vector<Tone> tones;
    bool background = false;  // MB seen last (MF resets it)
};

// Parses a music-macro string (the speaker's PLAY language, ignoring case
// and blanks): notes A-G with '#'/'+' sharp and '-' flat, an optional length
// (1-64) and dots; N0-N84 by number (0 = pause); O0-O6 octave, '<' and '>'
// octave down and up; L1-L64 default length; T32-T255 tempo (quarter notes a
// minute, default 120); P/R1-64 pause; MN/ML/MS normal (7/8), legato, staccato
// (3/4); MB/MF background/foreground. Middle C is O2C at 261.63 Hz... see
// docs/dos.md for the tuning. InvalidName with the offending position for
// text it cannot read.
Result<Music> parse_music_macro(std::string_view macro);

// Plays music on the host. The player command is the first of paplay,
// pw-play, aplay found along the host PATH (or the one given), fed with
// 8-bit unsigned mono PCM of square waves; with none, nothing sounds and
// play() still succeeds (a PC without a speaker). Background music runs on
// its own thread; foreground play() returns when the music has ended. A new
// play() or the destructor stops music still sounding.
class Speaker {
  public:
    Speaker();
    explicit Speaker(std::vector<std::string> player_command);
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    Status play(std::string_view macro);
    Status play(const Music& music);
    void stop();
    bool audible() const { return !player_.empty(); }

    // 8-bit unsigned mono PCM of the tones at the given rate.
    static std::string render_pcm(const std::vector<Tone>& tones, int sample_rate_hz = 8000);

  private:
    struct Worker;
    std::vector<std::string> player_;
    std::unique_ptr<Worker> worker_;
};

// Rings the bell: BEL to the controlling terminal (/dev/tty), else stderr.
void ring_bell();

}  // namespace zorpel::dos
