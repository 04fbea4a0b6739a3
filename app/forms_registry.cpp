/*
 * Gathers the layouts of the program's forms into one fixed table and finds a layout in it by form
 * name. Registration walks the same table, so a form left out here is not registered by it either.
 */
#include "app/forms_registry.h"

#include <array>

#include "app/dm_mdi.h"
#include "config/config_form.h"
#include "config/external_pgms.h"
#include "dialogs/secret.h"
#include "dialogs/viewwndo.h"
#include "dialogs/wadabout.h"
#include "launcher/card.h"
#include "launcher/engine_choice.h"
#include "launcher/levels.h"
#include "launcher/recent.h"
#include "launcher/zipcont.h"
#include "savedit/editgame.h"
#include "ui/infobox.h"
#include "zipmaint/zipit.h"

namespace zorpel::app {

std::span<const forms::Layout* const> all_layouts() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    // The table holds addresses: each layout function must return a long-lived object, as
    // dm_mdi_layout() does.
    static const auto layouts = std::to_array<const forms::Layout*>({
        &dm_mdi_layout(),
        &config::config_layout(),
        &config::external_pgms_layout(),
        &launcher::zipcont_layout(),
        &savedit::editgame_layout(),
        &zipmaint::zipit_layout(),
        &dialogs::viewwndo_layout(),
        &dialogs::wadabout_layout(),
        &dialogs::secret_layout(),
        &dialogs::infobox_layout(),
        &launcher::levels_layout(),
        &launcher::recent_layout(),
        &launcher::card_layout(),
        &launcher::engine_choice_layout(),
    });
    return layouts;
}

const forms::Layout* find_layout(std::string_view form_name) {
    for (const forms::Layout* layout : all_layouts()) {
        if (layout->form.name == form_name) return layout;
    }
    return nullptr;
}

}  // namespace zorpel::app
