/*
 * Checks the viewer's string table, the error records whose display lines are built from it, and
 * the conversion of text between the model and the viewer. A record carries only a kind, a code
 * and a text of its own; the code's string is fetched from the current resource module at display
 * time. The tests therefore depend on that module, and the one that swaps it must put it back for
 * those that follow.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "mrv_test/support.h"
#include "mvviewer/errors.h"
#include "mvviewer/text.h"
#include "nubbase/resource.h"
#include "recording_environment.h"
#include "strings_env.h"

namespace {

using mvviewer::LoadViewerString;

// Every string the viewer model shows or puts into a record, as id ranges.
const std::pair<unsigned, unsigned> kRequiredIds[] = {
    {5001, 5020},   {5500, 5505},   {6001, 6001},   {6501, 6516},   {7001, 7002},
    {7501, 7510},   {8001, 8001},   {8501, 8520},   {9001, 9001},   {9501, 9501},
    {10001, 10007}, {10501, 10521}, {15001, 15004}, {15009, 15010}, {16000, 16003},
    {16071, 16072}, {16096, 16151}, {16153, 16158}, {17080, 17081},
};

TEST(ViewerStrings, EveryRequiredIdHasAText) {
  for (auto [first, last] : kRequiredIds) {
    // Both ends of a range belong to it, so a single id is written as a pair such as 6001, 6001.
    for (unsigned id = first; id <= last; ++id) {
      EXPECT_FALSE(LoadViewerString(id).empty()) << id;
    }
  }
  EXPECT_EQ(Utf8(LoadViewerString(10521)), "Unknown property");
  EXPECT_EQ(Utf8(LoadViewerString(16153)), "DDP");
  // This id lies in the gap between the last two 16000 ranges. An id without a string gives an
  // empty text, not a failure.
  EXPECT_TRUE(LoadViewerString(16152).empty());
}

// A message code's string starts with its mnemonic: the family, four digits of the number
// within the family, then " : " (or ":").
TEST(ViewerStrings, MessageCodesStartWithTheirMnemonic) {
  const struct {
    unsigned first, last;
    const char* family;
    // The base is one less than the id of number 1, which need not be the first id listed. EDOM
    // starts at 5500 - 5499 = 1, giving EDOM0001, while WCONTG starts at 10002 - 10000 = 2, giving
    // WCONTG0002.
    unsigned base;  // the id of number 1
  } families[] = {
      {5001, 5020, "WDOM", 5000}, {5500, 5505, "EDOM", 5499},      {6001, 6001, "WRES", 6000},
      {6501, 6516, "ERES", 6500}, {7001, 7002, "WREF", 7000},      {7501, 7510, "EREF", 7500},
      {8001, 8001, "WREX", 8000}, {8501, 8520, "EREX", 8500},      {9001, 9001, "WPRJ", 9000},
      {9501, 9501, "EPRJ", 9500}, {10002, 10006, "WCONTG", 10000}, {10501, 10520, "ECONTG", 10500},
  };
  for (const auto& f : families) {
    for (unsigned id = f.first; id <= f.last; ++id) {
      char mnemonic[32];
      std::snprintf(mnemonic, sizeof mnemonic, "%s%04u", f.family, id - f.base);
      const std::string text = Utf8(LoadViewerString(id));
      // With position 0, rfind can match only at the very start, so this is a prefix test.
      EXPECT_EQ(text.rfind(mnemonic, 0), 0u) << id << ": " << text;
      EXPECT_NE(text.find(':', std::string(mnemonic).size()), std::string::npos) << id;
    }
  }
  // The two that lie outside the numbering of their family.
  EXPECT_EQ(Utf8(LoadViewerString(10001)).rfind("ECONTG0021 : ", 0), 0u);
  EXPECT_EQ(Utf8(LoadViewerString(10007)), "EPRJ0003: empty project (no components)");
}

// The kind selects the leading word, then come the code's string and the record's text. Code 0
// adds no string, so the text stands alone. Nothing is put between string and text: the space
// before /x/y.res comes from the record itself.
TEST(ErrorRecords, DisplayLines) {
  const struct {
    CErrorRecord record;
    const char* line;
  } rows[] = {
      {{u'W', 0, L"a text"}, "WARNING : a text"},
      {{u'E', 7507, L""}, "ERROR : EREF0007 : no quality model for project language"},
      {{u'E', 6503, L" /x/y.res"}, "ERROR : ERES0003 : problem when opening file /x/y.res"},
      {{u'W', 5016, L""}, "WARNING : WDOM0016 : saving an empty workspace"},
  };
  for (const auto& row : rows) EXPECT_EQ(Utf8(FormatErrorRecord(row.record)), row.line);
}

// The code's string is looked up when the record is shown, not when it is made.
TEST(ErrorRecords, ShownWithTheTableOfTheMoment) {
  const CErrorRecord record(u'E', 7507, L"");
  mrv::test::ScratchDir dir;
  // The replacement table holds just the two strings this line needs: the message for 7507 and, as
  // 17080, the word shown for errors.
  const std::string path =
      dir.Write("other.str", "7507 \"EREF0007 : changed\"\n17080 \"FEHLER :\"\n");
  NubModule* saved = NubGetResourceHandle();
  NubModule* other = NubLoadLibrary(SString(path.c_str()).c_str());
  ASSERT_NE(other, nullptr);
  NubSetResourceHandle(other);
  EXPECT_EQ(Utf8(FormatErrorRecord(record)), "FEHLER : EREF0007 : changed");
  // The saved handle goes back before the other module is freed, otherwise the next lookup would
  // use an unloaded module.
  NubSetResourceHandle(saved);
  NubFreeLibrary(other);
  EXPECT_EQ(Utf8(FormatErrorRecord(record)),
            "ERROR : EREF0007 : no quality model for project language");
}

TEST(ErrorRecords, ExceptionCarriesAnErrorRecordByValue) {
  std::optional<CMrvException> kept;
  try {
    // The exception takes no kind: its record is an error by construction, as the handler checks.
    throw CMrvException(6503, L" /x/y.res");
  } catch (const CMrvException& e) {
    EXPECT_EQ(e.GetRecord().GetKind(), u'E');
    kept = e;
  }
  // The record outlives the thrown object: each copy owns its own.
  EXPECT_EQ(kept->GetRecord().GetCode(), 6503);
  EXPECT_EQ(kept->GetRecord().GetText(), L" /x/y.res");
  EXPECT_STREQ(kept->what(), "viewer error 6503");
}

TEST(ErrorRecords, EnvironmentShowsEveryRecordInOrder) {
  const CErrorList list = {{u'E', 10007, L""}, {u'W', 0, L"second"}};
  std::vector<const CErrorRecord*> records;
  // The vector points into list, so list must outlive the iterator and must not be changed
  // meanwhile.
  for (const CErrorRecord& r : list) records.push_back(&r);
  CVectorIterator<const CErrorRecord*> it(records);
  it.Next();  // the display starts from the first record whatever the position
  RecordingEnvironment env;
  env.DisplayErrors(it);
  EXPECT_EQ(env.lines, (std::vector<std::string>{"ERROR : EPRJ0003: empty project (no components)",
                                                 "WARNING : second"}));
}

TEST(ViewerText, WideTextsCrossTheBorderUnchanged) {
  // The fourth character lies beyond 16 bits and takes a surrogate pair, so the model text has six
  // units for five characters. Where wchar_t is 32 bits wide, the pair must be joined on the way
  // in and split again on the way back.
  const std::u16string model = u"a\u00e9\u20ac\U0001F600z";
  const std::wstring wide = mvviewer::FromModel(model);
  EXPECT_EQ(wide, L"a\u00e9\u20ac\U0001F600z");
  EXPECT_EQ(mvviewer::ToModel(wide), model);
}

}  // namespace
