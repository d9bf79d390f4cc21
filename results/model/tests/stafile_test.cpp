// The static results archive: logical lines, reading, building the model, the description part
// set aside, and writing back what the reader reads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive_dump.h"
#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/diagnostics.h"
#include "mvdata/mcdcasnfile.h"
#include "mvdata/metricfile.h"
#include "mvdata/stafile.h"
#include "mvdata/values.h"

namespace {

using mrv::test::CapturedErrors;
using mrv::test::DumpProject;
using mrv::test::ScratchDir;

// A project at /prj with a metric base that knows the language C and an application.
struct Project {
  // The base and the application are handed to the project by SetMetricBase and LinkProject, and
  // this struct deletes neither. The application counts as a component, so a project into which
  // nothing was loaded has one.
  CMvProject project{SPathName(u"/prj/sample.mpj")};
  CMvMetricBase* base = new CMvMetricBase;
  CMvApplication* application = new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u"");

  Project() {
    base->NewLanguage(u"1", u"C");
    project.SetMetricBase(base);
    application->LinkProject(&project);
  }
  // Null for an unknown name as well as for a component of another kind, such as the application,
  // so the cast is made only after the kind is known.
  CMvFctComponent* Function(const char16_t* name) const {
    CMvComponent* c = project.FindComponent(name);
    return c && c->IsFctComponent() ? static_cast<CMvFctComponent*>(c) : nullptr;
  }
};

// Diagnostics on and captured for the length of a test; temporary files go to a scratch folder.
class Archive : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDiagnosticsSwitch(true);
    const char* tmp = std::getenv("TMPDIR");
    // The text is copied now because the setenv below may invalidate the pointer that getenv
    // returned.
    if (tmp) m_savedTmp = tmp;
    m_hadTmp = tmp != nullptr;
    setenv("TMPDIR", (m_dir.Path() / "tmp").c_str(), 1);
    std::filesystem::create_directories(m_dir.Path() / "tmp");
  }
  void TearDown() override {
    SetDiagnosticsSwitch(false);
    // A variable that was not set is removed again: an empty TMPDIR is not the same as none, and
    // later tests in this process would see it.
    if (m_hadTmp)
      setenv("TMPDIR", m_savedTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  // Loads text written as an archive file into project; the result of Load.
  int Load(Project& p, const std::string& text, const std::string& name = "sample.sta") {
    // The file stays in the scratch folder after the load, so a test can open it again under the
    // same name.
    const std::string path = m_dir.Write(name, text);
    CStaFile archive(SPathName(path.c_str()));
    archive.SetProject(&p.project);
    const int result = archive.Load();
    // The path is noted before the file is removed, so m_asn tells whether a description part was
    // set aside even though the file itself is gone when Load returns.
    m_asn.clear();
    if (!archive.GetAsnPath().IsEmpty()) m_asn = nub::ToUtf8(archive.GetAsnPath());
    archive.RemoveAsnFile();
    return result;
  }
  // Counts what is left in the folder that SetUp made TMPDIR. A test that ends with 0 here has
  // seen every temporary file of its loads and saves removed.
  std::size_t TempFiles() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.Path() / "tmp"))
      ++n;
    return n;
  }

  ScratchDir m_dir{"mrv_sta"};
  CapturedErrors m_errors;
  std::string m_asn;
  std::string m_savedTmp;
  bool m_hadTmp = false;
};

// The part before the list of components. A complete archive goes on with one "name date" line per
// component, then the *MO* sections, and closes with *FI*.
const std::string kHeader =
    "<archive V3.0>\n*NA*\nARCHIVE\n.EF.\nLANG/C\n*CV*\nCURRENT_VERSION\n*CM*\nCURRENT_VERSION\n";

// One module section with the given statement, call and DDP lines.
std::string Module(const std::string& name, const std::string& statements,
                   const std::string& calls = "", const std::string& ddps = "") {
  // The statements go under .DC., the calls under .DA. and the DDP lines under .CD.; each argument
  // brings its own line ends. INST is always 3 here, which a later test reads back from the
  // header.
  return "*MO*\n" + name + " 01/02/03-04:05:06\n.EM.\nLANG/C\n.DT.\nINST 3\nCOMM 0\n.DC.\n" +
         statements + ".DA.\n" + calls + ".CD.\n" + ddps;
}

// The name appears twice, in the list and in the section. Both are needed, since a section that is
// not listed builds nothing.
std::string OneModule(const std::string& name, const std::string& statements,
                      const std::string& calls = "", const std::string& ddps = "") {
  return kHeader + name + " 01/02/03-04:05:06\n" + Module(name, statements, calls, ddps) + "*FI*\n";
}

// ---- logical lines

TEST(ArchiveLines, JoinsContinuationsOnlyAndReadsCrlfAsLf) {
  const std::string longLine(600, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::u16string> lines;
    int physical;
  } cases[] = {
      {"a\nb\n", {u"a", u"b"}, 2},
      {"a\r\nb\r\n", {u"a", u"b"}, 2},
      {"ab\\\ncd\n", {u"abcd"}, 2},
      {"ab\\\r\ncd\r\n", {u"abcd"}, 2},
      {"a\\b\n", {u"a\\b"}, 1},  // a backslash inside a line stays
      {"ab\\\n", {}, 1},         // the file ends while a continuation is pending
      {"ab\\", {u"ab\\"}, 1},    // a last line without line end is no continuation
      {"last", {u"last"}, 1},
      {longLine + "\n", {std::u16string(600, u'x')}, 1},
      {"\xc3\xa9t\xc3\xa9\n\n", {u"\u00e9t\u00e9", u""}, 2},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("lines.txt", c.bytes);
    // The deleter closes the file on every way out, the early return of a failed ASSERT included.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
    ASSERT_TRUE(file);
    std::vector<std::u16string> got;
    // The count runs on over the calls for one file and counts lines as they stand on disk, so
    // "ab\" followed by "cd" is one logical line but two physical ones.
    int physical = 0;
    SString line;
    while (ReadArchiveLine(file.get(), line, physical)) got.push_back(line);
    EXPECT_EQ(got, c.lines) << c.bytes;
    EXPECT_EQ(physical, c.physical) << c.bytes;
  }
}

TEST(ArchiveLines, FoldsAtTheWidthAndDropsTrailingBlanks) {
  std::string out;
  // 253 characters, the last three blank. With the blanks dropped, 250 remain and fold at a width
  // of 100 into pieces of 100, 100 and 50.
  const SString text(std::u16string(100, u'a') + std::u16string(100, u'b') +
                     std::u16string(50, u'c') + u"   ");
  WriteArchiveLine(out, text.c_str(), 100);
  EXPECT_EQ(out, std::string(100, 'a') + "\\\n" + std::string(100, 'b') + "\\\n" +
                     std::string(50, 'c') + "\n");
  ScratchDir dir;
  const std::string path = dir.Write("folded.txt", out);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
  SString back;
  int physical = 0;
  ASSERT_TRUE(ReadArchiveLine(file.get(), back, physical));
  // Only the trailing blanks are lost on the way out and back; the three physical lines become one
  // again.
  EXPECT_EQ(back, text.substr(0, 250));
  EXPECT_EQ(physical, 3);
}

// ---- reading errors

TEST_F(Archive, ReadingErrorsGiveTheirResultAndBuildNothing) {
  // After ";#" comes the line number, closed by a dot. The first statement adds the source path,
  // closed by a comma.
  const std::string statements = ":DEBU ;#10.add.c,\n:FIN ;#12.\n";
  // A good start that lists one component, so the rows built on it fail in the part that follows
  // and not earlier.
  const std::string listed = kHeader + "add 01/02/03-04:05:06\n";
  struct Case {
    std::string text;
    int result;
    std::string warning;  // "" for none
  } cases[] = {
      {"<archive V3.0\n*NA*\n", -1, "Warning [202]: Bad or missing banner"},
      {"archive V3.0>\n", -1, "Warning [202]"},
      {"", -1, "Warning [202]"},
      {"<archive V3.0>\nNA\n", 203, "Warning [203]: Missing NA section"},
      {"<archive V3.0>\n*NA*\nARCHIVE\nLANG/C\n", 204, "Warning [204]: Missing EF section"},
      {"<archive V3.0>\n*NA*\nARCHIVE\n.EF.\nLANG/C\n*CM*\n", 205, "Warning [205]"},
      {"<archive V3.0>\n*NA*\nARCHIVE\n.EF.\nLANG/C\n*CV*\nx\n", 206, "Warning [206]"},
      {listed, 207, "Warning [207]: Missing MO section"},
      {listed + "*MO*\nadd\n", 213, "Warning [213]: Incorrect syntax. Missing blank"},
      {listed + "*MO*\nadd d\nLANG/C\n", 212, "Warning [212]: Missing EM section"},
      {listed + "*MO*\nadd d\n.EM.\nLANG/C\nPENT/x\n.DC.\n", 208, "Warning [208]"},
      {listed + "*MO*\nadd d\n.EM.\nLANG/C\n.DT.\nINST 1\n", 209, "Warning [209]"},
      {listed + "*MO*\nadd d\n.EM.\nLANG/C\n.DT.\n.DC.\n" + statements, 210, "Warning [210]"},
      {listed + "*MO*\nadd d\n.EM.\nLANG/C\n.DT.\n.DC.\n.DA.\nf 1#2,\n", 211, "Warning [211]"},
      {listed + "*MO*\nadd d\n.EM.\nLANG/C\n.DT.\n.DC.\n:DEBU;#10.\n", 213, "Warning [213]"},
      // Malformed statement lines end the read without a diagnostic.
      {OneModule("add", ":DEBU ;#10.add.c,\n:FIN ;#12\n"), -1, ""},
      {OneModule("add", ":DEBU ;#10.add.c,\n:FIN #12.\n"), -1, ""},
      {OneModule("add", ":DEBU ;#10.add.c,\n:FIN ;12.\n"), -1, ""},
      {OneModule("add", ":DEBU ;#10.add.c,\nFIN ;#12.\n"), -1, ""},
  };
  for (const Case& c : cases) {
    // A new project for each row, so that the counts below speak of this text alone.
    Project p;
    CapturedErrors errors;
    EXPECT_EQ(Load(p, c.text), c.result) << c.text;
    if (c.warning.empty())
      EXPECT_EQ(errors.Text(), "") << c.text;
    else
      EXPECT_NE(errors.Text().find(c.warning), std::string::npos) << c.text << errors.Text();
    // The archive is read to its end before anything is built. An error in the last section
    // therefore leaves the project just as it was.
    EXPECT_EQ(p.project.GetStaticFileCount(), 0) << c.text;
    EXPECT_EQ(p.project.GetSourceFileCount(), 0) << c.text;
    EXPECT_EQ(p.project.GetComponentCount(), 1) << c.text;  // the application alone
  }
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(Archive, AMissingArchiveIsAnErrorPrintedEvenWithDiagnosticsOff) {
  SetDiagnosticsSwitch(false);
  Project p;
  CStaFile archive(SPathName((m_dir / "none.sta").c_str()));
  archive.SetProject(&p.project);
  EXPECT_EQ(archive.Load(), 201);
  // The path operator binds tighter than +, so the folder and the file name are joined first and
  // the message is put together around the result.
  EXPECT_NE(m_errors.Text().find("Error [201]: " + m_dir / "none.sta" + " static file not found"),
            std::string::npos)
      << m_errors.Text();
}

// ---- building

TEST_F(Archive, TheOneFunctionExampleBuildsItsGraph) {
  // The smallest archive that builds a whole function: a beginning, a return and an end, and one
  // DDP line for the branch out of the beginning.
  Project p;
  ASSERT_EQ(Load(p, OneModule("add", ":DEBU ;#10.add.c,\n:RETU /x;#11.\n:FIN ;#12.\n", "",
                              "    1 Begin    10\n")),
            0);
  EXPECT_EQ(DumpProject(p.project, false),
            "static sample.sta: add.c\n"
            "source add.c lines=-1 language=C\n"
            "Application app line=0 ordinal=0 file=-\n"
            "Function add line=10 ordinal=1 specifier=203 file=add.c\n"
            "  0 :DEBU kind=303 line=10 num=1 \"    10\"\n"
            "    ddp 1 -> 1\n"
            "  1 :RETU kind=320 line=11 num=2 \"x\"\n"
            "  2 :FIN kind=306 line=12 num=3 \"\"\n");
  CMvFctComponent* add = p.Function(u"add");
  EXPECT_EQ(add->GetDate(), u"01/02/03-04:05:06");
  // The archive says only "add.c"; a relative path is taken from the folder of the project file,
  // /prj/sample.mpj.
  EXPECT_EQ(add->GetSourceFile()->pathName, u"/prj/add.c");
  EXPECT_EQ(add->GetSourceFile()->date.size(), 17u);  // the archive's date
  EXPECT_EQ(add->GetFromCount(), 1);                  // the application's child relation
  // GetNextFrom moves the position on, so it needs a variable and not the call's result directly.
  MvPosition from = add->GetFirstFromPosition();
  EXPECT_EQ(add->GetNextFrom(from)->GetFrom(), p.application);
  EXPECT_EQ(m_errors.Text(), "");
  EXPECT_TRUE(m_asn.empty());
}

std::string Fixture(const char* name) {
  return std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/" + name;
}

// The lines of text from the one that begins with first up to the line before the one that
// begins with end.
std::string Between(const std::string& text, const std::string& first, const std::string& end) {
  // Gives an empty text if first is missing, which then fails the comparison, and the rest of the
  // text if end is missing. The search for end starts behind first, so the two may begin alike.
  const auto from = text.find(first);
  if (from == std::string::npos) return "";
  const auto to = text.find(end, from + first.size());
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Archives that mrv_c wrote (instrumented, with their MC/DC descriptions): the figures of a few
// functions worked out from the archive text by hand.
TEST_F(Archive, AnalyzerArchivesBuildTheirGraphsAndDecisions) {
  Project p;
  ASSERT_EQ(MvLoadStaticArchive(SPathName(Fixture("text.sta").c_str()), &p.project), 0);
  // In the dump the number after an arrow is a statement's place in its component. The switch
  // below leads to 3 and 5, the two returns, and not to their labels at 2 and 4; a label also
  // shares the num of the statement it marks.
  const std::string dump = DumpProject(p.project, false);
  // A switch: each case label is a statement of its own before the labelled one.
  EXPECT_EQ(Between(dump, "Function text/is_vowel", "Function text/is_word_char"),
            "Function text/is_vowel line=8 ordinal=1 specifier=201 file=text.c\n"
            "  0 :DEBU kind=303 line=8 num=1 \"    10\"\n"
            "    ddp 1 -> 1\n"
            "  1 :SWCH kind=307 line=10 num=2 \"\"\n"
            "    ddp 2 -> 3\n"
            "    ddp 3 -> 5\n"
            "  2 !*SD*: kind=308 line=11 num=3 \"c|0x20=='a','e','i','o','u'\"\n"
            "  3 :RETU kind=320 line=12 num=3 \"\"\n"
            "  4 !*SD*: kind=305 line=13 num=4 \"c|0x20==default\"\n"
            "  5 :RETU kind=320 line=14 num=4 \"\"\n"
            "  6 :FISW kind=306 line=15 num=5 \"\"\n"
            "  7 :FIN kind=306 line=16 num=6 \"\"\n");
  // An if without else closes at its ":FISI", which takes the false branch.
  EXPECT_NE(dump.find("  2 :SI kind=304 line=29 num=3 \"*text!='\\0'\"\n"
                      "    ddp 2 -> 3\n"
                      "    ddp 3 -> 4\n"
                      "  3 :RIEN kind=315 line=30 num=4 \"\" count=1\n"
                      "  4 :FISI kind=306 line=30 num=5 \"not(*text!='\\0')\"\n"),
            std::string::npos);
  // A for loop leaves to the statement after its end.
  EXPECT_NE(
      dump.find("  5 :POUR kind=309 line=31 num=6 \"*p\"\n    ddp 4 -> 6\n    ddp 15 -> 23\n"),
      std::string::npos);
  // The digits are the values of the conditions in order, listed by the outcome they give, and "-"
  // marks one that is not evaluated. For this "and", 11 is true, 10 is false, and 0- is false
  // without looking at p[1].
  EXPECT_NE(dump.find("  6 :SI kind=304 line=32 num=7 \"*p=='\\n'&&p[1]!='\\0'\"\n"
                      "    ddp 5 -> 7\n    ddp 6 -> 8\n"
                      "    decision 1 line 32 ddp 5 \"(*p == '\\n' && p[1] != '\\0')\" "
                      "[*p=='\\n' AND p[1]!='\\0'] T: 11 F: 10 0-\n"),
            std::string::npos);
  EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(Archive, RepeatLoopsJumpsAndCallsOfAnAnalyzerArchive) {
  Project p;
  ASSERT_EQ(MvLoadStaticArchive(SPathName(Fixture("rpn.sta").c_str()), &p.project), 0);
  const std::string dump = DumpProject(p.project, false);
  // Cut down to one function, because texts such as "ddp 6 -> 9" could also be found in another
  // one.
  const std::string eval = Between(dump, "Function rpn_eval", "Function __ctype_b_loc");
  // The end of a repeat loop: its exit branch, and the branch back to the loop's first
  // statement; the repeat statement takes the loop's condition.
  EXPECT_NE(eval.find("  8 :REPE kind=311 line=66 num=9 \"((*__ctype_b_loc())"), std::string::npos);
  // Branch 7 leaves the loop for statement 11, and branch 6 goes back to 9, the first statement
  // inside it.
  EXPECT_NE(
      eval.find("  10 :UNTI kind=310 line=69 num=11 \"((*__ctype_b_loc())[(int)(((unsigned char)"
                "*p))]&(unsigned short int)_ISdigit)\"\n"
                "    ddp 7 -> 11\n    ddp 6 -> 9\n    call 3 line 69 -> __ctype_b_loc\n"),
      std::string::npos);
  // Every goto reaches the labelled statement.
  for (int index : {13, 20, 24, 28, 34})
    EXPECT_NE(eval.find("  " + std::to_string(index) + " :SAUT kind=314 line="), std::string::npos);
  // Five jumps stand at 13, 20, 24, 28 and 34; counting the arrows shows that each of them goes to
  // 38, the statement labelled fail.
  std::size_t jumps = 0;
  for (auto at = eval.find("jump=fail->38"); at != std::string::npos;
       at = eval.find("jump=fail->38", at + 1))
    ++jumps;
  EXPECT_EQ(jumps, 5u);
  EXPECT_NE(eval.find("  38 :RIEN kind=315 line=100 num=39 \"\" label=fail count=1\n"),
            std::string::npos);
  // Two calls of one callee on one statement: two instances of one call relation, numbered on.
  EXPECT_NE(eval.find("    call 6 line 81 -> rpn/pop\n    call 7 line 81 -> rpn/pop\n"),
            std::string::npos);
  EXPECT_NE(eval.find("    call 8 line 89 -> rpn/push\n    call 9 line 89 -> op\n"),
            std::string::npos);
  CMvFctComponent* eval_ = p.Function(u"rpn_eval");
  int calls = 0;
  for (MvPosition pos = eval_->GetFirstToPosition(); pos;) calls += eval_->GetNextTo(pos)->IsCall();
  EXPECT_EQ(calls, 5);  // __ctype_b_loc, push, find_op, pop and op
  // A while loop's end gives the loop's exit branch.
  EXPECT_NE(
      eval.find("  2 :TQUE kind=310 line=57 num=3 \"*p\"\n    ddp 2 -> 3\n    ddp 17 -> 32\n"),
      std::string::npos);
  // Decisions: one negated condition; an "or" of two negated conditions; a nested one.
  EXPECT_NE(
      eval.find("decision 1 line 70 ddp 8 \"( !push(&st, v))\" !( !push(&st, v)) T: 0 F: 1\n"),
      std::string::npos);
  // The digits stand for the calls without their "!". When the first pop answers 0, its negation
  // is true and the second is not reached (0-); 10 is true through the second pop; only 11, both
  // succeeding, makes the decision false.
  EXPECT_NE(eval.find("decision 2 line 81 ddp 13 \"( !pop(&st, &b) ||  !pop(&st, &a))\" "
                      "[!pop(&st,&b) OR !pop(&st,&a)] T: 10 0- F: 11\n"),
            std::string::npos);
  // The brackets keep the nesting. In 1-1 the first comparison holds, so the second is skipped and
  // b==0 decides; in 00- both comparisons fail, so b is not looked at.
  EXPECT_NE(eval.find("decision 3 line 85 ddp 15 \"((*p == '/' || *p == '%') && b == 0)\" "
                      "[[*p=='/' OR *p=='%'] AND b==0] T: 1-1 011 F: 010 1-0 00-\n"),
            std::string::npos);
  // Callees without a section are functions of their own, without source file.
  EXPECT_NE(dump.find("Function __ctype_b_loc line=-1 ordinal=0 specifier=203 file=-\n"),
            std::string::npos);
  EXPECT_EQ(m_errors.Text(), "");
}

// Writes the project's source files back as an archive at path.
int Save(CMvProject& project, const std::string& path) {
  CStaFile out(SPathName(path.c_str()));
  out.SetProject(&project);
  // The archive gets only the files added here, and they have to be added before Save.
  // GetNextSourceFile moves the position on.
  for (MvPosition p = project.GetFirstSourceFilePosition(); p;)
    out.AddSourceFileToSave(project.GetNextSourceFile(p));
  return out.Save();
}

// Two things are checked: the model is the same after a save and a load, and the text is the same
// after a second save. The first alone would miss text that changes from save to save without
// changing the model.
TEST_F(Archive, SavingWritesWhatLoadingReadsBack) {
  for (const char* name : {"rpn.sta", "text.sta"}) {
    Project first;
    ASSERT_EQ(MvLoadStaticArchive(SPathName(Fixture(name).c_str()), &first.project), 0);
    const std::string saved = m_dir / (std::string("once/") + name);
    std::filesystem::create_directories(m_dir.Path() / "once");
    ASSERT_EQ(Save(first.project, saved), 0);
    // The archive's date is its source files' date: the same for both loads.
    std::filesystem::last_write_time(saved, std::filesystem::last_write_time(Fixture(name)));
    Project second;
    ASSERT_EQ(MvLoadStaticArchive(SPathName(saved.c_str()), &second.project), 0);
    EXPECT_EQ(DumpProject(second.project, false), DumpProject(first.project, false)) << name;
    // Saved again, the text is the same byte for byte.
    std::filesystem::create_directories(m_dir.Path() / "twice");
    const std::string again = m_dir / (std::string("twice/") + name);
    // Saved from the project that was loaded from the first copy, not from the original one, so
    // the text has gone through the reader once more.
    ASSERT_EQ(Save(second.project, again), 0);
    const std::string text = mrv::test::ReadFile(saved);
    EXPECT_EQ(mrv::test::ReadFile(again), text) << name;
    // No empty DDP line, no empty call piece, the description part kept.
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    // A comma that ends a call line announces another piece; none may be announced right before
    // the next part begins.
    EXPECT_EQ(text.find(",\n.CD."), std::string::npos);
    EXPECT_NE(text.find("*FI*\nEntities_Definitions DEFINITIONS ::= BEGIN\n"), std::string::npos);
  }
  EXPECT_EQ(m_errors.Text(), "");
  EXPECT_EQ(TempFiles(), 0u);
}

TEST_F(Archive, ModulesAreBuiltFromTheLastListedToTheFirst) {
  Project p;
  // "ghost" is listed but has no section, and "unlisted" has a section but is not listed. Neither
  // is built, and neither stops the load.
  const std::string text = kHeader + "a d\nb d\nghost d\n" +
                           Module("a", ":DEBU ;#1.m.c,\n:FIN ;#2.\n") +
                           Module("b", ":DEBU ;#5.m.c,\n:FIN ;#6.\n") +
                           Module("unlisted", ":DEBU ;#8.m.c,\n:FIN ;#9.\n") + "*FI*\n";
  ASSERT_EQ(Load(p, text), 0);
  ASSERT_TRUE(p.Function(u"a") && p.Function(u"b"));
  // The ordinal counts the components of a file in the order they are built, so b, listed after a,
  // is built first and gets 1.
  EXPECT_EQ(p.Function(u"b")->GetOrdinal(), 1);
  EXPECT_EQ(p.Function(u"a")->GetOrdinal(), 2);
  EXPECT_EQ(p.project.FindComponent(u"unlisted"), nullptr);
  EXPECT_EQ(p.project.FindComponent(u"ghost"), nullptr);
  const CStaHeader* header = nullptr;
  {
    // Reads the sample.sta that Load left in the scratch folder. It goes into another project,
    // since the first one already has these components and would report them as duplicates.
    CStaFile archive(SPathName((m_dir / "sample.sta").c_str()));
    Project other;
    archive.SetProject(&other.project);
    ASSERT_EQ(archive.Load(), 0);
    header = archive.GetHeader();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->version, u"V3.0");
    EXPECT_EQ(header->kind, u"ARCHIVE");
    EXPECT_EQ(header->language, u"C");
    // The header keeps the names as they are listed, "ghost" included, although nothing was built
    // for it.
    EXPECT_EQ(header->componentNames, (SVector<SString>{u"a", u"b", u"ghost"}));
    EXPECT_EQ(header->modules.at(u"a")->metrics.at(u"INST"), 3);
  }
}

// A component that exists already is left as it is and the load still succeeds with 0. The
// duplicates are reported even with the diagnostics switched off, and the switch is found off
// again afterwards.
TEST_F(Archive, LoadingTwiceReportsEveryModuleAsADuplicate) {
  Project p;
  const std::string text = kHeader + "a d\nb d\n" + Module("a", ":DEBU ;#1.m.c,\n:FIN ;#2.\n") +
                           Module("b", ":DEBU ;#5.m.c,\n:FIN ;#6.\n") + "*FI*\n";
  ASSERT_EQ(Load(p, text), 0);
  SetDiagnosticsSwitch(false);
  CapturedErrors errors;
  ASSERT_EQ(Load(p, text), 0);
  // b comes before a because the modules are built from the last to the first.
  EXPECT_EQ(errors.Text(),
            "m.c: Warning [224]: Duplicate \"b\" component. Component not loaded.\n"
            "m.c: Warning [224]: Duplicate \"a\" component. Component not loaded.\n");
  EXPECT_FALSE(GetDiagnosticsSwitch());
  // Still the ":DEBU" and ":FIN" of the first load; the second one added nothing to the function.
  EXPECT_EQ(p.Function(u"a")->GetStatementCount(), 2);
}

TEST_F(Archive, BuildingWarningsAndWhatGoesOn) {
  // The first two rows differ only by a comma: ";#1." names no path at all and is passed over in
  // silence, while ";#1.," names an empty one and is reported. In the last column 1 means the
  // application alone and 2 that f was built in spite of the warning.
  struct Case {
    std::string text;
    std::string warnings;
    int components;  // of the project after the load, the application included
  } cases[] = {
      // A module without source path builds nothing and says nothing.
      {OneModule("f", ":DEBU ;#1.\n:FIN ;#2.\n"), "", 1},
      {OneModule("f", ":DEBU ;#1.,\n:FIN ;#2.\n"),
       "Warning [223]: Undefined source file for \"f\" component\n", 1},
      {OneModule("f", ":DEBU ;#1.m.c,\n:ZZZ ;#2.\n:FIN ;#3.\n"),
       "Warning [219]: Unknown \":ZZZ\" statement\n", 2},
      {OneModule("f", ":DEBU ;#1.m.c,\n:SAUT /nowhere;#2.\n:FIN ;#3.\n"),
       "Warning [221]: Inexistent destination statement for \"nowhere\" label\n", 2},
      {OneModule("f", ":DEBU ;#1.m.c,\n:FIPO ;#2.\n:FIN ;#3.\n", "", "    2 End-For-Loop 2 x\n"),
       "Warning [220]: Source statement not found for \"2\" DDP branch\n", 2},
      {kHeader + "f d\n*MO*\nf d\n.EM.\nLANG/Cobol\n.DT.\n.DC.\n:DEBU ;#1.m.c,\n.DA.\n.CD.\n*FI*\n",
       "Warning [215]: Undefined \"Cobol\" language in metric base definition file\n", 2},
      // Statements that no open structure explains build without a crash.
      {OneModule("f", ":DEBU ;#1.m.c,\n:FISI ;#2.\n:SINO ;#3.\n:ELSI ;#3.\n:FIN ;#4.\n", "",
                 "    2 Else 2 x\n    3 Else 3 y\n"),
       "Warning [220]: Source statement not found for \"2\" DDP branch\n"
       "Warning [220]: Source statement not found for \"3\" DDP branch\n",
       2},
  };
  for (const Case& c : cases) {
    Project p;
    CapturedErrors errors;
    ASSERT_EQ(Load(p, c.text), 0) << c.text;
    // The messages begin with the archive's path, which changes with the scratch folder, so it is
    // cut out before comparing.
    const std::string got = mrv::test::Without(errors.Text(), m_dir / "sample.sta" + ": ");
    EXPECT_EQ(got, c.warnings) << c.text;
    EXPECT_EQ(p.project.GetComponentCount(), c.components) << c.text;
    // The static file is entered for every row, even for those that build no component.
    EXPECT_EQ(p.project.GetStaticFileCount(), 1) << c.text;
  }
}

TEST_F(Archive, WithoutApplicationTheComponentIsStillBuilt) {
  Project p;
  // Deleting the application takes it out of the project; the pointer is cleared so that nothing
  // reaches the deleted object through it.
  delete p.application;
  p.application = nullptr;
  ASSERT_EQ(Load(p, OneModule("Shape::area", ":DEBU ;#1.m.c,\n:FIN ;#2.\n")), 0);
  EXPECT_NE(m_errors.Text().find("Warning [216]: Current application is void"), std::string::npos);
  CMvFctComponent* area = p.Function(u"Shape::area");
  ASSERT_TRUE(area);
  // The name with "::" is built as a method, and its specifier stays at -1. Since there is no
  // application, nothing holds it as a child, and so it has no incoming relation.
  EXPECT_TRUE(area->IsMethod());
  EXPECT_EQ(area->GetType(), u"Method");
  EXPECT_EQ(area->GetSpecifier(), -1);
  EXPECT_EQ(area->GetFromCount(), 0);
}

TEST_F(Archive, CallsLabelsJumpsAndDdpTexts) {
  Project p;
  // Labels stand between "!" and ":" and lose the blanks around them, as does the target of a
  // jump: "!top ! again" gives one statement two labels, and "/ again" means again. The label is
  // repeated on the next line to see which one the jump takes.
  const std::string statements =
      ":DEBU ;#1.m.c,\n:RIEN /1;#2.\n:RIEN /1;#3.\n!top ! again:RIEN /2;#4.\n"
      "!again:RIEN /1;#5.\n:SAUT / again;#6.\n:SI ;#39.\n:RIEN /1;#39.\n:SINO ;#40.\n"
      ":RIEN /1;#40.\n:FISI ;#41.\n:FNAD /pkg/f;#42.\n:FIN ;#43.\n";
  const std::string calls = "g 2#10, 3#20, 3#25,\nh 3#21\ng 3#26\npkg/f 12#42\n";
  // A DDP line has a branch number, a word and a line number before its text. The Else text is
  // broken into single words here, to be joined again as "(unsigned char)a>b".
  const std::string ddps =
      "    1 Begin     2\n    2 If    39 a>b\n    3 Else    40 ( unsigned char ) a > b\n";
  ASSERT_EQ(Load(p, OneModule("f", statements, calls, ddps)), 0);
  const std::string dump = DumpProject(p.project, false);
  EXPECT_NE(dump.find("  3 :RIEN kind=315 line=4 num=4 \"\" label=top label=again count=2\n"),
            std::string::npos)
      << dump;
  // The first statement that carries the label is the destination.
  EXPECT_NE(dump.find("  5 :SAUT kind=314 line=6 num=6 \"\" jump=again->3\n"), std::string::npos);
  // The words of a DDP line after the third are joined without blanks, but for one between two
  // names.
  EXPECT_NE(dump.find("  8 :SINO kind=305 line=40 num=9 \"(unsigned char)a>b\"\n"),
            std::string::npos)
      << dump;
  // One call relation per callee; instances numbered in statement order.
  EXPECT_NE(dump.find("  1 :RIEN kind=315 line=2 num=2 \"\" count=1\n    call 1 line 10 -> g\n"),
            std::string::npos);
  // Inside one statement the numbers follow the archive's text and not the lines: g on 20 and 25
  // gets 2 and 3, and h on 21 comes after them as 4.
  EXPECT_NE(dump.find("count=1\n    call 2 line 20 -> g\n    call 3 line 25 -> g\n"
                      "    call 4 line 21 -> h\n    call 5 line 26 -> g\n"),
            std::string::npos)
      << dump;
  CMvFctComponent* f = p.Function(u"f");
  // The two lines for g share one relation, and with h and pkg that makes three.
  EXPECT_EQ(f->GetToCount(), 3);  // g, h and pkg
  // A call of kind 328 looks its callee up without the text after the last "/".
  CMvComponent* pkg = p.project.FindComponent(u"pkg");
  ASSERT_TRUE(pkg);
  MvPosition entry = pkg->GetFirstEntryPosition();
  // The callee is found as "pkg", and the full text "pkg/f" is kept as an entry of it.
  EXPECT_EQ(SString(pkg->GetNextEntry(entry)), u"pkg/f");
  EXPECT_EQ(static_cast<CMvFctComponent*>(pkg)->GetSpecifier(), 203);
  EXPECT_EQ(static_cast<CMvFctComponent*>(p.project.FindComponent(u"g"))->GetSpecifier(), 203);
  EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(Archive, TheDescriptionPartIsSetAsideInAPrivateFile) {
  const std::string description =
      "Entities_Definitions DEFINITIONS ::= BEGIN\nx ::= SEQUENCE OF {\n  SEQUENCE {\n"
      "    num integer\n  }\n}\nEND\n";
  // The second name shows that setting the part aside does not depend on the extension .sta.
  for (const char* name : {"sample.sta", "linked.arc"}) {
    Project p;
    // The description ends with a line end of its own, so the line end that follows makes an empty
    // line. Reading stops there, and the text behind it must not reach the private file.
    const std::string archive =
        OneModule("f", ":DEBU ;#1.m.c,\n:FIN ;#2.\n") + description + "\nafter the empty line\n";
    const std::string path = m_dir.Write(name, archive);
    // Loaded without the fixture's Load, which would remove the private file before it could be
    // read.
    CStaFile file(SPathName(path.c_str()));
    file.SetProject(&p.project);
    ASSERT_EQ(file.Load(), 0);
    const std::string asn = nub::ToUtf8(file.GetAsnPath());
    ASSERT_FALSE(asn.empty());
    // The folder is the TMPDIR that SetUp put in place, and not the one that holds the archive.
    EXPECT_EQ(std::filesystem::path(asn).parent_path(), m_dir.Path() / "tmp") << asn;
    EXPECT_EQ(asn.find(".asn"), std::string::npos);
    EXPECT_EQ(mrv::test::ReadFile(asn), description);
    EXPECT_EQ(mrv::test::ReadFile(path), archive);  // the archive itself untouched
    file.RemoveAsnFile();
    EXPECT_FALSE(std::filesystem::exists(asn));
  }
  EXPECT_EQ(TempFiles(), 0u);
}

// Every example of the sample project, as the analyzer of this build writes it today, loads
// without a warning and survives a save and a load.
TEST_F(Archive, TheAnalyzersArchivesOfTheExamplesLoadAndRoundTrip) {
  const std::filesystem::path analyzer = std::filesystem::path(MRV_INSTALL_DIR) / "bin" / "mrv_c";
  const std::filesystem::path examples = std::filesystem::path(MRV_SOURCE_DIR) / "examples";
  // The analyzer is a program of its own; where it is not installed the test is skipped and does
  // not fail.
  if (!std::filesystem::exists(analyzer)) GTEST_SKIP() << "no " << analyzer;
  std::filesystem::create_directories(m_dir.Path() / "src");
  std::vector<std::string> sources;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    const auto extension = entry.path().extension();
    if (extension != ".c" && extension != ".h") continue;
    // The analyzer runs in the folder of its source and its results land there, so it works on
    // copies. The headers are copied along for the sources that include them, but only the .c
    // files are analysed.
    std::filesystem::copy_file(entry.path(), m_dir.Path() / "src" / entry.path().filename());
    if (extension == ".c") sources.push_back(entry.path().stem().string());
  }
  ASSERT_FALSE(sources.empty());
  std::size_t decisions = 0;
  for (const std::string& name : sources) {
    // The paths stand in quotes against blanks, and the program's output is thrown away, so that
    // only its exit status counts.
    const std::string command = "cd '" + (m_dir.Path() / "src").string() + "' && '" +
                                analyzer.string() + "' -nodate -cond -inst '" + name +
                                ".c' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string archive = (m_dir.Path() / "src" / (name + ".sta")).string();
    Project first;
    // Relative source paths are taken from the project's folder, so it is set to the folder of the
    // copies. The project file itself need not exist.
    first.project.pathName = SPathName((m_dir / "src/sample.mpj").c_str());
    ASSERT_EQ(MvLoadStaticArchive(SPathName(archive.c_str()), &first.project), 0) << name;
    EXPECT_GT(first.project.GetComponentCount(), 1) << name;
    // Its metric file reads without a notation error (the metrics this test's base lacks are
    // only warned about, and warnings are off here).
    {
      // The switch goes off just for this reader and comes on again below, so that warnings from
      // loading the other archives still reach m_errors, which has to be empty at the end.
      SetDiagnosticsSwitch(false);
      const std::string metrics = (m_dir.Path() / "src" / (name + ".mtr")).string();
      CMetricFileReader reader(SString(metrics.c_str()).c_str());
      reader.SetProject(&first.project);
      EXPECT_EQ(reader.Load(), 0) << name;
      // Must be on again before the saved archive is loaded, or warnings from that load would go
      // unseen.
      SetDiagnosticsSwitch(true);
    }
    const std::string dump = DumpProject(first.project, false);
    for (auto at = dump.find("    decision "); at != std::string::npos;
         at = dump.find("    decision ", at + 1))
      ++decisions;
    const std::string saved = m_dir / ("again/" + name + ".sta");
    std::filesystem::create_directories(m_dir.Path() / "again");
    ASSERT_EQ(Save(first.project, saved), 0);
    Project second;
    ASSERT_EQ(MvLoadStaticArchive(SPathName(saved.c_str()), &second.project), 0) << name;
    EXPECT_EQ(DumpProject(second.project, false), DumpProject(first.project, false)) << name;
  }
  EXPECT_GT(decisions, 5u);  // the descriptions became decisions
  EXPECT_EQ(m_errors.Text(), "");
  EXPECT_EQ(TempFiles(), 0u);
}

// Builds a model by hand, without the reader, so that each line of the archive can be traced to
// the object it comes from. This also covers cases such as an undefined metric and a statement
// without a line.
TEST_F(Archive, TheWriterPutsWhatTheModelHolds) {
  Project p;
  p.base->NewBasicMetric(u"1", u"INST", u"", u"", 0);
  p.base->NewBasicMetric(u"2", u"COMM", u"", u"", 0);
  // The last argument has the metric given an index if it has none yet. Both metrics get one, but
  // only INST receives a value below.
  const int inst = p.base->GetBasicMetricIndex(u"INST", 0, true);
  p.base->GetBasicMetricIndex(u"COMM", 0, true);
  auto* file = new CMvSourceFile(SPathName(u"/prj/w.c"), 0, u"01/01/01-00:00:00", -1);
  p.project.LinkSourceFile(file);
  file->LinkLanguage(p.base->FindLanguage(u"C"));
  auto* f = new CMvFunction(u"Function", 10, -1, -1, u"f", 0, u"d", u"", 203, u"");
  f->LinkProject(&p.project);
  f->LinkSourceFile(file);
  f->SetOrdinal(file->NextComponentOrdinal());
  f->AddEntry(u"e1");
  f->InitQualityArrayValues();
  // Metric values are written as whole numbers with the fraction cut off, so 5.7 appears as 5.
  // COMM, being undefined, gets no line at all.
  f->GetMetricValues()->AddMetricValueInPosition(5.7f, inst);  // COMM stays undefined

  auto* begin = new CMvStmtCtrl(u":DEBU", 12, -1, -1, 303, 1, u"    12");
  auto* block = new CMvStmtSequence(u":RIEN", 13, 0, 0, 315, 2, u"", 3);
  block->AddLabel(u"lab");
  // Has no line of its own in the archive. Its mark and its label c1 are put in front of the
  // return that follows, so the order of linking matters.
  auto* caseLabel = new CMvStatement(u"!*CD*:", 14, -1, -1, 340, 3, u"x");
  caseLabel->AddLabel(u"c1");
  auto* ret = new CMvStatement(u":RETU", 14, -1, -1, 320, 3, u"y");
  auto* jump = new CMvStmtJump(u":SAUT", 15, -1, -1, 314, 4, u"", u"lab", 0);
  auto* unplaced = new CMvStatement(u":FIN", 0, -1, -1, 306, 5, u"");
  auto* end = new CMvStatement(u":FIN", 16, -1, -1, 306, 5, u"");
  for (CMvStatement* s :
       std::initializer_list<CMvStatement*>{begin, block, caseLabel, ret, jump, unplaced, end})
    s->LinkFctComponent(f);
  // A branch is written only with its source statement: begin owns it, and its number 1 opens the
  // DDP line.
  auto* branch = new CMvBranch(1);
  begin->LinkDestinationBranch(branch);
  branch->LinkDestination(block);
  // Without a source file g gets neither a place in the list nor a section; it appears only as the
  // callee in the call part.
  auto* g = new CMvFunction(u"Function", -1, -1, -1, u"g", 0, u"", u"", 203, u"");
  g->LinkProject(&p.project);
  auto* call = new CMvCall;
  // The relation has to be tied at both ends, from f and to g, before instances are hung on it.
  // The writer takes the callee's name from the far end.
  f->LinkTo(call);
  call->LinkTo(g);
  for (auto [statement, line] :
       {std::pair<CMvStatement*, int>{block, 13}, std::pair<CMvStatement*, int>{ret, 14}}) {
    auto* instance = new CMvCallInstance(f->GetNextCallNumber(), line);
    instance->LinkCall(call);
    instance->LinkStatement(statement);
  }

  const std::string path = m_dir / "w.sta";
  EXPECT_EQ(Save(p.project, path), 0);
  // The date is the source file's 01/01/01-00:00:00, in the list and in the section, and not the
  // "d" that f was built with.
  EXPECT_EQ(mrv::test::ReadFile(path),
            kHeader +
                "f 01/01/01-00:00:00\n*MO*\nf 01/01/01-00:00:00\n.EM.\nLANG/C\nPENT/e1\n.DT.\n"
                "INST\t5\n.DC.\n"
                ":DEBU ;#10./prj/w.c,\n"  // the component's own line
                "!lab:RIEN /3;#13.\n"
                "!*CD*!c1:RETU /y;#14.\n"  // the case label goes with the next statement
                ":SAUT /lab;#15.\n"
                ":FIN ;#16.\n"
                ".DA.\ng 2#13, 3#14\n.CD.\n    1 Begin    12\n*FI*\n");
  // A path that cannot be written is a failure and leaves nothing.
  EXPECT_EQ(Save(p.project, m_dir / "none/w.sta"), -1);
  // The missing folder is not created on the way to the failure.
  EXPECT_FALSE(std::filesystem::exists(m_dir / "none"));
}
}  // namespace
