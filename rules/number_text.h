#pragma once
// Number texts as the saved-game editor shows and reads them: integers with a
// leading blank when not negative, power-up minutes in short decimal form
// without a zero before the point, and the numeric value of a typed text.

#include <string>
#include <string_view>

namespace zorpel::savedit {

// n with a leading blank when it is not negative, else a minus sign, then the
// digits: 100 -> " 100", -5 -> "-5".
std::string integer_text(long long n);

// v rounded to seven significant digits, in plain decimal notation (never an
// exponent), without trailing zeros and without a zero before the point; a
// leading blank when v is not negative: 0.525f -> " .525", 1.05f -> " 1.05",
// 2.1f -> " 2.1", 0 -> " 0", -0.5f -> "-.5", 0.0005f -> " .0005".
std::string short_decimal_text(float v);

// The numeric value of a text: leading blanks are skipped, then an optional
// sign, digits and at most one decimal point are taken; reading stops at the
// first character that cannot continue the number. Empty or non-numeric
// text is 0: "  12abc" -> 12, " .525" -> 0.525, "-3.5.1" -> -3.5, "+" -> 0.
double numeric_value(std::string_view text);

// v rounded to the nearest whole number, halves to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). Values beyond the range of
// long long, and NaN, are clamped to that range (NaN gives 0).
long long round_half_even(double v);

}  // namespace zorpel::savedit
