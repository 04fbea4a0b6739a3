#pragma once
// A whole program under test: a fresh host directory mounted as drive C:
// with C:\DOOM and C:\WADS, the DOS state current in C:\DOOM, a headless
// application with every form registered, and the program state. Outside
// commands run through the real command interpreter, which finds pkzip and
// pkunzip beside the test binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/program_forms.h"
#include "support/temp_dir.h"
#include "ui/dos_file_system.h"
#include "ui/program.h"
#include "zorpel/dos/state.h"
#include "zorpel/forms/form.h"
#include "zorpel/forms/headless.h"

namespace zorpel::testing {

class ProgramFixture : public ::testing::Test {
  protected:
    ProgramFixture() : root_(dir_.path()), dos_(drives_for(root_)), program_(headless_.app, dos_) {
        std::filesystem::create_directories(root_ / "DOOM");
        std::filesystem::create_directories(root_ / "WADS");
        EXPECT_TRUE(dos_.change_directory("C:\\DOOM").ok());
        // The list boxes see drive C: through the DOS layer, as in the program.
        headless_.app.set_file_system(std::make_shared<ui::DosFileSystemView>(dos_));
        program_.exec_game = [this](const dos::PreparedExec& game) {
            games_started_.push_back(game);
            return dos::Status{};
        };
        app::register_program_forms(program_);
    }

    // The host file behind a path relative to the drive root ("WADS/A.ZIP").
    std::filesystem::path host(const std::string& relative) const { return root_ / relative; }
    void write_file(const std::string& relative, const std::string& bytes) const {
        dir_.write(relative, bytes);
    }
    std::string read_file(const std::string& relative) const { return read_bytes(host(relative)); }
    forms::Form& form(std::string_view name) { return headless_.app.form(name); }

    forms::Headless headless_;
    TempDir dir_;
    std::filesystem::path root_;
    dos::DosState dos_;
    ui::Program program_;
    std::vector<dos::PreparedExec> games_started_;

  private:
    static dos::DriveTable drives_for(const std::filesystem::path& root) {
        dos::DriveTable drives;
        drives.mount('C', root);
        return drives;
    }
};

}  // namespace zorpel::testing
