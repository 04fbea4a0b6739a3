/*
 * Checks how an engine's path is turned into its abilities and how the text list of installed
 * engines is written and read. A kind comes from the last part of the path and settles which
 * options and files the engine takes. The list must survive a round trip through its text, and one
 * bad line makes the parser reject the text as a whole.
 */
#include "rules/engines.h"

#include <gtest/gtest.h>

namespace zorpel::engines {
namespace {

TEST(EngineKinds, FamiliesDecideTheOptions) {
    const EngineKind dsda = engine_kind("/usr/games/dsda-doom");
    EXPECT_EQ(dsda.family, Family::Boom);
    EXPECT_EQ(dsda.save_option, "-save");
    // Compatibility levels are matched as spelled: this engine takes "21" but not "mbf21", while
    // woof takes "mbf21".
    EXPECT_TRUE(takes_complevel(dsda, "21"));
    EXPECT_FALSE(takes_complevel(dsda, "mbf21"));
    EXPECT_TRUE(takes_complevel(engine_kind("woof"), "mbf21"));
    EXPECT_FALSE(takes_complevel(engine_kind("chocolate-doom"), "2"));
    EXPECT_TRUE(engine_kind("crispy-doom").has_endoom);
    EXPECT_TRUE(engine_kind("gzdoom").reads_pk3);
    const EngineKind other = engine_kind("/opt/mydoom");
    EXPECT_EQ(other.family, Family::Other);
    EXPECT_EQ(other.name, "mydoom");
    EXPECT_EQ(other.save_option, "-savedir");
    EXPECT_FALSE(takes_complevel(other, "2"));
}

TEST(EngineList, WrittenTextReadsBackTheSame) {
    EngineList list{{{"chocolate-doom", "/usr/games/chocolate-doom"},
                     {"dsda-doom", "/opt/dsda doom/bin/dsda-doom"}},
                    "dsda-doom"};
    const std::string text = engine_list_text(list);
    // The first line feed must directly follow a carriage return. Text with no line break fails
    // too, because npos + 1 wraps to 0.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    const auto back = parse_engine_list(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->engines.size(), 2u);
    EXPECT_EQ(back->engines[1].path, "/opt/dsda doom/bin/dsda-doom");
    EXPECT_EQ(back->default_entry()->name, "dsda-doom");
    EXPECT_EQ(parse_engine_list("engine=woof /usr/games/woof\n")->default_entry()->name, "woof");
    // Empty text is a valid list without engines, so the optional is filled and the default entry
    // is null.
    EXPECT_EQ(parse_engine_list("")->default_entry(), nullptr);
}

TEST(EngineList, DamagedFilesAreRefusedWhole) {
    const char* damaged[] = {
        "engine=woof\r\n",                                       // no path
        "engine=woof usr/games/woof\r\n",                        // relative path
        "engine=-rm /bin/rm\r\n",                                // a name like an option
        "engine=Woof /usr/games/woof\r\n",                       // capitals
        "engine=woof /usr/games/woof\x1b[2J\r\n",                // a control byte
        "engine=woof /a\r\nengine=woof /b\r\n",                  // twice
        "default=dsda-doom\r\nengine=woof /usr/games/woof\r\n",  // names no engine
        "default=woof\r\ndefault=woof\r\nengine=woof /w\r\n",    // two defaults
        "woof=/usr/games/woof\r\n",                              // unknown key
    };
    for (const char* text : damaged) {
        // Declared inside the loop so that a message from an earlier text can't satisfy the check
        // on this one.
        std::string problem;
        EXPECT_FALSE(parse_engine_list(text, &problem)) << text;
        EXPECT_NE(problem.find("line "), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace zorpel::engines
