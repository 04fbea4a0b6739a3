#pragma once
// Every form of the program, for registering them with the toolkit and for
// tests that walk all layouts.

#include <span>
#include <string_view>

#include "zorpel/forms/layout.h"

namespace zorpel::app {

// The main window first, then the other forms in a fixed order.
std::span<const forms::Layout* const> all_layouts();

// The layout of the form with that name (exact), or nullptr.
const forms::Layout* find_layout(std::string_view form_name);

}  // namespace zorpel::app
