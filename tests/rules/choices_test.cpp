/*
 * Tests how the launcher's choices are saved as lines of text, out through choices_lines and back
 * through parse_choices. The round trip compares whole Choices values, then checks a few lines
 * word for word. Most refusal cases add one bad line to a good file and expect no choices at all,
 * plus a message that quotes the line.
 */
#include "rules/choices.h"

#include <gtest/gtest.h>

namespace zorpel::launcher {
namespace {

// A member added to Choices needs a value here that differs from its default; otherwise the round
// trip cannot show that it got lost.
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
    c.record_name = "TAKE1";
    c.max_demo = true;
    c.max_demo_size = "120";
    c.load_game = true;
    c.slot = 4;
    c.episode = "N/A";
    c.mission = "12";
    c.skill = "4";
    c.no_monsters = c.fast = c.turbo = c.auto_warp = true;
    c.music = false;
    ConfigureChoices k;
    k.skill = "4";
    k.doom_path = "C:\\DOOM";
    k.wad_path = "C:\\WADS";
    k.doom_version = 2;
    k.respawn = true;
    k.map_editor = "DEU.EXE -w a=b";  // an "=" in a value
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
    for (const Choices& c : {full_choices(), single, Choices{}}) {
        const std::vector<std::string> lines = choices_lines(c);
        ASSERT_EQ(lines.front(), "ZORPEL CHOICES 1");
        const ChoicesParse parsed = parse_choices(lines);
        ASSERT_TRUE(parsed.choices) << parsed.problem;
        EXPECT_TRUE(*parsed.choices == c);
    }
    // The round trip would still pass if writer and reader changed the format together, so these
    // fixed lines pin the spelling itself.
    const std::vector<std::string> lines = choices_lines(full_choices());
    for (const char* line : {"collected=ONE.ZIP A.WAD", "demo= demo one ", "slot=4",
                             "config.mapeditor=DEU.EXE -w a=b"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST(ChoicesFile, ADamagedFileIsNotTakenAtAll) {
    const std::vector<std::string> good = choices_lines(full_choices());
    struct Case {
        std::vector<std::string> lines;
        std::string problem;
    };
    // Works on a copy of a good file, so the added line is the only cause for a refusal.
    auto with = [&good](std::string line) {
        std::vector<std::string> lines = good;
        lines.push_back(std::move(line));
        return lines;
    };
    const std::string last = "line " + std::to_string(good.size() + 1) + " reads ";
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const ChoicesParse parsed = parse_choices(c.lines);
        EXPECT_FALSE(parsed.choices);
        EXPECT_EQ(parsed.problem, c.problem);
    }
}

}  // namespace
}  // namespace zorpel::launcher
