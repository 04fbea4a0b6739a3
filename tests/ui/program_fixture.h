#pragma once
// A whole program under test: a fresh host directory mounted as drive C:
// with C:\DOOM and C:\WADS, the DOS state current in C:\DOOM, a headless
// application with every form registered, and the program state. Outside
// commands run through the real command interpreter, which finds pkzip and
// pkunzip beside the test binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

#include "app/program_forms.h"
#include "ui/dos_file_system.h"
#include "ui/program.h"
#include "zorpel/dos/state.h"
#include "zorpel/forms/form.h"
#include "zorpel/forms/headless.h"

namespace zorpel::testing {

class ProgramFixture : public ::testing::Test {
protected:
    ProgramFixture() : root_(make_root()), dos_(drives_for(root_)), program_(headless_.app, dos_) {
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
    ~ProgramFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The host file behind a path relative to the drive root ("WADS/A.ZIP").
    std::filesystem::path host(const std::string& relative) const { return root_ / relative; }
    void write_file(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(host(relative).parent_path());
        std::ofstream(host(relative), std::ios::binary) << bytes;
    }
    std::string read_file(const std::string& relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    forms::Form& form(std::string_view name) { return headless_.app.form(name); }

    forms::Headless headless_;
    std::filesystem::path root_;
    dos::DosState dos_;
    ui::Program program_;
    std::vector<dos::PreparedExec> games_started_;

private:
    static std::filesystem::path make_root() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::random_device random;
        auto root = std::filesystem::temp_directory_path() /
                    ("zorpel-program-" + std::string(info ? info->name() : "test") + "-" +
                     std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(root);
        return root;
    }
    static dos::DriveTable drives_for(const std::filesystem::path& root) {
        dos::DriveTable drives;
        drives.mount('C', root);
        return drives;
    }
};

}  // namespace zorpel::testing
