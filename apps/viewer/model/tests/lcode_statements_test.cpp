#include "mvviewer/lcode_statements.h"

#include <gtest/gtest.h>

#include "mvdata/statement.h"
#include "mvviewer/structure_codes.h"
#include "mvviewer/text.h"
#include "strings_env.h"

using mvviewer::FromModel;

namespace {

TEST(LCodeStatements, StructureCodes) {
  const struct {
    const wchar_t* language;
    int kind;
    int openKind;
    const wchar_t* openText;
    const wchar_t* text;
    const wchar_t* code;  // empty: 0
  } rows[] = {
      {L"C", 304, 0, L"", L"\"if (x)\"", L"SI"},
      {L"C", 306, 304, L"", L"", L"FISI"},
      {L"C", 306, 303, L"", L"", L"FIN"},
      {L"C", 311, 0, L"", L"", L"REPE"},
      {L"C", 310, 311, L"", L"\"while (x)\"", L"UNTI"},  // do ... while
      {L"C", 310, 0, L"", L"\"while (x)\"", L"TQUE"},
      {L"C", 306, 310, L"", L"", L"FITQ"},
      {L"C", 306, 311, L"", L"", L"UNTI"},
      {L"C", 307, 0, L"", L"\"switch (x)\"", L"SWCH"},
      {L"C", 306, 307, L"\"switch (x)\"", L"", L"FISW"},
      {L"Ada", 307, 0, L"", L"\"case x is\"", L"CAS"},
      {L"ADA", 306, 307, L"\"case x is\"", L"", L"FICA"},
      {L"ada", 307, 0, L"", L"\"select\"", L"SELE"},
      {L"Ada", 306, 307, L"\"select\"", L"", L"FISE"},
      {L"C", 307, 0, L"", L"\"select\"", L"SWCH"},
      {L"Ada", 309, 0, L"", L"\"Outer: LOOP \"", L"LOOP"},
      {L"Ada", 306, 309, L"\"loop\"", L"", L"FILO"},
      {L"Ada", 309, 0, L"", L"\"for I in 1 .. 3 loop\"", L"POUR"},
      {L"C", 309, 0, L"", L"\"loop\"", L"POUR"},
      {L"Ada", 312, 0, L"", L"\"exit when x > 0;\"", L"SORT"},
      {L"Ada", 312, 0, L"", L"\"exit;\"", L"SORT"},
      {L"Ada", 312, 0, L"", L"\"exit Outer;\"", L"RIEN"},
      {L"C", 313, 0, L"", L"\"continue\"", L"REBO"},
      {L"C", 313, 0, L"", L"\"continue outer\"", L"RIEN"},
      {L"C", 321, 0, L"", L"", L"#SI"},
      {L"C", 306, 321, L"", L"", L"#FISI"},
      {L"C", 325, 0, L"", L"", L"PERROR"},
      {L"C", 331, 0, L"", L"", L"ELSI"},
      {L"C", 306, 0, L"", L"", L""},
      {L"C", 308, 0, L"", L"", L""},
      {L"C", 330, 0, L"", L"", L""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(StructureCodeName(
                  StructureCodeForStatement(r.language, r.kind, r.openKind, r.openText, r.text)),
              r.code)
        << r.kind << " " << Utf8(r.text);
  }
}

TEST(LCodeStatements, ConditionTexts) {
  const struct {
    int kind;
    const char16_t* text;
    bool alternative;
    const wchar_t* expected;
  } rows[] = {
      {304, u"\"if (x > 0) then\"", false, L"x > 0"},
      {304, u"\"if (a) && (b)\"", false, L"(a) && (b)"},
      {304, u"\"if ((a) && (b))\"", false, L"(a) && (b)"},
      {321, u"\"#ifndef FOO\"", false, L"ndef FOO"},
      {321, u"\"#if X\"", false, L"X"},
      {321, u"\"#ifdef A_B\"", false, L"def A_B"},
      {310, u"\"while (n)\"", false, L"n"},
      {308, u"\"case 3:\"", true, L"3"},
      {312, u"\"exit when done;\"", false, L"when done"},
      {304, u"if (x > 0)", false, L"if (x > 0)"},  // no quote: unchanged
      {305, u"\"else\"", false, L""},
      {311, u"\"do\"", false, L""},
      {315, u"\"x = 1;\"", false, L"x = 1;"},
  };
  for (const auto& r : rows) {
    CMvStatement statement(u":X", 1, 0, 0, r.kind, 1, r.text);
    EXPECT_EQ(GetConditionText(statement, r.alternative), r.expected) << Utf8(FromModel(r.text));
  }
}

}  // namespace
