#pragma once
// The text box.

#include "zorpel/forms/control_base.h"

namespace zorpel::forms {

// A single-line or multi-line text box. Multi-line text keeps CR LF line
// ends; lines wider than the box wrap at blanks for display.
class TextBox final : public Control {
  public:
    TextBox(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    std::string text() const override { return text_; }
    // Raises Change when the text differs.
    void set_text(std::string_view text) override;
    bool multi_line() const { return multi_line_; }
    bool scroll_bar() const { return scroll_bar_; }
    bool locked() const { return locked_; }
    void set_locked(bool locked) { locked_ = locked; }
    int max_length() const { return max_length_; }  // 0 = no limit
    void set_max_length(int length) { max_length_ = length; }
    // Cursor position as an offset into the text.
    int sel_start() const { return cursor_; }
    void set_sel_start(int pos);
    // Display lines: the text split at line ends and wrapped to the box.
    struct DisplayLine {
        int start = 0;   // offset of the first character in the text
        int length = 0;  // characters shown (line end excluded)
    };
    std::vector<DisplayLine> display_lines() const;
    int text_columns() const;  // columns available for text
    int text_rows() const;     // rows available for text
    int top_line() const { return top_line_; }
    int scroll_col() const { return scroll_col_; }  // first column shown (single line)
    void scroll_lines(int delta);
    // Row and column of the cursor among the display lines.
    std::pair<int, int> cursor_line_col() const;
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_down(const MouseArgs&) override;
    void copy_from(const Control& from) override;

  private:
    void edit(std::string new_text, int new_cursor);
    void scroll_to_cursor();
    std::string text_;
    int cursor_ = 0;
    int top_line_ = 0;
    int scroll_col_ = 0;
    bool multi_line_;
    bool scroll_bar_;
    bool locked_;
    int max_length_ = 0;
};

}  // namespace zorpel::forms
