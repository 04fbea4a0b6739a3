#pragma once
// The two archiver programs as functions: the binaries only pass their
// arguments and standard streams. Both return the process exit code.
//
//   pkunzip -v ARCHIVE                 verbose listing on `out`
//   pkunzip [-e] [-o] [-h] ARCHIVE [NAME...] extract members (all when none
//                                      named) into the current directory; -h
//                                      writes only each member's first
//                                      kHeadBytes (the head of a text)
//   pkzip [-z] [-m] ARCHIVE [FILE...]   add or replace files; -z reads the
//                                      comment from `in`, -m deletes the
//                                      added files once the archive is written
//
// Options stand alone before the archive ("-e -o"), or together ("-eo");
// case is not significant. An archive name without extension gets ".ZIP".

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zorpel::archive {

// What "pkunzip -h" writes of a member at most: enough for the card at the
// top of an add-on's text, whatever the text's length.
inline constexpr std::uint64_t kHeadBytes = 64 * 1024;

struct ToolStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool in_is_terminal = false;  // -z then prompts for the comment on `err`
};

// Sets up the process of a tool for many members in one run: the time zone
// named once, zlib's heap kept between members, unsynchronised streams.
void prepare_tool_process();

int run_pkunzip(const std::vector<std::string>& args, ToolStreams streams);
int run_pkzip(const std::vector<std::string>& args, ToolStreams streams);

// "LEVELS" -> "LEVELS.ZIP"; a name whose last component has a dot is kept.
std::string with_zip_extension(std::string archive_name);

}  // namespace zorpel::archive
