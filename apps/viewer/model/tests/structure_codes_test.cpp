#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mvviewer/structure_codes.h"
#include "strings_env.h"

namespace {

TEST(StructureCodes, NamesToNumbers) {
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
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kStructureCodeCount));
  EXPECT_TRUE(StructureCodeName(0).empty());
  EXPECT_TRUE(StructureCodeName(kStructureCodeCount + 1).empty());
  for (int keyword = 1; keyword <= kPseudoCodeKeywordCount; ++keyword) {
    EXPECT_EQ(PseudoCodeKeywordFromName(PseudoCodeKeywordName(keyword)), keyword);
  }
  EXPECT_TRUE(PseudoCodeKeywordName(kPseudoCodeKeywordCount + 1).empty());
}

}  // namespace
