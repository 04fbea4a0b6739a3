// List boxes and their relatives: combo box, drive, directory and file lists.

#include <algorithm>
#include <cctype>

#include "internal.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/control.h"
#include "zorpel/forms/file_system.h"
#include "zorpel/forms/form.h"

namespace zorpel::forms {

namespace {

// A handler may sit on the control itself or on the control array it belongs to, so both are
// asked; array() can be null.
bool has_dbl_click_handler(const Control& c) {
    return c.on_dbl_click || (c.array() && c.array()->on_dbl_click);
}

// The cast to unsigned char comes first because std::tolower is undefined for negative values,
// which a plain char above 127 can be.
char lower_char(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The keys of a list that drops down (combo boxes and drive lists): F4 and
// Alt+Down or Alt+Up open or close it, Enter and Esc close it when open.
// True when the key was one of these.
bool handle_drop_down_key(ListBox& list, int key_code, int key_ascii, int shift) {
    const bool alt = (shift & shift_state::kAlt) != 0;
    if (key_code == key_code::kF1 + 3 ||
        (alt && (key_code == key_code::kDown || key_code == key_code::kUp))) {
        list.set_dropped_down(!list.dropped_down());
        return true;
    }
    // Enter and Esc are taken only while the list is open. On a closed list they return false, so
    // the caller can still give them another meaning.
    if (list.dropped_down() && (key_ascii == 13 || key_ascii == 27)) {
        list.set_dropped_down(false);
        return true;
    }
    return false;
}

}  // namespace

// --- ListBox

ListBox::ListBox(Form& form, const ControlSpec& design)
    : Control(form, design), sorted_((design.flags & style::kSorted) != 0) {}

// A bordered list loses two rows to its frame, so a height of 10 shows 8 entries. The floor of 1
// keeps paging and scrolling arithmetic away from zero rows.
int ListBox::visible_rows() const {
    return std::max(1, height() - (detail::list_has_border(*this) ? 2 : 0));
}

// Opening scrolls the selection into view, since the open list may show a different number of rows
// than the closed control. dropped_ has to be set before scroll_to_selection runs, because that
// method reads it to pick the row count.
void ListBox::set_dropped_down(bool dropped) {
    if (assign(dropped_, dropped) && dropped) scroll_to_selection();
}

// An explicit index wins over sorting and is clamped, so a position past the end appends. Without
// one, a sorted list finds the place itself and an unsorted list appends. No click is raised.
void ListBox::add_item(std::string_view item, std::optional<int> index) {
    int pos;
    if (index) {
        pos = std::clamp(*index, 0, list_count());
    } else if (sorted_) {
        // upper_bound puts a new entry behind those that compare equal, so equal entries stay in
        // the order they were added. The search relies on the items already being in this same
        // case-blind order.
        auto it = std::upper_bound(items_.begin(), items_.end(), item,
                                   [](std::string_view a, const std::string& b) {
                                       return detail::less_ignoring_case(a, b);
                                   });
        pos = static_cast<int>(it - items_.begin());
    } else {
        pos = list_count();
    }
    items_.insert(items_.begin() + pos, std::string(item));
    // The selection stays on the same entry, not the same number: with entry 2 selected, an insert
    // at 2 or before moves the selection to 3.
    if (list_index_ >= 0 && pos <= list_index_) ++list_index_;
    changed();
}

// An index out of range is ignored. Removing the selected entry leaves nothing selected, and
// removing one before it moves the index down, so 3 becomes 2 when entry 1 goes. No click is
// raised in either case.
void ListBox::remove_item(int index) {
    if (index < 0 || index >= list_count()) return;
    items_.erase(items_.begin() + index);
    if (index == list_index_)
        list_index_ = -1;
    else if (index < list_index_)
        --list_index_;
    // The inner max keeps the upper bound at 0 for a list that has just become empty; std::clamp
    // needs a lower bound no greater than the upper one.
    top_index_ = std::clamp(top_index_, 0, std::max(0, list_count() - 1));
    changed();
}

void ListBox::clear() {
    if (items_.empty() && list_index_ == -1) return;
    items_.clear();
    list_index_ = -1;
    top_index_ = 0;
    changed();
}

// An index out of range, including the -1 of no selection, gives an empty string, so callers may
// pass list_index_ unchecked.
std::string ListBox::list(int index) const {
    if (index < 0 || index >= list_count()) return {};
    return items_[static_cast<std::size_t>(index)];
}

// The entry is replaced where it stands: a sorted list is not put in order again and the selection
// does not move.
void ListBox::set_list(int index, std::string_view item) {
    if (index < 0 || index >= list_count()) return;
    assign(items_[static_cast<std::size_t>(index)], std::string(item));
}

// Moves the selection without raising an event, and without checking the index, which the caller
// must have done. Methods that tell the program call this first and raise their own event
// afterwards, so a handler already sees the new state.
void ListBox::select_quietly(int index) {
    list_index_ = index;
    scroll_to_selection();
    changed();
}

// Scrolls by the least amount that shows the selection. With 5 rows, a top of 0 and entry 7
// selected, the top becomes 3 and rows 3 to 7 show. With nothing selected the top stays as it is.
void ListBox::scroll_to_selection() {
    const int rows =
        dropped_ ? std::min(ComboBox::kDropRows, std::max(1, list_count())) : visible_rows();
    if (list_index_ < 0) return;
    if (list_index_ < top_index_) top_index_ = list_index_;
    if (list_index_ >= top_index_ + rows) top_index_ = list_index_ - rows + 1;
}

// The limit is the last entry, not the last full page, so a program may scroll until a single
// entry is left at the top. The scroll bar code applies its own tighter limit.
void ListBox::set_top_index(int index) {
    assign(top_index_, std::clamp(index, 0, std::max(0, list_count() - 1)));
}

// -1 is accepted and clears the selection. Choosing the entry that is already selected does
// nothing, so no second click is raised for it.
void ListBox::set_list_index(int index) {
    if (index < -1 || index >= list_count() || index == list_index_) return;
    select_quietly(index);
    raise_click();
}

// Selects the first entry equal to the text, ignoring case. Text that matches no entry leaves the
// selection alone.
void ListBox::set_text(std::string_view text) {
    for (int i = 0; i < list_count(); ++i)
        if (detail::equal_ignoring_case(items_[static_cast<std::size_t>(i)], text)) {
            set_list_index(i);
            return;
        }
}

// Returns whether the key was used, not whether the selection moved. The targets may lie outside
// the list, as they are clamped once at the end; with nothing selected, Up and Down both arrive at
// the first entry.
bool ListBox::move_selection_by_key(int key_code, int key_ascii) {
    const int count = list_count();
    const int rows = dropped_ ? std::min(ComboBox::kDropRows, std::max(1, count)) : visible_rows();
    int target;
    switch (key_code) {
        case key_code::kUp: target = list_index_ < 0 ? 0 : list_index_ - 1; break;
        case key_code::kDown: target = list_index_ + 1; break;
        case key_code::kPageUp: target = list_index_ - rows; break;
        case key_code::kPageDown: target = list_index_ + rows; break;
        case key_code::kHome: target = 0; break;
        case key_code::kEnd: target = count - 1; break;
        default: {
            // Space and control characters are left to the caller. Other characters up to 255
            // count as used even when no entry matches.
            if (key_ascii <= ' ' || key_ascii > 255) return false;
            // A typed letter jumps to the next entry that starts with it.
            const char wanted = lower_char(static_cast<char>(key_ascii));
            // The search starts behind the selection, wraps round and tries the selected entry
            // last. With 3 entries and entry 2 selected, step 1 gives (2 + 1 + 3) % 3 = 0 and step
            // 3 gives 2 again. Adding count keeps the sum from going negative at an index of -1,
            // and an empty list never enters the loop.
            for (int step = 1; step <= count; ++step) {
                const int i = (list_index_ + step + count) % count;
                const auto& item = items_[static_cast<std::size_t>(i)];
                const auto first = item.find_first_not_of(' ');
                if (first != std::string::npos && lower_char(item[first]) == wanted) {
                    set_list_index(i);
                    break;
                }
            }
            return true;
        }
    }
    // This must come before the clamp, whose upper bound would be -1 for an empty list.
    if (count == 0) return true;
    set_list_index(std::clamp(target, 0, count - 1));
    return true;
}

// Enter is refused when there is no double-click handler, which leaves it free for whoever called.
bool ListBox::handle_key(int key_code, int key_ascii, int) {
    if (key_ascii == 13) {
        // Enter acts as a double-click where one does something.
        if (!has_dbl_click_handler(*this)) return false;
        raise_dbl_click();
        return true;
    }
    return move_selection_by_key(key_code, key_ascii);
}

// Coordinates are relative to the control, so with a border the first entry is at y 1. Presses on
// the border or below the last entry select nothing.
void ListBox::handle_mouse_down(const MouseArgs& args) {
    const int b = detail::list_has_border(*this) ? 1 : 0;
    const int rows = visible_rows();
    // The same conditions decide whether the renderer draws a scroll bar. They also make
    // list_count() - rows positive, which the limits below depend on.
    if (b && args.x == width() - 1 && list_count() > rows) {
        // The scroll bar in the right border.
        const int y = args.y - b;
        // The bar's first and last rows move by one entry, the rows between them by a page. With
        // 10 rows, y 1 to 4 page up and y 5 to 8 page down.
        if (y <= 0)
            set_top_index(top_index_ - 1);
        else if (y >= rows - 1)
            set_top_index(std::min(top_index_ + 1, list_count() - rows));
        else
            set_top_index(
                std::clamp(top_index_ + (y < rows / 2 ? -rows : rows), 0, list_count() - rows));
        return;
    }
    const int row = args.y - b;
    if (row < 0 || row >= rows) return;
    const int index = top_index_ + row;
    if (index < list_count()) set_list_index(index);
}

// Only a double-click on an entry is passed on; one on the border or on the empty space below the
// entries is dropped.
void ListBox::handle_dbl_click(const MouseArgs& args) {
    const int b = detail::list_has_border(*this) ? 1 : 0;
    const int row = args.y - b;
    if (row < 0 || row >= visible_rows()) return;
    if (top_index_ + row < list_count()) raise_dbl_click();
}

// Selection and scroll position are reset because they are positions in the old list. Callers that
// want to keep a selection look it up again afterwards.
void ListBox::replace_items(std::vector<std::string> items) {
    items_ = std::move(items);
    list_index_ = -1;
    top_index_ = 0;
    changed();
}

// The cast is unchecked, so the source must be a list box too. The entries are copied but the
// selection is not, so the copy starts with nothing selected.
void ListBox::copy_from(const Control& from) {
    Control::copy_from(from);
    const auto& other = static_cast<const ListBox&>(from);
    items_ = other.items_;
    sorted_ = other.sorted_;
    list_index_ = -1;
}

// --- ComboBox

ComboBox::ComboBox(Form& form, const ControlSpec& design)
    : ListBox(form, design),
      text_(design.caption),
      drop_down_list_((design.flags & style::kDropDownList) != 0) {}

// Rows of the drop-down list rather than of the control, limited to kDropRows and at least 1 even
// when there are no entries.
int ComboBox::visible_rows() const {
    return std::min(kDropRows, std::max(1, list_count()));
}

// A drop-down list can only take text that matches an entry, and goes through the selection. An
// editable combo box accepts any text, puts the cursor at its end and selects the first matching
// entry or none; it raises a change and no click.
void ComboBox::set_text(std::string_view text) {
    if (drop_down_list_) {
        ListBox::set_text(text);
        return;
    }
    if (!assign(text_, std::string(text))) return;
    cursor_ = static_cast<int>(text_.size());
    int match = -1;
    for (int i = 0; i < list_count() && match < 0; ++i)
        if (detail::equal_ignoring_case(items_[static_cast<std::size_t>(i)], text_)) match = i;
    list_index_ = match;
    raise_change();
}

// The text follows the selection before the click is raised, so a handler reads the new text.
// Index -1 empties the text. No change event is raised here.
void ComboBox::set_list_index(int index) {
    if (index < -1 || index >= list_count() || index == list_index_) return;
    select_quietly(index);
    text_ = list(index);
    cursor_ = static_cast<int>(text_.size());
    raise_click();
}

bool ComboBox::handle_key(int key_code, int key_ascii, int shift) {
    if (handle_drop_down_key(*this, key_code, key_ascii, shift)) return true;
    // These keys move the selection whether the list is open or closed. The character is passed as
    // 0 so that it cannot be mistaken for a typed letter.
    switch (key_code) {
        case key_code::kUp:
        case key_code::kDown:
        case key_code::kPageUp:
        case key_code::kPageDown: return move_selection_by_key(key_code, 0);
        default: break;
    }
    if (drop_down_list_) {
        // Without editable text, Home, End and typed letters work on the list. Key code 0 below
        // forces the letter search.
        if (key_code == key_code::kHome || key_code == key_code::kEnd)
            return move_selection_by_key(key_code, 0);
        if (key_ascii > ' ') return move_selection_by_key(0, key_ascii);
        return false;
    }
    // Editing the text.
    const int n = static_cast<int>(text_.size());
    auto set_cursor = [&](int pos) {
        cursor_ = std::clamp(pos, 0, n);
        changed();
        return true;
    };
    // Every edit ends here. Cursor, text and matching entry are all updated before the change is
    // raised, so the handler sees them agree; the selection follows the typed text without a
    // click.
    auto edit = [&](std::string next, int cursor) {
        cursor_ = cursor;
        std::string old = text_;
        text_ = std::move(next);
        changed();
        if (old != text_) {
            int match = -1;
            for (int i = 0; i < list_count() && match < 0; ++i)
                if (detail::equal_ignoring_case(items_[static_cast<std::size_t>(i)], text_))
                    match = i;
            list_index_ = match;
            raise_change();
        }
        return true;
    };
    // In an editable combo box Home and End move the cursor, not the selection. Keys that have
    // nowhere to go, such as Left at the start or Delete at the end, still count as used.
    switch (key_code) {
        case key_code::kLeft: return set_cursor(cursor_ - 1);
        case key_code::kRight: return set_cursor(cursor_ + 1);
        case key_code::kHome: return set_cursor(0);
        case key_code::kEnd: return set_cursor(n);
        case key_code::kDelete: {
            if (cursor_ >= n) return true;
            std::string next = text_;
            next.erase(static_cast<std::size_t>(cursor_), 1);
            return edit(std::move(next), cursor_);
        }
        default: break;
    }
    // Backspace takes the character before the cursor: in "abcd" with the cursor at 3 it erases
    // index 2, leaving "abd" and the cursor at 2.
    if (key_ascii == 8) {
        if (cursor_ == 0) return true;
        std::string next = text_;
        next.erase(static_cast<std::size_t>(cursor_ - 1), 1);
        return edit(std::move(next), cursor_ - 1);
    }
    if (key_ascii >= 32 && key_ascii != 127 && key_ascii <= 255) {
        std::string next = text_;
        next.insert(next.begin() + std::min(cursor_, n), static_cast<char>(key_ascii));
        return edit(std::move(next), cursor_ + 1);
    }
    return false;
}

// Row 0 is the combo box itself. In an editable one only the last column, where the arrow is
// drawn, toggles the list; elsewhere the press places the cursor.
void ComboBox::handle_mouse_down(const MouseArgs& args) {
    if (args.y == 0) {
        if (drop_down_list_ || args.x >= width() - 1) {
            set_dropped_down(!dropped_down());
        } else {
            cursor_ = std::clamp(args.x, 0, static_cast<int>(text_.size()));
            changed();
        }
        return;
    }
    if (!dropped_down()) return;
    const int index = top_index_ + args.y - 2;  // row 1 is the open list's border
    // Row 2 is the first visible entry, so with a top of 4 a press at y 2 picks entry 4. The list
    // closes afterwards wherever the press fell, even on its border.
    if (args.y >= 2 && index < list_count()) set_list_index(index);
    set_dropped_down(false);
}

void ComboBox::copy_from(const Control& from) {
    ListBox::copy_from(from);
    const auto& other = static_cast<const ComboBox&>(from);
    text_ = other.text_;
    drop_down_list_ = other.drop_down_list_;
}

// --- DriveList

DriveList::DriveList(Form& form, const ControlSpec& design) : ListBox(form, design) {
    // drive_ is set before reload, which looks for it to select the current drive. Drives are kept
    // in lower case with a colon, such as "c:", and compared exactly in that form.
    const char current = app().file_system().current_drive();
    drive_ = std::string(1, lower_char(current)) + ":";
    reload();
}

int DriveList::visible_rows() const {
    return std::min(ComboBox::kDropRows, std::max(1, list_count()));
}

// replace_items has cleared the selection, so it is found again by name. If the drive is gone,
// nothing is selected but drive_ keeps its value.
void DriveList::reload() {
    std::vector<std::string> items;
    for (char letter : app().file_system().drives())
        items.push_back(std::string(1, lower_char(letter)) + ":");
    replace_items(std::move(items));
    for (int i = 0; i < list_count(); ++i)
        if (items_[static_cast<std::size_t>(i)] == drive_) list_index_ = i;
}

// Only the first character that is not a space counts, so "C:\GAMES" means "c:". False means the
// drive is not in the list even after reading it again; naming the current drive returns true
// without a change event.
bool DriveList::set_drive(std::string_view drive) {
    const auto first = drive.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string wanted = std::string(1, lower_char(drive[first])) + ":";
    int found = -1;
    for (int i = 0; i < list_count(); ++i)
        if (items_[static_cast<std::size_t>(i)] == wanted) found = i;
    if (found < 0) {
        reload();  // the drive may have appeared since the list was read
        for (int i = 0; i < list_count(); ++i)
            if (items_[static_cast<std::size_t>(i)] == wanted) found = i;
        if (found < 0) return false;
    }
    if (!assign(drive_, wanted)) return true;
    select_quietly(found);
    raise_change();
    return true;
}

// Selecting goes through set_drive, so the list index and drive_ move together and a change is
// raised instead of a click. Unlike in other lists, -1 is ignored: a drive cannot be deselected
// this way.
void DriveList::set_list_index(int index) {
    if (index < 0 || index >= list_count()) return;
    set_drive(items_[static_cast<std::size_t>(index)]);
}

bool DriveList::handle_key(int key_code, int key_ascii, int shift) {
    if (handle_drop_down_key(*this, key_code, key_ascii, shift)) return true;
    return move_selection_by_key(key_code, key_ascii);
}

void DriveList::handle_mouse_down(const MouseArgs& args) {
    if (args.y == 0) {
        set_dropped_down(!dropped_down());
        return;
    }
    if (!dropped_down()) return;
    const int index = top_index_ + args.y - 2;
    if (args.y >= 2 && index < list_count()) set_list_index(index);
    set_dropped_down(false);
}

// --- DirList

DirList::DirList(Form& form, const ControlSpec& design) : ListBox(form, design) {
    auto& fs = app().file_system();
    // When the file system gives no current directory for the drive, its root is used.
    path_ = fs.current_dir(fs.current_drive()).value_or(std::string(1, fs.current_drive()) + ":\\");
    reload();
}

std::string DirList::entry_label(int index) const {
    if (index < 0 || index >= static_cast<int>(labels_.size())) return {};
    return labels_[static_cast<std::size_t>(index)];
}

// Builds two parallel lists: full paths as the items and indented names as the labels. For
// "C:\GAMES\DOOM" the labels are "C:\", " GAMES" and "  DOOM", then the subdirectories indented by
// three. chain_ is 3 there, so entry 2, the current directory, is selected.
void DirList::reload() {
    std::vector<std::string> paths;
    std::vector<std::string> labels;
    // The chain from the root: "C:\", "C:\GAMES", "C:\GAMES\DOOM".
    const std::string root = path_.substr(0, std::min<std::size_t>(3, path_.size()));
    paths.push_back(root);
    labels.push_back(root);
    std::size_t pos = 3;
    int depth = 1;
    while (pos < path_.size()) {
        auto next = path_.find('\\', pos);
        if (next == std::string::npos) next = path_.size();
        paths.push_back(path_.substr(0, next));
        labels.push_back(std::string(static_cast<std::size_t>(depth), ' ') +
                         path_.substr(pos, next - pos));
        ++depth;
        pos = next + 1;
    }
    chain_ = static_cast<int>(paths.size());
    // A root already ends in a backslash, so one is added only to longer paths.
    const std::string prefix = path_.size() > 3 ? path_ + "\\" : path_;
    for (const auto& name : app().file_system().list_dirs(path_)) {
        paths.push_back(prefix + name);
        labels.push_back(std::string(static_cast<std::size_t>(depth), ' ') + name);
    }
    labels_ = std::move(labels);
    replace_items(std::move(paths));
    select_quietly(chain_ - 1);
}

// Returns false, with nothing changed, if the path cannot be resolved. A path that resolves to the
// current one returns true without reloading or raising a change.
bool DirList::set_path(std::string_view path) {
    auto resolved = app().file_system().resolve_dir(path);
    if (!resolved) return false;
    if (!assign(path_, *resolved)) return true;
    reload();
    raise_change();
    return true;
}

bool DirList::handle_key(int key_code, int key_ascii, int shift) {
    // Enter opens the selected directory first, so a double-click handler that follows already
    // finds the new path. The key is used up even with no selection and no handler.
    if (key_ascii == 13) {
        if (list_index_ >= 0) set_path(entry_path(list_index_));
        if (has_dbl_click_handler(*this)) raise_dbl_click();
        return true;
    }
    return ListBox::handle_key(key_code, key_ascii, shift);
}

void DirList::handle_dbl_click(const MouseArgs& args) {
    const int b = detail::list_has_border(*this) ? 1 : 0;
    const int index = top_index_ + args.y - b;
    if (args.y - b < 0 || index >= list_count()) return;
    set_path(entry_path(index));
    raise_dbl_click();
}

// --- FileList

FileList::FileList(Form& form, const ControlSpec& design)
    : ListBox(form, design),
      pattern_(design.caption.empty() ? "*.*" : std::string(design.caption)) {
    auto& fs = app().file_system();
    path_ = fs.current_dir(fs.current_drive()).value_or(std::string(1, fs.current_drive()) + ":\\");
    reload();
}

// Reads the files for each pattern between semicolons, so "*.BAS; *.BI" makes two listings. Spaces
// round a pattern are trimmed and empty ones, as after a trailing semicolon, are skipped.
void FileList::reload() {
    std::vector<std::string> names;
    std::string_view patterns = pattern_;
    while (true) {
        const auto semi = patterns.find(';');
        auto one = patterns.substr(0, semi);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        if (!one.empty()) {
            auto listed = app().file_system().list_files(path_, one);
            if (names.empty())
                names = std::move(listed);  // one pattern: no second copy of a long list
            else
                for (auto& name : listed) names.push_back(std::move(name));
        }
        if (semi == std::string_view::npos) break;
        patterns.remove_prefix(semi + 1);
    }
    // One pattern's names come sorted from a DOS listing already.
    if (!std::is_sorted(names.begin(), names.end())) std::sort(names.begin(), names.end());
    // A file that fits two patterns was listed twice. unique drops only neighbours, so it needs
    // the sorted order. on_arrange runs after this and may put the names in an order of its own.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (on_arrange) on_arrange(names);
    replace_items(std::move(names));
}

// Reads the directory again and keeps the selection by name, since positions may have shifted. A
// file that has vanished leaves nothing selected, and no click is raised.
void FileList::refresh() {
    const std::string selected = file_name();
    reload();
    for (int i = 0; i < list_count() && !selected.empty(); ++i)
        if (items_[static_cast<std::size_t>(i)] == selected) select_quietly(i);
}

void FileList::show_names(std::vector<std::string> names) {
    const std::string selected = file_name();
    replace_items(std::move(names));
    for (int i = 0; i < list_count() && !selected.empty(); ++i)
        if (items_[static_cast<std::size_t>(i)] == selected) select_quietly(i);
}

// label_of changes only what is drawn; the item itself stays the plain file name that the lookups
// compare.
std::string FileList::entry_label(int index) const {
    std::string name = list(index);
    return label_of ? label_of(name) : name;
}

bool FileList::set_path(std::string_view path) {
    auto resolved = app().file_system().resolve_dir(path);
    if (!resolved) return false;
    if (!assign(path_, *resolved)) return true;
    reload();
    if (on_path_change) {
        // The copy keeps the callable alive while it runs, even if the handler assigns a new
        // on_path_change.
        auto f = on_path_change;
        f();
    }
    return true;
}

// An unchanged pattern neither reads the directory again nor calls the handler.
void FileList::set_pattern(std::string_view pattern) {
    if (!assign(pattern_, std::string(pattern))) return;
    reload();
    if (on_pattern_change) {
        auto f = on_pattern_change;
        f();
    }
}

// Accepts a directory, a pattern, a file name or a directory followed by either. "C:\GAMES\*.BAS"
// sets the path to "C:\GAMES" and then the pattern; a plain name selects the matching entry.
void FileList::set_file_name(std::string_view name) {
    const auto slash = name.find_last_of("\\:");
    if (slash != std::string_view::npos) {
        // The colon belongs to the directory, so "C:X" gives "C:". For "\X" the separator is at 0,
        // and the minimum of 1 keeps the backslash as the root.
        const auto dir =
            name.substr(0, name[slash] == ':' ? slash + 1 : std::max<std::size_t>(slash, 1));
        // "C:\X" keeps the backslash after a drive only for the root.
        std::string dir_text(dir);
        if (dir_text.size() == 2 && dir_text[1] == ':' && name[slash] == '\\') dir_text += '\\';
        if (!set_path(dir_text)) return;
        name = name.substr(slash + 1);
    }
    if (name.find_first_of("*?") != std::string_view::npos) {
        set_pattern(name);
        return;
    }
    for (int i = 0; i < list_count(); ++i)
        if (detail::equal_ignoring_case(items_[static_cast<std::size_t>(i)], name)) {
            set_list_index(i);
            return;
        }
}

}  // namespace zorpel::forms
