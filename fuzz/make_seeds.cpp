// make_seeds OUT: writes the seed corpus of every fuzz target into
// OUT/<target>/, each seed a sound input of the kind the target reads.
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rules/addon_engines.h"
#include "rules/choices.h"
#include "rules/config_record.h"
#include "rules/recent_launches.h"
#include "zorpel/archive/members.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed by the time this returns. Binary
// mode keeps the "\r\n" in the text seeds as written.
void put(const fs::path& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Lowest byte first: 300, which is 0x12C, becomes 2C 01 00 00. The string must already hold at
// least `at` + 4 bytes, as nothing here makes it grow.
void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A WAD: header, some lump data, then the directory.
std::string wad(const char* kind, const std::vector<std::string>& names) {
    std::string bytes(12, '\0');
    // `kind` must be four characters long: a shorter or longer one would resize the string and
    // shift the two header fields written below.
    bytes.replace(0, 4, kind);
    bytes += std::string(64, '\x5a');
    put_le32(bytes, 4, static_cast<std::uint32_t>(names.size()));
    // The directory's offset is the size at this moment, 12 + 64 = 76, so it has to be taken
    // before any entry is appended.
    put_le32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string entry(16, '\0');
        // The lumps overlap: entry i points at 12 + i for four bytes. Three names give 12, 13 and
        // 14, all inside the 64 bytes of data; the list must stay short enough for that to hold.
        put_le32(entry, 0, 12 + static_cast<std::uint32_t>(i));
        put_le32(entry, 4, 4);
        // A name is cut at eight bytes and a shorter one keeps the zeros behind it: "E2M7" fills
        // bytes 8 to 11 of the entry, and 12 to 15 stay zero.
        entry.replace(8, std::min<std::size_t>(names[i].size(), 8), names[i].substr(0, 8));
        bytes += entry;
    }
    return bytes;
}

// `size` must be at least 35, since byte 34 is written without a check. The title takes 23 bytes,
// so a zero ends it just before the 'v' at 24. From byte 40 on, the filler is i * 7 cut to a byte,
// so neighbouring bytes differ.
std::string saved_game(std::size_t size, char digit) {
    std::string block = "E1M1 saved by the seeds";
    block.resize(size, '\0');
    block[24] = 'v';
    block[34] = digit;
    for (std::size_t i = 40; i < size; ++i) block[i] = static_cast<char>(i * 7);
    return block;
}

// Builds the zip on disk with libzip and returns its bytes, or an empty string when libzip fails.
// `scratch` must already exist. The file is left there for the caller to remove.
std::string archive(const fs::path& scratch) {
    const fs::path path = scratch / "seed.zip";
    fs::remove(path);
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) return {};
    // libzip reads these buffers only in zip_close, and the 0 passed as the last source argument
    // leaves their ownership here, so they must live until then.
    static const std::string level(20000, 'L');
    static const std::string notes = "Two levels.\r\n";
    zip_int64_t at = zip_file_add(zip, "maps/Long Level Name.wad",
                                  zip_source_buffer(zip, level.data(), level.size(), 0), 0);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, 6);
    at = zip_file_add(zip, "README.TXT", zip_source_buffer(zip, notes.data(), notes.size(), 0), 0);
    // One member is deflated and this one stored, so the seed holds both methods.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
    zip_set_archive_comment(zip, "Two levels", 10);
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the handle open, so it still has to be discarded; a successful
        // one has already freed it.
        zip_discard(zip);
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The choices file as Launch writes it.
std::string choices_text(const zorpel::launcher::Choices& choices) {
    std::string text;
    for (const std::string& line : zorpel::launcher::choices_lines(choices)) text += line + "\r\n";
    return text;
}

// `single` and `multi` are kept after they are written, because the recent list at the end is made
// from the same two launches.
void choices_seeds(const fs::path& dir) {
    using namespace zorpel::launcher;
    Choices single;
    single.directory = "C:\\WADS";
    single.archive = "FDLEVEL.ZIP";
    single.wad = "FDLEVEL.WAD";
    single.wad_archive = "FDLEVEL.ZIP";
    single.patch = ChosenMember{"FDLEVEL.ZIP", "FDLEVEL.DEH"};
    single.warp = true;
    single.episode = "2";
    single.mission = "6";
    single.skill = "4";
    single.switches.Turbo = single.switches.Fast = single.switches.NoMonsters = true;
    put(dir, "single.cho", choices_text(single));

    Choices multi;
    multi.directory = "C:\\WADS";
    multi.archive = "TWO.ZIP";
    multi.multi_wad = true;
    multi.collected = {{"ONE.ZIP", "A.WAD"}, {"TWO.ZIP", "B.WAD"}};
    multi.multi_patches = {{"ONE.ZIP", "Y.DEH"}};
    multi.record_checked = multi.record_demo = true;
    multi.record_name = "TAKE1";
    multi.max_demo = true;
    multi.max_demo_size = "120";
    multi.skill = "3";
    multi.episode = multi.mission = "1";
    put(dir, "multi.cho", choices_text(multi));

    Choices saved;
    saved.archive = "TWO.ZIP";
    saved.demo = "DEMO2.LMP";
    saved.run_checked = saved.run_demo = true;
    saved.load_game = true;
    saved.slot = 2;
    // The skill is switched off but still has a value, so the two fields are seen to be
    // independent.
    saved.skill_on = false;
    saved.skill = "3";
    ConfigureChoices configure;
    configure.skill = "3";
    configure.doom_path = "C:\\DOOM";
    configure.wad_path = "C:\\WADS";
    configure.doom_version = 2;
    configure.screen_lines = "43";
    saved.configure = configure;
    saved.episode = "N/A";
    saved.mission = "7";
    put(dir, "configured.cho", choices_text(saved));

    // The same launches as the recent launches keep them, newest first.
    std::string recent;
    // The inner call puts `single` into an empty list and the outer one puts `multi` above it.
    // `saved` is left out: it carries a configure part, which an entry of the recent list must not
    // have.
    for (const std::string& line : recent_lines(with_launch(with_launch({}, single), multi)))
        recent += line + "\r\n";
    // From OUT/choices this goes up to OUT and down into recent.
    put(dir.parent_path() / "recent", "two.txt", recent);
}

// The engine list as the set-up writes it, and the add-ons' engines as the
// launcher's dialog does.
void engine_files_seeds(const fs::path& dir) {
    using namespace zorpel::engines;
    const EngineList list{{{"chocolate-doom", "/usr/games/chocolate-doom"},
                           {"dsda-doom", "/usr/games/dsda-doom"},
                           {"woof", "/opt/woof/bin/woof"}},
                          "dsda-doom"};
    put(dir, "zengines.txt", engine_list_text(list));
    AddonEngines addons;
    addons.set({"BOOM.ZIP", "dsda-doom", "21"});
    addons.set({"WOOFY.ZIP", "woof", "mbf"});
    // An add-on with an engine but no level, beside two that have both.
    addons.set({"PLAIN.ZIP", "chocolate-doom", ""});
    put(dir, "zaddons.txt", addon_engines_text(addons));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUT\n");
        return 2;
    }
    const fs::path out = argv[1];
    using zorpel::archive::MemberInfo;

    // One member is smaller packed than unpacked and the other has equal sizes; the second also
    // has a stored name that differs from its DOS name.
    std::vector<MemberInfo> members(2);
    members[0].stored_name = "ALPHA.WAD";
    members[0].dos_name = "ALPHA.WAD";
    members[0].length = 200000;
    members[0].size = 98190;
    members[0].method = ZIP_CM_DEFLATE;
    members[1].stored_name = "demo 1.lmp";
    members[1].dos_name = "DEMO1~1.LMP";
    members[1].length = 5000;
    members[1].size = 5000;
    put(out / "listing", "levels.txt",
        zorpel::archive::format_listing("C:\\WADS\\LEVELS.ZIP", "Two levels", members));
    put(out / "listing", "empty.txt",
        zorpel::archive::format_listing("C:\\WADS\\NONE.ZIP", "", {}));

    const zorpel::config::RecordBytes record =
        zorpel::config::encode_record(zorpel::config::ConfigRecord{});
    put(out / "config_record", "default.cfg", std::string(record.begin(), record.end()));
    std::string filled(record.begin(), record.end());
    // Overwrites every third byte of the default record and keeps its length: byte 0 becomes 'A',
    // byte 3 'D', and byte 27 'B', as 27 % 26 is 1.
    for (std::size_t i = 0; i < filled.size(); i += 3) filled[i] = static_cast<char>('A' + i % 26);
    put(out / "config_record", "filled.cfg", filled);

    put(out / "savegame", "v19.dsg", saved_game(300, '9'));
    put(out / "savegame", "v12.dsg", saved_game(244, '2'));

    put(out / "wad", "pwad.wad", wad("PWAD", {"THINGS", "E2M7", "LINEDEFS"}));
    put(out / "wad", "iwad.wad", wad("IWAD", {"PLAYPAL", "MAP01"}));

    put(out / "interpreter", "wrapper.bat",
        "@echo off\r\n:again\r\nif exist _zorpel_.bat del _zorpel_.bat\r\nzorpel-shell %1 %2\r\n"
        "if errorlevel 1 goto end\r\ncall _zorpel_.bat > NUL\r\necho done >> LOG.TXT < "
        "CON\r\n:end\r\n");
    // Beside the regular "\r\n" of the other batch file, this one ends a line with a lone "\r",
    // another with a lone "\n", and has text after a 0x1a byte.
    put(out / "interpreter", "mixed.bat",
        "echo one\rmode con lines = 50\nrem \x1b[2J\x1a after the end");

    int number = 0;
    for (const char* path : {"C:\\WADS\\LEVELS.ZIP", "..\\DOOM\\ZORPEL3.CFG",
                             "d:", "C:\\WADS\\LONGDI~1\\..\\MAPS\\e1m1.wad", "NUL",
                             "C:\\WADS\\LONGAR~1.ZIP", "maps/E1M1.WAD", "C:\\NEW\\FILE.TXT"})
        put(out / "dos_path", "path" + std::to_string(++number) + ".txt", path);

    // archive() writes into OUT itself, which exists by now because the earlier seeds created it.
    // The scratch zip is removed below, so only the target directories keep files from this run.
    put(out / "pkunzip", "levels.zip", archive(out));
    choices_seeds(out / "choices");
    engine_files_seeds(out / "engine_files");
    fs::remove(out / "seed.zip");
    return 0;
}
