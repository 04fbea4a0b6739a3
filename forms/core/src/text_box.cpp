/*
 * Keeps a text box's text, cursor and scroll position, and turns keys and clicks into changes to
 * them. The text is one string and cursor_ a byte offset into it; rows and columns are worked out
 * afresh by display_lines() when needed, so no line table has to be kept in step with edits.
 * Typing and deleting build a new string and hand it to edit(), while movement keys only pass an
 * offset to move_to. Both store the clamped cursor before scroll_to_cursor(), which reads it.
 */
#include <algorithm>

#include "internal.h"
#include "zorpel/forms/control.h"

namespace zorpel::forms {

TextBox::TextBox(Form& form, const ControlSpec& design)
    : Control(form, design),
      text_(design.caption),
      multi_line_((design.flags & style::kMultiLine) != 0),
      scroll_bar_((design.flags & style::kScrollBar) != 0),
      locked_((design.flags & style::kLocked) != 0) {}

// When assign() returns false, the cursor and scroll position stay as they are and no change is
// raised. Otherwise all three go to 0, since old offsets may lie past the end of the new text.
void TextBox::set_text(std::string_view text) {
    if (!assign(text_, std::string(text))) return;
    cursor_ = 0;
    top_line_ = 0;
    scroll_col_ = 0;
    raise_change();
}

void TextBox::set_sel_start(int pos) {
    // The text's size is itself a valid position: the cursor then stands after the last character.
    cursor_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
    scroll_to_cursor();
    changed();
}

int TextBox::text_columns() const {
    const int border = this->border() == Border::None ? 0 : 2;
    const int bar = multi_line_ && scroll_bar_ ? 1 : 0;
    // A bordered box 20 wide with a scroll bar has 20 - 2 - 1 = 17 columns. The minimum of 1
    // matters: with 0 columns the wrapping loop in display_lines() would never advance.
    return std::max(1, width() - border - bar);
}

int TextBox::text_rows() const {
    const int border = this->border() == Border::None ? 0 : 2;
    return std::max(1, height() - border);
}

// Lines are offsets and lengths into text_, without their line breaks. There is at least one line,
// {0, 0} for empty text, and callers index the result relying on that.
std::vector<TextBox::DisplayLine> TextBox::display_lines() const {
    const int n = static_cast<int>(text_.size());
    if (!multi_line_) return {DisplayLine{0, n}};
    const int cols = text_columns();
    std::vector<DisplayLine> lines;
    int start = 0;
    while (true) {
        int end = start;
        while (end < n && text_[static_cast<std::size_t>(end)] != '\r' &&
               text_[static_cast<std::size_t>(end)] != '\n')
            ++end;
        // Wrap the logical line [start, end) at blanks where possible.
        int s = start;
        while (end - s > cols) {
            int brk = -1;
            // The search starts one past the last column, so a word that just fills the line stays
            // whole. With 5 columns, "hello world" has its blank at 5 and gives {0, 5} and {6, 5};
            // the blank belongs to neither line. A blank at s itself is not taken, as it would
            // make an empty line.
            for (int k = s + cols; k > s; --k)
                if (text_[static_cast<std::size_t>(k)] == ' ') {
                    brk = k;
                    break;
                }
            if (brk > s) {
                lines.push_back({s, brk - s});
                s = brk + 1;
            } else {
                // No blank to break at: cut at full width. With 3 columns "abcdefgh" gives {0, 3},
                // {3, 3} and, after the loop, {6, 2}.
                lines.push_back({s, cols});
                s += cols;
            }
        }
        // The rest may be empty: "a\r\n" ends with the line {3, 0}, where the cursor can stand
        // after the break.
        lines.push_back({s, end - s});
        if (end >= n) break;
        const bool crlf = text_[static_cast<std::size_t>(end)] == '\r' && end + 1 < n &&
                          text_[static_cast<std::size_t>(end) + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }
    return lines;
}

std::pair<int, int> TextBox::cursor_line_col() const {
    const auto lines = display_lines();
    int row = 0;
    // Starts ascend and the first is 0, so the last one not past the cursor is its row. With lines
    // {0, 5} and {6, 5}, cursor 8 is row 1, column 2.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].start <= cursor_) row = i;
    const auto& line = lines[static_cast<std::size_t>(row)];
    return {row, std::min(cursor_ - line.start, line.length)};
}

void TextBox::scroll_to_cursor() {
    if (multi_line_) {
        const int row = cursor_line_col().first;
        if (row < top_line_) top_line_ = row;
        if (row >= top_line_ + text_rows()) top_line_ = row - text_rows() + 1;
    } else {
        const int cols = text_columns();
        if (cursor_ < scroll_col_) scroll_col_ = cursor_;
        if (cursor_ >= scroll_col_ + cols) scroll_col_ = cursor_ - cols + 1;
    }
}

// Moves the view alone; the cursor may end up outside it. With 12 lines and 5 rows the top line
// stops at 7, and text shorter than the box stays at 0.
void TextBox::scroll_lines(int delta) {
    const int count = static_cast<int>(display_lines().size());
    const int top = std::clamp(top_line_ + delta, 0, std::max(0, count - text_rows()));
    assign(top_line_, top);
}

void TextBox::edit(std::string new_text, int new_cursor) {
    // Compared before the move below overwrites text_. new_cursor counts in the new text, so it is
    // clamped after that move.
    const bool differs = new_text != text_;
    text_ = std::move(new_text);
    cursor_ = std::clamp(new_cursor, 0, static_cast<int>(text_.size()));
    scroll_to_cursor();
    changed();
    if (differs) raise_change();
}

// Returns true when the key is used up. A locked box still moves its cursor, but swallows editing
// keys without effect.
bool TextBox::handle_key(int key_code, int key_ascii, int shift) {
    const int n = static_cast<int>(text_.size());
    // Gives '\0' outside the text, so neighbours can be tested at either end without a range
    // check.
    auto at = [&](int i) { return i >= 0 && i < n ? text_[static_cast<std::size_t>(i)] : '\0'; };
    const bool ctrl = (shift & shift_state::kCtrl) != 0;
    auto move_to = [&](int pos) {
        cursor_ = std::clamp(pos, 0, n);
        scroll_to_cursor();
        changed();
        return true;
    };
    auto move_lines = [&](int delta) {
        const auto lines = display_lines();
        // The column is taken from where the cursor is now, so crossing a line of length 3 from
        // column 10 goes on at column 3.
        auto [row, col] = cursor_line_col();
        const int target = std::clamp(row + delta, 0, static_cast<int>(lines.size()) - 1);
        const auto& line = lines[static_cast<std::size_t>(target)];
        return move_to(line.start + std::min(col, line.length));
    };
    switch (key_code) {
        case key_code::kLeft: {
            int pos = cursor_ - 1;
            // CR LF is stepped over as one: in "a\r\nb" Left from 3 lands on 1, and Right from 1
            // lands on 3.
            if (pos > 0 && at(pos) == '\n' && at(pos - 1) == '\r') --pos;
            return move_to(pos);
        }
        case key_code::kRight: {
            int pos = cursor_ + ((at(cursor_) == '\r' && at(cursor_ + 1) == '\n') ? 2 : 1);
            return move_to(pos);
        }
        case key_code::kHome: {
            if (ctrl || !multi_line_) return move_to(0);
            const auto lines = display_lines();
            return move_to(lines[static_cast<std::size_t>(cursor_line_col().first)].start);
        }
        case key_code::kEnd: {
            if (ctrl || !multi_line_) return move_to(n);
            const auto lines = display_lines();
            const auto& line = lines[static_cast<std::size_t>(cursor_line_col().first)];
            return move_to(line.start + line.length);
        }
        case key_code::kUp: return multi_line_ ? move_lines(-1) : false;
        case key_code::kDown: return multi_line_ ? move_lines(1) : false;
        case key_code::kPageUp: return multi_line_ ? move_lines(-text_rows()) : false;
        case key_code::kPageDown: return multi_line_ ? move_lines(text_rows()) : false;
        case key_code::kDelete: {
            if (locked_ || cursor_ >= n) return true;
            const int len = (at(cursor_) == '\r' && at(cursor_ + 1) == '\n') ? 2 : 1;
            std::string next = text_;
            next.erase(static_cast<std::size_t>(cursor_), static_cast<std::size_t>(len));
            edit(std::move(next), cursor_);
            return true;
        }
        default: break;
    }
    if (key_ascii == 8) {
        if (locked_ || cursor_ == 0) return true;
        const int len =
            (cursor_ >= 2 && at(cursor_ - 1) == '\n' && at(cursor_ - 2) == '\r') ? 2 : 1;
        std::string next = text_;
        next.erase(static_cast<std::size_t>(cursor_ - len), static_cast<std::size_t>(len));
        edit(std::move(next), cursor_ - len);
        return true;
    }
    if (key_ascii == 13) {
        if (!multi_line_) return false;
        if (locked_) return true;
        std::string next = text_;
        next.insert(static_cast<std::size_t>(cursor_), "\r\n");
        edit(std::move(next), cursor_ + 2);
        return true;
    }
    if (key_ascii >= 32 && key_ascii != 127 && key_ascii <= 255) {
        if (locked_) return true;
        // A max_length_ of 0 means no limit. Line breaks count towards n with both their bytes.
        if (max_length_ > 0 && n >= max_length_) return true;
        std::string next = text_;
        next.insert(next.begin() + cursor_, static_cast<char>(key_ascii));
        edit(std::move(next), cursor_ + 1);
        return true;
    }
    return false;
}

void TextBox::handle_mouse_down(const MouseArgs& args) {
    const int b = border() == Border::None ? 0 : 1;
    const int y = args.y - b, x = args.x - b;
    // The bar stands just right of the text. Its top and bottom cells scroll one line, those
    // between a page: with 10 rows, 1 to 4 go back and 5 to 8 forward.
    if (multi_line_ && scroll_bar_ && x == text_columns()) {
        if (y <= 0)
            scroll_lines(-1);
        else if (y >= text_rows() - 1)
            scroll_lines(1);
        else
            scroll_lines(y < text_rows() / 2 ? -text_rows() : text_rows());
        return;
    }
    if (y < 0 || x < 0 || y >= text_rows() || x >= text_columns()) return;
    const auto lines = display_lines();
    if (multi_line_) {
        // A click below the last line counts as on it, and one past a line's end goes to that end.
        const int row = std::min(top_line_ + y, static_cast<int>(lines.size()) - 1);
        const auto& line = lines[static_cast<std::size_t>(row)];
        cursor_ = line.start + std::min(x, line.length);
    } else {
        cursor_ = std::min(scroll_col_ + x, static_cast<int>(text_.size()));
    }
    scroll_to_cursor();
    changed();
}

void TextBox::copy_from(const Control& from) {
    Control::copy_from(from);
    // The cast is unchecked: from must be a TextBox.
    const auto& other = static_cast<const TextBox&>(from);
    text_ = other.text_;
    multi_line_ = other.multi_line_;
    scroll_bar_ = other.scroll_bar_;
    locked_ = other.locked_;
    max_length_ = other.max_length_;
}

}  // namespace zorpel::forms
