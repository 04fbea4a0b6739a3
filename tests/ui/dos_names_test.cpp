// One rule for "a name that may stand as it is": the DOS layer's. The
// archivers, the launcher's command lines and the saved-game slots must give
// the verdict the DOS layer gives, or a name the player sees in one place
// would be refused, aliased or run differently in another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/listing.h"
#include "rules/savegame.h"
#include "zorpel/archive/member_names.h"
#include "zorpel/dos/names.h"

namespace zorpel {
namespace {

struct Row {
    const char* name;
    const char* saved_game;  // the same character in a slot name; nullptr where none applies
    bool stands;             // the name may stand as it is
};

const Row kRows[] = {
    {"A!.WAD", "DOOMSAV!.DSG", false},  // '!' : a shell history character
    {"a.wad", "doomsav1.dsg", true},    // case does not matter
    {"LONGNAME.WAD", nullptr, true},    // eight characters fit
    {"LONGNAME1.WAD", "DOOMSAV10.DSG", false},
    {"A B.WAD", "DOOMSAV .DSG", false},  // a blank splits a command line
    {"A;B.WAD", "DOOMSAV;.DSG", false},  // ';' separates host commands
    {"A%.WAD", "DOOMSAV%.DSG", false},   // '%' expands in a batch line
    {"A&B.WAD", "DOOMSAV&.DSG", false},
    {"NUL.WAD", nullptr, false},  // opens the NUL device, not a file
    {"X-_@^.~1", "DOOMSAV~.DSG", true},
};

TEST(DosNamesAgree, EveryPartGivesTheDosLayersVerdict) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const std::string upper = dos::to_upper_ascii(row.name);
        EXPECT_EQ(dos::is_valid_short_name(row.name), row.stands);

        // The DOS layer shows a host file of that name as it is, or under an alias.
        const dos::DirectoryNames directory =
            dos::DirectoryNames::build({dos::NameEntry{{}, row.name}});
        EXPECT_EQ(directory.entries().front().dos_name == upper, row.stands);

        // The archivers list a member of that name as it is, or under an alias.
        EXPECT_EQ(archive::assign_dos_names({row.name}).front() == upper, row.stands);

        // The launcher puts the name on a command line, or refuses it.
        EXPECT_EQ(launcher::extract_member_command("C:\\WADS", "LEVELS.ZIP", row.name).has_value(),
                  row.stands);
        EXPECT_EQ(launcher::list_archive_command("C:\\WADS", row.name).has_value(), row.stands);

        // The saved-game lookup takes a slot file of the same character.
        if (row.saved_game != nullptr) {
            EXPECT_EQ(savedit::slot_of(row.saved_game).has_value(), row.stands);
        }
    }
}

}  // namespace
}  // namespace zorpel
