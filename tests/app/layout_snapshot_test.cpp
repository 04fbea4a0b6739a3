// Every form drawn alone, as it stands after loading with no handlers
// installed, compared with a readable snapshot of its screen (text and
// colours). Set ZORPEL_UPDATE_SNAPSHOTS=1 to rewrite the snapshots after a
// deliberate change of a layout or of the toolkit's drawing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/dm_mdi.h"
#include "app/forms_registry.h"
#include "zorpel/forms/headless.h"

namespace zorpel::app {
namespace {

namespace fs = std::filesystem;
using forms::FormKind;
using forms::Layout;

// A small drive C: for the drive, directory and file lists, the same on every
// machine: two directories and three files in its root.
class DriveFixture {
public:
    DriveFixture() {
        std::random_device seed;
        root_ = fs::temp_directory_path() / ("zorpel-layout-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(root_ / "DOOM");
        fs::create_directories(root_ / "WADS");
        for (const char* name : {"MAPS.ZIP", "README.TXT", "ZORPEL3.CFG"}) std::ofstream(root_ / name) << "x";
    }
    ~DriveFixture() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

std::string form_name(const testing::TestParamInfo<const Layout*>& info) {
    return std::string(info.param->form.name);
}

class FormSnapshot : public testing::TestWithParam<const Layout*> {};

INSTANTIATE_TEST_SUITE_P(Layouts, FormSnapshot, testing::ValuesIn(all_layouts()), form_name);

TEST_P(FormSnapshot, MatchesItsScreen) {
    const Layout& layout = *GetParam();
    DriveFixture drive;
    forms::Headless h;
    h.app.set_file_system(std::make_shared<forms::HostFileSystemView>(drive.root()));

    // A child window is drawn inside the main window; every other form alone.
    if (layout.form.kind == FormKind::Child) {
        h.app.register_form(dm_mdi_layout());
        h.app.form("Dm_mdi").show();
    }
    h.app.register_form(layout);
    h.app.form(layout.form.name).show();
    h.run_until_idle();

    const fs::path file =
        fs::path(ZORPEL_SOURCE_DIR) / "tests" / "app" / "snapshots" / (std::string(layout.form.name) + ".txt");
    const forms::SnapshotResult result = forms::compare_snapshot(file, h.text_lines(), h.attr_lines());
    EXPECT_TRUE(result.ok) << file << "\n" << result.diff;
}

}  // namespace
}  // namespace zorpel::app
