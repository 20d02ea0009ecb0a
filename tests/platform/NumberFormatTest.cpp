/*
 * Tests the platform's number conversions: picture formatting, general float text, six-digit
 * stream text, and strict integer and float parsing with hex texts and exceptions. Each test runs
 * a table of inputs through one conversion and streams the input with each failed check, so the
 * failing row is named.
 */
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

// One row of the picture table: the format picture, the value formatted with it, and the exact
// text expected.
struct PictureCase {
    const char* picture;
    double value;
    const char* expected;
};

// Picture formats of the class library, ties rounded away from zero.
TEST(NumberFormat, FormatFloatPictures) {
    // In "00.0000" each 0 is a forced digit, so 5.5 gains a leading zero and two trailing ones,
    // while 123.45678 keeps all three integer digits and rounds its fourth decimal up. A # digit
    // is optional, so 0.5 with "###.##" loses its leading zero and 12.0 loses its point. The part
    // after ';' is used for negatives without a minus, so -1.25 gives "(1.3)".
    const PictureCase cases[] = {
        {"00.0000", 5.5, "05.5000"},        // latitude label
        {"00.0000", -0.25, "-00.2500"},     // negative latitude label
        {"00.0000", 123.45678, "123.4568"}, // more integer digits than the picture
        {"#0.00", 0.125, "0.13"},           // exact binary tie goes away from zero
        {"#0.00", -0.125, "-0.13"},
        {"#0.00", 2.675, "2.67"},           // 2.67499999... in binary
        {"#0.00", 0.0, "0.00"},
        {"#0.00", 359.999, "360.00"},
        {"00.00", 7.0, "07.00"},
        {"###.##", 0.5, ".5"},
        {"###.##", 12.0, "12"},
        {"#,##0.0", 1234567.25, "1,234,567.3"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.0;(0.0)", -1.25, "(1.3)"},
    };
    // The streamed picture and value name the failing row.
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

TEST(NumberFormat, FloatToStrShortestGeneral) {
    // The sum 0.1 + 0.2 is slightly above 0.3 in binary, yet the expected text is "0.3". The rows
    // put 1e15 in exponent form while the 15-digit 123456789012345 stays plain, and put 1e-7 in
    // exponent form while 0.0001 stays plain. The exponent has no plus sign and no leading zeros.
    const std::pair<double, const char*> cases[] = {
        {5, "5"}, {0.23, "0.23"}, {24.5, "24.5"}, {2.4, "2.4"}, {1420, "1420"}, {-3.5, "-3.5"},
        {0.1 + 0.2, "0.3"}, {1e-7, "1E-7"}, {0.0001, "0.0001"}, {1e15, "1E15"},
        {123456789012345.0, "123456789012345"}, {1.38e-23, "1.38E-23"}, {0.0, "0"},
    };
    for (const auto& [v, s] : cases) EXPECT_EQ(FloatToStr(v), s) << v;
}

TEST(NumberFormat, StreamRealSixDigits) {
    // The rows match the C stream default of six significant digits: 12.345678 becomes 12.3457.
    // 2400000 has exponent 6, which is not below the precision, so it becomes "2.4e+06". 0.00001
    // has exponent -5, below -4, so it becomes "1e-05", while 0.0001 stays plain.
    const std::pair<double, const char*> cases[] = {
        {2400000, "2.4e+06"}, {1e-7, "1e-07"}, {12.345678, "12.3457"}, {1303, "1303"},
        {0.23, "0.23"}, {2.5e6, "2.5e+06"}, {5, "5"}, {-33.9, "-33.9"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
    };
    for (const auto& [v, s] : cases) EXPECT_EQ(FormatStreamReal(v), s) << v;
}

// Hex texts are 32-bit patterns and a sign negates the pattern in 32 bits;
// the most negative value has no positive counterpart and stays itself.
TEST(NumberFormat, SignedHexTextsWrapIn32Bits) {
    // "-$FFFFFFFF" is the pattern -1, and negating it gives 1, while "$FFFFFFFF" alone gives -1.
    const std::pair<const char*, int32_t> cases[] = {
        {"$80000000", INT32_MIN},  {"-$80000000", INT32_MIN}, {"-0x80000000", INT32_MIN},
        {"-$FFFFFFFF", 1},         {"$FFFFFFFF", -1},         {"-$7FFFFFFF", -2147483647},
        {"-2147483648", INT32_MIN}, {"+$10", 16},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(TryStrToInt(text), value) << text;
    // Nine hex digits exceed 32 bits, so the text is rejected rather than wrapped.
    EXPECT_FALSE(TryStrToInt("-$100000000").has_value());
}

TEST(NumberFormat, StrToIntAcceptsAndRejects) {
    EXPECT_EQ(StrToInt("12"), 12);
    EXPECT_EQ(StrToInt("-5"), -5);
    EXPECT_EQ(StrToInt(" 12"), 12);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // A leading space is accepted but a trailing one is not. In decimal, one past INT32_MAX fails
    // rather than wrapping as a hex text does.
    for (const char* bad : {"", "12 ", "3.7", "abc", "2147483648", "-", "1e3"})
        EXPECT_FALSE(TryStrToInt(bad).has_value()) << bad;
    try {
        StrToInt("3.7");
        FAIL();
    } catch (const EConvertError& e) {
        // The message quotes the rejected text as given.
        EXPECT_STREQ(e.what(), "'3.7' is not a valid integer value");
    }
    try {
        StrToInt("");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

TEST(NumberFormat, StrToFloatAcceptsAndRejects) {
    EXPECT_DOUBLE_EQ(StrToFloat("3.7"), 3.7);
    EXPECT_DOUBLE_EQ(StrToFloat("2.4e+06"), 2400000.0);
    EXPECT_DOUBLE_EQ(StrToFloat("1e-07"), 1e-7);
    // Unlike StrToInt, spaces on both sides are accepted here.
    EXPECT_DOUBLE_EQ(StrToFloat(" -33.9 "), -33.9);
    EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
    // A decimal comma is rejected, as are a lone point and an exponent without digits.
    for (const char* bad : {"", "abc", "1,5", "1e", ".", "--1", "1.2.3"})
        EXPECT_FALSE(TryStrToFloat(bad).has_value()) << bad;
    try {
        StrToFloat("");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
    }
}
