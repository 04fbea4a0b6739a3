#include "launcher/zipcont_level.h"

#include "ui/program.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

void install_zipcont_level(forms::Form&, ui::Program&) {}

}  // namespace zorpel::launcher
