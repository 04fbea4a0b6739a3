/*
 * Checks reading, decoding, editing and writing the first block of a DOOM saved game, and the
 * texts in which its values are shown and typed. read_saved_game takes the block whose size
 * follows from the version digit, decode_status turns it into a PlayerStatus, encode_status puts
 * an edited status back into a copy of the block, and write_saved_game stores that block in a
 * file. The images are built in memory, with known values at known offsets over a patterned
 * filler, so that a stray change shows. Two layouts exist, and the tests run over digits of both.
 * Bytes outside the edited fields have to survive each step, both within the block and after it in
 * the file.
 */
#include "rules/savegame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace zorpel::savedit {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// ---------------------------------------------------------------------------
// Fixtures: saved-game images with every byte distinct from its neighbours,
// a description, a version text and player fields put at their offsets.

struct FieldOffsets {
    // Offsets from the start of the file. The two tables below fill these members by position, so
    // their order here is part of the data: a name moved here has to move in both tables.
    std::size_t health, armor, invulnerability, berserk, invisibility, radiation_suit, computer_map,
        light_visor, blue_key, yellow_key, red_key, blue_skeleton, yellow_skeleton, red_skeleton,
        shotgun, chaingun, rocket_launcher, plasma_rifle, bfg9000, chainsaw, bullets, shells, cells,
        rockets, bullets_max, shells_max, cells_max, rockets_max, cheats;
};

// The cheats are the last field: two bytes at 242 end the block at 244. The other fields are read
// as four bytes each.
constexpr FieldOffsets kV12{82,  86,  94,  98,  102, 106, 110, 114, 118, 122,
                            126, 130, 134, 138, 178, 182, 186, 190, 194, 198,
                            202, 206, 210, 214, 218, 222, 226, 230, 242};
// Up to the chainsaw each field lies 2 bytes later than in the 1.2 layout. From the bullets on it
// is 6 bytes, as the super shotgun takes four in between. The cheats at 248 end this block at 250.
constexpr FieldOffsets kV16{84,  88,  96,  100, 104, 108, 112, 116, 120, 124,
                            128, 132, 136, 140, 180, 184, 188, 192, 196, 200,
                            208, 212, 216, 220, 224, 228, 232, 236, 248};
// Lies between the chainsaw at 200 and the bullets at 208, and exists in the 1.6 layout only. It
// is kept out of FieldOffsets because the 1.2 table has no place for it.
constexpr std::size_t kSuperShotgun = 204;

// Each digit other than '2' gets the 1.6 table, even one the reader doesn't know. The tests
// therefore ask only for 2, 6, 7 and 9.
const FieldOffsets& offsets_for(char digit) {
    return digit == '2' ? kV12 : kV16;
}

// Lowest byte first, as the game file stores it: 0x0101 becomes 01 01 00 00. The four bytes must
// already exist, since the string isn't grown.
void put32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// Reads from the highest byte down and shifts as it goes. Without the cast to an unsigned byte, a
// char such as 0x9C could be sign-extended and would spoil the bits above it.
std::uint32_t get32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// A saved game of `size` bytes with the version text "version 10<digit>"
// and a patterned filler everywhere else.
std::string make_save(char digit, std::size_t size = 4000) {
    std::string bytes(size, '\0');
    // Neighbouring bytes differ by 37, starting 11, 48, 85, and the pattern repeats only after 256
    // bytes. A byte that was moved or zeroed by mistake therefore shows up in a comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    // 11 letters and 13 zeros fill the description's 24 bytes exactly. The replacement keeps the
    // length, so the bytes after it don't shift.
    const std::string description = std::string("E1M3 SECRET") + std::string(13, '\0');
    bytes.replace(0, 24, description);
    // 10 letters, the digit and 5 zeros make 16 bytes, from 24 to 39, which puts the digit at
    // offset 34. The image has to be longer than that, and the smallest size used here is 200.
    bytes.replace(24, 16, std::string("version 10") + digit + std::string(5, '\0'));
    return bytes;
}

// The player of the examples, written at the offsets of the digit's layout.
std::string make_player_save(char digit, std::size_t size = 4000) {
    std::string bytes = make_save(digit, size);
    const FieldOffsets& o = offsets_for(digit);
    put32(bytes, o.health, 100);
    put32(bytes, o.armor, 0xFFFFFFFF);  // -1
    put32(bytes, o.invulnerability, 1050);
    put32(bytes, o.berserk, 2100);
    put32(bytes, o.invisibility, 0);
    put32(bytes, o.radiation_suit, 32767);
    // 2000 is the marker for an owned computer map. It is decoded as a flag and not as a time,
    // unlike the fields around it.
    put32(bytes, o.computer_map, 2000);
    put32(bytes, o.light_visor, 4200);
    put32(bytes, o.blue_key, 1);
    put32(bytes, o.yellow_key, 0x0101);  // first byte 1, more after it: set
    put32(bytes, o.red_key, 0);
    put32(bytes, o.blue_skeleton, 0);
    put32(bytes, o.yellow_skeleton, 1);
    put32(bytes, o.red_skeleton, 0x100);  // first byte 0: clear
    put32(bytes, o.shotgun, 1);
    put32(bytes, o.chaingun, 0);
    put32(bytes, o.rocket_launcher, 1);
    put32(bytes, o.plasma_rifle, 0);
    put32(bytes, o.bfg9000, 1);
    put32(bytes, o.chainsaw, 0);
    put32(bytes, o.bullets, 50);
    put32(bytes, o.shells, 8);
    put32(bytes, o.cells, 300);
    put32(bytes, o.rockets, 12);
    put32(bytes, o.bullets_max, 200);
    put32(bytes, o.shells_max, 50);
    put32(bytes, o.cells_max, 600);
    put32(bytes, o.rockets_max, 100);
    // Bit 2 is god mode and bit 1 is no clipping, so the player starts with god mode alone.
    put16(bytes, o.cheats, 2);
    // In the 1.2 layout the bullets occupy bytes 202 to 205, so a write at 204 would change them.
    if (digit != '2') put32(bytes, kSuperShotgun, 1);
    return bytes;
}

// An EXPECT, as the function returns a value. After a failed read the test goes on with whatever
// game the result holds, and the message names the cause.
SavedGame read_ok(const fs::path& file) {
    ReadResult result = read_saved_game(file);
    EXPECT_TRUE(result.ok) << result.error;
    return result.game;
}

// Every byte a full edit may change: low 16 bits of numbers, times and map
// marker (and the upper 16 when the value changes), first byte of flags,
// the last two bytes of the block.
std::set<std::size_t> editable_bytes(char digit) {
    const FieldOffsets& o = offsets_for(digit);
    std::set<std::size_t> allowed;
    for (std::size_t offset :
         {o.health, o.armor, o.invulnerability, o.berserk, o.invisibility, o.radiation_suit,
          o.computer_map, o.light_visor, o.bullets, o.shells, o.cells, o.rockets, o.bullets_max,
          o.shells_max, o.cells_max, o.rockets_max}) {
        // All four bytes are allowed, because a changed number has its upper half rewritten too.
        // Armor going from -1 to 999 changes the upper bytes from FF to 00.
        for (std::size_t i = 0; i < 4; ++i) allowed.insert(offset + i);
    }
    for (std::size_t offset :
         {o.blue_key, o.yellow_key, o.red_key, o.blue_skeleton, o.yellow_skeleton, o.red_skeleton,
          o.shotgun, o.chaingun, o.rocket_launcher, o.plasma_rifle, o.bfg9000, o.chainsaw}) {
        // The other three bytes of a flag must stay, whatever they hold.
        allowed.insert(offset);
    }
    if (digit != '2') allowed.insert(kSuperShotgun);
    allowed.insert(o.cheats);
    allowed.insert(o.cheats + 1);
    return allowed;
}

// A status that differs from the example player in every field.
PlayerStatus everything_changed() {
    PlayerStatus s;
    s.health = 199;
    s.armor = 999;
    // 10000 is 5 minutes at 2000 units a minute, and none of the example's times has that value.
    s.invulnerability = s.berserk = s.radiation_suit = s.light_visor = 10000;
    s.invisibility = 2;
    s.computer_map = false;
    s.blue_key = false;
    s.yellow_key = false;
    s.red_key = true;
    s.blue_skeleton = true;
    s.yellow_skeleton = false;
    s.red_skeleton = true;
    s.shotgun = false;
    s.chaingun = true;
    s.rocket_launcher = false;
    s.plasma_rifle = true;
    s.bfg9000 = false;
    s.chainsaw = true;
    // Takes effect in the 1.6 layout only. The example player of the 1.2 layout has no such weapon
    // to lose.
    s.super_shotgun = false;
    s.bullets = s.shells = s.cells = s.rockets = 600;
    s.bullets_max = s.shells_max = s.cells_max = s.rockets_max = 601;
    // The two boxes are swapped against the example, so the stored cheat value goes from 2 to 1.
    // cheat_bits isn't set here, since encoding goes by the boxes.
    s.god_mode = false;
    s.no_clipping = true;
    return s;
}

// ---------------------------------------------------------------------------
// Listing

TEST(SavedGameListingTest, SlotFromTheEighthCharacter) {
    struct Case {
        std::string_view name;
        std::optional<int> slot;
    };
    // The whole name has to match, in any case, with exactly one character between "doomsav" and
    // ".dsg". A digit is the slot itself, a letter or underscore counts as slot 0. A blank or one
    // of the punctuation marks tried here makes it no saved game.
    for (const Case& c : {Case{"doomsav0.dsg", 0}, Case{"DOOMSAV3.DSG", 3}, Case{"DoomSav5.Dsg", 5},
                          Case{"doomsav9.dsg", 9}, Case{"doomsavx.dsg", 0}, Case{"doomsav_.dsg", 0},
                          Case{"doomsav10.dsg", std::nullopt}, Case{"doomsav.dsg", std::nullopt},
                          Case{"doomsav1.dsgx", std::nullopt}, Case{"doomsav1.lmp", std::nullopt},
                          Case{"xoomsav1.dsg", std::nullopt}, Case{"doomsav .dsg", std::nullopt},
                          Case{"doomsav..dsg", std::nullopt}, Case{"doomsav!.dsg", std::nullopt},
                          Case{"doomsav%.dsg", std::nullopt}, Case{"doomsav;.dsg", std::nullopt}}) {
        EXPECT_EQ(slot_of(c.name), c.slot) << c.name;
    }
}

TEST(SavedGameListingTest, ListsMatchingFilesWithSlotsAndDescriptions) {
    TempDir dir;
    write_bytes(dir / "doomsav1.dsg", make_save('6'));
    // Has no version text at all and is still listed: the listing takes only the 24 bytes of the
    // description and doesn't judge the rest.
    write_bytes(dir / "DOOMSAV4.DSG", "FOURTH GAME" + std::string(300, '\0'));
    write_bytes(dir / "doomsav7.dsg", make_save('2'));
    write_bytes(dir / "doomsavq.dsg", "short");
    // This file and the next have the wrong extension and a two-digit number. The directory after
    // them has a fitting name but is no regular file. None of the three may appear.
    write_bytes(dir / "doomsav2.lmp", make_save('2'));
    write_bytes(dir / "doomsav33.dsg", make_save('2'));
    fs::create_directory(dir / "doomsav5.dsg");
    // Opening a FIFO to read waits until someone writes to it. If the listing opened this one, the
    // test would hang rather than fail.
    ASSERT_EQ(mkfifo((dir / "doomsav3.dsg").c_str(), 0600), 0);  // would block a reader

    const SavedGameListing listing = list_saved_games(dir.path());
    EXPECT_TRUE(listing.error.empty());
    ASSERT_EQ(listing.files.size(), 4u);
    // Names are in byte order, where capitals come before small letters. So slot 4 stands before
    // slot 1, and a digit comes before the q.
    EXPECT_EQ(listing.files[0].file_name, "DOOMSAV4.DSG");
    EXPECT_EQ(listing.files[0].slot, 4);
    // The zeros that pad the description are kept, all 24 bytes of it. The 5-byte file below gives
    // just what it has, without an error.
    EXPECT_EQ(listing.files[0].description, "FOURTH GAME" + std::string(13, '\0'));
    EXPECT_EQ(listing.files[1].file_name, "doomsav1.dsg");
    EXPECT_EQ(listing.files[1].slot, 1);
    EXPECT_EQ(listing.files[1].path, dir / "doomsav1.dsg");
    EXPECT_EQ(listing.files[1].description, "E1M3 SECRET" + std::string(13, '\0'));
    EXPECT_EQ(listing.files[2].slot, 7);  // kept; the dialogs skip it
    EXPECT_EQ(listing.files[3].file_name, "doomsavq.dsg");
    EXPECT_EQ(listing.files[3].slot, 0);
    EXPECT_EQ(listing.files[3].description, "short");
    for (const SavedGameFile& file : listing.files)
        EXPECT_TRUE(file.error.empty()) << file.file_name;
}

TEST(SavedGameListingTest, EmptyOrMissingDirectory) {
    TempDir dir;
    EXPECT_TRUE(list_saved_games(dir.path()).files.empty());
    // A directory without saved games and one that isn't there both give no files. Only the error
    // text tells them apart.
    const SavedGameListing missing = list_saved_games(dir / "nowhere");
    EXPECT_TRUE(missing.files.empty());
    EXPECT_FALSE(missing.error.empty());
}

// ---------------------------------------------------------------------------
// Reading

TEST(SavedGameReadTest, LayoutAndBlockByVersionDigit) {
    struct Case {
        char digit;
        Layout layout;
        std::size_t block;
        std::string_view label;
    };
    // 1.6, 1.7 and 1.9 share one layout and one block size. An unknown digit is read without
    // complaint: it gets layout None, a block of 244 bytes and no label, and it is decoding that
    // later refuses it.
    for (const Case& c : {Case{'2', Layout::V12, 244, "1.2"}, Case{'6', Layout::V16, 250, "1.6"},
                          Case{'7', Layout::V16, 250, "1.7"}, Case{'9', Layout::V16, 250, "1.9"},
                          Case{'5', Layout::None, 244, ""}, Case{'\0', Layout::None, 244, ""}}) {
        TempDir dir;
        const std::string file = make_save(c.digit);
        write_bytes(dir / "doomsav0.dsg", file);
        const SavedGame game = read_ok(dir / "doomsav0.dsg");
        EXPECT_EQ(game.layout, c.layout) << c.digit;
        EXPECT_EQ(game.version_digit, c.digit);
        // The block is the start of the file byte for byte, header included.
        EXPECT_EQ(game.block, file.substr(0, c.block)) << c.digit;
        EXPECT_EQ(version_label(c.digit), c.label);
    }
}

TEST(SavedGameReadTest, RefusesFilesItCannotReadWhole) {
    TempDir dir;
    struct Case {
        std::string_view name;
        std::string bytes;
    };
    // Sizes just below what each version needs: 243 of 244 and 249 of 250. The 1.9 file of 244
    // bytes would do for 1.2, so the limit has to come from its own digit. An unknown version
    // needs the 244 bytes too.
    for (const Case& c :
         {Case{"tiny.dsg", "abc"}, Case{"v12.dsg", make_save('2', 243)},
          Case{"v16.dsg", make_save('6', 249)}, Case{"v19.dsg", make_save('9', 244)},
          Case{"unknown.dsg", make_save('5', 200)}}) {
        write_bytes(dir / c.name, c.bytes);
        const ReadResult result = read_saved_game(dir / c.name);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.error.find("too short"), std::string::npos) << result.error;
    }
    // A 1.6 file of exactly its block is fine.
    write_bytes(dir / "exact.dsg", make_save('7', 250));
    EXPECT_TRUE(read_saved_game(dir / "exact.dsg").ok);

    const ReadResult missing = read_saved_game(dir / "doomsav3.dsg");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "File not found");
    fs::create_directory(dir / "doomsav4.dsg");
    ASSERT_EQ(mkfifo((dir / "doomsav5.dsg").c_str(), 0600), 0);
    // A directory and a FIFO are refused with the same error. The FIFO has to be recognised before
    // it is opened for reading, as the open would wait for a writer.
    for (std::string_view name : {"doomsav4.dsg", "doomsav5.dsg"}) {
        const ReadResult result = read_saved_game(dir / name);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.error, "Path/File access error") << name;
    }
}

// ---------------------------------------------------------------------------
// Decoding and encoding

TEST(SavedGameFieldsTest, DecodesEveryFieldInEachLayout) {
    for (char digit : {'2', '6', '7', '9'}) {
        TempDir dir;
        write_bytes(dir / "doomsav0.dsg", make_player_save(digit));
        const std::optional<PlayerStatus> s = decode_status(read_ok(dir / "doomsav0.dsg"));
        // Stops the test here, since the checks below dereference the optional.
        ASSERT_TRUE(s.has_value()) << digit;
        EXPECT_EQ(s->health, 100) << digit;
        // 0xFFFFFFFF comes back as -1: the value is read as a signed number.
        EXPECT_EQ(s->armor, -1);
        EXPECT_EQ(s->invulnerability, 1050);
        EXPECT_EQ(s->berserk, 2100);
        EXPECT_EQ(s->invisibility, 0);
        EXPECT_EQ(s->radiation_suit, 32767);
        EXPECT_EQ(s->light_visor, 4200);
        EXPECT_TRUE(s->computer_map);
        EXPECT_TRUE(s->blue_key);
        EXPECT_TRUE(s->yellow_key);
        EXPECT_FALSE(s->red_key);
        EXPECT_FALSE(s->blue_skeleton);
        EXPECT_TRUE(s->yellow_skeleton);
        EXPECT_FALSE(s->red_skeleton);
        EXPECT_TRUE(s->shotgun);
        EXPECT_FALSE(s->chaingun);
        EXPECT_TRUE(s->rocket_launcher);
        EXPECT_FALSE(s->plasma_rifle);
        EXPECT_TRUE(s->bfg9000);
        EXPECT_FALSE(s->chainsaw);
        // The 1.2 layout has no such field, so it reads as false there, whatever byte 204 holds.
        EXPECT_EQ(s->super_shotgun, digit != '2');
        EXPECT_EQ(s->bullets, 50);
        EXPECT_EQ(s->shells, 8);
        EXPECT_EQ(s->cells, 300);
        EXPECT_EQ(s->rockets, 12);
        EXPECT_EQ(s->bullets_max, 200);
        EXPECT_EQ(s->shells_max, 50);
        EXPECT_EQ(s->cells_max, 600);
        EXPECT_EQ(s->rockets_max, 100);
        // True for the values 0 to 3, which the two boxes can express. The raw value is kept
        // beside them in cheat_bits.
        EXPECT_TRUE(s->cheats_known);
        EXPECT_TRUE(s->god_mode);
        EXPECT_FALSE(s->no_clipping);
        EXPECT_EQ(s->cheat_bits, 2);
    }
}

TEST(SavedGameFieldsTest, NothingToDecodeOrEncodeForAnUnknownVersion) {
    TempDir dir;
    write_bytes(dir / "doomsav0.dsg", make_save('4'));
    const SavedGame game = read_ok(dir / "doomsav0.dsg");
    EXPECT_EQ(decode_status(game), std::nullopt);
    EXPECT_EQ(encode_status(game, PlayerStatus{}), std::nullopt);
    // The layout claims 250 bytes but the block has 244, so the cheats at 248 would lie past its
    // end. The size is checked against the layout before any field is read.
    SavedGame truncated{Layout::V16, '6', make_save('6').substr(0, 244)};
    EXPECT_EQ(decode_status(truncated), std::nullopt);
}

TEST(SavedGameFieldsTest, EncodingTheDecodedStatusChangesNothing) {
    for (char digit : {'2', '6', '7', '9'}) {
        TempDir dir;
        write_bytes(dir / "doomsav0.dsg", make_player_save(digit));
        const SavedGame game = read_ok(dir / "doomsav0.dsg");
        // The image holds values that a plain rewrite would spoil, such as the flags 0x0101 and
        // 0x100. They survive because only a flag's first byte is written, and that byte doesn't
        // change here.
        const std::optional<SavedGame> again = encode_status(game, *decode_status(game));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->block, game.block) << digit;
    }
}

TEST(SavedGameFieldsTest, EncodingChangesOnlyTheListedBytes) {
    for (char digit : {'2', '6', '7', '9'}) {
        TempDir dir;
        write_bytes(dir / "doomsav0.dsg", make_player_save(digit));
        const SavedGame game = read_ok(dir / "doomsav0.dsg");
        const std::optional<SavedGame> edited = encode_status(game, everything_changed());
        ASSERT_TRUE(edited.has_value());
        ASSERT_EQ(edited->block.size(), game.block.size());
        // The set only says which bytes may change, not that they do. Whether the new values
        // arrived is checked by decoding the block again.
        const std::set<std::size_t> allowed = editable_bytes(digit);
        for (std::size_t i = 0; i < game.block.size(); ++i) {
            if (!allowed.count(i)) {
                EXPECT_EQ(edited->block[i], game.block[i]) << digit << " byte " << i;
            }
        }
        const std::optional<PlayerStatus> back = decode_status(*edited);
        const FieldOffsets& o = offsets_for(digit);
        EXPECT_EQ(back->health, 199);
        EXPECT_EQ(back->armor, 999);
        EXPECT_EQ(get32(edited->block, o.armor), 999u);  // was -1: upper half now follows the value
        EXPECT_EQ(back->invulnerability, 10000);
        EXPECT_EQ(back->invisibility, 2);
        EXPECT_FALSE(back->computer_map);
        // Switching the map off writes a plain 0 over the whole marker, as that value is four
        // bytes wide.
        EXPECT_EQ(get32(edited->block, o.computer_map), 0u);
        EXPECT_FALSE(back->yellow_key);
        EXPECT_EQ(edited->block[o.yellow_key + 1], '\x01');  // only the first byte is rewritten
        EXPECT_TRUE(back->red_key);
        EXPECT_EQ(edited->block[o.red_key], '\x01');
        EXPECT_TRUE(back->chainsaw);
        EXPECT_EQ(back->rockets_max, 601);
        // No clipping alone, with the god mode bit of the example gone.
        EXPECT_EQ(back->cheat_bits, 1);
        EXPECT_EQ(back->super_shotgun, false);
    }
}

TEST(SavedGameFieldsTest, SuperShotgunOnlyInThe16Layout) {
    for (char digit : {'2', '6'}) {
        TempDir dir;
        write_bytes(dir / "doomsav0.dsg", make_player_save(digit));
        const SavedGame game = read_ok(dir / "doomsav0.dsg");
        PlayerStatus status = *decode_status(game);
        // Flipped rather than set, so the status differs from the decoded one in both layouts:
        // false becomes true for 1.2, and true becomes false for 1.6.
        status.super_shotgun = !status.super_shotgun;
        const SavedGame edited = *encode_status(game, status);
        if (digit == '2') {
            // Byte 204 is part of the bullets there and must not move.
            EXPECT_EQ(edited.block, game.block);
        } else {
            EXPECT_EQ(edited.block[kSuperShotgun], '\0');
            EXPECT_EQ(edited.block.substr(0, kSuperShotgun), game.block.substr(0, kSuperShotgun));
        }
    }
}

TEST(SavedGameFieldsTest, FlagMapMarkerAndCheatValuesOutsideTheKnownOnes) {
    TempDir dir;
    std::string bytes = make_player_save('6');
    // One more than the marker. The comparison is for exactly 2000, so this reads as no map.
    put32(bytes, kV16.computer_map, 2001);
    // Neither of the two known bits. Both boxes would be empty here, so cheats_known has to tell
    // this value apart from 0.
    put16(bytes, kV16.cheats, 4);
    put32(bytes, kV16.red_key, 0x0202);
    write_bytes(dir / "doomsav0.dsg", bytes);
    const SavedGame game = read_ok(dir / "doomsav0.dsg");
    PlayerStatus status = *decode_status(game);
    EXPECT_FALSE(status.computer_map);
    EXPECT_FALSE(status.red_key);  // only 1 counts as set
    EXPECT_FALSE(status.cheats_known);
    EXPECT_EQ(status.cheat_bits, 4);

    status.god_mode = true;
    // Both boxes give 2 + 1 = 3. The stored 4 isn't carried along, as the checks of bytes 248 and
    // 249 show.
    status.no_clipping = true;
    const SavedGame edited = *encode_status(game, status);
    // The box was shown empty, and saving writes it that way: 2001 becomes 0 although the user
    // never touched the field.
    EXPECT_EQ(get32(edited.block, kV16.computer_map), 0u);
    EXPECT_EQ(get32(edited.block, kV16.red_key),
              0x0200u);  // written as the box shows it, first byte only
    EXPECT_EQ(static_cast<std::uint8_t>(edited.block[248]), 3);
    EXPECT_EQ(static_cast<std::uint8_t>(edited.block[249]), 0);

    // Every cheat value 0-3 decodes to its two bits.
    for (std::uint16_t value = 0; value <= 3; ++value) {
        put16(bytes, kV16.cheats, value);
        // Decoding needs no file, only a layout and a block of the size that belongs to it, here
        // the first 250 bytes.
        const PlayerStatus s = *decode_status(SavedGame{Layout::V16, '6', bytes.substr(0, 250)});
        EXPECT_TRUE(s.cheats_known);
        EXPECT_EQ(s.god_mode, (value & 2) != 0);
        EXPECT_EQ(s.no_clipping, (value & 1) != 0);
    }
}

TEST(SavedGameFieldsTest, FieldsBeyondSixteenBitsAreEditedThroughTheirLowHalf) {
    std::string bytes = make_player_save('2');
    // The low half is 0xFF9C, which is 65436 unsigned and 65436 - 65536 = -100 as a signed 16-bit
    // number.
    put32(bytes, kV12.health, 0xFFFFFF9C);   // -100 in 32 bits
    put32(bytes, kV12.bullets, 0x00010064);  // 65636: low half 100
    const SavedGame game{Layout::V12, '2', bytes.substr(0, 244)};
    PlayerStatus status = *decode_status(game);
    EXPECT_EQ(status.health, -100);
    EXPECT_EQ(status.bullets, 100);

    // Unchanged values keep all four bytes; a changed one gets a clean 32-bit value.
    EXPECT_EQ(encode_status(game, status)->block, game.block);
    status.health = 50;
    // The low half alone would leave the old upper half 0x0001 in place. The whole field is
    // written instead with the sign carried up, so -2 becomes 0xFFFFFFFE and 50 is stored as
    // 0x00000032.
    status.bullets = -2;
    const SavedGame edited = *encode_status(game, status);
    EXPECT_EQ(get32(edited.block, kV12.health), 50u);
    EXPECT_EQ(get32(edited.block, kV12.bullets), 0xFFFFFFFEu);
}

// ---------------------------------------------------------------------------
// Writing

TEST(SavedGameWriteTest, WritesTheBlockInPlaceAndNothingElse) {
    for (char digit : {'2', '6', '7', '9'}) {
        TempDir dir;
        const std::string original = make_player_save(digit, 3000);
        write_bytes(dir / "DOOMSAV2.DSG", original);
        const SavedGame game = read_ok(dir / "DOOMSAV2.DSG");
        const SavedGame edited = *encode_status(game, everything_changed());
        const WriteResult result = write_saved_game(dir / "DOOMSAV2.DSG", edited);
        ASSERT_TRUE(result.ok) << result.error;

        const std::string after = read_bytes(dir / "DOOMSAV2.DSG");
        ASSERT_EQ(after.size(), original.size());
        const std::size_t block = digit == '2' ? 244 : 250;
        EXPECT_EQ(after.substr(0, block), edited.block);
        // The rest of the file lies outside the block that was read, so the writer has to take it
        // from the file on disk.
        EXPECT_EQ(after.substr(block), original.substr(block)) << digit;
        EXPECT_EQ(decode_status(read_ok(dir / "DOOMSAV2.DSG"))->health, 199);
    }
}

// The edited game replaces the file in one step: a reader that opened the
// old file before the write still reads the old bytes whole, and the
// directory holds no second file afterwards.
TEST(SavedGameWriteTest, TheEditedFileReplacesTheOldOneWhole) {
    TempDir dir;
    // Large enough that the reader can't have it all in its buffer beforehand. If the file were
    // overwritten in place, the later part of the read would show it.
    const std::string original = make_player_save('9', 200000);
    write_bytes(dir / "DOOMSAV3.DSG", original);
    const SavedGame edited = *encode_status(read_ok(dir / "DOOMSAV3.DSG"), everything_changed());
    // Opened before the write and read after it. The open stream keeps the old file alive although
    // its name by then leads to the new one.
    std::ifstream reader(dir / "DOOMSAV3.DSG", std::ios::binary);
    ASSERT_TRUE(write_saved_game(dir / "DOOMSAV3.DSG", edited).ok);
    const std::string seen{std::istreambuf_iterator<char>(reader),
                           std::istreambuf_iterator<char>()};
    EXPECT_EQ(seen, original);
    EXPECT_EQ(read_bytes(dir / "DOOMSAV3.DSG"), edited.block + original.substr(250));
    // A helper file left behind by the write would make this count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SavedGameWriteTest, ALoadedBlockCanBeWrittenIntoAnotherSlotsFile) {
    TempDir dir;
    write_bytes(dir / "doomsav2.dsg", make_player_save('7'));
    const std::string other = make_save('2', 600);
    write_bytes(dir / "doomsav4.dsg", other);
    const SavedGame game = read_ok(dir / "doomsav2.dsg");
    // The length written is that of the game in hand, 250 bytes for 1.7, and not the 244 of the
    // 1.2 file it goes into. The version text is part of the block, so the target's digit becomes
    // 7 as well. What follows byte 250 remains the target's own.
    ASSERT_TRUE(write_saved_game(dir / "doomsav4.dsg", game).ok);
    const std::string after = read_bytes(dir / "doomsav4.dsg");
    EXPECT_EQ(after.substr(0, 250), game.block);
    EXPECT_EQ(after.substr(250), other.substr(250));
}

TEST(SavedGameWriteTest, RefusedWritesLeaveTheFileAlone) {
    TempDir dir;
    const fs::path file = dir / "doomsav1.dsg";
    const std::string original = make_player_save('6', 400);
    write_bytes(file, original);
    const SavedGame game = read_ok(file);

    // The file shrank below the block since it was read.
    write_bytes(file, original.substr(0, 249));
    WriteResult result = write_saved_game(file, game);
    EXPECT_FALSE(result.ok);
    // The size is checked again at the time of writing. One byte too few is enough to refuse, and
    // the file must not be padded to fit.
    EXPECT_NE(result.error.find("too short"), std::string::npos) << result.error;
    EXPECT_EQ(read_bytes(file), original.substr(0, 249));

    // Nothing to write for an unknown version, or for a block of the wrong size.
    write_bytes(file, original);
    EXPECT_FALSE(
        write_saved_game(file, SavedGame{Layout::None, '5', game.block.substr(0, 244)}).ok);
    // The block's size must be exactly that of its layout: 244 bytes are too few for 1.6, and the
    // 250 in the next line too many for 1.2. An unknown version is refused even with the size it
    // was read with.
    EXPECT_FALSE(write_saved_game(file, SavedGame{Layout::V16, '6', game.block.substr(0, 244)}).ok);
    EXPECT_FALSE(write_saved_game(file, SavedGame{Layout::V12, '2', game.block}).ok);
    EXPECT_EQ(read_bytes(file), original);

    // A file that has gone is not created again.
    result = write_saved_game(dir / "doomsav5.dsg", game);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "File not found");
    EXPECT_FALSE(fs::exists(dir / "doomsav5.dsg"));

    fs::create_directory(dir / "doomsav3.dsg");
    // The name fits a saved game but belongs to a directory, which can't be replaced by a file.
    EXPECT_FALSE(write_saved_game(dir / "doomsav3.dsg", game).ok);
}

TEST(SavedGameWriteTest, FailedWriteIsReportedAndTheFileKeepsItsBytes) {
    TempDir dir;
    const fs::path file = dir / "doomsav1.dsg";
    const std::string original = make_player_save('6', 400);
    write_bytes(file, original);
    const SavedGame edited = *encode_status(read_ok(file), everything_changed());

    // Declared outside the braces, so the result outlives the size limit. The limit ends with the
    // inner block, before the file is read back.
    WriteResult result;
    {
        // Writes beyond byte 100 fail as on a full disk: the block cannot be written whole.
        FileSizeLimit limit(100);
        result = write_saved_game(file, edited);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Write failed"), std::string::npos) << result.error;
    // The old bytes must be there in full, also the first 100, which the limit would have let
    // through. So a failed write must never have begun on the file itself.
    EXPECT_EQ(read_bytes(file), original);
}

// ---------------------------------------------------------------------------
// Conversions

TEST(SavedGameConversionTest, TimesShownAsMinutes) {
    struct Case {
        std::int16_t stored;
        std::string_view text;
        int whole;
    };
    // 2000 units are one minute: 1050 / 2000 = .525. A positive number or zero has a blank where
    // the sign would be, and no 0 stands before the point. Whole minutes round a half to the even
    // number, so 1.5 and 2.5 both give 2.
    for (const Case& c :
         {Case{1050, " .525", 1}, Case{2100, " 1.05", 1}, Case{4200, " 2.1", 2}, Case{0, " 0", 0},
          Case{3000, " 1.5", 2}, Case{5000, " 2.5", 2}, Case{32767, " 16.3835", 16},
          Case{1, " .0005", 0}, Case{-2000, "-1", -1}}) {
        EXPECT_EQ(minutes_text(c.stored), c.text) << c.stored;
        EXPECT_EQ(whole_minutes(c.stored), c.whole) << c.stored;
        EXPECT_FLOAT_EQ(displayed_minutes(c.stored), static_cast<float>(c.stored) / 2000.0f);
    }
}

TEST(SavedGameConversionTest, TextsBackToStoredValues) {
    struct Case {
        std::string_view text;
        std::int16_t time;
        std::int16_t number;
    };
    // A time is the number times 2000, rounded half to even and held within 16 bits. "17" would be
    // 34000 and stops at 32767, ".00025" gives .5 and so 0, ".00075" gives 1.5 and so 2. The same
    // text as a plain number isn't scaled, but it is rounded and bounded the same way. Empty text
    // and letters count as 0.
    for (const Case& c :
         {Case{" .525", 1050, 1}, Case{"1", 2000, 1}, Case{"2", 4000, 2}, Case{" 1.05", 2100, 1},
          Case{"", 0, 0}, Case{"abc", 0, 0}, Case{"2.5", 5000, 2}, Case{"3.5", 7000, 4},
          Case{"16.3835", 32767, 16}, Case{"17", 32767, 17}, Case{"99999", 32767, 32767},
          Case{"-99999", -32768, -32768}, Case{" 100", 32767, 100}, Case{".00025", 0, 0},
          Case{".00075", 2, 0}}) {
        EXPECT_EQ(stored_time_from_text(c.text), c.time) << c.text;
        EXPECT_EQ(stored_number_from_text(c.text), c.number) << c.text;
    }
    // Every stored time comes back through its own text.
    for (int t = -32768; t <= 32767; t += 7) {
        // The loop counts in an int, because a 16-bit counter could never pass 32767 to end it.
        // Steps of 7 from the lowest value try 9363 times, negative ones included.
        const auto stored = static_cast<std::int16_t>(t);
        ASSERT_EQ(stored_time_from_text(minutes_text(stored)), stored) << t;
    }
    // Plain numbers follow the same rule as times: a leading blank in place of a plus sign, and
    // none before a minus.
    EXPECT_EQ(number_text(100), " 100");
    EXPECT_EQ(number_text(-3), "-3");
}

}  // namespace
}  // namespace zorpel::savedit
