/*
 * Checks the locale-independent number text helpers against tables of exact expected results.
 * These cover pattern formatting with decimal rounding, fifteen-digit number texts that read back
 * to themselves, leading-number parsing, whole-text numeric checks, and half-even rounding with
 * the 16- and 32-bit range checks built on it. The last tests cover Value's conversions between
 * empty, text, boolean, date and number, and how dates clamp to their range.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "core/numtext.h"
#include "core/value.h"

using namespace scl;

// 2.675 and 1.005 lie just below their decimal texts as doubles, yet they round up, so rounding
// works on the decimal reading. A negative value that rounds to zero prints with no minus sign. A
// percent pattern multiplies by 100 first, so 0.285 gives 28.50%. In an exponent pattern, a
// mantissa carry moves into the exponent: 9.995 gives 1.00E+01.
TEST(FormatNumber, RoundsTheDecimalValueHalfAwayFromZero) {
  struct Case { double x; const char* pattern; const char* want; };
  const Case cases[] = {
      {0.25, "0.0", "0.3"},      {0.35, "0.0", "0.4"},       {2.675, "0.00", "2.68"},
      {1.005, "0.00", "1.01"},   {-0.25, "0.0", "-0.3"},     {-0.04, "0.0", "0.0"},
      {-0.4, "0", "0"},          {2.5, "0", "3"},            {0, "0.000", "0.000"},
      {1234.5678, "0.0000", "1234.5678"}, {99.995, "0.00", "100.00"},
      {0.1234, "0.00%", "12.34%"}, {0.00005, "0.00%", "0.01%"}, {1, "0.00%", "100.00%"},
      {-0.00004, "0.00%", "0.00%"}, {0.285, "0.00%", "28.50%"}, {-0.0004, "0.0", "0.0"},
      {12345, "0.00E+00", "1.23E+04"}, {0.000123456, "0.00E+00", "1.23E-04"},
      {9.995, "0.00E+00", "1.00E+01"}, {0, "0.00E+00", "0.00E+00"}, {-1.5e-7, "0.00E+00", "-1.50E-07"},
      {7.5, "0.0", "7.5"}, {1e20, "0", "100000000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.x, c.pattern), c.want) << c.x << " " << c.pattern;
}

TEST(FormatNumber, PercentOfAValueNearTheTopOfTheRange) {
  // The value times 100 lies beyond the largest double; the percentage is
  // still the value's own digits, not "0.00%".
  const std::string big = FormatNumber(1.7976931348623157e308, "0.00%");
  // The value has 309 integer digits and times 100 has 311: 15 significant digits followed by 296
  // zeros. Likewise, -1e307 times 100 is a 1 followed by 309 zeros.
  EXPECT_EQ(big, "179769313486232" + std::string(296, '0') + ".00%");
  EXPECT_EQ(FormatNumber(-1e307, "0.00%"), "-1" + std::string(309, '0') + ".00%");
}

// Exponent form appears for 1e-07 and 1.5e15, but 0.00001 and the fifteen-digit 123456789012345
// stay plain. Fifteen digits hide binary error, so 0.1 + 0.2 gives "0.3", and -0.0 gives "0".
TEST(NumberText, FifteenSignificantDigits) {
  struct Case { double x; const char* want; };
  const Case cases[] = {
      {0, "0"}, {0.1, "0.1"}, {1e-07, "1E-07"}, {123456789012345.0, "123456789012345"},
      {1.5e15, "1.5E+15"}, {-2.5, "-2.5"}, {1.0 / 3.0, "0.333333333333333"}, {100, "100"},
      {0.00001, "0.00001"}, {-0.0, "0"}, {0.1 + 0.2, "0.3"},
      // The largest double's 15 digits would read as beyond the doubles.
      {1.7976931348623157e308, "1.79769313486231E+308"}, {-1.7976931348623157e308, "-1.79769313486231E+308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.x), c.want) << c.x;
    // Every text reads back as a number that writes it again.
    EXPECT_EQ(NumberText(ParseLeadingNumber(c.want)), c.want) << c.x;
  }
}

// Blanks between digits are skipped (" 1 2 3" gives 123). Reading stops at the first character
// that cannot continue the number: "12,5" gives 12 and "1.2.3" gives 1.2. An exponent with no
// digits is dropped ("7E" gives 7), and text with no number gives 0.
TEST(ParseLeadingNumber, TakesTheLeadingNumber) {
  struct Case { const char* text; double want; };
  const Case cases[] = {
      {"12.5", 12.5}, {" 1 2 3", 123}, {"-4.5mg", -4.5}, {"abc", 0}, {"", 0}, {"1E3", 1000},
      {"2e-2x", 0.02}, {"7E", 7}, {"12,5", 12}, {"\t\n3.25", 3.25}, {".5", 0.5}, {"+8", 8}, {"1.2.3", 1.2},
      // Only blanks, tabs and line feeds are skipped: a carriage return ends
      // the number, so a number never runs on into the next line of a text.
      {"12\r\n34", 12}, {"1\n2", 12}, {"\r5", 0}, {"2E\n3", 2000}, {"2E-\n1", 0.2}, {"2E\r3", 2},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.text), c.want) << c.text;
}

// Blanks around the number are allowed, but a lone point or an exponent with no digits fails.
TEST(IsNumericText, WholeTextMustBeANumber) {
  EXPECT_TRUE(IsNumericText("12.5"));
  EXPECT_TRUE(IsNumericText(" -3 "));
  EXPECT_TRUE(IsNumericText("1E-07"));
  EXPECT_FALSE(IsNumericText(""));
  EXPECT_FALSE(IsNumericText("12a"));
  EXPECT_FALSE(IsNumericText("."));
  EXPECT_FALSE(IsNumericText("1E"));
}

// The ToInt helpers round half to even before checking the range. So 32767.5 becomes 32768, which
// is out of range, while 32767.4 fits. In the same way 2147483647.5 becomes 2147483648.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(2.51), 3);
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_FALSE(ToInt16(32767.5).has_value());
  EXPECT_FALSE(ToInt16(-32769).has_value());
  EXPECT_EQ(ToInt32(-2147483648.0), INT32_MIN);
  EXPECT_FALSE(ToInt32(2147483647.5).has_value());
}

// Under a German numeric locale the C library expects a decimal comma, so these checks show the
// helpers keep the point. The locale is restored at the end; the test is skipped where the locale
// is missing.
TEST(NumberHelpers, IgnoreTheMachineLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  EXPECT_EQ(FormatNumber(2.675, "0.00"), "2.68");
  EXPECT_EQ(NumberText(0.1), "0.1");
  EXPECT_EQ(ParseLeadingNumber("2.5"), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// Numeric text keeps its text kind while num() still reads it, and true counts as -1. Date serials
// put 1900-01-01 at 2, and a leap day survives the round trip through its serial.
TEST(Value, EmptyCountsAsZeroAndKeepsItsKind) {
  Value v;
  EXPECT_EQ(v.num(), 0);
  EXPECT_EQ(v.text(), "");
  EXPECT_EQ(Value("12.5").num(), 12.5);
  EXPECT_TRUE(Value("12.5").isText());
  EXPECT_EQ(Value(7.5).text(), "7.5");
  EXPECT_EQ(Value::boolean(true).num(), -1);
  const Value d(Date{2026, 12, 14});
  EXPECT_EQ(d.text(), "2026-12-14");
  const Date leap{2000, 2, 29};
  EXPECT_EQ(Date::fromSerial(leap.serial()), leap);
  const Date jan1{1900, 1, 1};
  EXPECT_EQ(jan1.serial(), 2);
}

// Numbers beyond the date range are held to the first or last date rather than wrapping, and NaN
// gives 1899-12-30.
TEST(Value, DateOfANumberOutsideTheDateRangeIsHeldToItsEnds) {
  EXPECT_EQ(Value(1e300).date(), (Date{9999, 12, 31}));
  EXPECT_EQ(Value(-1e300).date(), (Date{100, 1, 1}));
  EXPECT_EQ(Value(std::nan("")).date(), (Date{1899, 12, 30}));
  EXPECT_EQ(Value(2958465.0).date(), (Date{9999, 12, 31}));
  EXPECT_EQ(Value(-657434.0).date(), (Date{100, 1, 1}));
}
