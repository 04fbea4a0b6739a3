#pragma once
// The list controls: ListBox, ComboBox and the drive, directory and file
// lists.

#include "zorpel/forms/control_base.h"

namespace zorpel::forms {

class FileSystemView;

// A list of entries with one selected (ListIndex, -1 = none). Setting
// ListIndex raises Click.
class ListBox : public Control {
  public:
    ListBox(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    // Sorted lists (ignoring case) place a new entry at its sorted place
    // when no index is given.
    void add_item(std::string_view item, std::optional<int> index = {});
    void remove_item(int index);
    void clear();
    int list_count() const { return static_cast<int>(items_.size()); }
    // "" for an index outside the list.
    std::string list(int index) const;
    void set_list(int index, std::string_view item);
    const std::vector<std::string>& items() const { return items_; }
    int list_index() const { return list_index_; }
    virtual void set_list_index(int index);
    bool sorted() const { return sorted_; }
    int top_index() const { return top_index_; }
    void set_top_index(int index);
    // Text of a list: the selected entry, "" when none.
    std::string text() const override { return list(list_index_); }
    void set_text(std::string_view text) override;
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_down(const MouseArgs&) override;
    void handle_dbl_click(const MouseArgs&) override;
    void copy_from(const Control& from) override;
    // Rows of entries shown (inside the border, if any).
    virtual int visible_rows() const;
    // Combo boxes and drive lists open their list below them.
    virtual bool has_drop_down() const { return false; }
    bool dropped_down() const { return dropped_; }
    void set_dropped_down(bool dropped);

  protected:
    // Moves the selection without raising events (the caller raises them).
    void select_quietly(int index);
    void scroll_to_selection();
    // Replaces all entries at once (directory and file lists).
    void replace_items(std::vector<std::string> items);
    bool move_selection_by_key(int key_code, int key_ascii);
    std::vector<std::string> items_;
    int list_index_ = -1;
    int top_index_ = 0;
    bool sorted_;
    bool dropped_ = false;
};

// Text plus a drop-down list. Typed text raises Change; choosing an entry
// (keys, mouse, ListIndex) sets the text and raises Click.
class ComboBox final : public ListBox {
  public:
    ComboBox(Form& form, const ControlSpec& design);
    std::string text() const override { return text_; }
    void set_text(std::string_view text) override;
    void set_list_index(int index) override;
    bool drop_down_list() const { return drop_down_list_; }
    bool has_drop_down() const override { return true; }
    int sel_start() const { return cursor_; }
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_down(const MouseArgs&) override;
    void handle_dbl_click(const MouseArgs&) override {}
    void copy_from(const Control& from) override;
    int visible_rows() const override;
    static constexpr int kDropRows = 8;

  private:
    std::string text_;
    int cursor_ = 0;
    bool drop_down_list_;
};

// Drive list: one line with the current drive; Up/Down (or a click that
// opens the list) choose another. Drive is "c:" style; a change raises Change.
class DriveList final : public ListBox {
  public:
    DriveList(Form& form, const ControlSpec& design);
    const std::string& drive() const { return drive_; }
    // Takes the first letter of `drive` ("D:\WADS" -> "d:"); an unknown
    // drive leaves the property unchanged and returns false.
    bool set_drive(std::string_view drive);
    std::string text() const override { return drive_; }
    void set_text(std::string_view text) override { set_drive(text); }
    void set_list_index(int index) override;
    void reload();  // re-reads the drives
    void refresh() override { reload(); }
    bool has_drop_down() const override { return true; }
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_down(const MouseArgs&) override;
    void handle_dbl_click(const MouseArgs&) override {}
    int visible_rows() const override;

  private:
    std::string drive_;
};

// Directory list: the path from the root down to the current directory,
// then its subdirectories. Enter or a double-click on an entry opens it.
// Path is a full DOS path ("C:\GAMES\DOOM"); a change raises Change.
class DirList final : public ListBox {
  public:
    DirList(Form& form, const ControlSpec& design);
    const std::string& path() const { return path_; }
    // Accepts a full or relative DOS path or a drive ("D:" opens that
    // drive's current directory); a missing directory leaves the property
    // unchanged and returns false.
    bool set_path(std::string_view path);
    std::string text() const override { return path_; }
    void set_text(std::string_view text) override { set_path(text); }
    // Full path of list entry `index` (also its List text), and the
    // indented name the list shows for it.
    std::string entry_path(int index) const { return list(index); }
    std::string entry_label(int index) const;
    // Number of leading entries that are the current path's chain.
    int chain_length() const { return chain_; }
    void reload();  // re-reads the subdirectories
    void refresh() override { reload(); }
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_dbl_click(const MouseArgs&) override;

  private:
    std::string path_;
    std::vector<std::string> labels_;
    int chain_ = 0;
};

// File list: the files of Path matching Pattern ("*.ZIP", "*.*"; several
// patterns separated by ";"). Changing Path or Pattern re-reads the list and
// raises PathChange / PatternChange; Refresh re-reads it too.
class FileList final : public ListBox {
  public:
    FileList(Form& form, const ControlSpec& design);
    const std::string& path() const { return path_; }
    bool set_path(std::string_view path);
    const std::string& pattern() const { return pattern_; }
    void set_pattern(std::string_view pattern);
    // The selected file's name ("" when none). Setting a name with a
    // wildcard sets Pattern; a plain name selects that entry if listed.
    std::string file_name() const { return list(list_index_); }
    void set_file_name(std::string_view name);
    void reload();
    void refresh() override;
    std::function<void()> on_path_change;
    std::function<void()> on_pattern_change;
    // Orders or thins out what a reload listed (a sort by date, a filter):
    // the list shows the names it leaves, in its order.
    std::function<void(std::vector<std::string>& names)> on_arrange;
    // Shows `names` in place of the entries, keeping the selected name
    // selected when it is among them; no directory is read.
    void show_names(std::vector<std::string> names);
    // What a row shows for entry `index`: the name, or what `label_of` makes
    // of it (a mark beside some names). The entries stay the names.
    std::function<std::string(const std::string& name)> label_of;
    std::string entry_label(int index) const;

  private:
    std::string path_;
    std::string pattern_;
};

}  // namespace zorpel::forms
