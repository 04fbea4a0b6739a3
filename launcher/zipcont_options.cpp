#include "launcher/zipcont_options.h"

#include "ui/program.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

void install_zipcont_options(forms::Form&, ui::Program&) {}

}  // namespace zorpel::launcher

namespace zorpel::launcher {

void fill_option_lists(forms::Form&, ui::Program&) {}
void fill_saved_game_list(forms::Form&, ui::Program&) {}

}  // namespace zorpel::launcher
