// The toolkit's own cost of handling input on a full 80 x 50 screen: event
// dispatch, handlers, rendering every visible form into the cell grid and
// the diff into the headless driver (which counts the cells a terminal
// would be sent). No terminal I/O is in these numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "demo_forms.h"
#include "zorpel/forms/headless.h"

namespace {

using namespace zorpel;
using namespace zorpel::forms;
using terminal::Key;

// A dialog covering the whole screen, full of controls: four columns of
// labelled text boxes, check boxes, two long lists, a multi-line text box
// and a row of buttons, over a main window with a menu bar.
struct FullScreen {
    std::deque<std::string> names;
    std::vector<ControlSpec> rows;
    std::array<MenuSpec, 3> menus{MenuSpec{"mnuFile", "", "&File"},
                                  MenuSpec{"mnuFileExit", "mnuFile", "E&xit"},
                                  MenuSpec{"mnuHelp", "", "&Help"}};
    Headless h;

    std::string_view keep(std::string s) { return names.emplace_back(std::move(s)); }
    void add(std::string_view name, ControlKind kind, int r, int c, int height, int width,
             std::string_view caption, int tab, std::uint32_t flags = 0,
             Border border = Border::None) {
        ControlSpec s{name, kind, "", r, c, height, width, caption, tab, flags, border};
        rows.push_back(s);
    }

    FullScreen() {
        int tab = 0;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 12; ++row) {
                const std::string id = std::to_string(col) + "_" + std::to_string(row);
                add(keep("lbl" + id), ControlKind::Label, row * 2, col * 19, 1, 6, keep("F" + id),
                    kNoTab);
                add(keep("txt" + id), ControlKind::TextBox, row * 2, col * 19 + 6, 1, 12,
                    keep("value " + id), tab++);
                add(keep("chk" + id), ControlKind::CheckBox, row * 2 + 1, col * 19 + 6, 1, 12,
                    keep("Option " + id), tab++);
            }
        add("lstLeft", ControlKind::ListBox, 24, 0, 18, 24, "", tab++, style::kSorted);
        add("lstRight", ControlKind::ListBox, 24, 25, 18, 24, "", tab++);
        add("txtNotes", ControlKind::TextBox, 24, 50, 18, 28, "", tab++,
            style::kMultiLine | style::kScrollBar, Border::Single);
        add("cmdOK", ControlKind::Button, 43, 2, 3, 10, "&OK", tab++);
        add("cmdCancel", ControlKind::Button, 43, 14, 3, 10, "Cancel", tab++, style::kCancel);
        add("lblStatus", ControlKind::Label, 43, 30, 3, 40, "Ready", kNoTab, 0, Border::Single);

        h.app.register_form(
            Layout{FormSpec{"Main", FormKind::Main, "Bench", 0, 0, 50, 80, 1, 15}, {}, menus});
        h.app.register_form(
            Layout{FormSpec{"Full", FormKind::Dialog, "Everything", 1, 0, 49, 80, 7, 0}, rows},
            [](Form& f) {
                f.text_box("txt0_0").on_change = [&f] {
                    f.label("lblStatus").set_caption(f.text_box("txt0_0").text());
                };
            });
        h.app.form("Main").show();
        Form& full = h.app.form("Full");
        for (int i = 0; i < 200; ++i) {
            full.list_box("lstLeft").add_item("entry " + std::to_string(i * 7919 % 1000));
            full.list_box("lstRight").add_item("item " + std::to_string(i));
        }
        std::string notes;
        for (int i = 0; i < 40; ++i) notes += "line " + std::to_string(i) + " of the notes\r\n";
        full.text_box("txtNotes").set_text(notes);
        full.show();
        h.run_until_idle();
    }
    Form& full() { return h.app.form("Full"); }
};

void report_cells(benchmark::State& state, const terminal::HeadlessDriver& driver,
                  std::size_t cells_before, std::size_t presents_before) {
    const double n = static_cast<double>(state.iterations());
    state.counters["cells_sent"] =
        static_cast<double>(driver.cells_sent_total() - cells_before) / n;
    state.counters["presents"] = static_cast<double>(driver.present_count() - presents_before) / n;
}

// A typed character in a text box whose Change handler sets a label: the
// key's dispatch, both handlers, the render and the diff. Typing and
// Backspace alternate so the text stays the same length on average.
void BM_KeyPressFullScreen(benchmark::State& state) {
    FullScreen s;
    s.full().text_box("txt0_0").set_focus();
    s.h.run_until_idle();
    auto& d = s.h.driver;
    const auto cells = d.cells_sent_total(), presents = d.present_count();
    std::int64_t i = 0;
    for (auto _ : state) {
        if (i++ % 2 == 0)
            d.push(terminal::chr('x'));
        else
            d.push_key(Key::Backspace);
        s.h.app.do_events();
    }
    report_cells(state, d, cells, presents);
}
BENCHMARK(BM_KeyPressFullScreen)->Unit(benchmark::kMicrosecond);

// Down in a 200-entry list: Click raised, the list redrawn.
void BM_ArrowInAListFullScreen(benchmark::State& state) {
    FullScreen s;
    auto& list = s.full().list_box("lstRight");
    list.set_focus();
    s.h.run_until_idle();
    auto& d = s.h.driver;
    const auto cells = d.cells_sent_total(), presents = d.present_count();
    std::int64_t i = 0;
    for (auto _ : state) {
        d.push_key(i++ % 2 == 0 ? Key::Down : Key::Up);
        s.h.app.do_events();
    }
    report_cells(state, d, cells, presents);
}
BENCHMARK(BM_ArrowInAListFullScreen)->Unit(benchmark::kMicrosecond);

// Tab: LostFocus and GotFocus, the focus drawn on another control.
void BM_TabFullScreen(benchmark::State& state) {
    FullScreen s;
    auto& d = s.h.driver;
    const auto cells = d.cells_sent_total(), presents = d.present_count();
    for (auto _ : state) {
        d.push_key(Key::Tab);
        s.h.app.do_events();
    }
    report_cells(state, d, cells, presents);
}
BENCHMARK(BM_TabFullScreen)->Unit(benchmark::kMicrosecond);

// A click on a check box: hit-testing, press and release, Click.
void BM_ClickFullScreen(benchmark::State& state) {
    FullScreen s;
    auto [row, col] = s.h.cell_of(s.full().check_box("chk2_5"), 0, 1);
    auto& d = s.h.driver;
    const auto cells = d.cells_sent_total(), presents = d.present_count();
    for (auto _ : state) {
        s.h.advance(std::chrono::seconds(1));  // never a double-click
        d.push_click(row, col);
        s.h.app.do_events();
    }
    report_cells(state, d, cells, presents);
}
BENCHMARK(BM_ClickFullScreen)->Unit(benchmark::kMicrosecond);

// A one-cell change from code, then the redraw: the whole grid is rendered
// and compared; one cell goes out.
void BM_RedrawAfterOneCellChange(benchmark::State& state) {
    FullScreen s;
    auto& label = s.full().label("lblStatus");
    auto& d = s.h.driver;
    const auto cells = d.cells_sent_total(), presents = d.present_count();
    std::int64_t i = 0;
    for (auto _ : state) {
        label.set_caption(i++ % 2 ? "Ready" : "Reads");
        s.h.app.repaint_if_dirty();
    }
    report_cells(state, d, cells, presents);
}
BENCHMARK(BM_RedrawAfterOneCellChange)->Unit(benchmark::kMicrosecond);

// The render into the grid alone, for comparison with the diff above.
void BM_RenderFullScreenOnly(benchmark::State& state) {
    FullScreen s;
    cells::CellGrid grid;
    for (auto _ : state) {
        s.h.app.render(grid);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_RenderFullScreenOnly)->Unit(benchmark::kMicrosecond);

// The sample program's window: a key press in its name box.
void BM_KeyPressSampleForm(benchmark::State& state) {
    Headless h;
    demo::register_demo_forms(h.app);
    demo::show_demo(h.app);
    h.run_until_idle();
    auto& d = h.driver;
    const auto cells = d.cells_sent_total(), presents = d.present_count();
    std::int64_t i = 0;
    for (auto _ : state) {
        if (i++ % 2 == 0)
            d.push(terminal::chr('x'));
        else
            d.push_key(Key::Backspace);
        h.app.do_events();
    }
    report_cells(state, d, cells, presents);
}
BENCHMARK(BM_KeyPressSampleForm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
