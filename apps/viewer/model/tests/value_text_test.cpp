// Metric values and categories as tables show them: the C text first, then the user's number
// format, which tests give as a record instead of needing an installed locale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mvdata/metricbase.h"
#include "mvviewer/text.h"
#include "strings_env.h"

namespace {

using mvviewer::NumberFormat;

// Decimal comma, points between groups and two decimals. The last grouping byte repeats, so groups
// of three go on to the left: 1234567.5 becomes 1.234.567,50.
const NumberFormat kComma{",", ".", "\x03", 2};
const float kInfinity = std::numeric_limits<float>::infinity();

TEST(ValueText, TheCTextBeforeLocalisation) {
  struct Case {
    float value;
    bool asReal;
    std::string text;
  };
  // As a real, the value gets two decimals; otherwise it is cut toward zero, so -7.9 gives -7 and
  // not -8. Beyond the int range it stops at the limits, and NaN gives 0, cases in which a plain
  // C++ conversion to int is undefined.
  for (const Case& c : std::vector<Case>{{12.0f, true, "12.00"},
                                         {1234.5f, true, "1234.50"},
                                         {7.9f, false, "7"},
                                         {-7.9f, false, "-7"},
                                         {3e9f, false, "2147483647"},
                                         {-3e9f, false, "-2147483648"},
                                         {std::nanf(""), false, "0"}})
    EXPECT_EQ(mvviewer::MetricValueText(c.value, c.asReal), c.text) << c.value;
}

TEST(ValueText, LocalisationRoundsAndGroups) {
  struct Case {
    std::string text;
    NumberFormat format;
    std::string shown;
  };
  // Three digits on the right, then groups of two: 12345678 becomes 1,23,45,678.
  const NumberFormat indian{".", ",", "\x03\x02", 2};
  const NumberFormat plain{".", "", "", 2};
  // The byte 0x7f ends the grouping, so after one group of three the remaining digits stay
  // together: 1234,567.
  const NumberFormat noMore{".", ",", std::string("\x03\x7f", 2), 2};
  // Rounding comes before grouping: 999.995 carries to 1000.00 and so gains a separator. A value
  // that rounds to zero loses its minus sign, as -0.004 does. Text that is not a number, such as
  // nan, 1.2.3 or the empty string, comes back unchanged.
  for (const Case& c : std::vector<Case>{{"1234.50", kComma, "1.234,50"},
                                         {"1234567.5", kComma, "1.234.567,50"},
                                         {"123456", kComma, "123.456,00"},
                                         {"999.995", kComma, "1.000,00"},
                                         {"-0.004", kComma, "0,00"},
                                         {"-12.345", kComma, "-12,35"},
                                         {"12345678.00", indian, "1,23,45,678.00"},
                                         {"1234567", noMore, "1234,567.00"},
                                         {"1234567.25", plain, "1234567.25"},
                                         {"nan", kComma, "nan"},
                                         {"1.2.3", kComma, "1.2.3"},
                                         {"", kComma, ""}})
    EXPECT_EQ(mvviewer::LocalizeNumber(c.text, c.format), c.shown) << c.text;
  // With no decimals the point goes as well, and the half is rounded up to 3, where rounding to
  // even would give 2.
  const NumberFormat none{".", "", "", 0};
  EXPECT_EQ(mvviewer::LocalizeNumber("2.5", none), "3");
}

TEST(ValueText, MarkedValuesNeverReachTheLocale) {
  // A format that would show itself in any text it formatted.
  const NumberFormat odd{"X", "Y", "\x01", 3};
  EXPECT_EQ(mvviewer::FormatMetricValue(CMvMetricBase::m_fUndefinedValue, true, odd), L"***");
  EXPECT_EQ(mvviewer::FormatMetricValue(kInfinity, false, odd), L"+oo");
  EXPECT_EQ(mvviewer::FormatMetricValue(-kInfinity, true, odd), L"-oo");
  EXPECT_EQ(mvviewer::FormatMetricValue(1234.5f, true, kComma), L"1.234,50");
  // Without asReal the C text is 12; the two decimals shown come from the format.
  EXPECT_EQ(mvviewer::FormatMetricValue(12.0f, false, kComma), L"12,00");
  // A null metric is accepted: the value alone then decides between the mark and a formatted
  // number. The category functions below answer null with the same mark.
  EXPECT_EQ(mvviewer::FormatMetricCell(nullptr, CMvMetricBase::m_fUndefinedValue, odd), L"***");
  EXPECT_EQ(mvviewer::FormatMetricCell(nullptr, 3.0f, kComma), L"3,00");
  EXPECT_EQ(mvviewer::FormatCriteriaCategory(nullptr), L"***");
  EXPECT_EQ(mvviewer::FormatFactorCategory(nullptr), L"***");
}

TEST(ValueText, TheCLocaleWritesPlainNumbers) {
  const NumberFormat c = mvviewer::NumberFormatOfLocale("C");
  EXPECT_EQ(c.decimalPoint, ".");
  EXPECT_EQ(mvviewer::LocalizeNumber("1234.5", c), "1234.50");
  // A locale that cannot be made gives the C format.
  const NumberFormat missing = mvviewer::NumberFormatOfLocale("xx_NOWHERE.UTF-8");
  EXPECT_EQ(missing.decimalPoint, ".");
  EXPECT_EQ(missing.thousandsSeparator, "");
}

}  // namespace
