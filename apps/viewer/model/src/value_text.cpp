// Metric values and category names as tables and charts show them. Apart from text.cpp, which
// the resource library links alone, because these need the results model.
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "mvdata/metricbase.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "nubbase/format.h"

namespace mvviewer {

namespace {

constexpr unsigned kStringCriterionNone = 16023;
constexpr unsigned kStringFactorNone = 16024;
constexpr unsigned kStringIntegerFormat = 16025;
constexpr unsigned kStringRealFormat = 16026;
constexpr unsigned kStringUndefined = 16027;
constexpr unsigned kStringMinusInfinity = 16028;
constexpr unsigned kStringPlusInfinity = 16029;

std::wstring Widen(const std::string& text) {
  // Numbers in most locales are ASCII: those are their own wide text.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::wstring(text.begin(), text.end());
  // Widening byte by byte would split a multi-byte character, such as a non-ASCII thousands
  // separator, into several wrong ones.
  return FromModel(nub::FromUtf8(text));
}

// The UTF-8 text of the viewer's string; the fallback when the table lacks it.
std::string Ascii(unsigned id, const char* fallback) {
  const std::wstring text = LoadViewerString(id);
  if (text.empty()) return fallback;
  std::string out;
  // Characters from 0x80 up become a question mark, which keeps the result at one byte per
  // character.
  for (wchar_t c : text) out += static_cast<char>(c < 0x80 ? c : '?');
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Adds one to the decimal digits (right to left); a carry out of the first adds a leading 1.
void Increment(std::string& digits) {
  // "199" becomes "200"; "999" turns into "000" in the loop and leaves it to get the leading 1.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Works from the right. With a comma and the single size 3, "1234567" yields ",567", then
// ",234,567", then "1,234,567".
std::string Grouped(const std::string& digits, const NumberFormat& format) {
  if (format.thousandsSeparator.empty() || format.grouping.empty()) return digits;
  std::string out;
  std::size_t end = digits.size();
  std::size_t at = 0;
  int size = 0;
  while (true) {
    // A 0 entry (or the end of the list) repeats the last size.
    if (at < format.grouping.size() && format.grouping[at] != 0)
      size = static_cast<unsigned char>(format.grouping[at++]);
    // CHAR_MAX ends the grouping. The test against end also keeps a separator from being put
    // before the first digit, so "123" stays as it is.
    if (size <= 0 || size >= CHAR_MAX || static_cast<std::size_t>(size) >= end) {
      out.insert(0, digits.substr(0, end));
      return out;
    }
    end -= static_cast<std::size_t>(size);
    out.insert(0, format.thousandsSeparator + digits.substr(end, static_cast<std::size_t>(size)));
  }
}

}  // namespace

// An unknown locale name gives the default format. The process-wide locale is not touched.
NumberFormat NumberFormatOfLocale(const char* name) {
  NumberFormat format;
  locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
  if (!locale) return format;
  format.decimalPoint = nl_langinfo_l(RADIXCHAR, locale);
  format.thousandsSeparator = nl_langinfo_l(THOUSEP, locale);
  format.grouping = nl_langinfo_l(GROUPING, locale);
  if (format.decimalPoint.empty()) format.decimalPoint = ".";
  // Freed last, since the strings read above belong to the locale.
  freelocale(locale);
  return format;
}

// Read at the first call and kept, so a locale change while the program runs is not seen.
const NumberFormat& UserNumberFormat() {
  static const NumberFormat kUser = NumberFormatOfLocale("");
  return kUser;
}

// Takes an optional minus, digits and an optional point with digits. With 2 decimals, a comma and
// groups of 3, "-1234.565" becomes "-1,234.57".
std::string LocalizeNumber(std::string_view text, const NumberFormat& format) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::string whole;
  while (i < text.size() && IsDigit(text[i])) whole += text[i++];
  std::string fraction;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) fraction += text[i++];
  }
  // Anything else, such as "inf" or "1e5", is returned unchanged.
  if (whole.empty() || i != text.size()) return std::string(text);
  const auto decimals = static_cast<std::size_t>(std::max(format.decimals, 0));
  // Rounded half away from zero on the written digits.
  const bool up = fraction.size() > decimals && fraction[decimals] >= '5';
  // Cuts or pads with zeros, so the rounding digit had to be looked at before.
  fraction.resize(decimals, '0');
  if (up) {
    // Both parts are joined so that a carry can cross the point: "9.99" with 1 decimal gives "99",
    // then "100", split into "10" and "0".
    std::string all = whole + fraction;
    Increment(all);
    whole = all.substr(0, all.size() - decimals);
    fraction = all.substr(all.size() - decimals);
  }
  // Tested after rounding, so that "-0.004" with 2 decimals shows as "0.00" without a sign.
  const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  std::string out = negative && !zero ? "-" : "";
  out += Grouped(whole, format);
  if (decimals > 0) out += format.decimalPoint + fraction;
  return out;
}

std::string MetricValueText(float value, bool asReal) {
  // Large enough for the usual format: the largest float has 39 digits before the point.
  char text[64];
  if (asReal) {
    const std::string real = Ascii(kStringRealFormat, "%.2f");
    // The usual format written without the C library's formatter (the same digits, faster).
    if (real == "%.2f") {
      const std::to_chars_result end = std::to_chars(
          text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 2);
      // to_chars writes no terminating null, so the length comes from end.ptr.
      return std::string(text, end.ptr);
    }
    std::snprintf(text, sizeof text, real.c_str(), static_cast<double>(value));
    return text;
  }
  // Casting a float outside the int range is undefined, so the limits are tested first. The
  // largest int rounds up to 2147483648 as a float, hence the comparison includes equality. NaN
  // gives 0, and 2.9 gives 2.
  int whole = 0;
  if (std::isnan(value)) {
    whole = 0;
  } else if (value >= static_cast<float>(std::numeric_limits<int>::max())) {
    whole = std::numeric_limits<int>::max();
  } else if (value <= static_cast<float>(std::numeric_limits<int>::min())) {
    whole = std::numeric_limits<int>::min();
  } else {
    whole = static_cast<int>(value);  // toward zero
  }
  std::snprintf(text, sizeof text, Ascii(kStringIntegerFormat, "%d").c_str(), whole);
  return text;
}

// The special values are tested before formatting: as an integer, infinity would otherwise be
// clamped and shown as an ordinary number.
std::wstring FormatMetricValue(float value, bool asReal, const NumberFormat& format) {
  if (value == CMvMetricBase::m_fUndefinedValue) return LoadViewerString(kStringUndefined);
  if (value == std::numeric_limits<float>::infinity()) return LoadViewerString(kStringPlusInfinity);
  if (value == -std::numeric_limits<float>::infinity())
    return LoadViewerString(kStringMinusInfinity);
  return Widen(LocalizeNumber(MetricValueText(value, asReal), format));
}

// Cells go through the real format even for whole values; how many decimals appear is up to
// format.decimals.
std::wstring FormatMetricCell(const CMetricItem* metric, float value, const NumberFormat& format) {
  (void)metric;
  if (value == CMvMetricBase::m_fUndefinedValue) return LoadViewerString(kStringUndefined);
  return FormatMetricValue(value, true, format);
}

std::wstring FormatCriteriaCategory(const CCategoryItem* category) {
  return category ? category->GetName() : LoadViewerString(kStringCriterionNone);
}

std::wstring FormatFactorCategory(const CCategoryItem* category) {
  return category ? category->GetName() : LoadViewerString(kStringFactorNone);
}

}  // namespace mvviewer
