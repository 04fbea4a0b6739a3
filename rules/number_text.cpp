#include "rules/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace zorpel::savedit {

std::string integer_text(long long n) {
    std::string text = std::to_string(n);
    if (n >= 0) text.insert(text.begin(), ' ');
    return text;
}

std::string short_decimal_text(float v) {
    if (v == 0.0f || !std::isfinite(v)) {
        // Infinities and NaN cannot come from a 16-bit count; show them as 0
        // rather than as text the numeric reader would not take back.
        return " 0";
    }
    // Seven significant digits of the float itself: "d.ddddddE+xx".
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(v),
                                      std::chars_format::scientific, 6);
    const std::string_view sci(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_pos)) {
        if (c != '.') digits.push_back(c);
    }
    int exponent = 0;
    std::from_chars(sci.data() + e_pos + 1 + (sci[e_pos + 1] == '+' ? 1 : 0),
                    sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // Place the decimal point: the first digit stands for 10^exponent.
    std::string plain;
    const int int_digits = exponent + 1;
    if (int_digits <= 0) {
        plain = "." + std::string(static_cast<std::size_t>(-int_digits), '0') + digits;
    } else if (static_cast<std::size_t>(int_digits) >= digits.size()) {
        plain = digits + std::string(static_cast<std::size_t>(int_digits) - digits.size(), '0');
    } else {
        plain = digits.substr(0, static_cast<std::size_t>(int_digits)) + "." +
                digits.substr(static_cast<std::size_t>(int_digits));
    }
    return (v < 0.0f ? "-" : " ") + plain;
}

double numeric_value(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    bool seen_point = false;
    bool seen_digit = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            seen_digit = true;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    if (!seen_digit) return 0.0;
    // from_chars, unlike strtod, ignores the locale the terminal layer sets.
    double value = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + pos, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large when a non-zero digit stands before the point, else too
        // small to be anything but 0.
        const std::string_view whole = text.substr(start, pos - start);
        const std::string_view before_point = whole.substr(0, whole.find('.'));
        value = before_point.find_first_not_of('0') == std::string_view::npos
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

long long round_half_even(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kMax = 9.2233720368547748e18;  // 2^63, just outside the range
    if (v >= kMax) return std::numeric_limits<long long>::max();
    if (v < -kMax) return std::numeric_limits<long long>::min();
    const double floor_v = std::floor(v);
    const double fraction = v - floor_v;
    double rounded = floor_v;
    if (fraction > 0.5) {
        rounded = floor_v + 1.0;
    } else if (fraction == 0.5) {
        rounded = std::fmod(floor_v, 2.0) == 0.0 ? floor_v : floor_v + 1.0;
    }
    if (rounded >= kMax) return std::numeric_limits<long long>::max();
    return static_cast<long long>(rounded);
}

}  // namespace zorpel::savedit
