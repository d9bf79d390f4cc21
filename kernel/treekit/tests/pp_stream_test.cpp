// Box stream layout, quick stream, displayers and the default rule.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <treekit/pp.h>

#include "vtp_test_util.h"

namespace {

// For H the first number is the blanks put between elements. For V the first is the indentation
// and the second the number of empty lines. For HV and HOV the first is the blanks when the line
// goes on and the second the indentation when it breaks.
const PP_SepS kH0 = {PP_SEP_H, 0, 0, 0};
const PP_SepS kH1 = {PP_SEP_H, 1, 0, 0};
const PP_SepS kH5 = {PP_SEP_H, 5, 0, 0};
const PP_SepS kV00 = {PP_SEP_V, 0, 0, 0};
const PP_SepS kV01 = {PP_SEP_V, 0, 1, 0};
const PP_SepS kV20 = {PP_SEP_V, 2, 0, 0};
const PP_SepS kV40 = {PP_SEP_V, 4, 0, 0};
const PP_SepS kHV100 = {PP_SEP_HV, 1, 0, 0};
const PP_SepS kHV120 = {PP_SEP_HV, 1, 2, 0};
const PP_SepS kHOV100 = {PP_SEP_HOV, 1, 0, 0};

using Body = std::function<void(PP_StreamP)>;

void Words(PP_StreamP s, std::initializer_list<const char*> words) {
  for (const char* w : words) PP_Terminal(s, w, 0, nullptr);
}

// Prints body through a stream of the kind given into a string displayer of that width.
std::string Print(bool box, int width, const Body& body) {
  // The stream writes into the displayer, so the displayer is made first and destroyed last. The
  // text is copied into a string before that, since the displayer holds the buffer.
  PP_DisplayerP d = PP_StringDisplayerMake();
  d->width = width;
  PP_StreamP s = box ? PP_BoxStreamMake() : PP_QuickStreamMake();
  if (box)
    PP_BoxStreamSetDisplayer(s, d);
  else
    PP_QuickStreamSetDisplayer(s, d);
  s->operations->begin(s);
  body(s);
  // A quick stream returns a null document here because its text is already written; the display
  // call is made for both kinds alike.
  PP_DocumentP doc = s->operations->end(s);
  s->operations->display(s, doc);
  std::string text = PP_StringDisplayerGetString(d);
  if (box)
    PP_BoxStreamDestroy(s);
  else
    PP_QuickStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
  return text;
}

std::string Box(int width, const Body& body) { return Print(true, width, body); }
// The width plays no part for a quick stream, which does not break lines to fit.
std::string Quick(const Body& body) { return Print(false, 80, body); }

struct LayoutCase {
  // Also becomes the test's name suffix, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  int width;
  Body body;
  const char* expected;
};

class BoxLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BoxLayout, PrintsAsExpected) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(Box(c.width, c.body), c.expected);
}

std::vector<LayoutCase> LayoutCases() {
  return {
      {"hv_fills_lines", 10,
       [](PP_StreamP s) {
         // "aaa bbb" takes 7 columns and a third word would need 11 of the 10, so only that
         // separator breaks. Each HV separator is decided by itself.
         PP_StartBox(s, &kHV100, 0, nullptr);
         Words(s, {"aaa", "bbb", "ccc", "ddd", "eee"});
         PP_EndBox(s);
       },
       "aaa bbb\nccc ddd\neee"},
      {"hov_breaks_every_separator_once_one_breaks", 10,
       [](PP_StreamP s) {
         // All four words need 15 columns and do not fit in 10. With HOV that breaks every
         // separator, even though "aaa bbb" alone would fit.
         PP_StartBox(s, &kHOV100, 0, nullptr);
         Words(s, {"aaa", "bbb", "ccc", "ddd"});
         PP_EndBox(s);
       },
       "aaa\nbbb\nccc\nddd"},
      {"hov_that_fits_stays_on_one_line", 80,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHOV100, 0, nullptr);
         Words(s, {"aaa", "bbb", "ccc", "ddd"});
         PP_EndBox(s);
       },
       "aaa bbb ccc ddd"},
      {"hv_indents_broken_lines", 10,
       [](PP_StreamP s) {
         // "aaaa bbbb" takes 9 columns and the third word would need 14, so it moves down and gets
         // the indentation of 2.
         PP_StartBox(s, &kHV120, 0, nullptr);
         Words(s, {"aaaa", "bbbb", "cccc"});
         PP_EndBox(s);
       },
       "aaaa bbbb\n  cccc"},
      {"v_0_1_leaves_an_empty_line", 80,
       [](PP_StreamP s) {
         PP_StartBox(s, &kV01, 0, nullptr);
         Words(s, {"a", "b"});
         PP_EndBox(s);
       },
       "a\n\nb"},
      {"v_4_0_indents_from_where_the_box_began", 80,
       [](PP_StreamP s) {
         PP_StartBox(s, &kH0, 0, nullptr);
         Words(s, {"xx"});
         // The inner box begins after "xx", at column 2, and its indentation of 4 counts from
         // there: b gets 6 blanks.
         PP_StartBox(s, &kV40, 0, nullptr);
         Words(s, {"a", "b"});
         PP_EndBox(s);
         PP_EndBox(s);
       },
       "xxa\n      b"},
      {"hv_after_a_multi_line_box_breaks", 80,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHV100, 0, nullptr);
         // The inner box spans two lines, so the separator after it breaks although "b c" would
         // easily fit in 80 columns.
         PP_StartBox(s, &kV00, 0, nullptr);
         Words(s, {"a", "b"});
         PP_EndBox(s);
         Words(s, {"c"});
         PP_EndBox(s);
       },
       "a\nb\nc"},
      {"v_break_inside_backtracks_to_the_enclosing_choice", 80,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHV120, 0, nullptr);
         Words(s, {"a"});
         // The forced break between b and c also decides the open choice before the box. Instead
         // of "a b" with c below, the whole box moves to a new line, indented by 2, and c lines up
         // with b.
         PP_StartBox(s, &kV00, 0, nullptr);
         Words(s, {"b", "c"});
         PP_EndBox(s);
         PP_EndBox(s);
       },
       "a\n  b\n  c"},
      {"wide_word_stays_and_passes_the_margin", 5,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHV100, 0, nullptr);
         // There is no separator before the word at which to break, so its 10 characters run past
         // the margin of 5.
         Words(s, {"abcdefghij"});
         PP_EndBox(s);
       },
       "abcdefghij"},
      {"wide_word_after_a_choice_moves_to_the_next_line", 5,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHV100, 0, nullptr);
         // The break is taken although the long word does not fit on the next line either.
         Words(s, {"ab", "abcdefghij"});
         PP_EndBox(s);
       },
       "ab\nabcdefghij"},
      {"empty_box_takes_no_room", 80,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHV100, 0, nullptr);
         Words(s, {"a"});
         // Neither the 5 blanks of this box nor an extra separator shows up: a and b stay one
         // blank apart.
         PP_StartBox(s, &kH5, 0, nullptr);
         PP_EndBox(s);
         Words(s, {"b"});
         PP_EndBox(s);
       },
       "a b"},
      {"outer_choice_breaks_before_inner", 12,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHV120, 0, nullptr);
         Words(s, {"f"});
         // "f xxxx yyyy" would fit with 11 of 12 columns, but the whole inner box would not. The
         // outer separator gives way first, and then the inner box still has to break before zz,
         // which would end at column 14. That line starts at the inner box's own start, column 2.
         PP_StartBox(s, &kHV100, 0, nullptr);
         Words(s, {"xxxx", "yyyy", "zz"});
         PP_EndBox(s);
         PP_EndBox(s);
       },
       "f\n  xxxx yyyy\n  zz"},
      {"given_separator_replaces_the_box_separator", 80,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHV100, 0, nullptr);
         Words(s, {"f"});
         // Replaces the box separator for this one gap only: no blank between f and "(", but the
         // usual one before x.
         PP_PutSep(s, &kH0, 0, nullptr);
         Words(s, {"(", "x"});
         PP_EndBox(s);
       },
       "f( x"},
      {"nl_string_two_feeds_leave_one_empty_line", 80,
       [](PP_StreamP s) {
         PP_StartBox(s, &kH1, 0, nullptr);
         // The feeds give line breaks even in an H box, whose own separator never breaks.
         PP_PutNLString(s, "ab\n\ncd", 0, nullptr);
         PP_EndBox(s);
       },
       "ab\n\ncd"},
      {"long_text_is_cut_into_runs_without_separation", 80,
       [](PP_StreamP s) { Words(s, {"0123456789012345678901234567890123456789"}); },
       "0123456789012345678901234567890123456789"},
      {"more_than_31_elements_fill_through_groups", 20,
       [](PP_StreamP s) {
         PP_StartBox(s, &kHV100, 0, nullptr);
         // Four words with their blanks take 4 * 4 + 3 = 19 of 20 columns and a fifth would need
         // 24. So 40 words fill ten even lines, and a seam between groups would show up as a line
         // of another length.
         for (int i = 0; i < 40; ++i) PP_Terminal(s, "abcd", 0, nullptr);
         PP_EndBox(s);
       },
       "abcd abcd abcd abcd\nabcd abcd abcd abcd\nabcd abcd abcd abcd\nabcd abcd abcd abcd\n"
       "abcd abcd abcd abcd\nabcd abcd abcd abcd\nabcd abcd abcd abcd\nabcd abcd abcd abcd\n"
       "abcd abcd abcd abcd\nabcd abcd abcd abcd"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxLayout, ::testing::ValuesIn(LayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return info.param.name;
                         });

TEST(BoxStream, LengthCountsCharactersOfTheDocument) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  PP_StreamP s = PP_BoxStreamMake();
  PP_BoxStreamSetDisplayer(s, d);
  // A value set beforehand shows that begin starts a count of its own. The two words add 3 + 2 =
  // 5, with no separator between them as no box is open.
  s->length = 7;
  s->operations->begin(s);
  Words(s, {"abc", "de"});
  EXPECT_EQ(s->length, 5);
  PP_DocumentP doc = s->operations->end(s);
  EXPECT_EQ(s->length, 7);  // put back at end
  s->operations->display(s, doc);
  EXPECT_EQ(s->length, 5);  // the displayed document's
  PP_BoxStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
}

TEST(BoxStream, PositionToCharacterRank) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  PP_StreamP s = PP_BoxStreamMake();
  PP_BoxStreamSetDisplayer(s, d);
  s->operations->begin(s);
  PP_StartBox(s, &kV00, 0, nullptr);
  Words(s, {"abc", "defg"});
  PP_EndBox(s);
  s->operations->display(s, s->operations->end(s));
  int rank = -1;
  EXPECT_EQ(PP_BoxStreamPosToCRank(s, 1, 0, &rank), 1);
  EXPECT_EQ(rank, 1);
  EXPECT_EQ(PP_BoxStreamPosToCRank(s, 2, 1, &rank), 1);
  EXPECT_EQ(rank, 5);
  EXPECT_EQ(PP_BoxStreamPosToCRank(s, 10, 0, &rank), 2);
  EXPECT_EQ(rank, 2);
  EXPECT_EQ(PP_BoxStreamPosToCRank(s, 0, 5, &rank), 0);
  PP_BoxStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
}

TEST(BoxStream, DebugDumpGoesToStderrAndLeavesTheOutput) {
  Body body = [](PP_StreamP s) {
    PP_StartBox(s, &kHV100, 0, nullptr);
    Words(s, {"a", "b"});
    PP_EndBox(s);
  };
  // The reference output is made before PP_DEBUG is set, so the two runs differ in nothing but the
  // variable.
  std::string plain = Box(80, body);
  ::setenv("PP_DEBUG", "1", 1);
  ::testing::internal::CaptureStderr();
  std::string traced = Box(80, body);
  std::string dump = ::testing::internal::GetCapturedStderr();
  ::unsetenv("PP_DEBUG");
  // The literals below are split between the question marks because two of them followed by ")"
  // form a trigraph, which some language modes turn into "]".
  EXPECT_EQ(traced, plain);
  // The first element carries the box separator too; the layout does not apply it.
  EXPECT_EQ(dump,
            "(?"
            "?) [GHOST\n  (?"
            "?) [INDENT\n    (?"
            "?) <hv 1, 0, 0> a\n    (?"
            "?) <hv 1, 0, 0> b\n  ]\n]\n");
}

TEST(BoxStream, RegionsAreKeptAndRemoved) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  PP_StreamP s = PP_BoxStreamMake();
  PP_BoxStreamSetDisplayer(s, d);
  // Regions can be added before the stream holds any document. Both are removed before the stream
  // is destroyed, and the first of them twice.
  PP_RegionP r1 = s->operations->addRegion(s, 0, 3, "sel");
  PP_RegionP r2 = s->operations->addRegion(s, 2, 3, "err");
  EXPECT_NE(r1, nullptr);
  EXPECT_NE(r2, nullptr);
  s->operations->moveRegion(s, r1, 1, 1);
  s->operations->removeRegion(s, r1);
  s->operations->removeRegion(s, r1);  // unknown now: ignored
  s->operations->removeRegion(s, r2);
  PP_BoxStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
}

// ---- quick stream ----

TEST(QuickStream, BoxWithH1PutsBlankAndEndsWithLineFeed) {
  // Unlike a box stream, the quick stream ends its output with a line feed.
  EXPECT_EQ(Quick([](PP_StreamP s) {
              PP_StartBox(s, &kH1, 0, nullptr);
              Words(s, {"a", "b"});
              PP_EndBox(s);
            }),
            "a b\n");
}

TEST(QuickStream, VSeparatorBreaksRightOfTheBoxStart) {
  EXPECT_EQ(Quick([](PP_StreamP s) {
              PP_StartBox(s, &kH0, 0, nullptr);
              Words(s, {"x"});
              // The box starts at column 1, after x, and the indentation of 2 is added to that, so
              // b gets 3 blanks. Closing two nested boxes still gives just one line feed.
              PP_StartBox(s, &kV20, 0, nullptr);
              Words(s, {"a", "b"});
              PP_EndBox(s);
              PP_EndBox(s);
            }),
            "xa\n   b\n");
}

TEST(QuickStream, NeverBreaksFillingSeparatorsAndKeepsNoLength) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  // The line comes out 11 columns wide despite this width of 4: an HOV separator is written as its
  // blanks without looking at the margin.
  d->width = 4;
  PP_StreamP s = PP_QuickStreamMake();
  PP_QuickStreamSetDisplayer(s, d);
  s->operations->begin(s);
  PP_StartBox(s, &kHOV100, 0, nullptr);
  Words(s, {"aaa", "bbb", "ccc"});
  PP_EndBox(s);
  EXPECT_EQ(s->length, 0);
  // No document is built, so the text is already in the displayer without a call to display.
  EXPECT_EQ(s->operations->end(s), nullptr);
  EXPECT_STREQ(PP_StringDisplayerGetString(d), "aaa bbb ccc\n");
  PP_QuickStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
}

TEST(QuickStream, NLStringBreaksLines) {
  EXPECT_EQ(Quick([](PP_StreamP s) {
              PP_StartBox(s, &kH1, 0, nullptr);
              // The feed inside the string breaks the line, where the box separator would have put
              // a blank.
              PP_PutNLString(s, "ab\ncd", 0, nullptr);
              PP_EndBox(s);
            }),
            "ab\ncd\n");
}

// ---- displayers ----

TEST(StringDisplayer, FreshResetAndMoves) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  EXPECT_STREQ(PP_StringDisplayerGetString(d), "");
  EXPECT_EQ(d->width, 80);
  d->type->begin(d);
  d->type->moveTo(d, 5, 3);  // the blanks wait for text
  EXPECT_STREQ(PP_StringDisplayerGetString(d), "\n\n");
  d->type->moveTo(d, 2, 2);  // up and left: nothing
  EXPECT_STREQ(PP_StringDisplayerGetString(d), "\n\n");
  // Forgets the position along with the text: "xy" then appears without feeds or blanks before it.
  PP_StringDisplayerReset(d);
  d->type->putText(d, "xy", 2, nullptr, 2, 1, 0, 0, nullptr);
  EXPECT_STREQ(PP_StringDisplayerGetString(d), "xy");
  // Growth past the first buffer keeps the text whole.
  std::string big(1000, 'z');
  d->type->putText(d, big.c_str(), 1000, nullptr, 1000, 1, 0, 0, nullptr);
  EXPECT_EQ(std::string(PP_StringDisplayerGetString(d)), "xy" + big);
  PP_StringDisplayerDestroy(d);
}

// Blanks are written only before text: a line that ends where the layout moved on (an empty
// run at a margin) ends without them.
TEST(StringDisplayer, NoLineEndsInBlanks) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  d->type->begin(d);
  d->type->moveTo(d, 5, 1);
  d->type->putText(d, "ab", 2, nullptr, 2, 1, 0, 0, nullptr);
  d->type->moveTo(d, 9, 1);
  d->type->putText(d, "", 0, nullptr, 0, 1, 0, 0, nullptr);
  d->type->moveTo(d, 4, 2);
  d->type->moveTo(d, 3, 3);
  d->type->putText(d, "c", 1, nullptr, 1, 1, 0, 0, nullptr);
  EXPECT_STREQ(PP_StringDisplayerGetString(d), "    ab\n\n  c");
  PP_StringDisplayerDestroy(d);
}

TEST(FileDisplayer, UnopenablePathRaisesAtBeginNotWhenMade) {
  // Making the displayer only records the path. The file is opened by begin, so that is where the
  // error is raised.
  PP_DisplayerP d = PP_FileDisplayerMake("/nonexistent-dir/sub/out.txt");
  ASSERT_NE(d, nullptr);
  bool raised = false;
  Exception_Protect([&] { d->type->begin(d); },
                    [&] { raised = _Exception_Raised(&EX_PP_IO_ERROR) != 0; });
  EXPECT_TRUE(raised);
  // A displayer whose begin failed must still be destroyed by its owner.
  PP_FileDisplayerDestroy(d);
}

TEST(FileDisplayer, WritesLaidOutDocumentAndClosesItsFile) {
  char path[] = "/tmp/pp_file_XXXXXX";
  // Used only to reserve a unique name. The descriptor is closed at once because the displayer
  // opens the path itself.
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  PP_DisplayerP d = PP_FileDisplayerMake(path);
  PP_StreamP s = PP_BoxStreamMake();
  PP_BoxStreamSetDisplayer(s, d);
  s->operations->begin(s);
  PP_StartBox(s, &kV20, 0, nullptr);
  Words(s, {"first", "second-line-with-more-than-eight"});
  PP_EndBox(s);
  s->operations->display(s, s->operations->end(s));
  PP_BoxStreamDestroy(s);
  PP_FileDisplayerDestroy(d);
  // The file is read only after stream and displayer are gone, so that everything written has
  // reached it.
  FILE* f = std::fopen(path, "r");
  ASSERT_NE(f, nullptr);
  char buffer[128] = {};
  std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  std::remove(path);
  // The box stream adds no line feed at the end, so the file ends with the last word.
  EXPECT_EQ(std::string(buffer, n), "first\n  second-line-with-more-than-eight");
}

TEST(FileDisplayer, AttachedFileStaysOpen) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // The displayer borrows the open file. The second round has to append to the first, and the file
  // must still be usable after the displayer is destroyed, which is why the test rewinds and
  // closes it itself.
  PP_DisplayerP d = PP_FileDisplayerMakeAttach(nullptr, f);
  PP_StreamP s = PP_QuickStreamMake();
  PP_QuickStreamSetDisplayer(s, d);
  for (int i = 0; i < 2; ++i) {
    s->operations->begin(s);
    Words(s, {"ok"});
    // End writes the line feed even though no box was opened, so two rounds give "ok" on two
    // lines.
    s->operations->end(s);
  }
  PP_QuickStreamDestroy(s);
  PP_FileDisplayerDestroy(d);
  std::rewind(f);
  char buffer[16] = {};
  std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, n), "ok\nok\n");
}

// ---- default rule ----

void DefaultRule(PP_StreamP s, PP_DispatchP pp, VTP_TreeP tree, PP_Context cont, int holo) {
  PP_Default(s, pp, tree, cont, holo);
}

TEST(DefaultRule, PrintsOperatorNameAndChildrenBetweenMarks) {
  const TestFormalism& t = TestFormalism::Get();
  // Every operator gets the default rule, so the children of a node, which are printed through the
  // same table, come out in the same form as the node.
  std::vector<PP_VoidFunc> table(static_cast<std::size_t>(t.f->operators.count),
                                 reinterpret_cast<PP_VoidFunc>(&DefaultRule));
  VTP_TreeP atom = VTP_TreeMake(t.name);
  EXPECT_EQ(Quick([&](PP_StreamP s) { PP_CallRule(table.data(), s, atom, 0, 5); }), "<<< id >>>\n");
  VTP_TreeP plus = VTP_TreeMake(t.plus);
  // The children now belong to plus and are destroyed with it.
  VTP_TreeSetChild(plus, VTP_TreeMake(t.name), 0);
  VTP_TreeSetChild(plus, VTP_TreeMake(t.integer), 1);
  EXPECT_EQ(Quick([&](PP_StreamP s) { PP_CallRule(table.data(), s, plus, 0, 5); }),
            "<<< plus <<< id >>> <<< int >>> >>>\n");
  VTP_TreeDestroy(atom);
  VTP_TreeDestroy(plus);
}

// ---- attribute cache ----

TEST(AttrCache, GetPutAndRelease) {
  PP_AttrCacheP cache = PP_AttrCacheCreate();
  int a = 1, b = 2, dflt = 0;
  // The address of dflt is passed so that a miss can be told from a stored value by pointer; the
  // cache returns the pointers themselves.
  EXPECT_EQ(PP_AttrCacheGet(cache, 10, 1, &dflt), &dflt);
  PP_AttrCachePut(cache, 10, 1, &a);
  PP_AttrCachePut(cache, 11, 1, &b);
  // Both numbers form the key: (10, 1) and (10, 2) are separate entries, and so are (10, 1) and
  // (11, 1).
  PP_AttrCachePut(cache, 10, 2, &b);
  EXPECT_EQ(PP_AttrCacheGet(cache, 10, 1, &dflt), &a);
  EXPECT_EQ(PP_AttrCacheGet(cache, 11, 1, &dflt), &b);
  EXPECT_EQ(PP_AttrCacheGet(cache, 10, 2, &dflt), &b);
  EXPECT_EQ(PP_AttrCacheGet(cache, 12, 2, &dflt), &dflt);
  int released = 0;
  PP_AttrCacheDestroy(
      cache, [](void*, void* user) { ++*static_cast<int*>(user); }, &released);
  // The callback runs once per entry, not once per distinct value: b is stored under two keys and
  // is counted twice. A callback that frees its value would therefore need a separate value for
  // each key.
  EXPECT_EQ(released, 3);
}

}  // namespace
