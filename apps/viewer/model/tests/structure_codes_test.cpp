/*
 * Checks the tables of structure codes and pseudo-code keywords, and the predicates that sort the
 * codes into groups. Names are matched whole and without regard to case; 0 stands for an unknown
 * name, and a number outside the table has an empty name. The first tests go between names and
 * numbers, the last one fixes which codes open, close, loop, nest or exit.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mvviewer/structure_codes.h"
#include "strings_env.h"

namespace {

TEST(StructureCodes, NamesToNumbers) {
  // A trailing space or a mere prefix is no match, so "SI " and "SIN" give 0. The # belongs to the
  // name: si is 12 but #si is 62.
  const struct {
    const wchar_t* name;
    int code;
  } rows[] = {{L"si", 12},     {L"Si", 12},  {L"SI", 12},    {L"#si", 62}, {L"#SINO", 63},
              {L"SI ", 0},     {L"", 0},     {L"SIN", 0},    {L"RIEN", 1}, {L"DEBU", 61},
              {L"PERROR", 66}, {L"ffff", 7}, {L"MAXDEC", 0}, {L"SINON", 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(StructureCodeFromName(row.name), row.code) << Utf8(row.name);
  }
}

TEST(StructureCodes, KeywordsToNumbers) {
  // Keywords are numbered apart from the codes: MAXDEC is keyword 13 but no structure code, and
  // RIEN is code 1 but no keyword.
  const struct {
    const wchar_t* name;
    int keyword;
  } rows[] = {{L"MAXDEC", 13}, {L"error", 1}, {L"Then", 9},     {L"DO", 12},  {L"", 0},
              {L"DO ", 0},     {L"RIEN", 0},  {L"FCHOICE", 11}, {L"CHOIC", 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(PseudoCodeKeywordFromName(row.name), row.keyword) << Utf8(row.name);
  }
}

// Each number has one name and the name leads back to it, so the table has no gap or double.
TEST(StructureCodes, EveryNumberHasOneName) {
  std::set<std::wstring> names;
  for (int code = 1; code <= kStructureCodeCount; ++code) {
    const std::wstring name(StructureCodeName(code));
    ASSERT_FALSE(name.empty()) << code;
    EXPECT_EQ(StructureCodeFromName(name), code) << Utf8(name);
    names.insert(name);
  }
  // Two codes sharing a name would make the set smaller than the count.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kStructureCodeCount));
  EXPECT_TRUE(StructureCodeName(0).empty());
  EXPECT_TRUE(StructureCodeName(kStructureCodeCount + 1).empty());
  for (int keyword = 1; keyword <= kPseudoCodeKeywordCount; ++keyword) {
    // This catches gaps too: an empty name leads back to 0, which no keyword in this range equals.
    EXPECT_EQ(PseudoCodeKeywordFromName(PseudoCodeKeywordName(keyword)), keyword);
  }
  EXPECT_TRUE(PseudoCodeKeywordName(kPseudoCodeKeywordCount + 1).empty());
}

}  // namespace

namespace {

int Code(const wchar_t* name) { return StructureCodeFromName(name); }

TEST(StructureCodes, PairsAndGroups) {
  const struct {
    const wchar_t* opener;
    const wchar_t* closer;
  } pairs[] = {{L"SI", L"FISI"},   {L"REPE", L"UNTI"}, {L"POUR", L"FIPO"}, {L"TQUE", L"FITQ"},
               {L"DECT", L"FIDT"}, {L"BLOC", L"FIBL"}, {L"CAS", L"FICA"},  {L"LOOP", L"FILO"},
               {L"SWCH", L"FISW"}, {L"EXCP", L"FIEX"}, {L"EXAD", L"FXAD"}, {L"SELE", L"FISE"},
               {L"#SI", L"#FISI"}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(ClosingCodeOf(Code(pair.opener)), Code(pair.closer)) << Utf8(pair.opener);
    EXPECT_EQ(OpeningCodeOf(Code(pair.closer)), Code(pair.opener)) << Utf8(pair.closer);
  }
  int openers = 0;
  // The range runs one past each end of the table, so 0 and the first number too high are put to
  // the predicates as well.
  for (int code = 0; code <= kStructureCodeCount + 1; ++code) {
    if (IsStructureOpener(code)) {
      ++openers;
      EXPECT_TRUE(IsStructureCloser(ClosingCodeOf(code))) << code;
    }
    // A closer of 0 means none, and such a code may not be an opener. The reverse does not hold:
    // DECT has a closer and still is no opener.
    if (ClosingCodeOf(code) == 0) {
      EXPECT_FALSE(IsStructureOpener(code)) << code;
    }
    EXPECT_FALSE(IsStructureOpener(code) && IsStructureCloser(code)) << code;
  }
  // The 13 pairs above less DECT and BLOC make 11.
  EXPECT_EQ(openers, 11);
  // DECT and BLOC have closers but open no structure of the engine's groups.
  EXPECT_FALSE(IsStructureOpener(Code(L"DECT")));
  EXPECT_EQ(ClosingCodeOf(Code(L"RIEN")), 0);

  // The columns loop and loopWithLoop are the same predicate called with false and with true; LOOP
  // is the row where they differ. The groups do not contain one another: BLOC counts for sorting
  // but not for nesting, SI the other way round, and EXCP is in none of them although it has a
  // closer.
  const struct {
    const wchar_t* name;
    bool alternative, loop, loopWithLoop, sort, nesting, exit;
  } rows[] = {{L"SINO", true, false, false, false, false, false},
              {L"#ELSI", true, false, false, false, false, false},
              {L"REPE", false, true, true, true, true, false},
              {L"LOOP", false, false, true, true, true, false},
              {L"BLOC", false, false, false, true, false, false},
              {L"#SI", false, false, false, false, true, false},
              {L"SI", false, false, false, false, true, false},
              {L"EXCP", false, false, false, false, false, false},
              {L"SORT", false, false, false, false, false, true},
              {L"EXSE", false, false, false, false, false, true},
              {L"LEAV", false, false, false, false, false, true},
              {L"SAUT", false, false, false, false, false, false}};
  for (const auto& row : rows) {
    const int code = Code(row.name);
    EXPECT_EQ(IsAlternativeCode(code), row.alternative) << Utf8(row.name);
    EXPECT_EQ(IsLoopOpener(code, false), row.loop) << Utf8(row.name);
    EXPECT_EQ(IsLoopOpener(code, true), row.loopWithLoop) << Utf8(row.name);
    EXPECT_EQ(IsSortStructureOpener(code), row.sort) << Utf8(row.name);
    EXPECT_EQ(IsNestingOpener(code), row.nesting) << Utf8(row.name);
    EXPECT_EQ(IsExitOrRestart(code), row.exit) << Utf8(row.name);
  }
}

}  // namespace
