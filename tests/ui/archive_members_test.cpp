#include "ui/archive_members.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "launcher/zipcont_fixture.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"

namespace zorpel::testing {
namespace {

// What the wait box showed while one extraction command ran.
struct Sighting {
    std::string command;
    bool box_visible = false;
    std::string caption;
    bool on_screen = false;    // the caption was on the screen the terminal had
    bool screen_kept = false;  // the terminal was not handed to the command
};

// Sends this process's output and error output to a file while it lives:
// what a command run behind the screen would write onto the terminal.
class TerminalCapture {
  public:
    explicit TerminalCapture(const std::filesystem::path& file) {
        std::fflush(nullptr);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (int i = 0; i < 2; ++i) {
            saved_[i] = ::dup(i + 1);
            if (fd >= 0) ::dup2(fd, i + 1);
        }
        if (fd >= 0) ::close(fd);
    }
    ~TerminalCapture() {
        std::fflush(nullptr);
        for (int i = 0; i < 2; ++i) {
            ::dup2(saved_[i], i + 1);
            ::close(saved_[i]);
        }
    }
    TerminalCapture(const TerminalCapture&) = delete;
    TerminalCapture& operator=(const TerminalCapture&) = delete;

  private:
    int saved_[2] = {-1, -1};
};

class ArchiveMembersTest : public ZipcontFixture {
  protected:
    // LEVELS.ZIP on show in the launcher, in single-WAD mode; its WAD is
    // named .DAT here so that no level detection runs extractions of its own.
    void SetUp() override {
        make_zip("LEVELS.ZIP",
                 {{"BETA.DAT", "beta bytes"}, {"RUN.LMP", "demo bytes"}, {"DOOM2.WAD", "id"}});
        open_launcher();
        choose_archive_by_keys("LEVELS.ZIP");
        ASSERT_EQ(launcher().label("lblFileName").caption(), "LEVELS.ZIP");
        watch_commands([this](const std::string& line) {
            if (line.rfind("pkunzip -e", 0) != 0) return;
            Sighting seen;
            seen.command = line;
            seen.screen_kept = !headless_.driver.suspended();
            if (forms::Form* box = headless_.app.find_form("Infobox"); box && box->loaded()) {
                seen.box_visible = box->visible();
                seen.caption = box->label("lblMessage").caption();
            }
            for (const auto& row : headless_.driver.text_lines())
                if (!seen.caption.empty() && row.find(seen.caption) != std::string::npos)
                    seen.on_screen = true;
            sightings_.push_back(seen);
        });
    }

    std::vector<Sighting> sightings_;
};

TEST_F(ArchiveMembersTest, ExtractsUnderTheWaitBoxIntoTheCurrentDirectory) {
    write_file("DOOM/RUN.LMP", "an older demo");
    EXPECT_TRUE(launcher::ExtractMember(program_, "BETA.DAT"));
    EXPECT_TRUE(launcher::ExtractMember(program_, "RUN.LMP"));

    ASSERT_EQ(sightings_.size(), 2u);
    EXPECT_EQ(sightings_[0].command, "pkunzip -e -o C:\\WADS\\LEVELS.ZIP BETA.DAT>NUL");
    EXPECT_EQ(sightings_[1].command, "pkunzip -e -o C:\\WADS\\LEVELS.ZIP RUN.LMP>NUL");
    // Each time the box named the member before the command started, and
    // the terminal already showed it.
    EXPECT_TRUE(sightings_[0].box_visible);
    EXPECT_EQ(sightings_[0].caption, "Extracting: BETA.DAT");
    EXPECT_TRUE(sightings_[0].on_screen);
    EXPECT_TRUE(sightings_[0].screen_kept);
    EXPECT_TRUE(sightings_[1].box_visible);
    EXPECT_EQ(sightings_[1].caption, "Extracting: RUN.LMP");
    EXPECT_TRUE(sightings_[1].on_screen);
    EXPECT_TRUE(sightings_[1].screen_kept);
    // Hidden again afterwards, and off the screen.
    EXPECT_FALSE(headless_.app.find_form("Infobox")->visible());
    EXPECT_FALSE(headless_.screen_contains("Extracting:"));
    EXPECT_EQ(headless_.app.active_form(), &launcher());

    EXPECT_EQ(read_file("DOOM/BETA.DAT"), "beta bytes");
    EXPECT_EQ(read_file("DOOM/RUN.LMP"), "demo bytes");  // replaced without a question
    EXPECT_TRUE(headless_.message_boxes().empty());
}

TEST_F(ArchiveMembersTest, FollowsTheCurrentDirectory) {
    ASSERT_TRUE(dos_.change_directory("C:\\WADS").ok());
    EXPECT_TRUE(launcher::ExtractMember(program_, "BETA.DAT"));
    EXPECT_EQ(read_file("WADS/BETA.DAT"), "beta bytes");
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/BETA.DAT")));
}

TEST_F(ArchiveMembersTest, SuccessMeansTheMemberLiesThereUnderThatName) {
    // Not in the archive: nothing there afterwards.
    EXPECT_FALSE(launcher::ExtractMember(program_, "GONE.WAD"));
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/GONE.WAD")));
    EXPECT_EQ(sightings_.size(), 1u);

    // Not in the archive, but a file of that name was there already (a demo
    // recorded earlier): available, and untouched.
    write_file("DOOM/OLD.LMP", "recorded");
    EXPECT_TRUE(launcher::ExtractMember(program_, "OLD.LMP"));
    EXPECT_EQ(read_file("DOOM/OLD.LMP"), "recorded");

    // A longer host name reached through its short alias is not the name the
    // game will be given.
    write_file("DOOM/longername.lmp", "long");
    ASSERT_TRUE(dos::file_exists(dos_, "LONGER~1.LMP"));
    EXPECT_FALSE(launcher::ExtractMember(program_, "LONGER~1.LMP"));

    // A directory of the member's name is no member.
    std::filesystem::create_directories(host("DOOM/DIR.LMP"));
    EXPECT_FALSE(launcher::ExtractMember(program_, "DIR.LMP"));
    EXPECT_TRUE(headless_.message_boxes().empty());
}

// What a failing archiver says on its error output must not reach the
// terminal under the wait box.
TEST_F(ArchiveMembersTest, AFailingExtractionWritesNothingOnTheScreen) {
    const auto captured = host("stderr.txt");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    const bool extracted = launcher::ExtractMember(program_, "GONE.WAD");
    program_.run_command("pkunzip -e -o C:\\WADS\\LEVELS.ZIP GONE.WAD>NUL",
                         forms::OutsideMode::GiveScreen);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    EXPECT_FALSE(extracted);
    // Only the run that was given the screen had its say.
    const std::string said = read_file("stderr.txt");
    EXPECT_NE(said.find("GONE.WAD"), std::string::npos) << said;
    EXPECT_EQ(said.find("GONE.WAD"), said.rfind("GONE.WAD")) << said;
}

TEST_F(ArchiveMembersTest, RefusesWithoutRunningAnything) {
    const std::size_t before = program_.commands_run().size();
    // The game's own WADs, and names that cannot stand on a command line.
    for (const char* member :
         {"DOOM2.WAD", "doom.wad", "Doom1.Wad", "", "TWO WORDS.WAD", "A>B.WAD", "X.WAD&Y"})
        EXPECT_FALSE(launcher::ExtractMember(program_, member)) << member;
    // No archive on show.
    launcher::ResetLauncher(program_);
    EXPECT_FALSE(launcher::ExtractMember(program_, "BETA.DAT"));
    EXPECT_EQ(program_.commands_run().size(), before);
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/DOOM2.WAD")));
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/BETA.DAT")));
}

TEST_F(ArchiveMembersTest, ResetClearsTheArchiveFieldsOnly) {
    forms::Form& z = launcher();
    dbl_click_entry(z.list_box("ZipList"), "RUN.LMP");
    headless_.click(z.option_button("optMultiLaunch"));
    z.list_box("lstWadSelection").add_item("KEEP.WAD");
    z.list_box("lstZipSelection").add_item("KEEP.ZIP");
    z.text_box("txtZipComment").set_text("kept comment");
    z.label("lblViewBox").set_caption("VIEW.TXT");
    z.label("lblFileName").set_back_color(1);
    ASSERT_TRUE(program_.flags.RunDemo);

    launcher::ResetLauncher(program_);
    EXPECT_EQ(z.label("lblFileName").caption(), "");
    EXPECT_EQ(z.label("lblFileName").back_color(), 8);
    EXPECT_EQ(z.label("lblFileName").fore_color(), 15);
    EXPECT_EQ(z.text_box("txtLmpBox").text(), "");
    EXPECT_EQ(z.check_box("chkRunDemo").value(), 0);
    EXPECT_EQ(z.check_box("chkRecordDemo").value(), 0);
    EXPECT_FALSE(program_.flags.RunDemo);  // the Run handler ran
    EXPECT_EQ(z.label("lblViewBox").caption(), "");
    EXPECT_EQ(z.list_box("ZipList").list_count(), 0);
    EXPECT_EQ(z.label("lblWadBox").caption(), " Multi Wads");
    EXPECT_EQ(z.text_box("txtZipComment").text(), "kept comment");
    EXPECT_EQ(z.list_box("lstWadSelection").items(), std::vector<std::string>{"KEEP.WAD"});
    EXPECT_EQ(z.list_box("lstZipSelection").items(), std::vector<std::string>{"KEEP.ZIP"});
}

TEST_F(ArchiveMembersTest, AStaleListingIsNeverTakenForANewOne) {
    // A temp.txt left behind by an earlier run, and a listing command that
    // writes nothing.
    write_file("DOOM/temp.txt",
               "Searching ZIP: C:\\WADS\\OLD.ZIP - old\n------\n 1 STALE.TXT\n------\n");
    watch_commands({}, [](const std::string& line) { return line.rfind("pkunzip -v", 0) == 0; });
    ASSERT_TRUE(launcher::ListArchive(program_, "LEVELS.ZIP"));
    launcher::ParseListing(program_);
    EXPECT_EQ(program_.commands_run().back(), "pkunzip -v C:\\WADS\\LEVELS.ZIP >temp.txt");
    EXPECT_EQ(launcher().list_box("ZipList").list_count(), 0);
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_EQ(headless_.message_boxes()[0].text, "No listing of the archive was made.");
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/temp.txt")));
}

// The current directory cannot be written (sysfs refuses new files to root
// too): the listing's redirection fails, and neither the interpreter's
// complaint nor anything else lands on the screen; the message says why.
TEST_F(ArchiveMembersTest, AListingThatCannotBeWrittenSaysWhyAndLeavesTheScreenAlone) {
    std::filesystem::create_directory_symlink("/sys/kernel", host("LOCKED"));
    if (::access(host("LOCKED").c_str(), X_OK) != 0 ||
        ::open((host("LOCKED") / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) >= 0)
        GTEST_SKIP() << "no directory here that refuses new files";
    ASSERT_TRUE(dos_.change_directory("C:\\LOCKED"));
    headless_.clear_message_boxes();
    bool listed = true;
    {
        const TerminalCapture capture(host("terminal.txt"));
        listed = launcher::ListArchive(program_, "LEVELS.ZIP");
        if (listed) launcher::ParseListing(program_);
    }
    EXPECT_EQ(program_.commands_run().back(), "pkunzip -v C:\\WADS\\LEVELS.ZIP >temp.txt");
    EXPECT_EQ(read_file("terminal.txt"), "");
    EXPECT_FALSE(listed);
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_EQ(headless_.message_boxes()[0].text,
              "Can't List \"C:\\WADS\\LEVELS.ZIP\": The Directory C:\\LOCKED Can't Be Written.");
}

}  // namespace
}  // namespace zorpel::testing
