#pragma once
// The launcher's archive procedures, shared by the launcher's handlers, the
// launch, the level tools and the text viewer: clearing the archive fields,
// listing an archive into "temp.txt" and filling the launcher from it, and
// extracting one member into the current directory under the wait box.
//
// All of them work on the launcher form Zipcont (touching it loads it) and
// on the program's one DOS state: "temp.txt" and extracted members live in
// the DOS current directory, never in the process's working directory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

// Clears the archive fields: lblFileName (caption "", dark grey on bright
// white), txtLmpBox, Run and Record unchecked (their handlers run),
// lblViewBox and ZipList. The WAD label, the comment and the multi-WAD
// lists stay as they are.
void ResetLauncher(ui::Program& program);

// Runs "pkunzip -v DIR\ARCHIVE >temp.txt" for an archive of the directory
// box's directory and waits for it. A stale "temp.txt" is removed first, so
// that a listing that could not be written is never mistaken for this one.
// False, with a message shown, when the directory or the archive name
// cannot stand on a command line (nothing is run then), and when no listing
// was made because the current directory cannot be written ("Can't List
// \"DIR\\ARCHIVE\": The Directory C:\\DOOM Can't Be Written.").
bool ListArchive(ui::Program& program, std::string_view archive);

// The archive `dos_path` was rewritten by the program itself with the same
// members (the level tools' Save): when it is the one ListArchive listed,
// its file's new look is kept, so that the launcher does not take it for a
// change and list it again.
void keep_listed_archive_look(ui::Program& program, std::string_view dos_path);

// Reads "temp.txt" of the current directory, deletes it, and fills the
// launcher: ZipList (emptied first), the comment, and the first WAD (never
// an id file), demo and text member. In single-WAD mode the WAD pick sets
// lblWadBox, which starts the level detection at that moment, and records
// the archive in Program::single_wad_archive. A missing or unreadable
// listing, or one cut at the line table, shows a message; the program goes on.
void ParseListing(ui::Program& program);

// The members a loose WAD or PK3 of the directory box's directory shows:
// the file itself and, for a WAD, the DeHackEd patches beside it of its
// base name (rules/loose_files.h).
std::vector<std::string> loose_file_members(ui::Program& program, std::string_view file);

// The counterpart of ListArchive and ParseListing for a loose WAD or PK3 of
// the directory box's directory (lblFileName names it): ZipList holds its
// members, the comment is emptied and the file is the automatic WAD pick
// (never an id file). Nothing is run or extracted.
void ShowLooseFile(ui::Program& program, std::string_view file);

// Extracts `member` of the archive named by lblFileName (in the directory
// box's directory) into the current directory with
// "pkunzip -e -o DIR\ARCHIVE MEMBER>NUL", while the wait box shows
// "Extracting: " and the member. True when afterwards a file of exactly
// that name lies in the current directory (one that was there already
// counts), unless the interpreter could not be started at all. False
// without running anything for an id file (DOOM.WAD,
// DOOM1.WAD, DOOM2.WAD) or a name that cannot stand on a command line.
bool ExtractMember(ui::Program& program, std::string_view member);

// Runs an extraction command made elsewhere (the launch plan's) for
// `member`, under the same wait box, and tells as ExtractMember does.
bool run_extraction(ui::Program& program, std::string_view command, std::string_view member);

// True when a plain file whose host name is `member` in any case lies in the
// DOS current directory: not a directory or device, and not a longer host
// name reached through its short alias, which the game would not open under
// the name it is given.
bool member_in_current_directory(const ui::Program& program, std::string_view member);

// The extracted copy of one member in the current directory, for the
// length of one use (a level detection, a level save, reading the card). A
// file of that name that was there before is renamed aside first, so that
// neither a failed extraction nor the deletion of the copy can touch it,
// and it is renamed back when the copy is gone.
class ScratchCopy {
  public:
    ScratchCopy(ui::Program& program, std::string name);
    ~ScratchCopy();
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;

    // Empty when the current directory is ready for the copy.
    const std::string& problem() const { return problem_; }
    // The copy's host file; empty when it is not there.
    std::filesystem::path host_path() const;
    // Deletes the copy; never a file that could not be moved aside.
    void remove();

  private:
    ui::Program& program_;
    std::string name_;
    std::optional<std::string> set_aside_;
    std::string problem_;
};

}  // namespace zorpel::launcher
