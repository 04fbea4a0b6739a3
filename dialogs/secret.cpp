#include "dialogs/secret.h"

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "ui/program.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::dialogs {

// The hidden form: the blocks are red labels of one blank that the load
// handler shows and widens into a picture; there is no Label11. Timer1
// drives the animation, so the form takes clicks and keys while it runs.
const forms::Layout& secret_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name        kind        parent      row col   h   w caption                                              tab flags                 border       back     fore
        {"Picture1", PictureBox, "",          2,  3, 28, 57, "",                                                   0, 0,                    None,          0, kInherit},
        {"Command1", Button,     "",         30, 26,  3, 12, "OK",                                                 1, 0,                    None,   kInherit, kInherit},
        {"lbltest",  Label,      "Picture1", 22, 22,  3, 11, "No Life?!",                                          2, 0,                    Single,        4,        0},  // the slogan
        {"Label1",   Label,      "Picture1",  3, 18,  3,  1, " ",                                                  3, kHidden,              None,          4,        0},
        {"Label2",   Label,      "Picture1",  6, 18,  1,  1, " ",                                                  4, kHidden,              None,          4,        0},
        {"Label3",   Label,      "Picture1",  6, 26,  1,  1, " ",                                                  5, kHidden,              None,          4,        0},
        {"Label4",   Label,      "Picture1",  6, 35,  1,  1, " ",                                                  6, kHidden,              None,          4,        0},
        {"Label5",   Label,      "Picture1",  7, 26,  2,  1, " ",                                                  7, kHidden,              None,          4,        0},
        {"Label6",   Label,      "Picture1",  9, 21,  3,  1, " ",                                                  8, kHidden,              None,          4,        0},
        {"Label7",   Label,      "Picture1", 12, 21,  1,  1, " ",                                                  9, kHidden,              None,          4,        0},
        {"Label8",   Label,      "Picture1", 12, 32,  1,  1, " ",                                                 10, kHidden,              None,          4,        0},
        {"Label9",   Label,      "Picture1", 12, 26,  3,  1, " ",                                                 11, kHidden,              None,          4,        0},
        {"Label10",  Label,      "Picture1", 15, 26,  3,  1, " ",                                                 12, kHidden,              None,          4,        0},
        {"Label12",  Label,      "Picture1", 18, 24,  3,  1, " ",                                                 13, kHidden,              None,          4,        0},
        {"Text1",    TextBox,    "Picture1", 21,  0,  5, 21, "Found this form? Then write to zorpel@example.org", 14, kMultiLine | kHidden, Single, kInherit,        7},  // white on the black picture; 49 characters
        {"Text2",    TextBox,    "Picture1", 21, 34,  5, 21, "and explain why you have so much free time.",       15, kMultiLine | kHidden, Single, kInherit,        7},
        {"Timer1",   Timer,      "",          0,  0,  0,  0, "",                                              kNoTab, kDisabled,            None,   kInherit, kInherit, kNotArray, 55},  // one clock tick: the animation's pace
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Secret", forms::FormKind::Dialog, "Secret", 6, 6, 35, 65, 4, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::dialogs

namespace zorpel::dialogs {

namespace {

// Played once in the background (MB) while the picture is drawn: 83 characters.
constexpr std::string_view kTune =
    "MBT150O3L8EEFGGFEDCCDEE.D16D4EEFGGFEDCCDED.C16C4P8DDECDE16F16ECDE16F16EDCO2G4O3EEC2";

// A block grows while the moving label's left edge lies strictly between A
// and B; its width is then that edge minus K.
struct Block {
    std::string_view name;
    int a, b, k;
};
struct Pass {
    int top;
    std::span<const Block> blocks;  // in the order they are handled at each step
};

constexpr Block kPass1[] = {{"Label1", 17, 38, 17}};
constexpr Block kPass2[] = {
    {"Label2", 17, 21, 17}, {"Label3", 25, 30, 25}, {"Label5", 25, 30, 25}, {"Label4", 35, 39, 35}};
constexpr Block kPass3[] = {{"Label6", 20, 35, 20}};
constexpr Block kPass4[] = {{"Label7", 21, 25, 21}, {"Label9", 25, 30, 25}, {"Label8", 32, 36, 32}};
constexpr Block kPass5[] = {{"Label10", 25, 30, 25}};
constexpr Block kPass6[] = {{"Label12", 23, 32, 23}};
constexpr std::array<Pass, 6> kPasses = {
    {{3, kPass1}, {6, kPass2}, {9, kPass3}, {12, kPass4}, {15, kPass5}, {18, kPass6}}};

constexpr int kLastLeft = 53;                 // the sweep moves the label to lefts 0 to 53
constexpr int kMovesPerPass = kLastLeft + 2;  // first to left 0 at the pass's row, then each left
constexpr int kMoves = kMovesPerPass * static_cast<int>(kPasses.size());
constexpr int kMovesPerTick = 3;  // about six seconds for the six passes
constexpr int kCycles = 3;
constexpr int kLastColour = 15;
constexpr int kRed = 4;
constexpr int kHomeLeft = 22, kHomeTop = 22;  // lbltest's designed place, below the picture

// The animation of one load: the sweep (a few moves per timer tick), the
// label's return to its place, then the colour cycling (one colour per tick).
class Animation {
  public:
    Animation(forms::Form& form, ui::Program& program) : form_(form), program_(program) {}

    void tick() {
        if (move_ < kMoves) {
            sweep();
        } else if (!home_) {
            // A tick of its own, so the sweep's last place is seen.
            form_.label("lbltest").move(kHomeLeft, kHomeTop);
            home_ = true;
        } else {
            cycle_colour();
        }
    }

  private:
    void sweep() {
        for (int n = 0; n < kMovesPerTick && move_ < kMoves; ++n, ++move_) {
            const Pass& pass = kPasses[static_cast<std::size_t>(move_ / kMovesPerPass)];
            const int step = move_ % kMovesPerPass;
            forms::Label& label = form_.label("lbltest");
            if (step == 0) {
                label.move(0, pass.top);
                continue;
            }
            const int left = step - 1;
            label.move(left, pass.top);
            for (const Block& block : pass.blocks) {
                if (label.left() <= block.a || label.left() >= block.b) continue;
                forms::Label& shape = form_.label(block.name);
                shape.set_visible(true);
                shape.set_width(left - block.k);
            }
        }
    }

    // One colour per tick; the tick between two colours is the pause. A set
    // StopCycle ends the cycle after its colour, but every cycle still runs.
    void cycle_colour() {
        forms::Label& label = form_.label("lbltest");
        if (colour_ != 0 && (program_.StopCycle || colour_ == kLastColour)) {
            ++cycle_;
            colour_ = 0;
        }
        if (cycle_ > kCycles) {
            label.set_back_color(kRed);
            form_.timer("Timer1").set_enabled(false);
            return;
        }
        if (colour_ == 0 && cycle_ == 2) form_.text_box("Text1").set_visible(true);
        if (colour_ == 0 && cycle_ == 3) form_.text_box("Text2").set_visible(true);
        label.set_back_color(++colour_);
    }

    forms::Form& form_;
    ui::Program& program_;
    int move_ = 0;
    bool home_ = false;  // lbltest back in its designed place after the sweep
    int cycle_ = 1;
    int colour_ = 0;  // the colour shown in this cycle, 0 before its first
};

}  // namespace

void install_secret(forms::Form& form, ui::Program& program) {
    forms::Application& app = program.app;
    auto animation = std::make_shared<Animation>(form, program);

    form.on_load = [&form, &program, &app, animation] {
        program.StopCycle = false;
        app.set_display_setting(forms::display::kActiveText, 7);
        app.set_display_setting(forms::display::kActiveBack, 8);
        app.set_display_setting(forms::display::kShadow, 1);
        if (program.play_music)
            (void)program.play_music(kTune);  // a PC without a speaker stays silent
        form.show(forms::ShowMode::Modeless);
        // The label stays in front of the blocks that grow behind it.
        form.label("lbltest").bring_to_front();
        animation->tick();
        form.timer("Timer1").set_enabled(true);
    };
    form.on_unload = [&app, &program] {
        app.set_display_setting(forms::display::kActiveText, 0);
        app.set_display_setting(forms::display::kActiveBack, 7);
        if (program.stop_music) program.stop_music();
    };
    form.timer("Timer1").on_timer = [animation] { animation->tick(); };
    form.button("Command1").on_click = [&form] { form.unload(); };
    form.label("lbltest").on_click = [&program] { program.StopCycle = true; };
}

}  // namespace zorpel::dialogs
