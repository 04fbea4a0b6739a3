/*
 * Pins down how numbers become text and how text becomes numbers. Positive values and zero get a
 * leading blank where a negative one has its minus sign, and parsing takes the numeric start of a
 * text and gives 0 when there is none. Rounding to whole numbers sends halves to the even
 * neighbour.
 */
#include "rules/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace zorpel::savedit {
namespace {

TEST(NumberTextTest, IntegerHasLeadingBlankUnlessNegative) {
    EXPECT_EQ(integer_text(100), " 100");
    EXPECT_EQ(integer_text(0), " 0");
    EXPECT_EQ(integer_text(-5), "-5");
    EXPECT_EQ(integer_text(-32768), "-32768");
}

TEST(NumberTextTest, ShortDecimalForm) {
    struct Case {
        float value;
        std::string_view text;
    };
    // The zero before the point and trailing zeros are dropped: 2100 / 2000 gives 1.05 and 1050 /
    // 2000 gives .525. Negative zero prints like zero, so the sign bit alone must not bring out a
    // minus. 123456789 keeps seven digits, 1234568, and is filled up with zeros to 123456800.
    for (const Case& c : {
             Case{1050.0f / 2000.0f, " .525"},
             Case{2100.0f / 2000.0f, " 1.05"},
             Case{4200.0f / 2000.0f, " 2.1"},
             Case{0.0f, " 0"},
             Case{-0.0f, " 0"},
             Case{1.0f, " 1"},
             Case{10.0f, " 10"},
             Case{32767.0f / 2000.0f, " 16.3835"},
             Case{1.0f / 2000.0f, " .0005"},  // below 0.01: plain, never an exponent
             Case{1.0f / 3.0f, " .3333333"},  // seven significant digits
             Case{2.0f / 3.0f, " .6666667"},
             Case{-0.5f, "-.5"},
             Case{-1.25f, "-1.25"},
             Case{123456789.0f, " 123456800"},
             Case{1e-10f, " .0000000001"},
         }) {
        EXPECT_EQ(short_decimal_text(c.value), c.text) << c.value;
    }
}

TEST(NumberTextTest, NumericValueOfText) {
    struct Case {
        std::string_view text;
        double value;
    };
    for (const Case& c : {
             Case{"", 0},
             Case{"   ", 0},
             Case{"abc", 0},
             Case{" 100", 100},
             Case{" .525", 0.525},
             Case{"12abc", 12},
             Case{"-3.5.1", -3.5},
             Case{"+7", 7},
             Case{"+", 0},
             Case{"-", 0},
             Case{".", 0},
             Case{"5.", 5},
             Case{"- 5", 0},  // no blank between sign and digits
             Case{"1 2", 1},
             Case{"1e3", 1},  // no exponent form
             Case{"\t5", 0},  // only blanks are skipped
             Case{"007", 7},
         }) {
        EXPECT_DOUBLE_EQ(numeric_value(c.text), c.value) << c.text;
    }
    // 400 nines lie beyond the largest double, about 1.8e308, so overflow gives infinity.
    EXPECT_EQ(numeric_value(std::string(400, '9')), std::numeric_limits<double>::infinity());
    // 1e-401 is smaller than the smallest positive double, so it underflows to 0.
    EXPECT_EQ(numeric_value("." + std::string(400, '0') + "1"), 0.0);
}

TEST(NumberTextTest, RoundsHalvesToEven) {
    struct Case {
        double value;
        long long rounded;
    };
    // Only exact ties go to the even side: 2.5 gives 2, but 2.5001 gives 3.
    for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-0.5, 0},
                          Case{-1.5, -2}, Case{-2.5, -2}, Case{0.525, 1}, Case{2.4999, 2},
                          Case{2.5001, 3}, Case{-2.6, -3}, Case{1049.9999999, 1050}, Case{0, 0}}) {
        EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
    }
    // Values outside the range of long long stop at its ends and NaN gives 0. A bare cast of such
    // values would be undefined behaviour.
    EXPECT_EQ(round_half_even(1e300), std::numeric_limits<long long>::max());
    EXPECT_EQ(round_half_even(-1e300), std::numeric_limits<long long>::min());
    EXPECT_EQ(round_half_even(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace zorpel::savedit
