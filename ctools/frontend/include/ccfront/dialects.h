// Compiler dialects of the C front end: numbers, names and the switches each one turns on.
// This table is the one place that numbers the dialects; keyword sets, command files and the
// preprocessor all key on these numbers.
#pragma once

#include <strings.h>

#include <cstddef>

enum cc_dialect_number_t {
  CC_DIALECT_ANSI = 1,
  CC_DIALECT_KR78 = 2,
  CC_DIALECT_SUN = 3,
  CC_DIALECT_HP_ANSI = 4,
  CC_DIALECT_HP = 5,
  CC_DIALECT_MCC = 6,
  CC_DIALECT_MCC_STD = 7,
  CC_DIALECT_GNU = 8,
  CC_DIALECT_GNU_D950 = 9,
  CC_DIALECT_MICROSOFT_15 = 10,
  CC_DIALECT_MICROSOFT_20 = 11,
  CC_DIALECT_MICROSOFT_50 = 12,
  CC_DIALECT_MICROSOFT_60 = 13,
  CC_DIALECT_MICROSOFT_70 = 14,
  CC_DIALECT_IAR = 15,
  CC_DIALECT_DIAB = 16,
  CC_DIALECT_C99 = 17,
};

struct cc_dialect_row {
  const char* name;  // compared without regard to case
  int number;
  const char* keyword_set;  // one of the twelve keyword sets
  bool std_c;               // trigraphs and standard macro rules
  bool gnu;
  bool slash_includes;  // '\' in #include names becomes '/'
};

// Rows in the order names are tried on selection.
inline constexpr cc_dialect_row cc_dialect_table[] = {
    {"ANSI", 1, "ANSI", true, false, false},
    {"C99", 17, "C99", true, false, false},
    {"KR78", 2, "KR78", false, false, false},
    {"SUN", 3, "SUN", true, false, false},
    {"HP_ANSI", 4, "HP_ANSI", true, false, false},
    {"HP", 5, "HP", false, false, false},
    {"MCC", 6, "MCC", true, false, false},
    {"MCC_STD", 7, "MCC_STD", false, false, false},
    {"GNU", 8, "GNU", true, true, false},
    {"GNU_RHEL_3", 8, "GNU", true, true, false},
    {"GNU_RHEL_4", 8, "GNU", true, true, false},
    {"GNU_RHEL_5", 8, "GNU", true, true, false},
    {"GNU_D950", 9, "GNU", true, true, false},
    {"DIAB", 16, "MICROSOFT", true, false, true},
    {"MICROSOFT_70", 14, "MICROSOFT", true, false, true},
    {"MSC70", 14, "MICROSOFT", true, false, true},
    {"MICROSOFT_60", 13, "MICROSOFT", true, false, true},
    {"MSC60", 13, "MICROSOFT", true, false, true},
    {"MICROSOFT_50", 12, "MICROSOFT", true, false, true},
    {"MSC50", 12, "MICROSOFT", true, false, true},
    {"MSC1100", 12, "MICROSOFT", true, false, true},
    {"MICROSOFT_20", 11, "MICROSOFT", true, false, true},
    {"MSC0900", 11, "MICROSOFT", true, false, true},
    {"MSC40", 11, "MICROSOFT", true, false, true},
    {"MICROSOFT_15", 10, "MICROSOFT_15", true, false, true},
    {"MSC0800", 10, "MICROSOFT_15", true, false, true},
    {"MSC15", 10, "MICROSOFT_15", true, false, true},
    {"IAR", 15, "IAR", true, false, false},
};

// The row of a dialect name (case-insensitive), or nullptr for an unknown name.
inline const cc_dialect_row* cc_dialect_find(const char* name) {
  if (!name) return nullptr;
  for (const auto& row : cc_dialect_table)
    if (strcasecmp(row.name, name) == 0) return &row;
  return nullptr;
}

// Selects a dialect; an unknown name warns " unknown dialect %s : Ansi is assumed" and selects
// ANSI under the name "ansi". Yields the dialect number.
int cc_select_dialect(const char* name);
// The selected dialect's name in lower case, or nullptr before any selection.
const char* cc_dialect_name();
// The selected dialect's number, 0 before any selection.
int cc_dialect_number();
