// zorpel-forms-demo: the toolkit's sample window in a real terminal.
// F10 or File, Exit ends it.

#include <cstdio>
#include <exception>

#include "demo_forms.h"
#include "zorpel/terminal/curses_driver.h"

int main() {
    using namespace zorpel;
    try {
        terminal::CursesDriver driver;
        terminal::SteadyClock clock;
        forms::Application app(driver, clock);
        forms::demo::register_demo_forms(app);
        forms::demo::show_demo(app);
        app.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorpel-forms-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
