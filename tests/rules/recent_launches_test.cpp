/*
 * Checks the list of recent launches: how a launch enters it, how it is written and read as lines
 * of text, and how an entry is summed up in words. The tests pass a list through with_launch,
 * which returns the new list with the launch on top, then through recent_lines and parse_recent to
 * see that it survives. The list is bounded by the number of launches and by the size of its file.
 * A file with any of the faults tried here is refused as a whole, with a problem text that says
 * where.
 */
#include "rules/recent_launches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zorpel::launcher {
namespace {

// A launch of one WAD out of one archive, the least that tells entries apart by name. Two calls
// with the same arguments count as the same launch.
Choices single(const std::string& wad, const std::string& archive = "LEVELS.ZIP") {
    Choices c;
    c.directory = "C:\\WADS";
    c.archive = archive;
    c.wad = wad;
    c.wad_archive = archive;
    c.skill = "3";
    return c;
}

// A launch of collected WADs shows as an empty string, since its WADs stand in `collected` and not
// in `wad`.
std::vector<std::string> wads_of(const std::vector<Choices>& recent) {
    std::vector<std::string> wads;
    for (const Choices& c : recent) wads.push_back(c.wad);
    return wads;
}

TEST(RecentLaunches, WrittenListReadsBackNewestFirst) {
    Choices multi;
    multi.multi_wad = true;
    multi.collected = {{"ONE.ZIP", "A.WAD"}, {"TWO.ZIP", "B.WAD"}};
    multi.record_checked = multi.record_demo = true;
    multi.record_name = "TAKE 1";  // blanks kept
    std::vector<Choices> recent;
    for (const Choices& c : {single("A.WAD"), multi, single("B.WAD")})
        recent = with_launch(recent, c);
    const std::vector<std::string> lines = recent_lines(recent);
    EXPECT_EQ(lines.front(), "ZORPEL RECENT 1");
    // Each launch is written as a choices block with its own header, so the three headers count
    // the entries and mark where one ends.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ZORPEL CHOICES 1"), 3);
    const RecentParse parsed = parse_recent(lines);
    ASSERT_TRUE(parsed.launches) << parsed.problem;
    EXPECT_EQ(*parsed.launches, recent);
    EXPECT_EQ(wads_of(*parsed.launches), (std::vector<std::string>{"B.WAD", "", "A.WAD"}));
    EXPECT_EQ((*parsed.launches)[1].record_name, "TAKE 1");
    // An empty list is a file too.
    EXPECT_EQ(parse_recent({"ZORPEL RECENT 1"}).launches, std::vector<Choices>{});
}

// A View member in an entry (written by hand) is no part of the launch: the
// entry reads without it, and what is read writes back as it was read.
TEST(RecentLaunches, WhatIsReadWritesBackTheSame) {
    std::vector<std::string> lines = recent_lines({single("A.WAD")});
    *std::find(lines.begin(), lines.end(), "view=") = "view=README.TXT";
    const RecentParse parsed = parse_recent(lines);
    ASSERT_TRUE(parsed.launches) << parsed.problem;
    ASSERT_EQ(parsed.launches->size(), 1u);
    EXPECT_EQ(parsed.launches->front().view_member, "");
    const RecentParse again = parse_recent(recent_lines(*parsed.launches));
    ASSERT_TRUE(again.launches) << again.problem;
    EXPECT_EQ(*again.launches, *parsed.launches);
}

TEST(RecentLaunches, AnEqualLaunchMovesToTheTopAndTheOldestGoBeyondTen) {
    std::vector<Choices> recent;
    // Twelve different launches go into a list of ten, so 0.WAD and 1.WAD drop off the end and
    // 2.WAD becomes the oldest.
    for (int i = 0; i < 12; ++i) recent = with_launch(recent, single(std::to_string(i) + ".WAD"));
    ASSERT_EQ(recent.size(), kMaxRecentLaunches);
    EXPECT_EQ(recent.front().wad, "11.WAD");
    EXPECT_EQ(recent.back().wad, "2.WAD");

    // The same launch again, with another View member and Configure's
    // values beside it: still the same launch, now on top, once.
    Choices again = single("5.WAD");
    again.view_member = "README.TXT";
    // Neither the View member nor Configure's values count when launches are compared. The old
    // 5.WAD leaves its place in the middle, so the size stays at ten and 2.WAD isn't pushed out.
    // The stored entry carries neither of the two.
    again.configure = ConfigureChoices{};
    recent = with_launch(recent, again);
    ASSERT_EQ(recent.size(), kMaxRecentLaunches);
    EXPECT_EQ(wads_of(recent),
              (std::vector<std::string>{"5.WAD", "11.WAD", "10.WAD", "9.WAD", "8.WAD", "7.WAD",
                                        "6.WAD", "4.WAD", "3.WAD", "2.WAD"}));
    EXPECT_FALSE(recent.front().configure);
    EXPECT_EQ(recent.front().view_member, "");

    // Another skill is another launch.
    Choices harder = single("5.WAD");
    harder.skill = "5";
    recent = with_launch(recent, harder);
    EXPECT_EQ(wads_of(recent).front(), "5.WAD");
    EXPECT_EQ(wads_of(recent)[1], "5.WAD");
}

TEST(RecentLaunches, TheListStaysWithinTheReadersBound) {
    std::vector<Choices> recent;
    for (int i = 0; i < 10; ++i) {
        Choices c = single(std::to_string(i) + ".WAD");
        // Each demo text takes 20480 bytes. Three launches need over 61440 and are kept. A fourth
        // would take the texts past 81920, so the older ones go although the list is far from ten.
        c.demo = std::string(20 * 1024, 'x');  // a box holds any text
        recent = with_launch(recent, c);
    }
    std::size_t bytes = 0;
    // Two bytes more for each line, for its line ending in the file.
    for (const std::string& line : recent_lines(recent)) bytes += line.size() + 2;
    EXPECT_LE(bytes, kMaxChoicesFileBytes);
    EXPECT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent.front().wad, "9.WAD");
}

TEST(RecentLaunches, ADamagedFileIsTakenNotAtAll) {
    const std::vector<std::string> good = recent_lines({single("A.WAD"), single("B.WAD")});
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* problem;
    };
    std::vector<std::string> bad_value = good;
    // Lines after the last header belong to the last launch, so the bad slot is reported for
    // launch 2.
    bad_value.push_back("slot=9");
    std::vector<std::string> configure = good;
    // choices_lines starts with a header of its own, so these lines form a third launch.
    // Configure's values are allowed in a choices file but not in this list.
    for (const std::string& line : choices_lines([] {
             Choices c;
             c.configure = ConfigureChoices{};
             return c;
         }()))
        configure.push_back(line);
    std::vector<std::string> eleven{"ZORPEL RECENT 1"};
    // Bare headers are enough, as each one opens a launch. The eleventh is one too many.
    for (int i = 0; i < 11; ++i) eleven.push_back("ZORPEL CHOICES 1");
    std::vector<std::string> stray = good;
    // Directly after the file's header and before the first launch's, so the line belongs to no
    // entry.
    stray.insert(stray.begin() + 1, "wad=X.WAD");
    // clang-format off
    const Case cases[] = {
        {"no header",          {"ZORPEL CHOICES 1"}, "it does not begin with \"ZORPEL RECENT 1\""},
        {"empty",              {},                   "it does not begin with \"ZORPEL RECENT 1\""},
        {"a value refused",    bad_value,            "launch 2, line "},
        {"Configure's values", configure,            "launch 3, it has Configure's lines"},
        {"eleven launches",    eleven,               "it holds more than 10 launches"},
        {"a line before",      stray,                "line 2 stands before the first launch"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const RecentParse parsed = parse_recent(c.lines);
        EXPECT_FALSE(parsed.launches) << c.what;
        // rfind from position 0 matches only at the start. This lets a case leave the end open, as
        // in "launch 2, line ", where the line number depends on how many lines an entry has.
        EXPECT_EQ(parsed.problem.rfind(c.problem, 0), 0u) << c.what << ": " << parsed.problem;
    }
}

TEST(RecentLaunches, TheSummaryNamesWhatTheGameGets) {
    Choices warped = single("FDLEVEL.WAD", "FDLEVEL.ZIP");
    warped.warp = true;
    warped.episode = "2";
    warped.mission = "6";
    warped.skill = "4";
    Choices multi;
    multi.multi_wad = true;
    multi.collected = {{"ONE.ZIP", "A.WAD"}, {"TWO.ZIP", "B.WAD"}};
    multi.record_checked = multi.record_demo = true;
    multi.record_name = "TAKE1";
    // The skill is switched off, so the summary leaves it out although a value is still stored.
    multi.skill_on = false;
    multi.skill = "3";
    Choices plain;
    plain.archive = "TWO.ZIP";
    plain.demo = "DEMO2.LMP";
    plain.run_checked = plain.run_demo = true;
    plain.load_game = true;
    plain.slot = 2;
    // An archive without a chosen WAD is still the plain game, and an empty skill isn't named. The
    // demo is shown without its extension.
    plain.skill = "";
    Choices doom2 = single("M1.WAD", "MAPS.ZIP");
    doom2.warp = true;
    // This is how a game without episodes looks: the summary leaves "N/A" out and names only the
    // map, "warp 20".
    doom2.episode = "N/A";
    doom2.mission = "20";
    // clang-format off
    const std::pair<Choices, std::string> cases[] = {
        {warped, "FDLEVEL.ZIP FDLEVEL.WAD, warp 2 6, skill 4"},
        {multi,  "ONE.ZIP A.WAD + TWO.ZIP B.WAD, record TAKE1"},
        {plain,  "the plain game, demo DEMO2, saved game 2"},
        {doom2,  "MAPS.ZIP M1.WAD, warp 20, skill 3"},
    };
    // clang-format on
    for (const auto& [launch, summary] : cases) EXPECT_EQ(recent_summary(launch), summary);
}

}  // namespace
}  // namespace zorpel::launcher
