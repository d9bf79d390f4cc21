// The results store and the archive layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "analyzer/store.h"
#include "ccfront/component.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace {

using mrv::test::ReadFile;

std::string plain_name(const cc_component* c) { return c->name; }
// The callees in these tests are local objects with literal names, so the store must not release
// them.
void no_free(cc_component*) {}
// Callees are matched by address, not by name: two components both named "g" would count as
// different.
int same(const cc_component* a, const cc_component* b) { return a == b; }

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One test sets this variable and does not clear it. Removing it here, before open(), gives
    // the next test the new format again.
    unsetenv("MRV_NEWRES");
    msg_reset_all();
  }
  void TearDown() override {
    if (store_) sta_close(store_);
  }
  // Keeps the store in store_ so that TearDown closes it. Call it once per test, since a second
  // call would lose the first store.
  sta_store* open() {
    store_ = sta_open("V3.0", "LANG/C", "ARCHIVE", "CURRENT_VERSION", plain_name, no_free, same);
    return store_;
  }
  // Writes the archive with a fixed 17-character text in place of the date, so whole files can be
  // compared, and returns the content.
  std::string write(const char* source = "main.c") {
    std::string name = dir_ + "/a.sta";
    EXPECT_EQ(cc_write_archive(store_, name.c_str(), "mm/dd/yy-hh:mm:ss", source), 0);
    return ReadFile(name);
  }
  // The lines of one section of the first module, from its marker up to the next marker.
  static std::string section(const std::string& text, const std::string& from,
                             const std::string& to) {
    size_t a = text.find(from + "\n");
    size_t b = text.find(to + "\n", a);
    // If the first marker is absent, the second search starts at npos and fails as well, so one
    // check after both searches is enough.
    if (a == std::string::npos || b == std::string::npos) return "<missing>";
    a += from.size() + 1;
    return text.substr(a, b - a);
  }
  mrv::test::ScratchDir scratch_{"sta_test"};
  std::string dir_ = scratch_.Path().string();
  sta_store* store_ = nullptr;
};

const char kHeader[] =
    "<archive V3.0>\n*NA*\nARCHIVE\n.EF.\nLANG/C\n*CV*\nCURRENT_VERSION\n*CM*\nCURRENT_VERSION\n";

TEST_F(StoreTest, FileWithoutFunctionsHasHeaderAndEnd) {
  open();
  EXPECT_EQ(write(), std::string(kHeader) + "*FI*\n");
}

TEST_F(StoreTest, ModuleSectionLayout) {
  open();
  const char* src = "main.c";
  // Beginning a component returns 1 and writes the DEBU line with its source and line, 10 here.
  // Later control lines from the same source leave the file name out, so RETU is just "#11.".
  ASSERT_EQ(sta_component_begin(store_, "f", STA_KIND_FUNCTION, src, 10), 1);
  sta_count_add(store_, STA_COUNT_STATEMENTS, 3);
  // Counts are right-aligned in eleven places after the four-letter name: ten spaces before 3, six
  // before 12345.
  sta_count_add(store_, STA_COUNT_COMMENTS, 12345);
  sta_control_add(store_, STA_RETU, src, 11);
  sta_control_add(store_, STA_FIN, src, 12);
  sta_component_end(store_);
  std::string text = write();
  EXPECT_EQ(text, std::string(kHeader) +
                      "f mm/dd/yy-hh:mm:ss\n"
                      "*MO*\nf mm/dd/yy-hh:mm:ss\n.EM.\nLANG/C\n.DT.\n"
                      "INST          3\nCOMM      12345\nOOPN          0\nOPEN          0\nOOPT    "
                      "      0\nOPET          0\n"
                      ".DC.\n:DEBU ;#10.main.c,\n:RETU ;#11.\n:FIN  ;#12.\n.DA.\n.CD.\n*FI*\n");
}

// Two orders meet here: the list at the top runs three, two, one, while the module sections follow
// the order in which the components were begun.
TEST_F(StoreTest, ComponentListNewestFirstSectionsInOrder) {
  open();
  for (const char* n : {"one", "two", "three"}) {
    sta_component_begin(store_, n, STA_KIND_FUNCTION, "x.c", 1);
    sta_component_end(store_);
  }
  std::string text = write();
  EXPECT_NE(text.find("CURRENT_VERSION\nthree mm/dd/yy-hh:mm:ss\ntwo mm/dd/yy-hh:mm:ss\none "
                      "mm/dd/yy-hh:mm:ss\n*MO*\none "),
            std::string::npos);
  EXPECT_LT(text.find("*MO*\ntwo"), text.find("*MO*\nthree"));
}

TEST_F(StoreTest, DuplicateIsRefusedAndKnown) {
  open();
  EXPECT_EQ(sta_component_begin(store_, "f", STA_KIND_FUNCTION, "x.c", 1), 1);
  sta_component_end(store_);
  // A refused component does not become current, so it needs no sta_component_end.
  EXPECT_EQ(sta_component_begin(store_, "f", STA_KIND_FUNCTION, "x.c", 5), 0);
  EXPECT_EQ(sta_component_known(store_, "g"), 0);
  EXPECT_EQ(sta_has_current(store_), 0);
  // Finding a known name makes that component current again, hence the ASSERT before its name is
  // read and the sta_component_end after it.
  ASSERT_EQ(sta_component_known(store_, "f"), 1);
  EXPECT_STREQ(sta_component_name(store_), "f");
  sta_component_end(store_);
  EXPECT_EQ(sta_has_current(store_), 0);
  std::string text = write();
  EXPECT_EQ(text.find("*MO*"), text.rfind("*MO*"));
}

TEST_F(StoreTest, RienRunsShareOneLine) {
  open();
  const char* src = "m.c";
  sta_component_begin(store_, "f", STA_KIND_FUNCTION, src, 1);
  cc_component callee{};
  callee.name = "g";
  sta_call_add(store_, &callee, 2, 1);
  sta_control_add(store_, STA_RIEN, src, 2);
  sta_control_add(store_, STA_RIEN, src, 3);
  sta_call_add(store_, &callee, 4, 1);
  sta_call_add(store_, &callee, 4, 0);
  sta_control_add(store_, STA_RIEN, src, 4);
  sta_control_mark(store_, "lab");
  sta_control_add(store_, STA_RIEN, src, 5);
  sta_control_add(store_, STA_SAUT, src, 6);
  // Fills in the jump target of the SAUT entry just added, so it has to follow that call.
  sta_control_target(store_, "retry");
  sta_control_add(store_, STA_FIN, src, 7);
  sta_component_end(store_);
  std::string text = write();
  EXPECT_EQ(section(text, ".DC.", ".DA."),
            ":DEBU ;#1.m.c,\n:RIEN /3;#2.\n!lab:RIEN /1;#5.\n:SAUT /retry;#6.\n:FIN  ;#7.\n");
  // Two calls in one statement quote the same control line; the first call's statement too.
  EXPECT_EQ(section(text, ".DA.", ".CD."), "g 2#2, 2#4, 2#4,\n");
}

TEST_F(StoreTest, CallCountsAndWalk) {
  open();
  sta_component_begin(store_, "f", STA_KIND_FUNCTION, "m.c", 1);
  cc_component g{}, h{};
  g.name = "g";
  h.name = "h";
  sta_call_add(store_, &g, 2, 1);
  sta_call_add(store_, &h, 2, 1);
  sta_call_add(store_, &g, 3, 0);
  // A call without a known callee is kept as an entry of its own, named "**" in the walk.
  sta_call_add(store_, nullptr, 3, 1);
  // Counts distinct callees, not calls: g, h and the unnamed one. The second call to g raises its
  // occurrences to 2, but its in-source count stays 1 because the last argument was 0.
  EXPECT_EQ(sta_call_count(store_), 3);
  EXPECT_EQ(sta_call_first(store_), "g");
  EXPECT_EQ(sta_call_occurrences(store_), 2u);
  EXPECT_EQ(sta_call_in_source(store_), 1u);
  EXPECT_EQ(sta_call_next(store_), "h");
  EXPECT_EQ(sta_call_next(store_), "**");
  // The walk ends with nullopt. After that there is no current callee, and its occurrences read as
  // 0.
  EXPECT_EQ(sta_call_next(store_), std::nullopt);
  EXPECT_EQ(sta_call_occurrences(store_), 0u);
  sta_component_end(store_);
}

TEST_F(StoreTest, OldFormatHasNoDebuNorCallSites) {
  // Has to be set before open(), which comes next, for the store to take the old format.
  setenv("MRV_NEWRES", "old", 1);
  open();
  EXPECT_EQ(sta_new_format(store_), 0);
  sta_component_begin(store_, "f", STA_KIND_FUNCTION, "m.c", 1);
  cc_component g{};
  g.name = "g";
  sta_call_add(store_, &g, 2, 1);
  sta_control_add(store_, STA_RIEN, "m.c", 2);
  sta_control_add(store_, STA_FIN, "m.c", 3);
  sta_component_end(store_);
  std::string text = write();
  // Without a DEBU line the file name moves to the first control line that is written.
  EXPECT_EQ(section(text, ".DC.", ".DA."), ":RIEN /1;#2.m.c,\n:FIN  ;#3.\n");
  EXPECT_EQ(section(text, ".DA.", ".CD."), "g\n");
}

TEST_F(StoreTest, LongNamesAreCutIn109Pieces) {
  open();
  std::string name(250, 'n');
  // The letters mark the last character of the first two pieces, at 108 and 217, so a cut that is
  // off by one shows. The 250 characters split into 109, 109 and 32, and a backslash ends each
  // piece that continues.
  name[108] = 'A';
  name[217] = 'B';
  sta_component_begin(store_, name.c_str(), STA_KIND_FUNCTION, "m.c", 1);
  sta_component_end(store_);
  std::string text = write();
  std::string expected = name.substr(0, 109) + "\\\n" + name.substr(109, 109) + "\\\n" +
                         name.substr(218) + " mm/dd/yy-hh:mm:ss\n";
  EXPECT_EQ(name.size() - 218, 32u);
  EXPECT_NE(text.find("CURRENT_VERSION\n" + expected), std::string::npos);
  EXPECT_NE(text.find("*MO*\n" + expected), std::string::npos);
}

// The upper edge of the uncut range: a name of exactly 109 characters must not gain a
// continuation.
TEST_F(StoreTest, NameOf109CharactersIsNotCut) {
  open();
  std::string name(109, 'x');
  sta_component_begin(store_, name.c_str(), STA_KIND_FUNCTION, "m.c", 1);
  sta_component_end(store_);
  EXPECT_NE(write().find("*MO*\n" + name + " mm/dd"), std::string::npos);
}

TEST_F(StoreTest, DecisionLinesBySlot) {
  open();
  sta_component_begin(store_, "f", STA_KIND_FUNCTION, "m.c", 1);
  sta_decision_line(store_, 3, "    3 If    12 c");
  sta_decision_line(store_, 1, "    1 Begin     1");
  // The slot decides both place and content: slot 1 is written before slot 3 although it came
  // later, and this second text for slot 3 replaces the first.
  sta_decision_line(store_, 3, "    3 If    12 d");
  sta_component_end(store_);
  EXPECT_EQ(section(write(), ".CD.", "*FI*"), "    1 Begin     1\n    3 If    12 d\n");
}

TEST_F(StoreTest, CounterIsClampedAndWarnedOnce) {
  open();
  sta_component_begin(store_, "f", STA_KIND_FUNCTION, "m.c", 1);
  int before = msg_warning_count();
  sta_count_add(store_, STA_COUNT_OPERANDS, 65000);
  // 65000 + 600 is 65600, above the limit of 65535, so the count is clamped and a warning given.
  // The next add stays clamped without another warning.
  sta_count_add(store_, STA_COUNT_OPERANDS, 600);
  sta_count_add(store_, STA_COUNT_OPERANDS, 600);
  EXPECT_EQ(sta_count_get(store_, STA_COUNT_OPERANDS), 65535u);
  EXPECT_EQ(msg_warning_count(), before + 1);
  sta_count_add(store_, 39, 1);  // outside 1..38: ignored
  sta_component_end(store_);
  EXPECT_NE(write().find("OOPN      65535\n"), std::string::npos);
}

// The archive is read line by line, so a newline inside a name or path would start a false line.
// It is written as a question mark instead.
TEST_F(StoreTest, LineBreaksInTextsCannotSplitLines) {
  open();
  const char* src = "odd\nname.c";
  sta_component_begin(store_, "dir\nx/f", STA_KIND_FUNCTION, src, 1);
  sta_control_add(store_, STA_FIN, src, 2);
  sta_component_end(store_);
  std::string text = write();
  EXPECT_NE(text.find("*MO*\ndir?x/f mm/dd"), std::string::npos);
  EXPECT_NE(text.find(":DEBU ;#1.odd?name.c,\n"), std::string::npos);
}

TEST_F(StoreTest, UnwritableArchiveIsReportedAndAbsent) {
  open();
  int errors = msg_error_count();
  std::string name = dir_ + "/missing/a.sta";
  EXPECT_EQ(cc_write_archive(store_, name.c_str(), "d", "m.c"), -1);
  EXPECT_EQ(msg_error_count(), errors + 1);
  EXPECT_EQ(access(name.c_str(), F_OK), -1);
  // Here the target exists but is a directory, which has to fail in the same way as the missing
  // folder above.
  EXPECT_EQ(cc_write_archive(store_, dir_.c_str(), "d", "m.c"), -1);  // a directory
}

TEST_F(StoreTest, McdcTrailerCopiesAndDeletesItsFiles) {
  open();
  std::string comps = dir_ + "/comps", decs = dir_ + "/decs";
  std::ofstream(comps) << "\n{1, \"f\"}";
  std::ofstream(decs) << "\n{1, 1, \"d\"}";
  // Hands both files over to the store: the archive write copies their text into the trailer and
  // then deletes them, as the access checks below confirm.
  sta_set_mcdc_files(store_, comps, decs);
  std::string text = write("dir\\a\"b.c");
  EXPECT_NE(text.find("*FI*\nEntities_Definitions DEFINITIONS ::= BEGIN\n"), std::string::npos);
  // No module section: the source description is empty.
  EXPECT_NE(text.find("source_description ::= {\n}\n"), std::string::npos);
  EXPECT_NE(text.find("component_description ::= {\n{1, \"f\"}\n}\n"), std::string::npos);
  EXPECT_NE(text.find("mcdc_description ::= {\n{1, 1, \"d\"}\n}\nEND\n"), std::string::npos);
  EXPECT_EQ(access(comps.c_str(), F_OK), -1);
  EXPECT_EQ(access(decs.c_str(), F_OK), -1);
}

TEST_F(StoreTest, McdcSourceDescriptionIsQuoted) {
  open();
  std::string comps = dir_ + "/comps";
  std::ofstream(comps) << "";
  sta_set_mcdc_files(store_, comps, "");
  sta_component_begin(store_, "f", STA_KIND_FUNCTION, "m.c", 1);
  sta_component_end(store_);
  // With a module present the source gets an entry, and its backslash and quote are escaped:
  // dir\a"b.c is written dir\\a\"b.c.
  EXPECT_NE(write("dir\\a\"b.c").find("source_description ::= {\n{1, \"dir\\\\a\\\"b.c\"}\n}\n"),
            std::string::npos);
}

// The archive's text made beforehand on another thread, as mrv_c makes it beside the metric
// file, writes the archive that is made at the write: call sites numbered, trailer appended.
TEST_F(StoreTest, BodyMadeOnAnotherThreadWritesTheSameArchive) {
  open();
  const char* src = "m.c";
  sta_component_begin(store_, "f", STA_KIND_FUNCTION, src, 1);
  cc_component callee{};
  callee.name = "g";
  sta_control_add(store_, STA_RIEN, src, 2);
  sta_call_add(store_, &callee, 3, 1);
  sta_control_add(store_, STA_RIEN, "other.h", 3);
  sta_control_add(store_, STA_FIN, src, 4);
  sta_component_end(store_);
  const std::string comps = dir_ + "/comps";
  const std::string name = dir_ + "/b.sta";
  std::ofstream(comps) << "\n{1, \"f\"}";
  sta_set_mcdc_files(store_, comps, "");
  const std::string made_at_write = write();
  // The write above deleted the component file, so it must be created and registered again before
  // the second archive.
  std::ofstream(comps) << "\n{1, \"f\"}";
  sta_set_mcdc_files(store_, comps, "");
  // The init-capture copies the store pointer, since a member cannot be captured by name. The main
  // thread leaves the store alone until body.get() has waited for the result.
  std::future<std::string> body =
      std::async(std::launch::async, [store = store_] { return sta_archive_body(store, "d"); });
  ASSERT_EQ(cc_write_archive(store_, name.c_str(), "d", "main.c", body.get()), 0);
  std::string expected = made_at_write;
  // The body was made with the date "d", so the 17-character date in the first archive is replaced
  // before the comparison.
  for (size_t at = 0; (at = expected.find("mm/dd/yy-hh:mm:ss", at)) != std::string::npos;)
    expected.replace(at, 17, "d");
  EXPECT_EQ(ReadFile(name), expected);
  EXPECT_NE(expected.find("g 3#3,\n"), std::string::npos);
  EXPECT_NE(expected.find("component_description ::= {\n{1, \"f\"}\n}\n"), std::string::npos);
}

// Names are padded to four characters so that the control lines align. 38 is the last valid code,
// and 39 gives a null pointer.
TEST_F(StoreTest, ControlNamesTable) {
  EXPECT_STREQ(sta_control_name(0), "NO_C");
  EXPECT_STREQ(sta_control_name(4), "SI  ");
  EXPECT_STREQ(sta_control_name(19), "CAS ");
  EXPECT_STREQ(sta_control_name(31), "FIN ");
  EXPECT_STREQ(sta_control_name(36), "ENAD");
  EXPECT_STREQ(sta_control_name(38), "RADA");
  EXPECT_EQ(sta_control_name(39), nullptr);
}

}  // namespace
