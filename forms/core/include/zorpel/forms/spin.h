#pragma once
// The spin control's behaviour: two arrow cells that step an integer value
// up or down by one, wrapping at either end, repeating while an arrow is
// held (mouse or arrow key) on the control's own timer. A value assigned by
// the program is clamped into Min..Max. Every step, and every assignment
// that changes the value, raises SpinEvent with its direction (1 up, 2 down).
//
// The toolkit's Spin control stores the properties and runs the timer; this
// behaviour supplies the rules. Which arrow is held, and which spin repeats,
// is one state shared by all spins of an application, so only one spin
// repeats at a time.

#include <stdexcept>
#include <string>

#include "zorpel/forms/application.h"
#include "zorpel/forms/control.h"

namespace zorpel::forms {

// A refused property assignment or method, with the toolkit's error number.
class PropertyError : public std::runtime_error {
  public:
    PropertyError(int number, const std::string& text)
        : std::runtime_error(text), number_(number) {}
    int number() const { return number_; }

  private:
    int number_;
};

namespace property_error {
inline constexpr int kInvalidValue = 380;   // "Invalid property value"
inline constexpr int kReadOnly = 383;       // "Property is read-only"
inline constexpr int kNotAtRunTime = 386;   // "Property not available at run time"
inline constexpr int kNotApplicable = 421;  // "Method not applicable for this object"
inline constexpr int kNotFound = 422;       // "Property not found"
PropertyError make(int number);
}  // namespace property_error

inline constexpr const char* kSpinAssertionTitle = "Spin Custom Control Assertion";

// Registers the spin behaviour for ControlKind::Spin (once per application;
// later calls do nothing). Forms loaded afterwards get it on every spin.
void register_spin_control(Application& app);

// Registers the behaviour if needed and attaches it to every spin of `form`
// that has none yet. Meant for a form's installer: the toolkit calls the
// behaviour's creation step right after the installer.
void attach_spin_controls(Form& form);

}  // namespace zorpel::forms
