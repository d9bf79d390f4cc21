// Texts of the viewer: wide strings, the results model's UTF-16 texts converted at the border,
// and the strings of the viewer's string table (mvresults_res).
#pragma once

#include <string>
#include <string_view>

struct NubModule;
class CCategoryItem;
class CMetricItem;

namespace mvviewer {

std::wstring FromModel(std::u16string_view text);
inline std::wstring FromModel(const std::u16string& text) {
  return FromModel(std::u16string_view(text));
}
inline std::wstring FromModel(const char16_t* text) {
  return text ? FromModel(std::u16string_view(text)) : std::wstring();
}
std::u16string ToModel(std::wstring_view text);

// The file name of the viewer's string table in the locale folder.
// Not inline: an inline variable is a unique symbol, which keeps a library holding it from ever
// being unloaded (the resource library links this).
constexpr char16_t kViewerStringTable[] = u"mvresults_res.str";

// Loads the viewer's string table from the installation's locale folder, falling back to the
// English one; null when neither can be read. The caller makes it the resource module.
NubModule* LoadViewerStrings();

// String id of the resource module; empty when there is none. Looked up on every call, so the
// text shown follows the table.
std::wstring LoadViewerString(unsigned id);

// ---- metric values and categories as tables and charts show them

// How the user writes numbers: decimal point, thousands separator and grouping (group sizes from
// the right, as nl_langinfo gives them: a 0 byte repeats the last size, CHAR_MAX ends grouping),
// and the number of decimals.
struct NumberFormat {
  std::string decimalPoint = ".";
  std::string thousandsSeparator;
  std::string grouping;
  int decimals = 2;
};
// The numeric format of the environment's locale (read once; the process itself keeps LC_NUMERIC
// "C"); the C format when no locale can be made from the environment.
const NumberFormat& UserNumberFormat();
NumberFormat NumberFormatOfLocale(const char* name);
// A number written in the C form ("-1234.5") in the format: rounded to its decimals, grouped; the
// text unchanged when it is not such a number.
std::string LocalizeNumber(std::string_view text, const NumberFormat& format);

// The value before localisation: "%.2f" as real, else "%d" of the value truncated toward zero and
// held to the int range (a value with no number, NaN, gives 0).
std::string MetricValueText(float value, bool asReal);
// "***" for the undefined value, "+oo" and "-oo" for the infinities, else the localised text.
std::wstring FormatMetricValue(float value, bool asReal,
                               const NumberFormat& format = UserNumberFormat());
// A table cell: "***" for the undefined value, else the value as real.
std::wstring FormatMetricCell(const CMetricItem* metric, float value,
                              const NumberFormat& format = UserNumberFormat());
// The category's name, "***" without one.
std::wstring FormatCriteriaCategory(const CCategoryItem* category);
std::wstring FormatFactorCategory(const CCategoryItem* category);

}  // namespace mvviewer
