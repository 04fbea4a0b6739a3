// The built-in commands and their table.
#include <cstdlib>
#include <span>

#include "interpreter_impl.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/listing.h"
#include "zorpel/dos/names.h"

namespace zorpel::command {

using dos::DosError;

// Several errors share one message here; the ones not listed get the text of dos::failure_message.
// The callers in this file pass the result through dos::shown_safely before printing it.
std::string error_text(const dos::Failure& failure) {
    switch (failure.error) {
        case DosError::InvalidDrive: return "Invalid drive";
        case DosError::PathNotFound:
        case DosError::NotADirectory: return "Path not found";
        case DosError::FileNotFound: return "File not found";
        case DosError::AccessDenied:
        case DosError::IsADirectory: return "Access denied";
        default: return dos::failure_message(failure);
    }
}

// The built-ins, with how the line dispatcher treats each.
const std::span<const Interpreter::Impl::BuiltinEntry> Interpreter::Impl::kBuiltins = [] {
    // clang-format off
    static const BuiltinEntry table[] = {
        {"REM", &Impl::do_rem, kRawLine},
        {"IF", &Impl::do_if, kRawLine},
        {"CALL", &Impl::do_call, kRawLine},
        {"ECHO", &Impl::do_echo, kNameEndsAtDelimiter},
        {"CLS", &Impl::do_cls, kNoFlags},
        {"DEL", &Impl::do_del, kNoFlags},
        {"ERASE", &Impl::do_del, kNoFlags},
        {"MODE", &Impl::do_mode, kNoFlags},
        {"CD", &Impl::do_cd, kNameEndsAtDelimiter},
        {"CHDIR", &Impl::do_cd, kNameEndsAtDelimiter},
        {"EXIT", &Impl::do_exit, kNoFlags},
    };
    // clang-format on
    return std::span<const BuiltinEntry>(table);
}();

// The whole word has to match. execute_command asks twice: first with the first word of the
// untouched line, to spot the kRawLine commands, then with the first word left once the
// redirections are cut out.
const Interpreter::Impl::BuiltinEntry* Interpreter::Impl::find_builtin(std::string_view name) {
    for (const BuiltinEntry& entry : kBuiltins)
        if (dos::iequals_ascii(entry.name, name)) return &entry;
    return nullptr;
}

// DOS reads a built-in's name up to a delimiter: "ECHO." and "CD..".
const Interpreter::Impl::BuiltinEntry* Interpreter::Impl::find_builtin_at_delimiter(
    std::string_view word) {
    for (const BuiltinEntry& entry : kBuiltins) {
        const std::string_view name = entry.name;
        // The size test comes first because word[name.size()] is read afterwards. For "CD.." the
        // name CD is two long and word[2] is '.', so it matches; plain "CD" fails the size test,
        // and "CDX" fails because 'X' is no delimiter.
        if ((entry.flags & kNameEndsAtDelimiter) && word.size() > name.size() &&
            dos::iequals_ascii(word.substr(0, name.size()), name) &&
            std::string_view(".\\/:").find(word[name.size()]) != std::string_view::npos)
            return &entry;
    }
    return nullptr;
}

void Interpreter::Impl::do_rem(std::string_view, const Output&, bool) {}

// CALL runs the command it carries; a batch it names returns here.
void Interpreter::Impl::do_call(std::string_view rest, const Output&, bool in_batch) {
    // The final true is what brings control back: run_external then runs a batch at once instead
    // of recording it in chain. An empty rest does nothing, as execute_command returns on an empty
    // line.
    execute_command(rest, in_batch, true);
}

// rest: what follows the name ECHO; its first character is the
// delimiter ("ECHO text", "ECHO.", "ECHO:"), the rest is printed as given.
void Interpreter::Impl::do_echo(std::string_view rest, const Output& out, bool) {
    // Only a bare ECHO, or one followed by nothing but blanks, reports the setting. "ECHO."
    // arrives here as ".", which is not empty after trimming, so it goes on and prints an empty
    // line.
    if (trim(rest).empty() && (rest.empty() || is_blank(rest.front()))) {
        out.line(echo ? "ECHO is on" : "ECHO is off");
        return;
    }
    // rest has at least one character here, since the empty case returned above. Just that one
    // delimiter is dropped; with two blanks before "hi" the second is printed.
    std::string_view text = rest.substr(1);
    // ON and OFF switch echoing only after a blank, so "ECHO.OFF" prints OFF.
    if (is_blank(rest.front())) {
        if (dos::iequals_ascii(trim(text), "OFF")) {
            echo = false;
            return;
        }
        if (dos::iequals_ascii(trim(text), "ON")) {
            echo = true;
            return;
        }
    }
    out.line(text);
}

void Interpreter::Impl::do_cls(std::string_view, const Output&, bool) {
    options.clear_screen();
}

void Interpreter::Impl::do_exit(std::string_view rest, const Output&, bool) {
    exit_requested = true;
    std::string_view code = trim(rest);
    // Without an argument the code of the last command stands. The copy into a string gives atoi
    // the terminating null that a string_view need not have; text that is no number gives 0.
    if (!code.empty()) exit_code = std::atoi(std::string(code).c_str());
}

void Interpreter::Impl::do_del(std::string_view rest, const Output& out, bool) {
    std::vector<std::string> patterns;
    // split_blanks returns no empty words, so front() has a character to read.
    for (std::string& word : split_blanks(rest))
        if (word.front() != '/') patterns.push_back(std::move(word));  // /P and friends: not asked
    if (patterns.empty()) {
        out.line("Required parameter missing");
        exit_code = 1;
        return;
    }
    // Patterns are handled one by one: a failure prints its message, sets exit_code to 1 and goes
    // on to the next. Success does not reset exit_code, so an earlier failure still shows at the
    // end.
    for (const std::string& pattern : patterns) {
        auto found = dos::find(state, pattern, dos::EntryKind::Files);
        if (!found) {
            out.line(dos::shown_safely(error_text(found.failure())));
            exit_code = 1;
            continue;
        }
        if (found->empty()) {
            out.line("File not found");
            exit_code = 1;
            continue;
        }
        for (const dos::DirEntry& entry : *found) {
            if (auto removed = dos::remove_file(state, entry.dos_path); !removed) {
                out.line(dos::shown_safely(error_text(removed.failure()) + " - " + entry.dos_name));
                exit_code = 1;
            }
        }
    }
}

void Interpreter::Impl::do_mode(std::string_view rest, const Output& out, bool) {
    // Keep this copy for the whole function: after, below, is a view into it. Upper-casing it once
    // lets the comparisons with CON and LINES be exact.
    std::string text = dos::to_upper_ascii(rest);
    std::vector<std::string> words = split_blanks(text);
    std::size_t lines_at = text.find("LINES");
    if (words.empty() || (words[0] != "CON" && words[0] != "CON:") ||
        lines_at == std::string::npos) {
        out.line("Invalid parameter");
        exit_code = 1;
        return;
    }
    // The 5 skips the word LINES. Blanks are allowed on both sides of '=': from "CON LINES = 50"
    // this leaves "= 50", and the next trim leaves "50".
    std::string_view after = trim_left(std::string_view(text).substr(lines_at + 5));
    if (after.empty() || after.front() != '=') {
        out.line("Invalid parameter");
        exit_code = 1;
        return;
    }
    after = trim_left(after.substr(1));
    int lines = 0;
    std::size_t digits = 0;
    // The bound on lines stops the loop before the int can overflow. "99999" goes 9, 99, 999, 9999
    // and stops there, and the range check below then refuses it.
    while (digits < after.size() && after[digits] >= '0' && after[digits] <= '9' && lines < 1000)
        lines = lines * 10 + (after[digits++] - '0');
    if (digits == 0 || lines < 1 || lines > 255) {
        out.line("Invalid parameter");
        exit_code = 1;
        return;
    }
    options.set_screen_lines(lines);
}

void Interpreter::Impl::do_cd(std::string_view rest, const Output& out, bool) {
    std::string_view target = trim(rest);
    if (target.empty()) {
        out.line(dos::shown_safely(state.current_directory()));
        return;
    }
    // A drive alone, such as "D:", shows that drive's directory and changes nothing.
    if (target.size() == 2 && target[1] == ':') {
        auto dir = state.current_directory(target[0]);
        if (!dir) {
            out.line("Invalid drive");
            exit_code = 1;
            return;
        }
        out.line(dos::shown_safely(*dir));
        return;
    }
    // The delimiter after the name is still part of target: "CD.." arrives as ".." and "CD\GAMES"
    // as "\GAMES".
    if (auto changed = state.change_directory(target); !changed) {
        out.line(changed.error() == DosError::InvalidDrive ? "Invalid drive" : "Invalid directory");
        exit_code = 1;
    }
}

// The line comes with its redirections still in it, because IF is a kRawLine command. They are
// parsed only when execute_command gets the carried command, so in "IF EXIST A ECHO hi > LOG" the
// file LOG is opened only if A exists.
void Interpreter::Impl::do_if(std::string_view rest, const Output&, bool in_batch) {
    std::string_view condition_text = trim_left(rest);
    auto [word, tail] = first_word(condition_text);
    bool negate = false;
    if (dos::iequals_ascii(word, "NOT")) {
        negate = true;
        condition_text = trim_left(tail);
        std::tie(word, tail) = first_word(condition_text);
    }
    bool condition = false;
    std::string_view command;
    if (dos::iequals_ascii(word, "EXIST")) {
        auto [pattern, after] = first_word(tail);
        condition = exists(pattern);
        command = after;
    } else if (dos::iequals_ascii(word, "ERRORLEVEL")) {
        auto [number, after] = first_word(tail);
        // True for the given number and anything above it: with exit_code 3, ERRORLEVEL 2 holds
        // and ERRORLEVEL 4 does not. Batch files therefore test the highest number first.
        condition = exit_code >= std::atoi(std::string(number).c_str());
        command = after;
    } else if (std::size_t eq = condition_text.find("=="); eq != std::string_view::npos && eq > 0) {
        // IF a==b command: compared as written, as DOS does.
        std::string_view left = trim(condition_text.substr(0, eq));
        // The right side ends at the first blank, while the left side is everything before "==".
        // In "a==b ECHO hi" right is "b" and after is " ECHO hi".
        auto [right, after] = first_word(condition_text.substr(eq + 2));
        condition = left == right;
        command = after;
    } else {
        say("Syntax error");
        exit_code = 1;
        return;
    }
    // Checked before the condition is used, so a missing command is an error even when the
    // condition is false.
    if (trim(command).empty()) {
        say("Syntax error");
        exit_code = 1;
        return;
    }
    // The inequality applies NOT: the command runs when the condition is true without NOT, or
    // false with it. A batch named here inside a batch is chained, since called is false.
    if (condition != negate) execute_command(command, in_batch, false);
}

bool Interpreter::Impl::exists(std::string_view pattern) {
    if (pattern.empty()) return false;
    if (dos::has_wildcards(pattern)) {
        auto found = dos::find(state, pattern, dos::EntryKind::Both);
        // A search that fails counts as no match, so IF EXIST prints no error for it.
        return found && !found->empty();
    }
    return dos::exists(state, pattern);
}

}  // namespace zorpel::command
