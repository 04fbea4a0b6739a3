#pragma once
// Launcher (form Zipcont). Launch: the game command line, the extraction of the chosen members, the
// hand-off batch and the game started in the program's place.

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

void install_zipcont_launch(forms::Form& form, ui::Program& program);

}  // namespace zorpel::launcher
