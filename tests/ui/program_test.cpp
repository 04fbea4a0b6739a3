#include "ui/program_fixture.h"

#include "app/forms_registry.h"

namespace zorpel::testing {
namespace {

using ProgramTest = ProgramFixture;

TEST_F(ProgramTest, EveryFormIsRegisteredAndLoadsOnFirstTouch) {
    for (const forms::Layout* layout : app::all_layouts())
        EXPECT_EQ(form(layout->form.name).name(), layout->form.name);
}

TEST_F(ProgramTest, CommandsRunInTheDosCurrentDirectoryAndAreLogged) {
    program_.run_command("ECHO hello >OUT.TXT", forms::OutsideMode::KeepScreen);
    EXPECT_EQ(read_file("DOOM/OUT.TXT"), "hello\r\n");
    ASSERT_EQ(program_.commands_run().size(), 1u);
    EXPECT_EQ(program_.commands_run()[0], "ECHO hello >OUT.TXT");
}

}  // namespace
}  // namespace zorpel::testing
