/*
 * Checks the text form in which the launcher's choices are kept: choices_lines writes them,
 * parse_choices reads them back, and read_choices_file fetches the lines from disk. Writer and
 * reader are tested against each other, so that what is written is accepted again, and a single
 * bad line makes the reader refuse the whole text with a message naming that line. The reading of
 * the file is tested apart from the parsing and reports a status. The last test covers
 * unlawful_texts, which judges the values of a Choices under a given game version.
 */
#include "rules/choices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "rules/launcher_texts.h"

namespace zorpel::launcher {
namespace {

// Sets the fields of the multi-WAD form to values that differ from the defaults or strain the
// format, such as outer blanks and an "=". The single WAD and patch are left unset here; the round
// trip test covers them with a second object.
Choices full_choices() {
    Choices c;
    c.directory = "C:\\WADS";
    c.archive = "TWO.ZIP";
    c.multi_wad = true;
    c.collected = {{"ONE.ZIP", "A.WAD"}, {"TWO.ZIP", "B.WAD"}};
    c.multi_patches = {{"TWO.ZIP", "B.BEX"}};
    c.view_member = "README.TXT";
    c.demo = " demo one ";  // blanks kept
    c.record_checked = c.run_checked = true;
    c.run_demo = true;
    c.record_name = "TAKE=1";  // an "=" in a value
    c.max_demo = true;
    c.max_demo_size = "120";
    c.load_game = true;
    c.slot = 4;
    c.episode = "N/A";
    c.mission = "12";
    c.skill = "4";
    c.switches.NoMonsters = c.switches.Fast = c.switches.Turbo = c.auto_warp = true;
    c.switches.NoMusic = true;  // Music unchecked
    ConfigureChoices k;
    k.skill = "4";
    k.doom_path = "C:\\DOOM";
    k.wad_path = "C:\\WADS";
    k.doom_version = 2;
    k.respawn = true;
    k.screen_lines = "43";
    c.configure = k;
    return c;
}

TEST(ChoicesFile, WhatIsWrittenIsReadBack) {
    Choices single;
    single.directory = "D:\\";
    single.wad = "FDLEVEL.WAD";
    single.wad_archive = "FDLEVEL.ZIP";
    single.patch = ChosenMember{"PATCHES.ZIP", "FDLEVEL.DEH"};
    // Three states go through the round trip: many WADs with Configure's values, a single WAD with
    // a patch, and nothing chosen at all. The last shows that unset values also survive being
    // written and read.
    for (const Choices& c : {full_choices(), single, Choices{}}) {
        const std::vector<std::string> lines = choices_lines(c);
        ASSERT_EQ(lines.front(), "ZORPEL CHOICES 1");
        const ChoicesParse parsed = parse_choices(lines);
        ASSERT_TRUE(parsed.choices) << parsed.problem;
        EXPECT_TRUE(*parsed.choices == c);
    }
    // The round trip would still pass if writer and reader changed together, so a few lines are
    // pinned literally. They show that an archive and its member are joined by one blank, and that
    // "record.name=TAKE=1" is split at its first "=".
    const std::vector<std::string> lines = choices_lines(full_choices());
    for (const char* line :
         {"collected=ONE.ZIP A.WAD", "demo= demo one ", "slot=4", "record.name=TAKE=1"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST(ChoicesFile, ADamagedFileIsNotTakenAtAll) {
    const std::vector<std::string> good = choices_lines(full_choices());
    struct Case {
        std::vector<std::string> lines;
        std::string problem;
    };
    // Works on a copy of the good lines and puts the bad one at the end, so the cases do not
    // affect one another and the line number in the message is known.
    auto with = [&good](std::string line) {
        std::vector<std::string> lines = good;
        lines.push_back(std::move(line));
        return lines;
    };
    const std::string last = "line " + std::to_string(good.size() + 1) + " reads ";
    // Control bytes are shown as "?" in the message: ESC and BEL, and also 0x9B from the upper
    // range. That literal is split before "2J" because a hex escape takes in every hex digit that
    // follows, and "\x9b2" would be a different escape.
    const Case cases[] = {
        {{}, "it does not begin with \"ZORPEL CHOICES 1\""},
        {{"ZORPEL CHOICES 2", "multi=1"}, "it does not begin with \"ZORPEL CHOICES 1\""},
        {with("no equals sign"), last + "\"no equals sign\""},
        {with("colour=red"), last + "\"colour=red\""},
        {with("turbo=yes"), last + "\"turbo=yes\""},
        {with("slot=6"), last + "\"slot=6\""},
        {with("collected=A.WAD"), last + "\"collected=A.WAD\""},
        {with("config.version=3"), last + "\"config.version=3\""},
        {with("config.lines=24"), last + "\"config.lines=24\""},
        // One grammar: what is read can be written back and read again.
        {{"ZORPEL CHOICES 1", "config.music=0"},
         "it has Configure's lines without \"config.skill\""},
        {with("turbo=1"), last + "\"turbo=1\""},
        {with("demo=A\x1b]0;owned\x07"), last + "\"demo=A?]0;owned?\""},
        {with("demo=\x9b"
              "2J"),
         last + "\"demo=?2J\""},
        // Host command lines come from the saved configuration only.
        {with("config.viewer=xterm -e sh"), last + "\"config.viewer=xterm -e sh\""},
        {with("config.mapeditor=sh"), last + "\"config.mapeditor=sh\""},
    };
    // One bad line leaves no choices at all, not even those from the good lines before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const ChoicesParse parsed = parse_choices(c.lines);
        EXPECT_FALSE(parsed.choices);
        EXPECT_EQ(parsed.problem, c.problem);
    }
}

TEST(ChoicesFile, TheWriterWritesOnlyWhatTheReaderTakes) {
    Choices c;
    // The line breaks and the 0x1A would split or end the text when it is read again. Each such
    // byte becomes one blank, so the CR LF pair leaves two: "TWO  LINES ".
    c.demo = "TWO\r\nLINES\x1a";
    c.slot = 9;
    // A blank separates archive and member in the line, so "MY ZIP" could not be read back and its
    // pair is dropped, as are the pairs with an empty name. Out-of-range numbers fall back
    // instead: slot 9 to -1, version 7 to 1.
    c.collected = {{"MY ZIP", "A.WAD"}, {"", "B.WAD"}, {"ONE.ZIP", ""}, {"ONE.ZIP", "C.WAD"}};
    c.configure = ConfigureChoices{};
    c.configure->doom_version = 7;
    c.configure->screen_lines = "24";
    const ChoicesParse parsed = parse_choices(choices_lines(c));
    ASSERT_TRUE(parsed.choices) << parsed.problem;
    EXPECT_EQ(parsed.choices->demo, "TWO  LINES ");
    EXPECT_EQ(parsed.choices->slot, -1);
    EXPECT_EQ(parsed.choices->collected, (std::vector<ChosenMember>{{"ONE.ZIP", "C.WAD"}}));
    ASSERT_TRUE(parsed.choices->configure);
    EXPECT_EQ(parsed.choices->configure->doom_version, 1);
    EXPECT_EQ(parsed.choices->configure->screen_lines, "");
    // Read and written again, the text is the same.
    EXPECT_EQ(choices_lines(*parsed.choices),
              choices_lines(*parse_choices(choices_lines(*parsed.choices)).choices));
}

TEST(ChoicesFile, ReadOnlyFromARegularFileOfBoundedSize) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir =
        fs::temp_directory_path() / ("zorpel-choices-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "_zorpel_.cho";
    EXPECT_EQ(read_choices_file(file).status, ChoicesFileStatus::Missing);

    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before it is read. The text mixes CR LF and LF line ends, and 0x1A ends it: "after" is not
    // returned. The literal is split because the "a" would otherwise count as a hex digit of the
    // escape.
    std::ofstream(file, std::ios::binary) << "ZORPEL CHOICES 1\r\nturbo=1\nfast=1\x1a"
                                             "after";
    const ChoicesFile read = read_choices_file(file);
    EXPECT_EQ(read.status, ChoicesFileStatus::Read);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"ZORPEL CHOICES 1", "turbo=1", "fast=1"}));

    // The bound itself is still allowed and one byte more is not. The x's are no valid choices,
    // yet the status is Read: contents are judged later, by parse_choices.
    std::ofstream(file, std::ios::binary) << std::string(kMaxChoicesFileBytes, 'x');
    EXPECT_EQ(read_choices_file(file).status, ChoicesFileStatus::Read);
    std::ofstream(file, std::ios::binary) << std::string(kMaxChoicesFileBytes + 1, 'x');
    EXPECT_EQ(read_choices_file(file).status, ChoicesFileStatus::TooLong);
    fs::remove(file);

    // Reading /dev/zero would not come to an end, and opening a pipe without a writer would block.
    // The path must be free before either is created, hence the removals in between.
    fs::create_symlink("/dev/zero", file);
    EXPECT_EQ(read_choices_file(file).status, ChoicesFileStatus::NotRegular);
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(read_choices_file(file).status, ChoicesFileStatus::NotRegular);
    fs::remove_all(dir);
}

// The restore's checks are the boxes' own: a kept text passes only what a
// player could have typed or picked under the game version in force.
TEST(ChoicesFile, UnlawfulTextsAreTheOnesTheBoxesRefuse) {
    // set is a plain function pointer, which works because the lambdas in the table capture
    // nothing.
    struct Case {
        const char* what;
        int version;
        void (*set)(Choices&);
        std::vector<KeptText> refused;
    };
    const Case cases[] = {
        {"what the boxes hold", 1, [](Choices&) {}, {}},
        {"empty boxes",
         1,
         [](Choices& c) { c.episode = c.mission = c.skill = c.max_demo_size = ""; },
         {}},
        {"a mission with a second word",
         1,
         [](Choices& c) { c.mission = "1 -file /etc/passwd"; },
         {KeptText::Mission}},
        {"an episode with an option",
         1,
         [](Choices& c) { c.episode = "2 -config X"; },
         {KeptText::Episode}},
        {"map 12 of DOOM", 1, [](Choices& c) { c.mission = "12"; }, {KeptText::Mission}},
        {"map 12 of DOOM II", 2, [](Choices& c) { c.mission = "12"; }, {}},
        {"a skill outside 1 to 5", 1, [](Choices& c) { c.skill = "7"; }, {KeptText::Skill}},
        {"a Max Demo size of four digits",
         1,
         [](Choices& c) { c.max_demo_size = "1234"; },
         {KeptText::MaxDemoSize}},
        {"a Max Demo size with a word",
         1,
         [](Choices& c) { c.max_demo_size = "9 -file"; },
         {KeptText::MaxDemoSize}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from texts that are lawful under version 1, so whatever is refused comes from the
        // change that set makes. Mission "12" is refused under version 1 but passes under version
        // 2, where maps are numbered through without episodes.
        Choices choices;
        choices.episode = "1";
        choices.mission = "1";
        choices.skill = "3";
        choices.max_demo_size = "120";
        c.set(choices);
        EXPECT_EQ(unlawful_texts(choices, c.version), c.refused);
    }
}

}  // namespace
}  // namespace zorpel::launcher
