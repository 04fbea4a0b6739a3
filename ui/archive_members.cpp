#include "ui/archive_members.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "rules/listing.h"
#include "rules/loose_files.h"
#include "ui/archive_cards.h"
#include "ui/form_names.h"
#include "ui/infobox.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/listing.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

namespace {

forms::Form& launcher_form(ui::Program& program) {
    return program.app.form(ui::kLauncherForm);
}

void empty_list(forms::ListBox& list) {
    while (list.list_count() > 0) list.remove_item(0);
}

// The host file of "temp.txt" in the current directory; empty when the
// current directory itself is gone (the parse then finds no listing).
std::filesystem::path listing_host_path(const ui::Program& program) {
    auto resolved = program.dos.resolve(kListingFileName, dos::Lookup::Creatable);
    if (!resolved) return {};
    return resolved->host_path;
}

// Whether a new file can be made in the current directory: a hidden file
// is made and removed again (permissions alone do not tell, for root or on
// a read-only file system).
bool current_directory_writable(const ui::Program& program) {
    auto here = program.dos.current_host_directory();
    if (!here) return false;
    std::string probe = (*here / ".zorpel-probe-XXXXXX").string();
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return errno != EACCES && errno != EROFS && errno != EPERM;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Taken before the listing runs: a change while it runs shows at the next look.
void keep_listed_archive(ui::Program& program, std::string dos_path) {
    const auto resolved = program.dos.resolve(dos_path);
    ui::ListedArchive& listed = program.listed_archive;
    listed.host_path = resolved ? resolved->host_path : std::filesystem::path{};
    listed.look = resolved ? ui::look_of(listed.host_path) : std::nullopt;
    listed.dos_path = std::move(dos_path);
}

}  // namespace

void keep_listed_archive_look(ui::Program& program, std::string_view dos_path) {
    ui::ListedArchive& listed = program.listed_archive;
    if (listed.dos_path == dos_path && !listed.host_path.empty())
        listed.look = ui::look_of(listed.host_path);
}

bool member_in_current_directory(const ui::Program& program, std::string_view member) {
    auto resolved = program.dos.resolve(member, dos::Lookup::Existing);
    if (!resolved || !resolved->exists || resolved->is_directory ||
        resolved->device != dos::Device::None) {
        return false;
    }
    return dos::iequals_ascii(resolved->host_path.filename().string(), member);
}

void ResetLauncher(ui::Program& program) {
    forms::Form& form = launcher_form(program);
    forms::Label& file_name = form.label("lblFileName");
    file_name.set_caption("");
    file_name.set_back_color(8);
    file_name.set_fore_color(15);
    form.text_box("txtLmpBox").set_text("");
    form.check_box("chkRunDemo").set_value(0);
    form.check_box("chkRecordDemo").set_value(0);
    form.label("lblViewBox").set_caption("");
    empty_list(form.list_box("ZipList"));
}

bool ListArchive(ui::Program& program, std::string_view archive) {
    forms::Form& form = launcher_form(program);
    const std::string directory = form.dir_list("DirectoryBox").path();
    const auto command = list_archive_command(directory, archive);
    if (!command) {
        program.app.msg_box("Can't List \"" + join_dos_path(directory, archive) +
                            "\": Not A DOS File Name.");
        return false;
    }
    // A listing left by an earlier run must not pass for this archive's.
    if (dos::file_exists(program.dos, kListingFileName)) {
        const dos::Status removed = dos::remove_file(program.dos, kListingFileName);
        if (!removed) {
            program.app.msg_box("Can't Replace temp.txt: " + removed.message());
            return false;
        }
    }
    keep_listed_archive(program, join_dos_path(directory, archive));
    program.run_command(*command, forms::OutsideMode::KeepScreen);
    // The redirection could not make the listing: say why here rather than
    // leave the parse to find no listing.
    if (!dos::file_exists(program.dos, kListingFileName) && !current_directory_writable(program)) {
        program.app.msg_box("Can't List \"" + join_dos_path(directory, archive) +
                            "\": The Directory " + program.dos.current_directory() +
                            " Can't Be Written.");
        return false;
    }
    return true;
}

namespace {

// Fills ZipList with `members` in their order and makes the picks. Each pick lands when its member
// is reached, so that the WAD label's level detection runs with the list filled up to that member.
void show_members(ui::Program& program, const std::vector<std::string>& members,
                  const AutoPicks& picks) {
    forms::Form& form = launcher_form(program);
    forms::ListBox& members_box = form.list_box("ZipList");
    bool wad_done = false, demo_done = false, text_done = false;
    for (const std::string& member : members) {
        members_box.add_item(member);
        if (!wad_done && picks.wad && member == *picks.wad) {
            wad_done = true;
            if (program.flags.MultiWad) {
                form.label("lblWadBox").set_caption(" Multi Wads");
            } else {
                program.single_wad_archive = form.label("lblFileName").caption();
                form.label("lblWadBox").set_caption(member);
            }
        } else if (!demo_done && picks.demo && member == *picks.demo) {
            demo_done = true;
            form.text_box("txtLmpBox").set_text(member);
        } else if (!text_done && picks.text && member == *picks.text) {
            text_done = true;
            form.label("lblViewBox").set_caption(member);
        }
    }
}

}  // namespace

void ParseListing(ui::Program& program) {
    forms::Form& form = launcher_form(program);
    empty_list(form.list_box("ZipList"));
    const ListingFileResult result = read_listing_file(listing_host_path(program));
    const Listing& listing = result.listing;
    if (listing.comment) form.text_box("txtZipComment").set_text(*listing.comment);
    const AutoPicks picks = auto_picks(listing.members);
    // The card first: the launch's game may follow it when the WAD picked
    // below is read.
    ui::read_archive_card(program, listing.members, picks.wad.value_or(std::string()));
    show_members(program, listing.members, picks);
    if (const auto notice = listing_notice(result)) program.app.msg_box(*notice);
}

std::vector<std::string> loose_file_members(ui::Program& program, std::string_view file) {
    const std::string directory = launcher_form(program).dir_list("DirectoryBox").path();
    std::vector<std::string> patches;
    for (const char* pattern : {"*.DEH", "*.BEX"}) {
        auto found = dos::list_files(program.dos, directory, pattern);
        if (found) patches.insert(patches.end(), found->begin(), found->end());
    }
    return loose_members(file, patches);
}

void ShowLooseFile(ui::Program& program, std::string_view file) {
    forms::Form& form = launcher_form(program);
    empty_list(form.list_box("ZipList"));
    // A loose file has no comment; the last archive's would mislead.
    form.text_box("txtZipComment").set_text("");
    // The file is the WAD pick, a PK3 too; the game's own WADs never are.
    AutoPicks picks;
    if (!is_id_file(file)) picks.wad = std::string(file);
    show_members(program, loose_file_members(program, file), picks);
}

bool ExtractMember(ui::Program& program, std::string_view member) {
    // The launcher never takes the game's own WADs out of an archive: one
    // would replace the player's copy in the current directory.
    if (is_id_file(member)) return false;
    forms::Form& form = launcher_form(program);
    const auto command = extract_member_command(form.dir_list("DirectoryBox").path(),
                                                form.label("lblFileName").caption(), member);
    return command && run_extraction(program, *command, member);
}

bool run_extraction(ui::Program& program, std::string_view command, std::string_view member) {
    int code = 0;
    {
        dialogs::WaitBox wait(program.app, "Extracting: " + std::string(member));
        code = program.run_command(command, forms::OutsideMode::KeepScreen);
    }
    // An interpreter that could not start extracted nothing: a file of that
    // name already there is not this member.
    if (code == -1) return false;
    return member_in_current_directory(program, member);
}

ScratchCopy::ScratchCopy(ui::Program& program, std::string name)
    : program_(program), name_(std::move(name)) {
    if (!dos::file_exists(program_.dos, name_)) return;
    for (int n = 0; n < 10000; ++n) {
        std::string candidate = "_ZLV" + std::to_string(10000 + n).substr(1) + ".TMP";
        if (dos::exists(program_.dos, candidate)) continue;
        if (dos::rename_file(program_.dos, name_, candidate)) set_aside_ = std::move(candidate);
        break;
    }
    if (!set_aside_) {
        problem_ = "Can't make room for " + name_ + " in " + program_.dos.current_directory() +
                   ": a file of that name is there and can't be moved aside.";
    }
}

ScratchCopy::~ScratchCopy() {
    remove();
    if (set_aside_) (void)dos::rename_file(program_.dos, *set_aside_, name_);
}

std::filesystem::path ScratchCopy::host_path() const {
    auto resolved = program_.dos.resolve(name_);
    return resolved ? resolved->host_path : std::filesystem::path();
}

void ScratchCopy::remove() {
    if (!problem_.empty()) return;
    if (dos::file_exists(program_.dos, name_)) (void)dos::remove_file(program_.dos, name_);
}

}  // namespace zorpel::launcher
