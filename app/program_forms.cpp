/*
 * Pairs each layout with the function that sets its form's handlers and passes both to the
 * application. The form's name is the only link between the two tables, so a layout's name and its
 * key here must be spelled alike. The installers need the program as well as the form, so each is
 * wrapped in a callable that takes the form alone.
 */
#include "app/program_forms.h"

#include <functional>
#include <map>
#include <string_view>

#include "app/dm_mdi.h"
#include "app/forms_registry.h"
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
#include "ui/form_names.h"
#include "ui/program.h"
#include "zipmaint/zipit.h"
#include "zorpel/forms/form.h"

namespace zorpel::app {

namespace {

using Installer = void (*)(forms::Form&, ui::Program&);

// Forms whose handlers exist; the others are registered with their layout only.
const std::map<std::string_view, Installer>& installers() {
    static const std::map<std::string_view, Installer> table = {
        {ui::kMainForm, &install_dm_mdi},
        {ui::kLauncherForm, &launcher::install_zipcont},
        {launcher::kLevelsForm, &launcher::install_levels},
        {launcher::kRecentForm, &launcher::install_recent},
        {launcher::kCardForm, &launcher::install_card},
        {launcher::kEngineChoiceForm, &launcher::install_engine_choice},
        {ui::kConfigForm, &config::install_config},
        {ui::kProgramsForm, &config::install_external_pgms},
        {ui::kEditGameForm, &savedit::install_editgame},
        {ui::kZipFilesForm, &zipmaint::install_zipit},
        {ui::kViewerForm, &dialogs::install_viewwndo},
        {ui::kAboutForm, &dialogs::install_wadabout},
        {ui::kSecretForm, &dialogs::install_secret},
    };
    return table;
}

}  // namespace

void register_program_forms(ui::Program& program) {
    for (const forms::Layout* layout : all_layouts()) {
        // Stays empty when the table has no entry for the name; the form is then registered
        // without an installer.
        std::function<void(forms::Form&)> installer;
        // The function pointer is copied into the lambda because `found` ends with this statement.
        // The program is held by reference and must still exist whenever the installer is called.
        if (auto found = installers().find(layout->form.name); found != installers().end())
            installer = [&program, install = found->second](forms::Form& form) {
                install(form, program);
            };
        program.app.register_form(*layout, std::move(installer));
    }
}

}  // namespace zorpel::app
