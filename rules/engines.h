#pragma once
// The host DOOM engines ZORPEL knows by name: the family each belongs to and
// what that decides (the save-directory option, the exit screen, PK3 files,
// compatibility levels), and the engine list of a DOOM directory, the small
// CR LF file `zengines.txt` that `zorpel --setup` writes and Configure's
// default engine updates (docs/engines.md).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::engines {

enum class Family {
    Chocolate,  // chocolate-doom, crispy-doom: vanilla limits, an exit screen
    Boom,       // prboom-plus, prboom, glboom-plus, dsda-doom: -complevel numbers
    Woof,       // woof, nugget-doom: -complevel numbers or names, PK3
    ZDoom,      // gzdoom, lzdoom: PK3
    Eternity,   // eternity: PK3
    Other,      // any other program: -savedir, nothing more assumed
};

struct EngineKind {
    std::string_view name;  // the program's file name ("dsda-doom")
    Family family;
    std::string_view save_option;  // "-save" or "-savedir"
    bool has_endoom;               // its exit screen waits for a key
    bool reads_pk3;                // takes a .PK3 with -file
    // The compatibility levels it takes with -complevel, as typed; empty when
    // it takes none.
    std::span<const std::string_view> complevels;
};

// The engines known by name, in the order `zorpel --setup` offers them.
std::span<const EngineKind> known_engines();

// The kind of the engine whose program file is named `program_name`
// ("/usr/games/dsda-doom" or "dsda-doom"); an unknown name gets the Other
// family's kind with that name.
EngineKind engine_kind(std::string_view program_name);

// True when `level` is one of the compatibility levels `kind` takes.
bool takes_complevel(const EngineKind& kind, std::string_view level);

// An engine name as the list and the per-archive file may hold it: 1 to 32
// of a-z, 0-9, '-', '_', '.', '+', not beginning with '-' or '.'.
bool is_engine_name(std::string_view name);

// The next line of `text`, its CR LF or LF cut off; `text` goes on after
// it. The line readers of our small text files share it.
std::string_view take_line(std::string_view& text);

// ---- the engine list of a DOOM directory ---------------------------------

inline constexpr std::string_view kEngineListFileName = "zengines.txt";

struct EngineEntry {
    std::string name;  // is_engine_name
    std::string path;  // the host path of its program, absolute
};

struct EngineList {
    std::vector<EngineEntry> engines;
    std::string default_engine;  // a name in `engines`, or "" (the first)
    // The entry Configure's default names, else the first; nullptr when empty.
    const EngineEntry* default_entry() const;
    const EngineEntry* find(std::string_view name) const;
};

// The file's grammar, one entry a line, CR LF written, LF read too:
//   ; a comment
//   default=NAME
//   engine=NAME PATH
// A blank line is skipped. Any other line, a NAME that is no engine name, a
// PATH that is not absolute or holds a control character, a name twice or a
// default naming no engine makes the whole file damaged: nullopt, and
// `problem` (when given) says which line and why.
std::optional<EngineList> parse_engine_list(std::string_view text, std::string* problem = nullptr);
std::string engine_list_text(const EngineList& list);

}  // namespace zorpel::engines
