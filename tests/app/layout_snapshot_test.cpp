// Every form drawn alone, as it stands after loading with no handlers
// installed, compared with a readable snapshot of its screen (text and
// colours). Set ZORPEL_UPDATE_SNAPSHOTS=1 to rewrite the snapshots after a
// deliberate change of a layout or of the toolkit's drawing.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/dm_mdi.h"
#include "app/forms_registry.h"
#include "support/temp_dir.h"
#include "ui/dos_file_system.h"
#include "zorpel/dos/state.h"
#include "zorpel/forms/headless.h"

namespace zorpel::app {
namespace {

namespace fs = std::filesystem;
using forms::FormKind;
using forms::Layout;

// A small drive C: for the drive, directory and file lists, the same on every
// machine: two directories and three files in its root, seen through the
// DOS layer as the program sees it.
class DriveFixture {
  public:
    DriveFixture() : dos_(drives_for(dir_.path())) {
        dir_.dir("DOOM");
        dir_.dir("WADS");
        for (const char* name : {"MAPS.ZIP", "README.TXT", "ZORPEL3.CFG"}) dir_.write(name, "x");
    }
    std::shared_ptr<forms::FileSystemView> view() const {
        return std::make_shared<ui::DosFileSystemView>(dos_);
    }

  private:
    static dos::DriveTable drives_for(const fs::path& root) {
        dos::DriveTable drives;
        drives.mount('C', root);
        return drives;
    }
    zorpel::testing::TempDir dir_;
    dos::DosState dos_;
};

std::string form_name(const ::testing::TestParamInfo<const Layout*>& info) {
    return std::string(info.param->form.name);
}

class FormSnapshot : public ::testing::TestWithParam<const Layout*> {};

INSTANTIATE_TEST_SUITE_P(Layouts, FormSnapshot, ::testing::ValuesIn(all_layouts()), form_name);

TEST_P(FormSnapshot, MatchesItsScreen) {
    const Layout& layout = *GetParam();
    DriveFixture drive;
    forms::Headless h;
    h.app.set_file_system(drive.view());

    // A child window is drawn inside the main window; every other form alone.
    if (layout.form.kind == FormKind::Child) {
        h.app.register_form(dm_mdi_layout());
        h.app.form("Dm_mdi").show();
    }
    h.app.register_form(layout);
    h.app.form(layout.form.name).show();
    h.run_until_idle();

    const fs::path file = fs::path(ZORPEL_SOURCE_DIR) / "tests" / "app" / "snapshots" /
                          (std::string(layout.form.name) + ".txt");
    const forms::SnapshotResult result =
        forms::compare_snapshot(file, h.text_lines(), h.attr_lines());
    EXPECT_TRUE(result.ok) << file << "\n" << result.diff;
}

}  // namespace
}  // namespace zorpel::app
