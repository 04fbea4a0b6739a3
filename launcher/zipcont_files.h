#pragma once
// The launcher's file box beyond browsing: search as you type, the filter,
// the order (name, date, size) and a listing that follows the disk.

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

// Keys of the file box (its Enter handler is kept):
//   /        starts a search; while one is active every typed character
//            adds to it and moves to the next archive it matches
//   Ctrl+F   the filter on or off: only the matches are listed (with no
//            search active it starts one, filtered)
//   F3       the next match of the search
//   Bksp     takes back the last character (on an empty search ends it)
//   Esc      ends the search and the filter
//   Ctrl+O   the order: name, date (newest first), size (largest first)
// Without a search, letters jump to the next name with that first letter.
// The search shows in the top border of the box's frame ("Find:doom",
// "Only:doom" with the filter, "By Date" or "By Size" without a search).
// Before each key or mouse press the program takes, one look at the
// directory's time stamp tells whether the list is read again, and one at
// the archive on show whether it is listed again (changed in place).
void install_file_search(forms::Form& form, ui::Program& program);

}  // namespace zorpel::launcher
