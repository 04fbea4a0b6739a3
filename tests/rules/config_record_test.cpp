/*
 * Checks the 431-byte configuration record and the file that holds it. The first half works in
 * memory: sample_file builds an image at fixed offsets, decode_record and encode_record turn it
 * into a ConfigRecord and back, and helpers derive program values, menu options and rows from
 * that. The second half works in temporary directories: load_config reports a status along with
 * the record, and save_config replaces the file through a temporary one, keeping a backup where
 * the old file is too short to be a whole record. Failed saves must leave the old file as it was.
 */
#include "rules/config_record.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zorpel/dos/names.h"

namespace zorpel::config {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

std::string as_string(const RecordBytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The span does not own its bytes. Passing a temporary such as sample_file() is fine within one
// call expression, but a span kept beyond that statement would dangle.
std::span<const std::uint8_t> as_span(std::string_view bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A 431-byte file image, written field by field at the documented offsets,
// every reserved byte distinct so that a shifted or dropped byte shows.
std::string sample_file() {
    std::string bytes(kRecordSize, '\0');
    // Replaces as many bytes as the text has, so the image keeps its 431 bytes as long as a text
    // ends within it. Texts shorter than their field leave the NULs from the fill behind them.
    auto put = [&](std::size_t offset, std::string_view text) {
        bytes.replace(offset, text.size(), text);
    };
    // Gives 0x80 at offset 107 up to 0x97 at offset 130, the two ends checked after decoding.
    for (std::size_t i = 107; i < 131; ++i) bytes[i] = static_cast<char>(0x80 + i - 107);
    bytes[133] = '\x5A';
    bytes[134] = '\xA5';
    // The product is cut to its low byte: 281 * 7 = 1967 gives 175, and 430 * 7 = 3010 gives 194.
    // As 7 has no factor in common with 256, the 150 values do not repeat.
    for (std::size_t i = 281; i < 431; ++i) bytes[i] = static_cast<char>(i * 7);
    put(0, "C:\\GAMES\\DOOM           ");
    put(24, "D:\\WADS                 ");
    put(48, "4");
    // The length 2 is passed for the switches because some of them contain NUL bytes, at which a
    // plain literal would be cut off.
    put(49, std::string("\xFF\xFF", 2));  // music on
    put(51, std::string("\x00\x00", 2));  // effects off
    put(53, std::string("\x01\x00", 2));  // no monsters: 1 reads as on
    put(55, std::string("\x00\x80", 2));  // respawn: any non-zero is on
    put(57, "LIST.COM                ");
    put(81, "43");
    put(83, "DEU.EXE -w              ");
    put(131, std::string("\xFF\xFF", 2));  // auto warp on
    put(135, "Deutex      ");
    put(147, " Paint  ");  // row 1 label: 8 bytes then NULs
    // Labels take 12 bytes a row from offset 135, commands 36 bytes a row from 171. Three rows of
    // each end just before the game version at 279.
    put(171, "C:\\TOOLS\\DEUTEX.EXE                 ");
    // The low byte comes first, so 02 00 is version 2.
    put(279, std::string("\x02\x00", 2));
    return bytes;
}

TEST(ConfigRecordTest, DecodesEveryFieldAtItsOffset) {
    const ConfigRecord record = decode_record(as_span(sample_file()));
    EXPECT_EQ(record.doom_path.value(), "C:\\GAMES\\DOOM");
    EXPECT_EQ(record.wad_path.value(), "D:\\WADS");
    EXPECT_EQ(record.skill.value(), "4");
    EXPECT_TRUE(record.music);
    EXPECT_FALSE(record.sound_effects);
    EXPECT_TRUE(record.no_monsters);
    EXPECT_TRUE(record.respawn);
    EXPECT_EQ(record.viewer.value(), "LIST.COM");
    EXPECT_EQ(record.screen_lines.value(), "43");
    EXPECT_EQ(record.map_editor.value(), "DEU.EXE -w");
    EXPECT_TRUE(record.auto_warp);
    EXPECT_EQ(record.program_labels[0].value(), "Deutex");
    // bytes() returns the whole field with its blanks and NULs, while value() leaves off the
    // padding. The label has to keep both kinds of filler, or encoding could not give back the
    // bytes that were read.
    EXPECT_EQ(record.program_labels[1].bytes(), std::string_view(" Paint  \0\0\0\0", 12));
    // A row of nothing but NULs counts as never stored, which is different from a row stored as
    // blanks.
    EXPECT_TRUE(record.program_labels[2].never_stored());
    EXPECT_EQ(record.program_commands[0].value(), "C:\\TOOLS\\DEUTEX.EXE");
    EXPECT_TRUE(record.program_commands[1].never_stored());
    EXPECT_EQ(record.game_version, 2);
    EXPECT_EQ(record.reserved_107[0], 0x80);
    EXPECT_EQ(record.reserved_107[23], 0x97);
    EXPECT_EQ(record.reserved_133[0], 0x5A);
    EXPECT_EQ(record.reserved_133[1], 0xA5);
    // The cast cuts the product to a byte just as sample_file does, here to 175.
    EXPECT_EQ(record.reserved_281[0], static_cast<std::uint8_t>(281 * 7));
    EXPECT_EQ(record.reserved_281[149], static_cast<std::uint8_t>(430 * 7));
}

TEST(ConfigRecordTest, EncodeGivesBackTheBytesReadWithSwitchesAsMinusOneOrZero) {
    const std::string file = sample_file();
    // Apart from the two switches below, the output has to match the input byte for byte, reserved
    // areas and NUL padding included. A switch is held as a bool, so the 1 at offset 53 and the 00
    // 80 at 55 cannot come back as they were.
    std::string expected = file;
    expected.replace(53, 2, "\xFF\xFF");  // 1 is written back as the canonical -1
    expected.replace(55, 2, "\xFF\xFF");
    EXPECT_EQ(as_string(encode_record(decode_record(as_span(file)))), expected);
}

TEST(ConfigRecordTest, FreshRecordIsAllZerosAndStaysSoWhenEncoded) {
    // No text field has been stored yet, so none is padded with blanks; a change that padded them
    // here would make unused fields look stored.
    const RecordBytes bytes = encode_record(ConfigRecord{});
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(ConfigRecordTest, StoredTextsAreCutToWidthAndBlankPadded) {
    ConfigRecord record;
    record.doom_path.store("C:\\A\\VERY\\LONG\\DOOM\\DIRECTORY");  // 30 characters
    // Storing an empty text still counts as storing: the byte becomes a blank, not NUL.
    record.skill.store("");
    record.program_labels[2].store("A Long Menu Label");
    record.program_commands[0].store("X");
    const std::string bytes = as_string(encode_record(record));
    EXPECT_EQ(bytes.substr(0, 24), "C:\\A\\VERY\\LONG\\DOOM\\DIRE");
    EXPECT_EQ(bytes.substr(48, 1), " ");
    // The third label starts at 135 + 2 * 12 = 159. Its text is cut after twelve characters, which
    // leaves the blank behind "Menu" as the last one.
    EXPECT_EQ(bytes.substr(159, 12), "A Long Menu ");
    EXPECT_EQ(bytes.substr(171, 36), "X" + std::string(35, ' '));
    // Fields not stored stay NUL.
    EXPECT_EQ(bytes.substr(135, 24), std::string(24, '\0'));
    // The cut happens when the text is stored, not when it is encoded, so the record in memory
    // already shows what a later load would give.
    EXPECT_EQ(record.doom_path.value(), "C:\\A\\VERY\\LONG\\DOOM\\DIRE");
}

TEST(ConfigRecordTest, ShortInputReadsAsFarAsItGoes) {
    const std::string file = sample_file();
    // Thirty bytes hold the whole DOOM path, 24 bytes, and the first six of the WAD path,
    // "D:\WAD". What lies beyond reads as NUL: the music switch at offset 49 is off and the
    // version is 0.
    const ConfigRecord record = decode_record(as_span(std::string_view(file).substr(0, 30)));
    EXPECT_EQ(record.doom_path.value(), "C:\\GAMES\\DOOM");
    EXPECT_EQ(record.wad_path.bytes(),
              std::string_view("D:\\WAD\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24));
    EXPECT_EQ(record.wad_path.value(), "D:\\WAD");
    EXPECT_FALSE(record.music);
    EXPECT_EQ(record.game_version, 0);
}

TEST(ConfigRecordTest, LoadedValuesFollowTheRecord) {
    ConfigRecord record = decode_record(as_span(sample_file()));
    ProgramValues values = loaded_values(record);
    EXPECT_EQ(values.DoomPath, "C:\\GAMES\\DOOM");
    EXPECT_EQ(values.WadPath, "D:\\WADS");
    EXPECT_EQ(values.DoomVersion, 2);
    EXPECT_TRUE(values.AutoWarp);
    EXPECT_EQ(values.Viewer, "LIST.COM");
    EXPECT_EQ(values.ScreenLines, "43");
    EXPECT_EQ(values.MapEditor, "DEU.EXE -w");

    // A version other than 1 or 2 reads as DOOM.
    for (std::int16_t version : {0, 1, 3, -1}) {
        record.game_version = version;
        EXPECT_EQ(loaded_values(record).DoomVersion, 1) << version;
    }
}

TEST(ConfigRecordTest, SkillAndScreenLinesSelectAnOptionOnlyForKnownValues) {
    struct Case {
        std::string_view skill;
        std::optional<int> option;
    };
    for (const Case& c :
         {Case{"1", 1}, Case{"5", 5}, Case{"7", std::nullopt}, Case{"0", std::nullopt},
          Case{" ", std::nullopt}, Case{std::string_view("\0", 1), std::nullopt}}) {
        ConfigRecord record;
        // set_bytes puts in raw bytes, which lets the test use a NUL as found in a record that was
        // never filled.
        record.skill.set_bytes(c.skill);
        EXPECT_EQ(skill_option(record), c.option) << c.skill;
        if (c.skill == "7") {
            EXPECT_EQ(record.skill.value(), "7");  // still goes to the skill box
        }
    }
    struct Lines {
        std::string_view field;
        std::optional<int> option;
    };
    // The two bytes have to match as a whole: "5 " does not count as 50, and "24" is not rounded
    // to 25.
    for (const Lines& c :
         {Lines{"25", 25}, Lines{"43", 43}, Lines{"50", 50}, Lines{"5 ", std::nullopt},
          Lines{"24", std::nullopt}, Lines{std::string_view("\0\0", 2), std::nullopt}}) {
        ConfigRecord record;
        record.screen_lines.set_bytes(c.field);
        EXPECT_EQ(screen_lines_option(record), c.option) << c.field;
    }
}

TEST(ConfigRecordTest, ProgramRowsReadNulsAsBlanksAndAreTrimmed) {
    // Rows 0 and 2 filled, row 1 never stored.
    ConfigRecord record;
    record.program_labels[0].store("  Deutex ");
    record.program_commands[0].store(" C:\\DEUTEX.EXE -x ");
    // The length 7 takes in the NULs on both sides of the name. The leading one is read as a blank
    // and then trimmed, so the row's label is "Paint".
    record.program_labels[2].set_bytes(std::string_view("\0Paint\0", 7));
    record.program_commands[2].store("PAINT.EXE");
    EXPECT_EQ(program_row(record, 0), (ProgramRow{"Deutex", "C:\\DEUTEX.EXE -x"}));
    EXPECT_EQ(program_row(record, 1), (ProgramRow{"", ""}));
    EXPECT_EQ(program_row(record, 2), (ProgramRow{"Paint", "PAINT.EXE"}));
    // Rows are numbered 0 to 2. Asking for row 3 gives an empty row instead of reading past the
    // arrays.
    EXPECT_EQ(program_row(record, 3), (ProgramRow{"", ""}));
}

TEST(ConfigRecordTest, DefaultValues) {
    // The directory passed in serves as both paths. Skill and screen lines come twice, as the
    // number of the option to select and as the text, and the two have to agree.
    const DefaultValues values = default_values("C:\\GAMES");
    EXPECT_EQ(values.doom_path, "C:\\GAMES");
    EXPECT_EQ(values.wad_path, "C:\\GAMES");
    EXPECT_EQ(values.skill_option, 3);
    EXPECT_EQ(values.skill_text, "3");
    EXPECT_TRUE(values.music);
    EXPECT_TRUE(values.sound_effects);
    EXPECT_FALSE(values.no_monsters);
    EXPECT_FALSE(values.respawn);
    EXPECT_FALSE(values.auto_warp);
    EXPECT_EQ(values.screen_lines_option, 25);
    EXPECT_EQ(values.screen_lines, "25");
}

// ---------------------------------------------------------------------------
// The file

TEST(ConfigFileTest, FoundIgnoringCaseExactSpellingFirst) {
    TempDir dir;
    EXPECT_EQ(find_config_file(dir.path()), std::nullopt);
    write_bytes(dir / "ZORPEL3.CFG", sample_file());
    // The path comes back in the spelling found on disk, which a caller needs on a file system
    // that tells upper from lower case.
    EXPECT_EQ(find_config_file(dir.path()), dir / "ZORPEL3.CFG");
    write_bytes(dir / "zorpel3.cfg", sample_file());
    // With both spellings present the lower case one wins, so the choice does not depend on the
    // order in which the directory is listed.
    EXPECT_EQ(find_config_file(dir.path()), dir / "zorpel3.cfg");
    EXPECT_EQ(find_config_file(dir / "missing"), std::nullopt);
}

TEST(ConfigFileTest, LoadStatusBySizeAndReadability) {
    const std::string file = sample_file();
    {
        TempDir dir;
        // A missing file is no failure: the record is the fresh one, equal to ConfigRecord{}.
        const LoadResult result = load_config(dir.path());
        EXPECT_EQ(result.status, LoadStatus::Missing);
        EXPECT_FALSE(result.file_present());
        EXPECT_EQ(result.record, ConfigRecord{});
    }
    {
        TempDir dir;
        write_bytes(dir / "Zorpel3.Cfg", file);
        const LoadResult result = load_config(dir.path());
        EXPECT_EQ(result.status, LoadStatus::Loaded);
        EXPECT_TRUE(result.file_present());
        EXPECT_EQ(result.file, dir / "Zorpel3.Cfg");
        EXPECT_EQ(result.record, decode_record(as_span(file)));
        EXPECT_TRUE(result.message.empty());
    }
    {
        // Later records of a longer file are not part of the configuration.
        TempDir dir;
        write_bytes(dir / "zorpel3.cfg", file + "second record");
        const LoadResult result = load_config(dir.path());
        EXPECT_EQ(result.status, LoadStatus::Loaded);
        // bytes_read stops at 431 even though the file is longer, so it tells nothing about the
        // size of the file.
        EXPECT_EQ(result.bytes_read, kRecordSize);
        EXPECT_EQ(result.record, decode_record(as_span(file)));
    }
    {
        // No settings at all: the caller uses the defaults.
        TempDir dir;
        write_bytes(dir / "zorpel3.cfg", "");
        const LoadResult result = load_config(dir.path());
        EXPECT_EQ(result.status, LoadStatus::Empty);
        EXPECT_TRUE(result.file_present());
        EXPECT_EQ(result.record, ConfigRecord{});
        EXPECT_NE(result.message.find("is empty"), std::string::npos) << result.message;
    }
    // The sizes run from a single byte to 430, one less than a whole record. Whatever was read is
    // still decoded, with the missing rest as zeros, and the message mentions the backup that a
    // later save makes.
    for (std::size_t size : {std::size_t{1}, std::size_t{100}, kRecordSize - 1}) {
        TempDir dir;
        write_bytes(dir / "zorpel3.cfg", file.substr(0, size));
        const LoadResult result = load_config(dir.path());
        EXPECT_EQ(result.status, LoadStatus::Short) << size;
        EXPECT_TRUE(result.file_present());
        EXPECT_EQ(result.bytes_read, size);
        EXPECT_EQ(result.record, decode_record(as_span(std::string_view(file).substr(0, size))));
        EXPECT_NE(result.message.find("zorpel3.bak"), std::string::npos) << result.message;
    }
    {
        // A pipe of that name is not read (it would block).
        TempDir dir;
        ASSERT_EQ(mkfifo((dir / "zorpel3.cfg").c_str(), 0600), 0);
        EXPECT_EQ(load_config(dir.path()).status, LoadStatus::Unreadable);
    }
    {
        TempDir dir;
        // A directory under the file's name counts as present but unreadable. If it were reported
        // as missing, a caller could take it for a first start.
        fs::create_directory(dir / "zorpel3.cfg");
        const LoadResult result = load_config(dir.path());
        EXPECT_EQ(result.status, LoadStatus::Unreadable);
        EXPECT_TRUE(result.file_present());
        EXPECT_EQ(result.record, ConfigRecord{});
        EXPECT_NE(result.message.find("cannot be read"), std::string::npos) << result.message;
    }
}

TEST(ConfigFileTest, SaveCreatesTheFileOrReplacesItKeepingItsSpelling) {
    TempDir dir;
    ConfigRecord record = decode_record(as_span(sample_file()));
    // With no file in the directory the lower case name is used for the new one.
    SaveResult result = save_config(dir.path(), record);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.file, dir / "zorpel3.cfg");
    EXPECT_EQ(read_bytes(result.file), as_string(encode_record(record)));

    // From here on the file has another spelling, and the save has to replace that one. Writing
    // the default name instead would leave two files, of which the next load would pick the lower
    // case one.
    fs::rename(dir / "zorpel3.cfg", dir / "ZORPEL3.CFG");
    record.doom_path.store("E:\\DOOM");
    result = save_config(dir.path(), record);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.file, dir / "ZORPEL3.CFG");
    EXPECT_TRUE(result.backup.empty());
    EXPECT_EQ(read_bytes(dir / "ZORPEL3.CFG"), as_string(encode_record(record)));
    // Nothing else is left in the directory: no second spelling, no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(load_config(dir.path()).record, record);
}

TEST(ConfigFileTest, SaveKeepsBytesAfterTheRecord) {
    TempDir dir;
    // The first 431 bytes are replaced and whatever follows them is carried over, although
    // load_config does not return it.
    write_bytes(dir / "zorpel3.cfg", std::string(kRecordSize, 'x') + "more records");
    ConfigRecord record;
    record.skill.store("2");
    ASSERT_TRUE(save_config(dir.path(), record).ok);
    EXPECT_EQ(read_bytes(dir / "zorpel3.cfg"), as_string(encode_record(record)) + "more records");
}

TEST(ConfigFileTest, SaveOverAShortFileKeepsTheOldFileAsBackup) {
    TempDir dir;
    // Cut after 57 bytes, the old file still holds the two paths, the skill and the four switches
    // up to offset 56. Loading fills the rest with zeros, and saving turns the result into a whole
    // record.
    const std::string old_bytes = sample_file().substr(0, 57);
    write_bytes(dir / "zorpel3.cfg", old_bytes);
    const ConfigRecord record = load_config(dir.path()).record;

    const SaveResult result = save_config(dir.path(), record);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.backup, dir / "zorpel3.bak");
    EXPECT_EQ(read_bytes(dir / "zorpel3.bak"), old_bytes);
    EXPECT_EQ(read_bytes(dir / "zorpel3.cfg"), as_string(encode_record(record)));

    // The next save finds a whole record and makes no further backup.
    write_bytes(dir / "zorpel3.bak", "kept");
    // The backup was overwritten with a marker first. That the marker survives proves that this
    // save did not touch the backup, which reporting an empty path alone would not.
    const SaveResult again = save_config(dir.path(), record);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.backup.empty());
    EXPECT_EQ(read_bytes(dir / "zorpel3.bak"), "kept");
}

// An empty old file holds nothing worth a backup, and an older backup stays.
TEST(ConfigFileTest, SaveOverAnEmptyFileKeepsTheOlderBackup) {
    TempDir dir;
    write_bytes(dir / "zorpel3.cfg", "");
    write_bytes(dir / "zorpel3.bak", "older backup");
    ConfigRecord record;
    record.skill.store("2");

    // An empty file is shorter than a record too, but copying it would replace the older backup
    // with nothing.
    const SaveResult result = save_config(dir.path(), record);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.backup.empty());
    EXPECT_EQ(read_bytes(dir / "zorpel3.bak"), "older backup");
    EXPECT_EQ(read_bytes(dir / "zorpel3.cfg"), as_string(encode_record(record)));
}

// The names every file created in `directory` while `action` runs had.
template <class Action>
std::vector<std::string> names_created(const fs::path& directory, Action action) {
    // Without IN_NONBLOCK the read below would wait for further events once the queue is empty.
    // With it the read returns -1 and the loop ends.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    // The watch has to be in place before the action runs. IN_CREATE does not report a file that
    // arrives under its name by a rename, so the final names of the record and the backup do not
    // show up.
    EXPECT_GE(::inotify_add_watch(watch, directory.c_str(), IN_CREATE), 0);
    action();
    std::vector<std::string> names;
    // The events are read in place through a cast pointer, so the buffer needs the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[8192];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0) names.emplace_back(event->name);
            // Events vary in length: len counts the name together with the NULs that pad it, and
            // has to be added to reach the next event.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    return names;
}

// A save that is cut short (SIGKILL before the rename) leaves at most a
// temporary file the DOS layer never shows: every file it creates besides
// the record and its backup has a temporary name.
TEST(ConfigFileTest, SaveWritesThroughHiddenTemporaryFilesOnly) {
    TempDir dir;
    // A short old file makes the save write a backup as well, so both kinds of file are covered in
    // one run.
    write_bytes(dir / "zorpel3.cfg", sample_file().substr(0, 57));
    ConfigRecord record;
    record.skill.store("2");
    // An ASSERT returns from the function it stands in, here the lambda, so names_created still
    // reads the events and closes the watch after a failed save.
    const std::vector<std::string> created =
        names_created(dir.path(), [&] { ASSERT_TRUE(save_config(dir.path(), record).ok); });
    EXPECT_EQ(created.size(), 2u);  // one for the backup, one for the record
    for (const std::string& name : created) EXPECT_TRUE(dos::is_temporary_host_name(name)) << name;
    EXPECT_EQ(read_bytes(dir / "zorpel3.cfg"), as_string(encode_record(record)));
    EXPECT_EQ(read_bytes(dir / "zorpel3.bak"), sample_file().substr(0, 57));
}

TEST(ConfigFileTest, FailedSaveLeavesTheOldFileAsItWas) {
    const std::string old_bytes = sample_file();
    ConfigRecord record;
    record.doom_path.store("C:\\NEW");

    {
        // The disk fills up while the new file is written.
        TempDir dir;
        write_bytes(dir / "zorpel3.cfg", old_bytes);
        // Declared outside the inner block because the limit must be gone before the files are
        // checked, while the result is still needed then.
        SaveResult result;
        {
            // The limit of 100 bytes is below the 431 of the record, so writing the new file
            // breaks off partway. The old file stays whole and the partial one is removed, which
            // leaves one entry in the directory.
            FileSizeLimit limit(100);
            result = save_config(dir.path(), record);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("writing failed"), std::string::npos) << result.error;
        EXPECT_EQ(read_bytes(dir / "zorpel3.cfg"), old_bytes);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
    {
        // No file yet and a full disk: nothing is left behind.
        TempDir dir;
        SaveResult result;
        {
            FileSizeLimit limit(10);
            result = save_config(dir.path(), record);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
    {
        // A short file whose backup cannot be made is not replaced.
        TempDir dir;
        write_bytes(dir / "zorpel3.cfg", old_bytes.substr(0, 200));
        SaveResult result;
        {
            // The old file has 200 bytes and the limit is 100, so the copy for the backup already
            // fails. The save has to give up at that point: replacing the file would lose the old
            // bytes.
            FileSizeLimit limit(100);
            result = save_config(dir.path(), record);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(read_bytes(dir / "zorpel3.cfg"), old_bytes.substr(0, 200));
        EXPECT_FALSE(fs::exists(dir / "zorpel3.bak"));
    }
    {
        // An unreadable old file is not replaced.
        TempDir dir;
        fs::create_directory(dir / "zorpel3.cfg");
        const SaveResult result = save_config(dir.path(), record);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("cannot be read"), std::string::npos) << result.error;
        EXPECT_TRUE(fs::is_directory(dir / "zorpel3.cfg"));
    }
    {
        TempDir dir;
        // The save does not create a directory that is missing; it fails with a message.
        const SaveResult result = save_config(dir / "no such directory", record);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_FALSE(fs::exists(dir / "no such directory"));
    }
}

}  // namespace
}  // namespace zorpel::config
