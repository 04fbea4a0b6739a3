// What a line does: echo and labels, then the built-in, drive change or
// program it names, with its redirections.
#include <tuple>

#include "interpreter_impl.h"
#include "zorpel/command/redirection.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/names.h"

namespace zorpel::command {

std::vector<std::string> split_blanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        // Trailing blanks leave i equal to start, and this test keeps them from adding an empty
        // word.
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::pair<std::string_view, std::string_view> first_word(std::string_view line) {
    line = trim_left(line);
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end])) ++end;
    // Both parts are views into the caller's text. rest begins with the blank after the word,
    // which do_echo relies on to tell "ECHO text" from "ECHO.text".
    std::string_view rest = line.substr(end);
    return {line.substr(0, end), rest};
}

void Interpreter::Impl::execute(std::string_view line, bool in_batch) {
    line = trim(line);
    bool quiet = false;
    while (!line.empty() && line.front() == '@') {
        quiet = true;
        line = trim_left(line.substr(1));
    }
    if (line.empty() || line.front() == ':') return;  // empty lines and labels
    // The line is shown before it runs, so an "ECHO OFF" without '@' still appears itself.
    if (in_batch && echo && !quiet) say(state.current_directory() + ">" + dos::shown_safely(line));
    execute_command(line, in_batch, false);
}

void Interpreter::Impl::execute_command(std::string_view line, bool in_batch, bool called) {
    line = trim(line);
    if (line.empty()) return;
    auto [word, rest] = first_word(line);
    // This has to come before parse_redirections, which would otherwise take '<' and '>' away from
    // the command that IF or CALL carries.
    if (const BuiltinEntry* builtin = find_builtin(word); builtin && (builtin->flags & kRawLine)) {
        (this->*builtin->handler)(rest, Output(options.console, -1), in_batch);
        return;
    }

    Redirections redirections = parse_redirections(line);
    // A redirection without a file name is refused before either file is opened.
    if ((redirections.output && redirections.output->empty()) ||
        (redirections.input && redirections.input->empty())) {
        say("Syntax error");
        exit_code = 1;
        return;
    }
    FdGuard input, output;
    // Input is opened first: if that fails, the output file is not touched.
    if (redirections.input && !open_input(*redirections.input, input)) return;
    if (redirections.output && !open_output(*redirections.output, redirections.append, output))
        return;

    std::string_view command = trim(redirections.command);
    // A line of redirections alone still opens its files, then runs nothing.
    if (command.empty()) return;
    // Split again, as the first split was of the line with its redirections. The new views point
    // into redirections.command.
    std::tie(word, rest) = first_word(command);
    Output out(options.console, output.get());

    if (change_drive(word, rest, out)) return;
    // Built-ins leave ERRORLEVEL alone, as in DOS, except to report a failure.
    if (const BuiltinEntry* builtin = find_builtin(word); builtin && !(builtin->flags & kRawLine)) {
        (this->*builtin->handler)(rest, out, in_batch);
        return;
    }
    if (const BuiltinEntry* builtin = find_builtin_at_delimiter(word)) {
        // The delimiter goes along with the argument: "ECHO.hi there" gives ".hi there", and
        // do_echo drops the first character.
        const std::string tail =
            std::string(word.substr(std::string_view(builtin->name).size())) + std::string(rest);
        (this->*builtin->handler)(tail, out, in_batch);
        return;
    }
    // A descriptor is -1 where nothing was redirected.
    run_external(word, rest, input.get(), output.get(), in_batch, called);
}

// "X:" alone changes the current drive. False when the line is no such
// drive change.
bool Interpreter::Impl::change_drive(std::string_view word, std::string_view rest,
                                     const Output& out) {
    const std::string upper = dos::to_upper_ascii(word);
    if (upper.size() != 2 || upper[1] != ':' || dos::normalise_drive_letter(upper[0]) == '\0' ||
        !trim(rest).empty())
        return false;
    if (auto changed = state.set_current_drive(upper[0]); !changed) {
        out.line("Invalid drive");
        exit_code = 1;
    }
    // Also true when the drive was refused, so that "X:" is not then looked up as a program.
    return true;
}

}  // namespace zorpel::command
