/*
 * Picks the row's menu element, then captions it before making it visible.
 */
#include "ui/program_menu.h"

#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::config {

void show_program_entry(ui::Program& program, int row, const std::string& label) {
    forms::Form& main = program.app.form(ui::kMainForm);
    // Any nonzero row goes through load_element on each call, so reuse depends on that function.
    forms::Control& entry =
        row == 0 ? main.menu("mnuPgmArray", 0) : main.load_element("mnuPgmArray", row);
    main.menu("PgmSep").set_visible(true);
    entry.set_caption(label);
    entry.set_visible(true);
}

}  // namespace zorpel::config
