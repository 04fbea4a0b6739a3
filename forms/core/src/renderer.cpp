// Drawing the model into the 80 x 50 cell grid: every visible form bottom
// to top, then the open menu. The whole grid is drawn, or only the regions
// that changing controls marked (the rest of the grid is the last picture);
// the driver sends only the cells that changed.

#include <algorithm>

#include "internal.h"
#include "zorpel/forms/application.h"

namespace zorpel::forms {

using detail::Rect;
namespace box = cells::box;

namespace {

// Each colour is cut to four bits. Background comes first here, while some callers receive
// foreground first.
std::uint8_t attr(int back, int fore) {
    return cells::make_attr(static_cast<std::uint8_t>(back & 0x0f),
                            static_cast<std::uint8_t>(fore & 0x0f));
}

// Where a button's caption goes: between the button's sides (the frame of a
// tall button, the '<' '>' of a one-row one), or over one or both sides when
// it would not fit between them. The sides give way, the caption does not;
// only a caption wider than the whole button is cut.
struct ButtonCaption {
    int col = 0;     // first column of the caption's room
    int width = 0;   // columns of that room
    int length = 0;  // columns the caption shows
};

// The length leaves out the access marker, as it takes no cell. "&Cancel" shows 6 cells: a button
// 8 wide keeps both sides, one 7 wide gives up its right side, and one 6 wide or less uses every
// column. Drawing and cursor placement both use this, so they agree.
ButtonCaption button_caption_place(std::string_view raw_caption, const Rect& r) {
    const int length = static_cast<int>(strip_access_marker(raw_caption).size());
    const int inside = std::max(0, r.width - 2);
    if (length <= inside) return {r.col + 1, inside, length};
    if (length <= r.width - 1) return {r.col + 1, r.width - 1, length};  // the right side gives way
    return {r.col, r.width, std::min(length, r.width)};                  // both sides give way
}

// All drawing goes through put, which drops cells outside the clip or the grid. The other methods
// can therefore take coordinates that are partly off the screen, and controls need not compute
// what is hidden.
struct Painter {
    cells::CellGrid& grid;
    Rect clip;

    void put(int row, int col, std::uint8_t ch, std::uint8_t a) const {
        if (clip.contains(row, col) && grid.contains(row, col))
            grid.put(row, col, cells::Cell{ch, a});
    }
    void put(int row, int col, const cells::Cell& cell) const {
        if (clip.contains(row, col) && grid.contains(row, col)) grid.put(row, col, cell);
    }
    // A rectangle with zero or negative size draws nothing, so callers may pass what remains of a
    // tiny control.
    void fill(const Rect& r, std::uint8_t ch, std::uint8_t a) const {
        for (int y = r.row; y < r.row + r.height; ++y)
            for (int x = r.col; x < r.col + r.width; ++x) put(y, x, ch, a);
    }
    // Text clipped to `width` cells.
    void text(int row, int col, std::string_view s, std::uint8_t a, int width = 1 << 20) const {
        // A negative width also gives no characters, so callers need not check for a room that has
        // shrunk below zero.
        const int n = std::min(static_cast<int>(s.size()), width);
        for (int i = 0; i < n; ++i)
            put(row, col + i, static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)]), a);
    }
    // Needs at least two rows and two columns, as opposite sides would otherwise share cells. Only
    // the outline is written; whatever fills the inside is the caller's business.
    void frame(const Rect& r, Border border, std::uint8_t a) const {
        if (border == Border::None || r.height < 2 || r.width < 2) return;
        const bool dbl = border == Border::Double;
        const std::uint8_t h = dbl ? box::kDoubleH : box::kSingleH,
                           v = dbl ? box::kDoubleV : box::kSingleV;
        const int bottom = r.row + r.height - 1, right = r.col + r.width - 1;
        for (int x = r.col + 1; x < right; ++x) {
            put(r.row, x, h, a);
            put(bottom, x, h, a);
        }
        for (int y = r.row + 1; y < bottom; ++y) {
            put(y, r.col, v, a);
            put(y, right, v, a);
        }
        put(r.row, r.col, dbl ? box::kDoubleTL : box::kSingleTL, a);
        put(r.row, right, dbl ? box::kDoubleTR : box::kSingleTR, a);
        put(bottom, r.col, dbl ? box::kDoubleBL : box::kSingleBL, a);
        put(bottom, right, dbl ? box::kDoubleBR : box::kSingleBR, a);
    }
};

// The result can have zero or negative size for a small rectangle; the drawing loops then do
// nothing.
Rect inset(const Rect& r, int by) {
    return Rect{r.row + by, r.col + by, r.height - 2 * by, r.width - 2 * by};
}

// Draws from the model's current state and keeps none of its own between calls. Each form paints
// its background, title and controls in turn, and later drawing simply overwrites earlier drawing,
// so the order of calls decides what is in front.
struct Renderer {
    const Application& app;
    Application::Impl& impl;
    cells::CellGrid& grid;
    Rect region;  // nothing outside it is drawn

    // Every painter is cut to the region being redrawn. Without this a partial redraw would write
    // over parts of the picture that are not being rebuilt.
    Painter painter(const Rect& clip) const { return Painter{grid, clip.intersect(region)}; }

    int setting(int i) const { return app.display_setting(i); }

    // A caption with its access letter highlighted; `align` 0 left, 1 centre, 2 right.
    void caption(const Painter& p, int row, int col, int width, std::string_view raw,
                 std::uint8_t a, bool enabled, int align = 0, bool markers = true) const {
        std::string shown;
        int access = -1;
        if (!markers) {
            shown = std::string(raw);
        } else {
            // Removes the markers and remembers where the access letter lands. "&File" shows
            // "File" with access 0, "A&&B" shows "A&B" with none, and a lone '&' at the end is
            // shown as it is. Only the first marked letter is remembered.
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '&' && i + 1 < raw.size()) {
                    if (raw[i + 1] != '&' && access < 0) access = static_cast<int>(shown.size());
                    ++i;
                }
                shown += raw[i];
            }
        }
        const int len = std::min(static_cast<int>(shown.size()), width);
        int start = col;
        // A width of 10 and 4 characters start at offset 3 when centred and 6 when aligned right.
        // Text as wide as its room starts at col.
        if (align == 1) start = col + std::max(0, (width - len) / 2);
        if (align == 2) start = col + std::max(0, width - len);
        p.text(row, start, shown, a, len);
        // The letter is drawn again over the text in its own colour, keeping the background of the
        // caption. It is left plain when it was cut off, when the control is disabled or when the
        // setting is off.
        if (access >= 0 && access < len && enabled && setting(display::kShowAccess))
            p.put(row, start + access,
                  static_cast<std::uint8_t>(shown[static_cast<std::size_t>(access)]),
                  attr(cells::attr_back(a), setting(display::kAccessKey)));
    }

    // The width is raised to at least 1 because a bordered label can have no columns left inside.
    static std::vector<std::string> wrap(std::string_view text, int width) {
        return message_lines(text, std::max(1, width));
    }

    int fore_of(const Control& c) const {
        return c.effectively_enabled() ? c.fore_color() : setting(display::kDisabledText);
    }

    // Draws arrows at both ends and a thumb on the track between them. A height of 2 leaves only
    // the arrows, and a thumb appears only if there is more than fits.
    void scroll_bar(const Painter& p, int row, int col, int height, int first, int shown, int total,
                    int back) const {
        if (height < 2) return;
        const std::uint8_t a = attr(back, setting(display::kScrollBar));
        p.put(row, col, box::kTriangleUp, a);
        p.put(row + height - 1, col, box::kTriangleDown, a);
        const int track = height - 2;
        for (int i = 0; i < track; ++i) p.put(row + 1 + i, col, box::kShadeLight, a);
        if (track > 0 && total > shown) {
            const int range = std::max(1, total - shown);
            // Scales the scroll position onto the track. With a height of 10 the track is 8; for
            // 50 entries, 10 shown and first 20 the thumb is at 20 * 7 / 40 = 3. The clamp matters
            // because a list may be scrolled past its last full page: first 49 gives 8, which
            // becomes 7.
            const int thumb = std::clamp(first * (track - 1) / range, 0, track - 1);
            p.put(row + 1 + thumb, col, box::kBlock, a);
        }
    }

    void label(const Painter& p, const Control& c, const Rect& r) const {
        const std::uint8_t a = attr(c.back_color(), fore_of(c));
        p.fill(r, ' ', a);
        p.frame(r, c.border(), a);
        const Rect in = c.border() == Border::None ? r : inset(r, 1);
        // Centring wins if both alignment flags are set.
        const int align = (c.style() & style::kAlignCenter)  ? 1
                          : (c.style() & style::kAlignRight) ? 2
                                                             : 0;
        const bool markers = (c.style() & style::kNoAccessKey) == 0;
        // A label with one row inside cuts its caption at the edge; only taller ones wrap it.
        // Lines that do not fit the height are left out.
        if (in.height <= 1) {
            caption(p, in.row, in.col, in.width, c.caption(), a, c.effectively_enabled(), align,
                    markers);
            return;
        }
        const auto lines = wrap(c.caption(), in.width);
        for (int i = 0; i < std::min(in.height, static_cast<int>(lines.size())); ++i)
            caption(p, in.row + i, in.col, in.width, lines[static_cast<std::size_t>(i)], a,
                    c.effectively_enabled(), align, markers);
    }

    // A frame is always given a border: any style other than double is drawn as single. Its
    // background is filled first, so the controls inside it have to be drawn after it.
    void frame_control(const Painter& p, const Control& c, const Rect& r) const {
        const std::uint8_t a = attr(c.back_color(), fore_of(c));
        p.fill(r, ' ', a);
        p.frame(r, c.border() == Border::Double ? Border::Double : Border::Single, a);
        if (!c.caption().empty()) {
            p.put(r.row, r.col + 1, ' ', a);
            const std::string shown = strip_access_marker(c.caption());
            // Four columns are kept back: two corners and a blank on either side of the caption. A
            // frame 12 wide therefore shows up to 8 characters, starting at column 2.
            const int width = std::min(static_cast<int>(shown.size()), r.width - 4);
            caption(p, r.row, r.col + 2, width, c.caption(), a, c.effectively_enabled());
            p.put(r.row, r.col + 2 + width, ' ', a);
        }
    }

    // Focus shows as a double border on a button of three or more rows, and as the selection
    // colours on a lower one, which has no border to change.
    void button(const Painter& p, const Button& c, const Rect& r, bool focused) const {
        const int fore = c.effectively_enabled() ? setting(display::kButtonText)
                                                 : setting(display::kDisabledText);
        std::uint8_t a = attr(c.back_color(), fore);
        const ButtonCaption place = button_caption_place(c.caption(), r);
        if (r.height >= 3) {
            p.fill(r, ' ', a);
            p.frame(r, focused ? Border::Double : Border::Single, a);
            caption(p, r.row + r.height / 2, place.col, place.width, c.caption(), a,
                    c.effectively_enabled(), 1);
            return;
        }
        if (focused) a = attr(setting(display::kSelectBack), setting(display::kSelectText));
        p.fill(r, ' ', a);
        // The sides are drawn before the caption, so a caption too wide to fit between them
        // overwrites one or both.
        p.put(r.row, r.col, '<', a);
        p.put(r.row, r.col + r.width - 1, '>', a);
        caption(p, r.row, place.col, place.width, c.caption(), a, c.effectively_enabled(), 1);
    }

    // Check boxes tell three values apart, with 1 as "[X]", 2 as "[-]" and anything else as empty.
    // An option button only distinguishes zero from the rest.
    void check(const Painter& p, const Control& c, const Rect& r, bool option) const {
        const std::uint8_t a = attr(c.back_color(), fore_of(c));
        p.fill(r, ' ', a);
        const int v = c.value();
        if (option) {
            p.text(r.row, r.col, v ? "( )" : "( )", a);
            if (v) p.put(r.row, r.col + 1, 0x07, a);
        } else {
            p.text(r.row, r.col, v == 1 ? "[X]" : v == 2 ? "[-]" : "[ ]", a);
        }
        // The mark takes three cells and a blank follows, so the caption starts at column 4.
        caption(p, r.row, r.col + 4, r.width - 4, c.caption(), a, c.effectively_enabled());
    }

    void text_box(const Painter& p, const TextBox& c, const Rect& r) const {
        const std::uint8_t a = attr(c.back_color(), fore_of(c));
        p.fill(r, ' ', a);
        p.frame(r, c.border(), a);
        const Rect in = c.border() == Border::None ? r : inset(r, 1);
        // This copy has to stay alive for the whole method, because the pieces drawn below are
        // views into it.
        const std::string text = c.text();
        if (!c.multi_line()) {
            // substr throws when the start lies beyond the end, so the scroll column is limited to
            // the text's length. At the limit an empty piece is drawn.
            const int from = std::min(c.scroll_col(), static_cast<int>(text.size()));
            p.text(in.row, in.col, std::string_view(text).substr(static_cast<std::size_t>(from)), a,
                   c.text_columns());
            return;
        }
        // Lines are given as start and length within the whole text, so they must describe the
        // same text that was copied above.
        const auto lines = c.display_lines();
        for (int i = 0; i < c.text_rows(); ++i) {
            const int line = c.top_line() + i;
            if (line >= static_cast<int>(lines.size())) break;
            const auto& l = lines[static_cast<std::size_t>(line)];
            p.text(in.row + i, in.col,
                   std::string_view(text).substr(static_cast<std::size_t>(l.start),
                                                 static_cast<std::size_t>(l.length)),
                   a, c.text_columns());
        }
        // The bar stands in the column right after the text columns. Single-line boxes have
        // returned by now and never get one.
        if (c.scroll_bar())
            scroll_bar(p, in.row, in.col + c.text_columns(), in.height, c.top_line(), c.text_rows(),
                       static_cast<int>(lines.size()), c.back_color());
    }

    // Directory and file lists can show something other than their items, such as an indented name
    // for a full path. The kind is checked before each cast, which is itself unchecked.
    std::string list_text(const ListBox& list, int index) const {
        if (list.kind() == ControlKind::DirList)
            return static_cast<const DirList&>(list).entry_label(index);
        if (list.kind() == ControlKind::FileList)
            return static_cast<const FileList&>(list).entry_label(index);
        return list.list(index);
    }

    void list_rows(const Painter& p, const ListBox& c, const Rect& in, int first,
                   bool focused) const {
        const std::uint8_t a = attr(c.back_color(), fore_of(c));
        // With focus the selection uses the configured colours; without it the control's own
        // colours are swapped, so the entry stays recognisable.
        const std::uint8_t sel =
            focused ? attr(setting(display::kSelectBack), setting(display::kSelectText))
                    : attr(c.fore_color(), c.back_color());
        for (int i = 0; i < in.height; ++i) {
            const int index = first + i;
            if (index >= c.list_count()) break;
            const bool selected = index == c.list_index();
            // The whole row is filled before the text is drawn, so the highlight reaches the right
            // edge even for a short entry.
            if (selected) p.fill(Rect{in.row + i, in.col, 1, in.width}, ' ', sel);
            p.text(in.row + i, in.col, list_text(c, index), selected ? sel : a, in.width);
        }
    }

    void list_box(const Painter& p, const ListBox& c, const Rect& r, bool focused) const {
        const std::uint8_t a = attr(c.back_color(), fore_of(c));
        p.fill(r, ' ', a);
        // Asks the same function as the mouse handling, so the rows that are drawn and the rows
        // that can be clicked agree.
        const bool bordered = detail::list_has_border(c);
        if (bordered) p.frame(r, Border::Single, a);
        const Rect in = bordered ? inset(r, 1) : r;
        list_rows(p, c, in, c.top_index(), focused);
        // The bar replaces the right border, so it must be drawn after the frame. It appears under
        // the same condition that makes the mouse code treat that column as a scroll bar.
        if (bordered && c.list_count() > in.height)
            scroll_bar(p, in.row, r.col + r.width - 1, in.height, c.top_index(), in.height,
                       c.list_count(), c.back_color());
    }

    // Draws only the closed control, one row whatever the height. The text stops one column short
    // to leave room for the arrow, and the open list is drawn separately by drop_down.
    void combo(const Painter& p, const ListBox& c, const Rect& r) const {
        const std::uint8_t a = attr(c.back_color(), fore_of(c));
        p.fill(Rect{r.row, r.col, 1, r.width}, ' ', a);
        p.text(r.row, r.col, c.text(), a, r.width - 1);
        p.put(r.row, r.col + r.width - 1, box::kArrowDown, attr(c.fore_color(), c.back_color()));
    }

    void drop_down(const ListBox& c, bool focused) const {
        const Rect d = detail::drop_down_rect(c);
        // Clipped only by the redrawn region, not by the containers or the form, so the open list
        // can reach beyond the form that owns it.
        Painter p = painter(region);
        const std::uint8_t a = attr(c.back_color(), c.fore_color());
        p.fill(d, ' ', a);
        p.frame(d, Border::Single, a);
        list_rows(p, c, inset(d, 1), c.top_index(), focused);
    }

    void picture(const Painter& p, const PictureBox& c, const Rect& r) const {
        const std::uint8_t a = attr(c.back_color(), c.fore_color());
        p.fill(r, ' ', a);
        p.frame(r, c.border(), a);
        const int b = c.border() == Border::None ? 0 : 1;
        const auto& surface = c.surface();
        // Only cells the program has painted are copied; the others keep the background filled
        // above. A surface larger than the control is cut by the painter's clip.
        for (int y = 0; y < surface.rows(); ++y)
            for (int x = 0; x < surface.cols(); ++x)
                if (c.painted(y, x)) p.put(r.row + b + y, r.col + b + x, surface.at(y, x));
    }

    void spin(const Painter& p, const Spin& c, const Rect& r) const {
        // Lets a behaviour draw in coordinates relative to the control and keeps it within the
        // control's rectangle. It takes foreground before background, the reverse of attr. It
        // holds a reference to the painter, so it must not outlive this call.
        struct Cells : CellPainter {
            const Painter& p;
            Rect r;
            Cells(const Painter& painter, Rect rect) : p(painter), r(rect) {}
            void put(int y, int x, std::uint8_t ch, int fore, int back) override {
                if (y >= 0 && x >= 0 && y < r.height && x < r.width)
                    p.put(r.row + y, r.col + x, ch, attr(back, fore));
            }
        } cells_painter(p, r);
        // A behaviour takes over all the drawing. Nothing is filled beforehand, so cells it does
        // not put keep what was underneath.
        if (c.behaviour()) {
            c.behaviour()->paint(c, cells_painter);
            return;
        }
        const int fore = fore_of(c);
        // Orientation 1 puts the arrows at the left and right ends of the first row, any other
        // value at the top and bottom of the first column.
        if (c.orientation() == 1) {
            cells_painter.put(0, 0, box::kArrowLeft, fore, c.back_color());
            cells_painter.put(0, r.width - 1, box::kArrowRight, fore, c.back_color());
        } else {
            cells_painter.put(0, 0, box::kTriangleUp, fore, c.back_color());
            cells_painter.put(r.height - 1, 0, box::kTriangleDown, fore, c.back_color());
        }
    }

    // The full rectangle decides the layout and the clip only what shows, so a partly hidden
    // control is cut off instead of being squeezed. A control entirely outside the redrawn region
    // costs no drawing.
    void control(const Control& c, bool focused) const {
        const Rect r = detail::control_rect(c);
        const Painter p = painter(detail::control_clip(c));
        if (p.clip.empty()) return;
        switch (c.kind()) {
            case ControlKind::Label: label(p, c, r); break;
            case ControlKind::Frame: frame_control(p, c, r); break;
            case ControlKind::Button: button(p, static_cast<const Button&>(c), r, focused); break;
            case ControlKind::CheckBox: check(p, c, r, false); break;
            case ControlKind::OptionButton: check(p, c, r, true); break;
            case ControlKind::TextBox: text_box(p, static_cast<const TextBox&>(c), r); break;
            case ControlKind::ListBox:
            case ControlKind::DirList:
            case ControlKind::FileList:
                list_box(p, static_cast<const ListBox&>(c), r, focused);
                break;
            case ControlKind::ComboBox:
            case ControlKind::DriveList: combo(p, static_cast<const ListBox&>(c), r); break;
            case ControlKind::PictureBox: picture(p, static_cast<const PictureBox&>(c), r); break;
            case ControlKind::Spin: spin(p, static_cast<const Spin&>(c), r); break;
            case ControlKind::Timer:
            case ControlKind::MenuItem: break;
        }
    }

    // Works on cells already in the grid, so everything below the form must have been drawn first.
    // The colours are set outright rather than dimmed further, so darkening a cell twice changes
    // nothing.
    void shadow(const Rect& outer) const {
        // Two columns to the right, one row below: darkened, characters kept.
        auto darken = [&](int row, int col) {
            if (!region.contains(row, col) || !grid.contains(row, col)) return;
            cells::Cell cell = grid.at(row, col);
            cell.attr = attr(cells::kBlack, cells::kDarkGrey);
            grid.put(row, col, cell);
        };
        // For a form at row 5, column 10, 4 high and 20 wide, this darkens columns 30 and 31 of
        // rows 6 to 9. The loop after it covers row 9 from column 12 to 29, so the shadow starts
        // one row down and two columns in.
        for (int y = outer.row + 1; y <= outer.row + outer.height; ++y) {
            darken(y, outer.col + outer.width);
            darken(y, outer.col + outer.width + 1);
        }
        for (int x = outer.col + 2; x < outer.col + outer.width; ++x)
            darken(outer.row + outer.height, x);
    }

    void menu_bar(Form& main, const Rect& outer) const {
        const auto row = detail::menu_bar_row(main);
        if (!row) return;
        const Painter p = painter(outer);
        const std::uint8_t a = attr(setting(display::kMenuBack), setting(display::kMenuText));
        p.fill(Rect{*row, outer.col, 1, outer.width}, ' ', a);
        for (const auto& slot : detail::menu_bar_slots(main)) {
            const bool open = impl.open_menu == slot.item;
            // A disabled main window greys every entry, including those that are enabled
            // themselves.
            const bool enabled = slot.item->enabled() && main.state().enabled;
            std::uint8_t sa =
                open      ? attr(setting(display::kMenuHighBack), setting(display::kMenuHighText))
                : enabled ? a
                          : attr(setting(display::kMenuBack), setting(display::kMenuDisabled));
            // Each slot includes a blank on both sides of its caption, hence the offset of 1 and
            // the width less 2. The fill carries the highlight across those blanks.
            p.fill(Rect{*row, slot.col, 1, slot.width}, ' ', sa);
            caption(p, *row, slot.col + 1, slot.width - 2, slot.item->caption(), sa, enabled);
        }
    }

    // Finds the open entry's slot again to learn where its box hangs. An entry with no visible
    // items is only highlighted in the bar and gets no box.
    void open_menu(Form& main) const {
        MenuItem* open = impl.open_menu;
        if (!open) return;
        for (const auto& slot : detail::menu_bar_slots(main)) {
            if (slot.item != open || !open->has_visible_items()) continue;
            const auto mb = detail::menu_box(main, slot);
            // The box is clipped only by the redrawn region, since it lies over the forms and may
            // extend past the main window's contents.
            const Painter p = painter(region);
            const std::uint8_t a = attr(setting(display::kMenuBack), setting(display::kMenuText));
            p.fill(mb.rect, ' ', a);
            p.frame(mb.rect, Border::Single, a);
            for (int i = 0; i < static_cast<int>(mb.rows.size()); ++i) {
                const MenuItem& item = *mb.rows[static_cast<std::size_t>(i)];
                const int row = mb.rect.row + 1 + i;
                if (item.is_separator()) {
                    // The line replaces the border cells at both ends of its row, so it must come
                    // after the frame.
                    p.put(row, mb.rect.col, 0xC3, a);
                    for (int x = 1; x < mb.rect.width - 1; ++x)
                        p.put(row, mb.rect.col + x, box::kSingleH, a);
                    p.put(row, mb.rect.col + mb.rect.width - 1, 0xB4, a);
                    continue;
                }
                const bool enabled = item.enabled();
                // The highlighted row is tested first, so a disabled item under the highlight
                // takes the highlight colours. menu_row is -1 when no row is highlighted, which
                // matches no i.
                std::uint8_t ia =
                    i == impl.menu_row
                        ? attr(setting(display::kMenuHighBack), setting(display::kMenuHighText))
                    : enabled ? a
                              : attr(setting(display::kMenuBack), setting(display::kMenuDisabled));
                p.fill(Rect{row, mb.rect.col + 1, 1, mb.rect.width - 2}, ' ', ia);
                if (item.checked()) p.put(row, mb.rect.col + 1, 0xFB, ia);
                const std::string& raw = item.caption();
                // Only the part before the tab is drawn at the left. Without a tab, find returns
                // npos and substr keeps the whole caption.
                const auto tab = raw.find('\t');
                caption(p, row, mb.rect.col + 2, mb.rect.width - 4, raw.substr(0, tab), ia,
                        enabled);
                const auto right = detail::menu_caption_parts(item).second;
                // Aligned right with one blank before the border. In a box 20 wide at column 0, a
                // shortcut of 6 characters starts at 12 and ends at 17.
                p.text(row, mb.rect.col + mb.rect.width - 2 - static_cast<int>(right.size()), right,
                       ia);
            }
        }
    }

    // Paints the background, then the title or border, the shadow, the controls and finally an
    // open drop-down list. Called for the forms from bottom to top, so each one covers those below
    // it.
    void form(Form& f, bool active) const {
        const Rect outer = detail::form_outer(f);
        // The form and its shadow (two columns right, a row below).
        if (Rect{outer.row, outer.col, outer.height + 1, outer.width + 2}.intersect(region).empty())
            return;
        Rect clip = outer;
        // Child forms are cut to the main window's client area, so one moved over the edge cannot
        // cover the menu bar or the title.
        if (f.kind() == FormKind::Child && app.main_form() && app.main_form() != &f)
            clip = clip.intersect(detail::form_client(*app.main_form()));
        const Painter p = painter(clip);
        const auto& s = f.state();
        const std::uint8_t body = attr(s.back, s.fore);
        p.fill(outer, ' ', body);
        const std::uint8_t title =
            active ? attr(setting(display::kActiveBack), setting(display::kActiveText))
                   : attr(setting(display::kInactiveBack), setting(display::kInactiveText));
        if (f.kind() == FormKind::Main) {
            p.fill(Rect{outer.row, outer.col, 1, outer.width}, ' ', title);
            // Markers are switched off for titles, so an '&' in a window caption is shown as
            // written.
            caption(p, outer.row, outer.col, outer.width, s.caption, title, true, 1, false);
            menu_bar(f, outer);
        } else if (s.border != Border::None) {
            p.frame(outer, s.border, title);
            if (!s.caption.empty()) {
                // Two corners and two blanks limit the caption. With a width of 30 and 8
                // characters, col is 10 columns in: a blank there, the text from 11 to 18 and a
                // blank at 19.
                const int len = std::min(static_cast<int>(s.caption.size()), outer.width - 4);
                const int col = outer.col + (outer.width - len - 2) / 2;
                p.put(outer.row, col, ' ', title);
                p.text(outer.row, col + 1, s.caption, title, len);
                p.put(outer.row, col + 1 + len, ' ', title);
            }
        }
        // Only the active form casts a shadow, and the main window none. It must come before the
        // controls so that an open list reaching over the edge is not darkened.
        if (active && setting(display::kShadow) && f.kind() != FormKind::Main) shadow(outer);
        const Control* focused = f.focused();
        const ListBox* dropped = nullptr;
        // Controls are drawn in the order the form owns them, so a later one covers an earlier one
        // where they overlap.
        for (const auto& owned : f.owned_controls()) {
            const Control& c = *owned;
            if (c.kind() == ControlKind::MenuItem || c.kind() == ControlKind::Timer) continue;
            if (!c.effectively_visible()) continue;
            // A control shows focus only while its form is the active one, although each form
            // remembers its own focused control.
            control(c, active && &c == focused);
            // The open list is put off until all controls are drawn, or those after it would cover
            // it. If several were open, only the last would be shown.
            if (auto* list = dynamic_cast<const ListBox*>(&c); list && list->dropped_down())
                dropped = list;
        }
        if (dropped) drop_down(*dropped, active && dropped == focused);
    }
};

}  // namespace

void Application::render(cells::CellGrid& grid) const {
    render_region(grid, Rect{0, 0, grid.rows(), grid.cols()});
}

// Rebuilds one rectangle from nothing: the desktop first, then all visible forms from bottom to
// top, each cut to the region. Cells outside the region are not touched, so the grid must still
// hold the previous picture there.
void Application::render_region(cells::CellGrid& grid, const Rect& region) const {
    // Needed because active_form and the forms are used through non-const access here, while
    // drawing is offered as const.
    auto& self = const_cast<Application&>(*this);
    const int fill = display_setting(display::kDesktopChar);
    // A setting of 0 means a blank, so that no zero character reaches the grid.
    const cells::Cell desktop{static_cast<std::uint8_t>(fill ? fill : ' '),
                              attr(cells::kBlack, cells::kWhite)};
    grid.fill(region.row, region.col, region.height, region.width, desktop);
    Renderer r{*this, *impl_, grid, region};
    Form* active = self.active_form();
    for (Form* f : impl_->zorder) r.form(*f, f == active);
    // The menu goes last to lie over every form, and only while the main window itself is loaded
    // and shown.
    if (main_ && main_->loaded() && main_->state().visible) r.open_menu(*main_);
}

// Returns the screen cell for the cursor, or nothing when it should be hidden: with an open menu,
// without an active form, or without a visible focused control. It repeats the offsets used in
// drawing, so a change of layout there has to be made here too.
std::optional<std::pair<int, int>> Application::cursor_position() const {
    auto& self = const_cast<Application&>(*this);
    if (impl_->open_menu) return std::nullopt;
    Form* form = self.active_form();
    if (!form) return std::nullopt;
    const Control* c = form->focused();
    if (!c || !c->effectively_visible()) return std::nullopt;
    const Rect r = detail::control_rect(*c);
    int row = r.row, col = r.col;
    switch (c->kind()) {
        case ControlKind::TextBox: {
            const auto& t = static_cast<const TextBox&>(*c);
            const int b = t.border() == Border::None ? 0 : 1;
            const auto [line, column] = t.cursor_line_col();
            // A single-line box uses the cursor's offset less the scroll column; a multi-line one
            // uses the line and column as displayed. With a border, text offset 12 and scroll
            // column 5, the cursor is 8 columns in.
            row = r.row + b + (t.multi_line() ? line - t.top_line() : 0);
            col = r.col + b + (t.multi_line() ? column : t.sel_start() - t.scroll_col());
            break;
        }
        case ControlKind::ComboBox: {
            const auto& cb = static_cast<const ComboBox&>(*c);
            // The limit is the last column before the arrow, so long text never puts the cursor on
            // it.
            if (!cb.drop_down_list()) col = r.col + std::min(cb.sel_start(), r.width - 2);
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::OptionButton: col = r.col + 1; break;
        case ControlKind::ListBox:
        case ControlKind::DirList:
        case ControlKind::FileList: {
            const auto& l = static_cast<const ListBox&>(*c);
            const int b = detail::list_has_border(l) ? 1 : 0;
            // With nothing selected, or the selection scrolled off above, the difference is
            // negative and the cursor rests on the first row.
            row = r.row + b + std::max(0, l.list_index() - l.top_index());
            col = r.col + b;
            break;
        }
        case ControlKind::Button: {
            const ButtonCaption place = button_caption_place(c->caption(), r);
            row = r.row + (r.height >= 3 ? r.height / 2 : 0);
            // The same centring as in caption, so the cursor stands on the first character. For
            // "OK" on a button 8 wide the room starts at 1 with 6 columns, which gives 1 + (6 - 2)
            // / 2 = 3.
            col = place.col + std::max(0, (place.width - place.length) / 2);
            break;
        }
        default: break;
    }
    // A cursor on a hidden part of the control is not shown, for example when the selected entry
    // is scrolled out below. Spin controls are exempt from this test.
    if (!detail::control_clip(*c).contains(row, col) && c->kind() != ControlKind::Spin)
        return std::nullopt;
    return std::make_pair(row, col);
}

}  // namespace zorpel::forms
