#pragma once
// Registers every form of the program with the application, each with the
// installer that sets its handlers.
namespace zorpel::ui {
class Program;
}

namespace zorpel::app {

// The main window first (it becomes the application's main window), then
// the other forms in the order of all_layouts(). Forms load on first touch.
void register_program_forms(ui::Program& program);

}  // namespace zorpel::app
