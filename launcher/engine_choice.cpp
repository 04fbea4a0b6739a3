#include "launcher/engine_choice.h"

#include <optional>
#include <string>

#include "rules/addon_engines.h"
#include "rules/archive_card.h"
#include "ui/archive_cards.h"
#include "ui/engine_files.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

const forms::Layout& engine_choice_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name             kind      parent row col  h   w caption     tab     flags          border back      fore
        {"lblAddon",      Label,    "",     1,  2,  1,  9, "Add-on:",  kNoTab, kNoAccessKey,  None,  kInherit, kInherit},
        {"lblAddonName",  Label,    "",     1, 12,  1, 36, "",         kNoTab, kNoAccessKey,  None,  kInherit, kInherit},  // the archive
        {"lblEngine",     Label,    "",     3,  2,  1,  9, "Engine:",  kNoTab, kNoAccessKey,  None,  kInherit, kInherit},
        {"cmboEngine",    ComboBox, "",     3, 12,  1, 36, "",         0,      kDropDownList, None,  kInherit, kInherit},
        {"lblComplevel",  Label,    "",     5,  2,  1,  9, "Level:",   kNoTab, kNoAccessKey,  None,  kInherit, kInherit},
        {"cmboComplevel", ComboBox, "",     5, 12,  1, 36, "",         1,      kDropDownList, None,  kInherit, kInherit},
        {"lblProposal",   Label,    "",     7,  2,  1, 46, "",         kNoTab, kNoAccessKey,  None,  kInherit, kInherit},  // what the card asks for
        {"cmdOK",         Button,   "",     9, 12,  3, 10, "&OK",      2,      kDefault,      None,  kInherit, kInherit},
        {"cmdCancel",     Button,   "",     9, 28,  3, 10, "&Cancel",  3,      kCancel,       None,  kInherit, kInherit},
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"EngineChoice", forms::FormKind::Dialog, "Engine", 15, 14, 14, 52, 7, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

namespace {

// The engine the dialog shows chosen: "" for the list's default.
std::string chosen_engine(forms::Form& form) {
    forms::ComboBox& box = form.combo_box("cmboEngine");
    return box.list_index() > 0 ? box.text() : std::string();
}

// The levels the chosen engine takes, its own first; `level` chosen when it
// is one of them. No engine of the archive's own, or one that takes none:
// the list holds only the engine's own and is disabled.
void show_levels_of(forms::Form& form, const std::string& level) {
    const std::string engine = chosen_engine(form);
    forms::ComboBox& box = form.combo_box("cmboComplevel");
    box.clear();
    box.add_item(kOwnLevelEntry);
    if (!engine.empty())
        for (std::string_view taken : engines::engine_kind(engine).complevels) box.add_item(taken);
    box.set_list_index(0);
    if (!level.empty()) box.set_text(level);
    if (box.list_index() < 0) box.set_list_index(0);
    box.set_enabled(box.list_count() > 1);
}

void show_run(forms::Form& form, const engines::EngineRun& run) {
    form.combo_box("cmboEngine").set_text(run.engine);
    show_levels_of(form, run.complevel);
}

struct Proposal {
    engines::EngineRun run;
    std::string note;  // "Proposed by BOOM.TXT: MBF21"
};

// What the archive's card proposes, when its card was read this run (the
// launcher reads it when it lists the archive).
std::optional<Proposal> card_proposal(ui::Program& program, const std::string& archive) {
    const ArchiveCard* card = ui::known_archive_card(program, archive);
    if (card == nullptr) return std::nullopt;
    const auto proposed = engines::proposed_engine(*card, program.engine_list);
    if (!proposed) return std::nullopt;
    return Proposal{*proposed, "The Card Asks For: " + card->advanced_engine};
}

void keep_choice(forms::Form& form, ui::Program& program) {
    const std::string archive = form.label("lblAddonName").caption();
    const std::string engine = chosen_engine(form);
    engines::AddonEngines addons = program.addon_engines;
    if (engine.empty() && card_proposal(program, archive)) {
        // The default chosen over what the card asks for is kept by name:
        // without a line the card's proposal would run again.
        if (const engines::EngineEntry* fallback = program.engine_list.default_entry())
            addons.set({archive, fallback->name, std::string()});
    } else if (engine.empty()) {
        addons.forget(archive);
    } else {
        forms::ComboBox& level = form.combo_box("cmboComplevel");
        addons.set({archive, engine, level.list_index() > 0 ? level.text() : std::string()});
    }
    if (dos::Status kept = ui::keep_addon_engines(program, std::move(addons)); !kept) {
        program.app.msg_box("The Engine Can't Be Kept In " +
                            std::string(engines::kAddonEnginesFileName) + ": " + kept.message() +
                            ".");
        return;
    }
    form.hide();
}

}  // namespace

void install_engine_choice(forms::Form& form, ui::Program& program) {
    form.combo_box("cmboEngine").on_click = [&form] { show_levels_of(form, {}); };
    form.button("cmdOK").on_click = [&form, &program] { keep_choice(form, program); };
    form.button("cmdCancel").on_click = [&form] { form.hide(); };
}

void show_engine_choice(ui::Program& program) {
    // Only a DOS name can stand in zaddons.txt, as it names the add-on's saves.
    const std::string archive = dos::to_upper_ascii(dos::trim_blanks(program.addon_archive));
    if (!dos::is_valid_short_name(archive)) {
        program.app.msg_box(kPickAnAddonFirst);
        return;
    }
    const engines::EngineList& list = program.engine_list;
    if (list.engines.empty()) {
        program.app.msg_box(kNoEngineList);
        return;
    }
    forms::Form& form = program.app.form(kEngineChoiceForm);
    form.label("lblAddonName").set_caption(archive);
    forms::ComboBox& engines_box = form.combo_box("cmboEngine");
    engines_box.clear();
    engines_box.add_item(std::string(kDefaultEngineEntry) + list.default_entry()->name);
    for (const engines::EngineEntry& entry : list.engines) engines_box.add_item(entry.name);
    engines_box.set_list_index(0);

    std::string note;
    const engines::EngineRun run = *ui::launch_engine(program, archive);
    if (run.own) {
        show_run(form, run);
    } else if (const auto proposal = card_proposal(program, archive)) {
        show_run(form, proposal->run);
        note = proposal->note;
    } else {
        show_levels_of(form, {});
    }
    form.label("lblProposal").set_caption(note);
    form.control("cmboEngine").set_focus();
    form.show(forms::ShowMode::Modal);
}

}  // namespace zorpel::launcher
