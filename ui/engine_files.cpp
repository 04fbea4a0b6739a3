/*
 * Loads the engine list and the add-on engines from the DOOM directory into Program, writes
 * changes back to disk and picks the engine for a launch. Both reads go through read_small_file,
 * which yields text, a problem or a missing file; a parser that rejects the text reports through
 * the same problem string. Changes are written to disk first and reach Program's copy only when
 * the write succeeded, so the two stay in step. launch_engine works from the copies in Program, so
 * read_engine_files has to run before it.
 */
#include "ui/engine_files.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rules/choices.h"
#include "rules/listing.h"
#include "ui/archive_cards.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::ui {

namespace {

// Without a DOOM directory the bare name is returned, which resolves against the DOS current
// directory.
std::string doom_file(const Program& program, std::string_view name) {
    const std::string doom = program.values.doom_directory();
    return doom.empty() ? std::string(name) : launcher::join_dos_path(doom, name);
}

// At most one of `missing` and `problem` is set. With neither, `text` holds the whole file, which
// may be empty.
struct FileText {
    std::string text;
    std::string problem;  // why it is not used; "" when read (or missing)
    bool missing = false;
};

// The file read as the choices file is: looked at with lstat, a regular
// file only, never more than kMaxEngineFileBytes, a FIFO never waited on.
FileText read_small_file(const Program& program, std::string_view name) {
    FileText read;
    const auto resolved = program.dos.resolve(doom_file(program, name), dos::Lookup::Existing);
    // A name that does not resolve counts as missing, so the callers stay silent about it.
    if (!resolved) {
        read.missing = true;
        return read;
    }
    if (resolved->device != dos::Device::None) {
        read.problem = "it is not a file of its own";
        return read;
    }
    // The choices reader enforces its own size limit. The build stops here if the engine files'
    // limit ever differs from it.
    static_assert(engines::kMaxEngineFileBytes == launcher::kMaxChoicesFileBytes);
    const launcher::ChoicesFile file = launcher::read_choices_file(resolved->host_path);
    switch (file.status) {
        case launcher::ChoicesFileStatus::Missing: read.missing = true; break;
        case launcher::ChoicesFileStatus::NotRegular:
            read.problem = "it is not a file of its own";
            break;
        case launcher::ChoicesFileStatus::TooLong: read.problem = "it is too long"; break;
        case launcher::ChoicesFileStatus::Unreadable: read.problem = "it could not be read"; break;
        case launcher::ChoicesFileStatus::Read:
            // The reader hands back separate lines, so each gets its line end again, the last one
            // too: "a" and "b" become "a\nb\n".
            for (const std::string& line : file.lines) read.text += line + "\n";
            break;
    }
    return read;
}

// `problem` is a clause without capital or full stop, as it lands mid-sentence: "it is too long"
// ends the message with "Was Not Used: it is too long."
void not_used(Program& program, std::string_view name, const std::string& problem) {
    program.app.msg_box(std::string(name) + " Was Not Used: " + problem + ".");
}

// The engine list; none when missing or not used.
engines::EngineList read_engine_list(Program& program) {
    const FileText file = read_small_file(program, engines::kEngineListFileName);
    if (file.missing) return {};
    std::string problem = file.problem;
    // The parser runs only on text that was really read. When it rejects the text it fills
    // `problem`, so one message below serves both kinds of failure.
    if (problem.empty()) {
        if (auto list = engines::parse_engine_list(file.text, &problem)) return std::move(*list);
    }
    not_used(program, engines::kEngineListFileName, problem);
    return {};
}

dos::Status write_text(const Program& program, std::string_view name, const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return dos::write_file(program.dos, doom_file(program, name), {bytes, text.size()});
}

}  // namespace

void read_engine_files(Program& program) {
    program.engine_list = read_engine_list(program);
    // Emptied before reading, so a file that has gone or become damaged since the last read leaves
    // no old assignments behind.
    program.addon_engines = {};
    const FileText file = read_small_file(program, engines::kAddonEnginesFileName);
    if (!file.missing) {
        std::string problem = file.problem;
        if (problem.empty()) {
            if (auto addons = engines::parse_addon_engines(file.text, &problem))
                program.addon_engines = std::move(*addons);
        }
        if (!problem.empty()) not_used(program, engines::kAddonEnginesFileName, problem);
    }
    show_default_engine(program);
}

void show_default_engine(Program& program) {
    forms::Form& config = program.app.form(kConfigForm);
    forms::ComboBox& box = config.combo_box("cmboEngine");
    // The box is filled from scratch, so calling this again after the list changed adds no
    // duplicates.
    box.clear();
    const engines::EngineList& list = program.engine_list;
    for (const engines::EngineEntry& entry : list.engines) box.add_item(entry.name);
    const bool shown = !list.engines.empty();
    config.control("lblEngine").set_visible(shown);
    box.set_visible(shown);
    // default_entry is dereferenced only with at least one engine in the list.
    if (shown) box.set_text(list.default_entry()->name);
}

dos::Status keep_default_engine(Program& program, std::string_view name) {
    // The file is read afresh instead of writing out Program's copy, so entries changed on disk
    // since the start are kept.
    const FileText file = read_small_file(program, engines::kEngineListFileName);
    std::string problem = file.problem;
    std::optional<engines::EngineList> list;
    if (problem.empty()) list = engines::parse_engine_list(file.text, &problem);
    // The failure carries the read or parse problem when there is one; otherwise the text says
    // that the name is no longer listed.
    if (!list || !list->find(name))
        return dos::Failure{dos::DosError::IoError,
                            problem.empty() ? "it no longer lists " + std::string(name) : problem};
    list->default_engine = name;
    if (dos::Status written =
            write_text(program, engines::kEngineListFileName, engines::engine_list_text(*list));
        !written)
        return written;
    // The fresh list replaces the old one whole, with whatever else had changed in the file. The
    // early return above leaves Program's list untouched.
    program.engine_list = std::move(*list);
    return {};
}

dos::Status keep_addon_engines(Program& program, engines::AddonEngines addons) {
    // The text is made from `addons` before they are moved into Program below; the order must stay
    // so.
    if (dos::Status written = write_text(program, engines::kAddonEnginesFileName,
                                         engines::addon_engines_text(addons));
        !written)
        return written;
    program.addon_engines = std::move(addons);
    return {};
}

std::optional<engines::EngineRun> launch_engine(const Program& program, std::string_view archive) {
    auto run = engines::engine_for_launch(program.engine_list, program.addon_engines, archive);
    // An engine chosen for the archive itself skips the card. So does an empty `run`, which is
    // returned as it is.
    if (run && !run->own) {
        // No engine of its own: what the archive's card asks for, when the
        // list has such an engine, before the list's default.
        const launcher::ArchiveCard* card = known_archive_card(program, archive);
        if (auto proposed =
                card ? engines::proposed_engine(*card, program.engine_list) : std::nullopt) {
            // A proposal is not the player's choice for this archive, so it must not pass for one.
            proposed->own = false;
            return proposed;
        }
    }
    return run;
}

}  // namespace zorpel::ui
