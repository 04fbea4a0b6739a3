#include "launcher/zipcont_launch.h"

#include "ui/program.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

void install_zipcont_launch(forms::Form&, ui::Program&) {}

}  // namespace zorpel::launcher
