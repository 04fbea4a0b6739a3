/*
 * Runs the PKUNZIP and PKZIP commands over an argument list and a set of streams, and returns the
 * exit code. Both tools parse the line, find the archive through a PathResolver, open it, read its
 * member list and then work file by file; errors come back as values and become one line of output
 * and an exit code in fail. pkunzip goes on after a member that fails, while pkzip checks all its
 * sources before it opens the archive and gives up at the first failure before the commit. Source
 * files are deleted only after that commit has succeeded.
 */
#include "zorpel/archive/tools.h"

#include <malloc.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <istream>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <system_error>

#include "deflate_source.h"
#include "paths.h"
#include "temp_files.h"
#include "zorpel/archive/extract.h"
#include "zorpel/archive/member_names.h"
#include "zorpel/archive/members.h"
#include "zorpel/archive/zip_archive.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/names.h"

namespace zorpel::archive {
namespace {

// Options before the archive name, each a '-' followed by letters.
struct ParsedLine {
    // Lower-case letters; an option given twice counts once.
    std::set<char> options;
    // Still a DOS name, with .ZIP added where it had no extension.
    std::string archive;
    // As typed: members for pkunzip, where none means all of them, and files to add for pkzip.
    std::vector<std::string> names;
};

// Letters may stand together or apart: "-eo" and "-E -o" give the same set. One letter outside
// `allowed`, which must be in lower case, refuses the whole line.
Outcome<ParsedLine> parse_line(const std::vector<std::string>& args, std::string_view allowed) {
    ParsedLine line;
    std::size_t i = 0;
    // The first argument that is no option ends the options, so a "-o" after the archive is a
    // name. A lone "-" has no letters and is taken as the archive.
    for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
        for (char c : std::string_view(args[i]).substr(1)) {
            const char option = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (allowed.find(option) == std::string_view::npos)
                return Error{ErrorKind::Usage, "Unknown option: " + args[i]};
            line.options.insert(option);
        }
    }
    if (i == args.size()) return Error{ErrorKind::Usage, "No archive named"};
    line.archive = with_zip_extension(args[i]);
    // i stands at the archive here: for "-o A B.TXT" it is 1, the archive is "A.ZIP" and the names
    // are "B.TXT" alone.
    line.names.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    return line;
}

// Returns the exit code as well as printing, so that callers can end with `return fail(...)`.
// Messages can hold names from the command line or the archive, which is why they pass through
// shown_safely.
int fail(std::ostream& err, std::string_view program, const Error& error) {
    err << program << ": " << dos::shown_safely(error.message) << '\n';
    return exit_code(error.kind);
}

// Whatever reason the resolver gives, the error is NoArchive, with that reason in brackets. With
// PathUse::Creatable the file may not exist yet, so the caller has to look at `exists`.
Outcome<FoundPath> find_archive(const PathResolver& resolver, const std::string& name,
                                PathUse use) {
    Outcome<FoundPath> found = resolver.resolve(name, use);
    if (!found)
        return Error{ErrorKind::NoArchive,
                     "Archive not found: " + name + " (" + found.error().message + ")"};
    if (found->is_device || found->is_directory)
        return Error{ErrorKind::NotZip, name + " is not a ZIP archive"};
    return found;
}

// A name for a file of the current directory: no drive, no directory.
bool is_bare_name(std::string_view name) {
    // "C:A.TXT", "SUB\A.TXT" and ".." all fail. The cast matters for bytes from 0x80 up: as a
    // signed char 0x82 is -126 and would be taken for a control character.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Messages speak DOS paths: a message from the archive layer that names the
// archive by its host file name names it as the command line did.
Error in_dos_terms(Error error, const std::filesystem::path& host, std::string_view dos_name) {
    const std::string host_name = host.filename().string();
    // An empty name would be found at every position and the loop below would not end.
    if (host_name.empty()) return error;
    // The search goes on behind the inserted text. With the host name LEVELS.ZIP and the DOS name
    // C:\LEVELS.ZIP, the new text holds the old name and would otherwise be replaced again and
    // again.
    for (std::size_t at = error.message.find(host_name); at != std::string::npos;
         at = error.message.find(host_name, at + dos_name.size()))
        error.message.replace(at, host_name.size(), dos_name);
    return error;
}

// ---- pkunzip -------------------------------------------------------------

// Deflate turns at most 1,032 bytes into one; no member of a sound archive
// can be longer than this many times the whole archive.
constexpr std::uint64_t kMostExpansion = 1100;

// What refuses a member before anything is written: the archive itself as
// the target, data this program cannot read, and a declared length that
// the disk cannot hold or the archive cannot hold (a bomb).
Status refusal_before_writing(const ZipArchive& archive, const MemberInfo& member,
                              std::uint64_t written, const std::string& name,
                              const FoundPath& target, std::string_view archive_name) {
    std::error_code error;
    // Compares the files, not their names, so a link to the archive is caught too.
    if (target.exists && std::filesystem::equivalent(target.host, archive.path(), error))
        return Error{ErrorKind::Usage,
                     name + " is the archive " + std::string(archive_name) + " itself"};
    if (Status readable = check_readable(member); !readable) return readable;
    // The target may not exist yet, so its directory is asked for the free space.
    const std::filesystem::path directory =
        target.host.has_parent_path() ? target.host.parent_path() : ".";
    struct statvfs disk {};
    // When the file system cannot be asked, the space check is skipped and the member is not
    // refused for it.
    if (::statvfs(directory.c_str(), &disk) == 0) {
        // f_bavail counts blocks of f_frsize bytes that an ordinary user may take: 1,000 blocks of
        // 4,096 bytes are 4,096,000. It is widened before the multiplication so that the product
        // is one of 64 bits.
        const std::uint64_t free_bytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
        // The old file of that name goes when the new one is in place, but only then.
        if (written > free_bytes)
            return Error{ErrorKind::WriteFailed,
                         member.dos_name + " needs " + std::to_string(written) + " bytes; only " +
                             std::to_string(free_bytes) + " are free in the current directory"};
    }
    const std::uint64_t archive_bytes = std::filesystem::file_size(archive.path(), error);
    // Tests the whole declared length, not `written`, so -h does not get round it. An archive of
    // 1,000 bytes allows 1,100 * 1,000 + 65,536 = 1,165,536 bytes; the fixed part leaves room for
    // very small archives.
    if (!error && member.length > kMostExpansion * archive_bytes + 65536)
        return Error{ErrorKind::BadMember, member.dos_name + ": the member is damaged (it claims " +
                                               std::to_string(member.length) +
                                               " bytes, far beyond what " +
                                               std::string(archive_name) + " can hold)"};
    return success();
}

// Every refusal comes before the "Extracting" line and before anything is written. `name` is the
// file to write and can differ from member.dos_name; it is checked here even when it came from the
// archive, so a member name with a directory in it is refused.
Status extract_one(const ZipArchive& archive, const MemberInfo& member, const std::string& name,
                   bool overwrite, std::uint64_t most_bytes, PathResolver& resolver,
                   std::ostream& out, std::string_view archive_name) {
    if (!is_bare_name(name))
        return Error{ErrorKind::Usage,
                     name + ": members are extracted into the current directory only"};
    Outcome<FoundPath> target = resolver.resolve_in_current_directory(name);
    if (!target) return Error{ErrorKind::WriteFailed, target.error().message};
    if (target->is_device)
        return Error{ErrorKind::WriteFailed, name + " is a device, not a file name"};
    if (target->is_directory) return Error{ErrorKind::WriteFailed, name + " is a directory"};
    // With -h only the head needs room on the disk, hence the smaller of the two; without it
    // most_bytes is the largest 64-bit value and the member's length counts.
    if (const Status refused = refusal_before_writing(
            archive, member, std::min(member.length, most_bytes), name, *target, archive_name);
        !refused)
        return refused;
    // Comes after the refusals above, so that naming the archive itself gives that message and not
    // the advice to use -o.
    if (target->exists && !overwrite)
        return Error{ErrorKind::WriteFailed, name + " already exists (use -o to overwrite)"};
    out << "  Extracting: " << dos::shown_safely(name) << '\n';
    Status status = extract_to_file(archive, member, target->host, name, most_bytes);
    // The resolver serves all members of the run, so it hears of a file only once the extraction
    // has succeeded.
    if (status) resolver.note_created(name, target->host);
    return status;
}

// -v lists and returns at once, whatever names or other options are given. -e is accepted but not
// looked at, since extracting is what happens without -v.
int pkunzip(const std::vector<std::string>& args, ToolStreams streams) {
    constexpr std::string_view program = "PKUNZIP";
    Outcome<ParsedLine> line = parse_line(args, "veoh");
    if (!line) {
        streams.err << program << ": " << dos::shown_safely(line.error().message) << "\n"
                    << "Usage: pkunzip -v ARCHIVE | pkunzip [-e] [-o] [-h] ARCHIVE [MEMBER...]\n";
        return exit_code(line.error().kind);
    }
    PathResolver resolver = PathResolver::from_environment();
    Outcome<FoundPath> path = find_archive(resolver, line->archive, PathUse::Existing);
    if (!path) return fail(streams.err, program, path.error());
    std::error_code size_error;
    // When the size cannot be read this test lets the file through and leaves the matter to the
    // steps below.
    if (std::filesystem::file_size(path->host, size_error) == 0 && !size_error)
        return fail(streams.err, program,
                    Error{ErrorKind::NotZip, line->archive + " is not a ZIP archive (empty file)"});
    if (line->options.contains('v')) {
        if (const Status listed = write_listing(streams.out, path->host, line->archive); !listed)
            return fail(streams.err, program,
                        in_dos_terms(listed.error(), path->host, line->archive));
        // Output may still sit in the buffer; only after the flush does the state of the stream
        // show whether the listing was written.
        streams.out.flush();
        return streams.out ? 0
                           : fail(streams.err, program,
                                  Error{ErrorKind::WriteFailed, "Cannot write the listing"});
    }
    Outcome<ZipArchive> archive = ZipArchive::open(path->host, OpenMode::Read);
    if (!archive)
        return fail(streams.err, program, in_dos_terms(archive.error(), path->host, line->archive));
    Outcome<std::vector<MemberInfo>> members = read_members(*archive);
    if (!members)
        return fail(streams.err, program, in_dos_terms(members.error(), path->host, line->archive));

    const bool overwrite = line->options.contains('o');
    const std::uint64_t most_bytes =
        line->options.contains('h') ? kHeadBytes : std::numeric_limits<std::uint64_t>::max();
    // The pointers lead into *members, which must stay unchanged as long as `work` is used.
    std::vector<std::pair<const MemberInfo*, std::string>> work;
    if (line->names.empty()) {
        for (const MemberInfo& member : *members) work.emplace_back(&member, member.dos_name);
    }
    // All names are looked up before the first extraction, so one unknown name ends the run with
    // nothing written.
    for (const std::string& name : line->names) {
        const MemberInfo* member = find_member(*members, name);
        if (member == nullptr)
            return fail(streams.err, program,
                        Error{ErrorKind::NoMember, "No member " + name + " in " + line->archive});
        // The file is written under the name as typed, not under the member's own.
        work.emplace_back(member, name);
    }
    // Holds the code of the last failure; a later success does not clear it.
    int result = 0;
    for (const auto& [member, name] : work) {
        const Status status = extract_one(*archive, *member, name, overwrite, most_bytes, resolver,
                                          streams.out, line->archive);
        if (!status) result = fail(streams.err, program, status.error());
    }
    return result;
}

// ---- pkzip ---------------------------------------------------------------

struct Source {
    std::string given;        // as on the command line
    std::string stored_name;  // the member name it is added under
    std::filesystem::path host;
    // Taken when the source is looked up. add_source stores its time and write permission, and
    // still_as_archived compares the file with it before a deletion.
    struct stat info {};
};

// A valid short name goes in upper-cased, "levels.wad" as "LEVELS.WAD"; other names keep their
// case.
std::string stored_name_for(std::string_view given) {
    const std::string_view base = base_name(given);
    return dos::is_valid_short_name(base) ? dos::to_upper_ascii(base) : std::string(base);
}

// Runs before the archive is opened, and one bad name refuses them all. The result keeps the order
// of the command line and holds no two names that differ only in ASCII case, which add_source
// relies on.
Outcome<std::vector<Source>> collect_sources(const std::vector<std::string>& names,
                                             PathResolver& resolver,
                                             const std::filesystem::path& archive_host) {
    std::vector<Source> sources;
    // Holds indexes, not pointers, because `sources` may move its elements as it grows.
    std::map<std::string, std::size_t> seen;  // upper-cased member name -> source
    for (const std::string& given : names) {
        Outcome<FoundPath> found = is_bare_name(given)
                                       ? resolver.resolve_in_current_directory(given)
                                       : resolver.resolve(given, PathUse::Existing);
        if (!found) return Error{ErrorKind::NoMember, found.error().message};
        // Resolving in the current directory also succeeds for a file that does not exist yet, as
        // extract_one needs, so existence is tested here.
        if (!found->exists) return Error{ErrorKind::NoMember, "File not found: " + given};
        if (found->is_device || found->is_directory)
            return Error{ErrorKind::NoMember, given + " is not a file"};
        Source source{given, stored_name_for(given), found->host, {}};
        // access is asked only when stat succeeded, so errno comes from the call that failed.
        if (::stat(source.host.c_str(), &source.info) != 0 ||
            ::access(source.host.c_str(), R_OK) != 0)
            return Error{ErrorKind::ReadFailed,
                         "Cannot read " + given + ": " + std::strerror(errno)};
        std::error_code error;
        if (std::filesystem::equivalent(source.host, archive_host, error))
            return Error{ErrorKind::Usage, given + " is the archive itself"};
        // sources.size() is the index this source gets if it is pushed below. For a name already
        // seen, emplace changes nothing and returns the earlier entry; nothing is pushed then, so
        // the indexes stay right.
        if (const auto [earlier, added] =
                seen.emplace(dos::to_upper_ascii(source.stored_name), sources.size());
            !added) {
            // The same file named twice is added once; two files that would be
            // one member are refused, so that neither is lost.
            const Source& first = sources[earlier->second];
            if (!std::filesystem::equivalent(first.host, source.host, error))
                return Error{ErrorKind::Usage, first.given + " and " + given +
                                                   " would both be the member " +
                                                   first.stored_name + "; nothing added"};
            continue;
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

// Only registers the change: libzip reads the data when it writes the archive. `members` is the
// list from before any addition, which is enough because collect_sources leaves no name twice.
// After an error the archive may hold half of the change, so the caller must not commit it.
Status add_source(ZipArchive& archive, const std::vector<MemberInfo>& members, const Source& source,
                  std::ostream& out) {
    zip_t* zip = archive.handle();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* data = deflated_file_source(source.host, &error);
    if (data == nullptr) {
        // Copied, because the text belongs to the error and goes with zip_error_fini.
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error{ErrorKind::ReadFailed, "Cannot read " + source.given + ": " + reason};
    }
    zip_error_fini(&error);
    // Stays -1 on failure in both branches: zip_file_replace returns 0 for success and no index,
    // so the old one is used, while zip_file_add returns the new index or -1.
    zip_int64_t index = -1;
    if (const MemberInfo* old = find_member(members, source.stored_name)) {
        out << "  Updating: " << dos::shown_safely(old->dos_name) << '\n';
        // The member keeps its place and its old name; only the data is exchanged.
        if (zip_file_replace(zip, old->index, data, 0) == 0)
            index = static_cast<zip_int64_t>(old->index);
    } else {
        out << "  Adding: " << dos::shown_safely(source.stored_name) << '\n';
        index = zip_file_add(zip, source.stored_name.c_str(), data, ZIP_FL_ENC_CP437);
    }
    if (index < 0) {
        // libzip takes over the source only when the call succeeds. It has to be freed here, and
        // must not be freed after a success.
        zip_source_free(data);
        return Error{ErrorKind::WriteFailed,
                     "Cannot add " + source.given + ": " + archive.last_error()};
    }
    const auto at = static_cast<zip_uint64_t>(index);
    const DosTimestamp stamp = to_dos_timestamp(source.info.st_mtime);
    // DOS attributes: 0x20 is the archive bit, 0x01 read-only. A file of mode 0644 gets 0x20, one
    // of mode 0444 gets 0x21.
    const std::uint8_t attributes = 0x20 | ((source.info.st_mode & S_IWUSR) ? 0 : 0x01);
    // The compression method is the source's: its data comes deflated.
    if (zip_file_set_dostime(zip, at, stamp.time, stamp.date, 0) != 0 ||
        zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_DOS, attributes) != 0)
        return Error{ErrorKind::WriteFailed,
                     "Cannot add " + source.given + ": " + archive.last_error()};
    return success();
}

// Whether the file is still the one that was archived: the same file (device
// and inode), the same size and modification time as when it was looked up.
// A file that changed meanwhile may not be what the archive holds, and is
// kept.
Status still_as_archived(const Source& source) {
    struct stat now {};
    // lstat does not follow links, so a file that was replaced by a symbolic link shows another
    // inode and is kept.
    if (::lstat(source.host.c_str(), &now) != 0)
        return Error{ErrorKind::WriteFailed,
                     "Cannot delete " + source.given + ": " + std::strerror(errno)};
    // The nanoseconds catch a rewrite within the same second. The mode is not compared, so a chmod
    // alone does not keep the file.
    const bool same = now.st_dev == source.info.st_dev && now.st_ino == source.info.st_ino &&
                      now.st_size == source.info.st_size &&
                      now.st_mtim.tv_sec == source.info.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == source.info.st_mtim.tv_nsec;
    if (same) return success();
    return Error{
        ErrorKind::WriteFailed,
        source.given +
            " changed while it was being added; it is kept (the archive may hold the old data)"};
}

// Takes a line that ends in LF, CR LF or the end of the input; with no input left the comment is
// empty.
std::string read_comment_line(std::istream& in) {
    std::string comment;
    std::getline(in, comment);
    if (!comment.empty() && comment.back() == '\r') comment.pop_back();
    return comment;
}

// The order guards the files: sources are checked, the changes registered and committed, and only
// then does -m delete. Each return before the commit leaves the sources where they are.
int pkzip(const std::vector<std::string>& args, ToolStreams streams) {
    constexpr std::string_view program = "PKZIP";
    Outcome<ParsedLine> line = parse_line(args, "zm");
    if (!line) {
        streams.err << program << ": " << dos::shown_safely(line.error().message) << "\n"
                    << "Usage: pkzip [-z] [-m] ARCHIVE [FILE...]\n";
        return exit_code(line.error().kind);
    }
    const bool set_comment = line->options.contains('z');
    const bool move = line->options.contains('m');
    if (line->names.empty() && !set_comment)
        return fail(streams.err, program, Error{ErrorKind::Usage, "Nothing to do: no files named"});

    PathResolver resolver = PathResolver::from_environment();
    // Without files only the comment can change, so the archive must exist already; with files it
    // may be a new one.
    Outcome<FoundPath> path = find_archive(
        resolver, line->archive, line->names.empty() ? PathUse::Existing : PathUse::Creatable);
    if (!path) return fail(streams.err, program, path.error());
    Outcome<std::vector<Source>> sources = collect_sources(line->names, resolver, path->host);
    if (!sources) return fail(streams.err, program, sources.error());

    Outcome<ZipArchive> archive =
        ZipArchive::open(path->host, path->exists ? OpenMode::Update : OpenMode::UpdateOrCreate);
    if (!archive)
        return fail(streams.err, program, in_dos_terms(archive.error(), path->host, line->archive));
    Outcome<std::vector<MemberInfo>> members = read_members(*archive);
    if (!members)
        return fail(streams.err, program, in_dos_terms(members.error(), path->host, line->archive));

    if (set_comment) {
        // The prompt goes to the error stream, apart from the progress lines, and is left out when
        // the comment comes from a pipe or a file.
        if (streams.in_is_terminal)
            streams.err << "Enter the archive comment (one line): " << std::flush;
        if (const Status status = archive->set_comment(read_comment_line(streams.in)); !status)
            return fail(streams.err, program, status.error());
    }
    for (const Source& source : *sources) {
        if (const Status status = add_source(*archive, *members, source, streams.out); !status)
            return fail(streams.err, program, status.error());
    }
    // Counts the members added above too. Each source adds or replaces one, so this is reached
    // only by -z alone on an archive without members.
    if (zip_get_num_entries(archive->handle(), 0) == 0)
        return fail(
            streams.err, program,
            Error{ErrorKind::NoMember, line->archive + " holds no members; nothing written"});
    if (const Status status = archive->commit(); !status)
        return fail(streams.err, program, status.error());

    // From here on the archive is written and stays so: a file that cannot be deleted sets the
    // exit code, and the loop goes on with the next.
    int result = 0;
    if (move) {
        for (const Source& source : *sources) {
            if (const Status same = still_as_archived(source); !same) {
                result = fail(streams.err, program, same.error());
                continue;
            }
            streams.out << "  Deleting: " << dos::shown_safely(source.given) << '\n';
            if (::unlink(source.host.c_str()) != 0)
                result = fail(streams.err, program,
                              Error{ErrorKind::WriteFailed,
                                    "Cannot delete " + source.given + ": " + std::strerror(errno)});
        }
    }
    return result;
}

}  // namespace

// Only a dot behind the last separator counts as an extension: "C:\WADS.OLD\LEVELS" becomes
// "C:\WADS.OLD\LEVELS.ZIP", while "LEVELS." stays as it is.
std::string with_zip_extension(std::string archive_name) {
    const std::size_t last = archive_name.find_last_of("\\/:");
    const std::size_t start = last == std::string::npos ? 0 : last + 1;
    if (archive_name.find('.', start) == std::string::npos) archive_name += ".ZIP";
    return archive_name;
}

// The handlers are armed first, here and in run_pkzip, so that they are in place before any
// temporary file is created.
int run_pkunzip(const std::vector<std::string>& args, ToolStreams streams) {
    remove_temporary_files_on_signals();
    return pkunzip(args, streams);
}
int run_pkzip(const std::vector<std::string>& args, ToolStreams streams) {
    remove_temporary_files_on_signals();
    return pkzip(args, streams);
}

// To be called before the tool does any work: the settings hold for the whole process. A TZ that
// is already set is kept, as the last argument of setenv is 0.
void prepare_tool_process() {
    // With TZ unset, every local-time conversion (one per member inside
    // libzip) stats /etc/localtime again; naming the zone once avoids that.
    ::setenv("TZ", ":/etc/localtime", 0);
    // zlib allocates and frees its stream state (a few hundred KB for
    // deflate) once per member; with the default thresholds the heap is
    // given back to the system after every member and faulted in again for
    // the next. Keeping it makes a hundred small members cost what one does.
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 16 << 20);
    // Has to come before the first input or output on the standard streams. Afterwards C++ streams
    // and stdio have separate buffers, so output through both could appear out of order.
    std::ios::sync_with_stdio(false);
}

}  // namespace zorpel::archive
