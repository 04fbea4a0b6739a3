#include <gtest/gtest.h>

#include "launcher/listing.h"
#include "launcher/zipcont_fixture.h"

namespace zorpel::testing {
namespace {

using ZipcontTest = ZipcontFixture;

TEST_F(ZipcontTest, ArchiveChosenByKeysIsListedAndPicksFillTheLauncher) {
    make_zip("LEVELS.ZIP",
             {{"README.TXT", "read me"}, {"DOOM2.WAD", tiny_wad("MAP01")}, {"ALPHA.WAD", tiny_wad()},
              {"BETA.WAD", tiny_wad("E2M3")}, {"DEMO1.LMP", "demo"}, {"NOTES.TXT", "notes"}},
             "Two levels and a demo");
    open_launcher();
    choose_archive_by_keys("LEVELS.ZIP");

    forms::Form& z = launcher();
    EXPECT_EQ(commands_starting("pkunzip -v"),
              std::vector<std::string>{"pkunzip -v C:\\WADS\\LEVELS.ZIP >temp.txt"});
    EXPECT_EQ(z.label("lblFileName").caption(), "LEVELS.ZIP");
    EXPECT_EQ(z.list_box("ZipList").items(),
              (std::vector<std::string>{"ALPHA.WAD", "BETA.WAD", "DEMO1.LMP", "DOOM2.WAD", "NOTES.TXT",
                                        "README.TXT"}));
    EXPECT_EQ(z.text_box("txtZipComment").text(), "Two levels and a demo");
    // First of each class in the listing's order, the id file passed over.
    EXPECT_EQ(z.label("lblWadBox").caption(), "ALPHA.WAD");
    EXPECT_EQ(z.text_box("txtLmpBox").text(), "DEMO1.LMP");
    EXPECT_EQ(z.check_box("chkRunDemo").value(), 0);
    EXPECT_EQ(z.label("lblViewBox").caption(), "README.TXT");
    EXPECT_EQ(program_.single_wad_archive, "LEVELS.ZIP");
    // The listing is gone and the current directory is where it was.
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/temp.txt")));
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts()[0];
}

}  // namespace
}  // namespace zorpel::testing
