#pragma once
// Launcher (form Zipcont). The WAD level tools: level detection on a change of the WAD label, the Edit check box and the Save button.

namespace zorpel::forms { class Form; }
namespace zorpel::ui { class Program; }

namespace zorpel::launcher {

void install_zipcont_level(forms::Form& form, ui::Program& program);

}  // namespace zorpel::launcher
