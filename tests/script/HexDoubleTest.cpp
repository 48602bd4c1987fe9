/*
 * Checks DoubleToHex and HexToDouble against each other: fixed pairs of value and text, exact
 * round trips of extreme values, the default handed back for text that cannot be read, and the
 * forms the reader lets through.
 */
#include "core/HexDouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vosk {
namespace {

TEST(HexDoubleTest, KnownTexts) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.0, "000000000000F03F"}, {0.0, "0000000000000000"},  {-2.5, "00000000000004C0"},
        {0.1, "9A9999999999B93F"}, {-0.0, "0000000000000080"},
    };
    // The pairs show the bytes running low byte first, so the sign sits in the last two digits:
    // -0.0 is 0.0 with a final 80. The default 99.0 is none of the values, so a failed read cannot
    // pass as a match.
    for (const auto& c : cases) {
        EXPECT_EQ(DoubleToHex(c.value), c.text);
        const double back = HexToDouble(c.text, 99.0);
        EXPECT_EQ(back, c.value);
        // -0.0 equals 0.0 under EXPECT_EQ, so only signbit shows whether the sign came back.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

TEST(HexDoubleTest, RoundTripsExactly) {
    const double values[] = {std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::infinity(),
                             123456.789,
                             -1e-300};
    for (const double v : values) EXPECT_EQ(HexToDouble(DoubleToHex(v)), v);
}

// Empty text, fifteen digits, a non-hex digit, a leading blank and a minus sign all fail; the
// one-argument form falls back to 0.0.
TEST(HexDoubleTest, BadTextsReadAsTheDefault) {
    const char* bad[] = {"", "000000000000F03", "000000000000F0G3", " 00000000000F03F",
                         "00000000000-F03F"};
    for (const char* text : bad) {
        EXPECT_EQ(HexToDouble(text), 0.0) << text;
        EXPECT_EQ(HexToDouble(text, 7.5), 7.5) << text;
    }
}

TEST(HexDoubleTest, LowerCaseDigitsAndTrailingTextAreAccepted) {
    EXPECT_EQ(HexToDouble("000000000000f03f"), 1.0);
    EXPECT_EQ(HexToDouble("000000000000F03Fxyz"), 1.0);
}

}  // namespace
}  // namespace vosk
