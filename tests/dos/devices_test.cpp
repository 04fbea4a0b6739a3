/*
 * Checks the DOS device layer from the outside, with small shell scripts in a temporary directory
 * taking the place of the print and audio programs. A music macro is parsed into tones, the tones
 * are rendered to 8-bit samples, and the samples are piped to the audio command. Parsing and
 * rendering are tested alone first, then through a Speaker.
 */
#include "zorpel/dos/devices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/temp_dir.h"

namespace zorpel::dos {
namespace {

using zorpel::testing::read_bytes;
using zorpel::testing::TempDir;

TEST(Printer, SendsTextToThePrintCommand) {
    TempDir tmp;
    auto printed = tmp / "printed.txt";
    // The script copies its standard input to the path in its first argument, so the test proves
    // both that the text is piped in with CR LF kept and that the second list element arrives as
    // $1.
    auto lpr = tmp.script("lpr", "#!/bin/sh\ncat > \"$1\"\n");
    ASSERT_TRUE(print_text("line one\r\nline two\r\n", {lpr.string(), printed.string()}));
    EXPECT_EQ(read_bytes(printed), "line one\r\nline two\r\n");
}

TEST(Printer, MissingOrFailingPrintCommandIsAClearError) {
    auto missing = print_text("x", {"zorpel-no-such-print-command"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), DosError::DeviceError);
    EXPECT_NE(missing.message().find("zorpel-no-such-print-command is not installed"),
              std::string::npos);
    TempDir tmp;
    // The script drains its input before exiting, so the failure seen is exit code 3 and not a
    // broken pipe.
    auto broken = tmp.script("lpr", "#!/bin/sh\ncat >/dev/null\nexit 3\n");
    auto failed = print_text("x", {broken.string()});
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.message().find("code 3"), std::string::npos);
}

TEST(Devices, NamesIgnoreCaseExtensionAndColon) {
    EXPECT_EQ(device_for_name("nul"), Device::Nul);
    EXPECT_EQ(device_for_name("NUL.WAD"), Device::Nul);
    EXPECT_EQ(device_for_name("lpt1:"), Device::Printer);
    EXPECT_EQ(device_for_name("CON"), Device::Console);
    EXPECT_EQ(device_for_name("NULL"), Device::None);
    EXPECT_EQ(device_for_name("LPT4"), Device::None);
}

// Quarter note at the default tempo 120 lasts 500 ms; normal music sounds
// 7/8 of it. O3 A is 440 Hz, the default octave is 4.
TEST(MusicMacro, ParsesNotesLengthsTempoAndModes) {
    // A frequency of 0 is a rest. Each dot multiplies the length by 1.5, so A4.. is 500 * 1.5 *
    // 1.5 = 1125 ms. T240 halves the quarter note to 250 ms and L2 doubles that back to 500. N
    // counts semitones from 1 at the bottom of octave 0, so 46 = 3 * 12 + 10 is O3 A.
    struct Case {
        const char* macro;
        std::vector<Tone> tones;
        bool background;
    } cases[] = {
        {"ML O3 A", {{440, 500}}, false},
        {"ML O3A8", {{440, 250}}, false},
        {"ML O3 A4.", {{440, 750}}, false},
        {"ML O3 A4..", {{440, 1125}}, false},
        {"ML T240 L2 O3 A", {{440, 500}}, false},
        {"ML O3 A# B- ", {{440 * 1.0594630943592953, 500}, {440 * 1.0594630943592953, 500}}, false},
        {"ML O3 C+", {{277.1826309768721, 500}}, false},
        {"ML O2 > A < < A", {{440, 500}, {110, 500}}, false},
        {"ML N46 N0", {{440, 500}, {0, 500}}, false},
        {"MN O3 A", {{440, 437.5}, {0, 62.5}}, false},
        {"MS O3 A", {{440, 375}, {0, 125}}, false},
        {"P4 P8.", {{0, 500}, {0, 375}}, false},
        {"mb ml o3 a", {{440, 500}}, true},
        {"MB MF ML O3 A", {{440, 500}}, false},
        {"ML A", {{880, 500}}, false},
    };
    for (const Case& c : cases) {
        auto music = parse_music_macro(c.macro);
        ASSERT_TRUE(music) << c.macro << ": " << music.message();
        ASSERT_EQ(music->tones.size(), c.tones.size()) << c.macro;
        for (std::size_t i = 0; i < c.tones.size(); ++i) {
            EXPECT_NEAR(music->tones[i].frequency_hz, c.tones[i].frequency_hz, 0.01) << c.macro;
            EXPECT_NEAR(music->tones[i].duration_ms, c.tones[i].duration_ms, 0.01) << c.macro;
        }
        EXPECT_EQ(music->background, c.background) << c.macro;
    }
}

TEST(MusicMacro, RejectsWhatItCannotRead) {
    // O6 B# has a legal octave but asks for the semitone after note 84, the same pitch as the
    // refused N85.
    for (const char* macro :
         {"O7", "L0", "L65", "T31", "T256", "A65", "N85", "MX", "H", "X", "O", "O6 B#"}) {
        auto music = parse_music_macro(macro);
        ASSERT_FALSE(music) << macro;
        EXPECT_NE(music.message().find("position"), std::string::npos) << macro;
    }
}

TEST(Speaker, RendersSquareWavesAndPauses) {
    // At 8000 samples a second, 10 ms of tone gives 80 bytes and 5 ms of rest gives 40. The wave
    // swings 48 either side of 128, which is also the level of the rest at index 100.
    std::string pcm = Speaker::render_pcm({{1000, 10}, {0, 5}}, 8000);
    ASSERT_EQ(pcm.size(), 120u);
    EXPECT_EQ(static_cast<unsigned char>(pcm[0]), 176);
    EXPECT_EQ(static_cast<unsigned char>(pcm[4]), 80);  // half a period of 1 kHz is 4 samples
    EXPECT_EQ(static_cast<unsigned char>(pcm[100]), 128);
}

TEST(Speaker, PlaysThroughTheAudioCommandInForegroundAndBackground) {
    TempDir tmp;
    auto sink = tmp / "pcm";
    // Renaming the finished file makes it appear whole, so the wait loop below can't read a
    // partial one.
    auto player = tmp.script("player", "#!/bin/sh\ncat > \"$1.part\"\nmv \"$1.part\" \"$1\"\n");
    Speaker speaker({player.string(), sink.string()});
    EXPECT_TRUE(speaker.audible());
    ASSERT_TRUE(speaker.play("MF ML T120 O3 A16"));  // 125 ms at 8 kHz
    EXPECT_EQ(read_bytes(sink).size(), 1000u);
    // The foreground result must go first, or the wait loop would end at once on the old file.
    std::filesystem::remove(sink);
    ASSERT_TRUE(speaker.play("MB ML T120 O3 A8"));  // returns at once
    for (int i = 0; i < 500 && !std::filesystem::exists(sink); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_bytes(sink).size(), 2000u);
    EXPECT_FALSE(speaker.play("Q").ok());
}

TEST(Speaker, SilentWithoutAudioOutput) {
    Speaker speaker(std::vector<std::string>{});
    EXPECT_FALSE(speaker.audible());
    EXPECT_TRUE(speaker.play("MB T200 O4 C D E F G"));
    EXPECT_FALSE(speaker.play("O9").ok());  // bad music is still reported
}

}  // namespace
}  // namespace zorpel::dos
