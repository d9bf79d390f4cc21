// Metric files: what they fill in the project, and only where it is unknown or undefined.
#include <gtest/gtest.h>

#include <string>

#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/diagnostics.h"
#include "mvdata/metricbase.h"
#include "mvdata/metricfile.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/stafile.h"
#include "mvdata/values.h"

namespace {

using mrv::test::CapturedErrors;
using mrv::test::ScratchDir;

// Declares the fields of every table the tests fill, in the order the rows give them. In an
// instance row cowner names the definition and iowner the object it applies to: {"30", "4", "5",
// "11"} gives object 11 the value 4 for metric 5. A relation instance goes from one object to a
// list of them.
const std::string kDefinitions =
    "Entities_Definitions DEFINITIONS ::= BEGIN\n"
    "class ::= SEQUENCE OF { SEQUENCE { identity oid, name string } }\n"
    "attribute ::= SEQUENCE OF { SEQUENCE { identity oid, name string, class oid, type oid } }\n"
    "metric ::= SEQUENCE OF { SEQUENCE { identity oid, name string, class oid, type oid } }\n"
    "type ::= SEQUENCE OF { SEQUENCE { identity oid, name string } }\n"
    "relation ::= SEQUENCE OF { SEQUENCE { identity oid, name string, class_from oid, class_to "
    "oid } }\n"
    "class_instance ::= SEQUENCE OF { SEQUENCE { identity oid, value string, owner oid } }\n"
    "attribute_instance ::= SEQUENCE OF { SEQUENCE { identity oid, value string, cowner oid, "
    "iowner oid } }\n"
    "metric_instance ::= SEQUENCE OF { SEQUENCE { identity oid, value string, cowner oid, iowner "
    "oid } }\n"
    "relation_instance ::= SEQUENCE OF { SEQUENCE { identity oid, cowner oid, fromi oid, toi "
    "SEQUENCE OF oid } }\n";

// Gives each test a project in /prj whose metric base knows C and has columns for STMT and VG.
// Read loads a text as a metric file into that project, and Value and Reported show what came of
// it.
class MetricFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switch is shared by the whole program, so TearDown turns it off again for the tests that
    // follow.
    SetDiagnosticsSwitch(true);
    base->NewLanguage(u"1", u"C");
    for (const char16_t* mnemonic : {u"STMT", u"VG"}) {
      base->NewBasicMetric(mnemonic, mnemonic, u"", u"", 0);
      // Opens the columns, STMT first and VG second. Value asks for them without creating any, so
      // a mnemonic left out here would give it -1.
      base->GetBasicMetricIndex(mnemonic, 0, true);
    }
    // The project shares the base from here on; the fixture itself never deletes it.
    project.SetMetricBase(base);
  }
  void TearDown() override { SetDiagnosticsSwitch(false); }

  // Returns the reader's own code: 0 when the file was taken in, and another number when it is
  // missing or cannot be parsed. The file name is the same each time, so that Reported can strip
  // it from the messages.
  int Read(const std::string& text) {
    CMetricFileReader reader(SString(m_dir.Write("m.mtr", text).c_str()).c_str());
    reader.SetProject(&project);
    return reader.Load();
  }
  float Value(const char16_t* component, const char16_t* mnemonic) const {
    // The flag is not handed on, so an undefined value cannot be told apart here. The component
    // must exist, since the result of the search is used unchecked.
    bool defined = false;
    return project.FindComponent(component)->GetMetricValues()->GetMetricValue(
        base->GetBasicMetricIndex(mnemonic, 0, false), defined);
  }
  std::string Reported() const {
    return mrv::test::Without(m_errors.Text(), m_dir / "m.mtr" + ": ");
  }

  ScratchDir m_dir{"mrv_mtr"};
  // Members are destroyed in reverse order, so the project goes first and the capture is still in
  // place while it does.
  CapturedErrors m_errors;
  CMvProject project{SPathName(u"/prj/p.mpj")};
  CMvMetricBase* base = new CMvMetricBase;
};

TEST_F(MetricFile, TheExampleFillsFileLanguageFunctionOwnerAndValue) {
  // Follow the ids to read the rows: instance 10 is a FILE and 11 a COMPONENT, attribute 3 gives
  // the file its language, metric 5 gives main the value 4, and relation 4 makes file 10 the owner
  // of main.
  ASSERT_EQ(Read(kDefinitions +
                 "class ::= { {\"1\", \"FILE\"}, {\"2\", \"COMPONENT\"} }\n"
                 "type ::= { {\"1\", \"INTEGER\"} }\n"
                 "metric ::= { {\"5\", \"VG\", \"2\", \"1\"} }\n"
                 "attribute ::= { {\"3\", \"LANG\", \"1\", \"1\"} }\n"
                 "relation ::= { {\"4\", \"OWNER_FILE\", \"1\", \"2\"} }\n"
                 "class_instance ::= { {\"10\", \"src/a.c\", \"1\"}, {\"11\", \"main\", \"2\"} }\n"
                 "attribute_instance ::= { {\"20\", \"C\", \"3\", \"10\"} }\n"
                 "metric_instance ::= { {\"30\", \"4\", \"5\", \"11\"} }\n"
                 "relation_instance ::= { {\"40\", \"4\", \"10\", {\"11\"}} }\n"
                 "END\n"),
            0)
      << m_errors.Text();
  // The file is named "src/a.c" in the table and is found under the project's directory, /prj.
  CMvSourceFile* file = project.FindSourceFile(u"/prj/src/a.c");
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->GetLanguage());
  EXPECT_EQ(file->GetLanguage()->GetName(), u"C");
  auto* main = static_cast<CMvFctComponent*>(project.FindComponent(u"main"));
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->IsFunction());
  EXPECT_EQ(main->GetSpecifier(), 203);
  // This link comes from the OWNER_FILE row, which runs from the file to the function.
  EXPECT_EQ(main->GetSourceFile(), file);
  EXPECT_EQ(Value(u"main", u"VG"), 4.0f);
  EXPECT_EQ(m_errors.Text(), "");
}

// The analyzer's metric file after its static archive: values fill only what is undefined,
// lines only what is unknown; the functions the archive built are reused.
TEST_F(MetricFile, AnAnalyzersFileFillsOnlyWhatIsUndefined) {
  const std::string data = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/";
  (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);
  ASSERT_EQ(MvLoadStaticArchive(SPathName((data + "text.sta").c_str()), &project), 0);
  // Taken after the archive and before the metric file, so that a component the reader made twice
  // would change the count.
  const int components = project.GetComponentCount();
  CMvComponent* stats = project.FindComponent(u"text_stats");
  // 99 is put in by hand before loading, so a value taken over from the file would show.
  stats->GetMetricValues()->AddMetricValueInPosition(99.0f,
                                                     base->GetBasicMetricIndex(u"STMT", 0, false));
  // A line of -1 counts as unknown, so the file may fill it; the check below expects 23.
  stats->SetLine(-1);
  CMetricFileReader reader(SString((data + "text.mtr").c_str()).c_str());
  reader.SetProject(&project);
  SetDiagnosticsSwitch(false);  // the file names metrics this test's base does not know
  ASSERT_EQ(reader.Load(), 0);
  EXPECT_EQ(project.GetComponentCount(), components);
  EXPECT_EQ(Value(u"text_stats", u"STMT"), 99.0f);  // already defined: kept
  EXPECT_EQ(Value(u"text/is_vowel", u"STMT"), 3.0f);
  EXPECT_EQ(Value(u"text/is_vowel", u"VG"), 2.0f);
  // The analyzer lists its attribute rows before the type rows they name; the lines still fill
  // what is unknown.
  EXPECT_EQ(stats->GetLine(), 23);
  EXPECT_EQ(project.FindComponent(u"text/is_vowel")->GetLine(), 8);
}

TEST_F(MetricFile, OrderOfRowsAccessCodesAndRelations) {
  auto* known = new CMvFunction(u"Function", 3, -1, -1, u"known", 0, u"", u"", 203, u"");
  known->LinkProject(&project);
  // Several ids are given twice on purpose, and the first row for an id counts. Class 2 stays
  // COMPONENT, so instance 12 becomes a method and not a file. Instance 12 stays Shape::area for
  // the rows that refer to it, although "other" is made as a component too. The METHODS row also
  // lists 99, which no instance has; it is passed over without a message.
  const std::string text =
      kDefinitions +
      "class ::= { {\"1\", \"FILE\"}, {\"2\", \"COMPONENT\"}, {\"3\", \"CLASS\"}, {\"2\", "
      "\"FILE\"} }\n"
      "type ::= { {\"1\", \"STRING\"}, {\"9\", \"BLOB\"}, {\"1\", \"INTEGER\"} }\n"
      "metric ::= { {\"5\", \"STMT\", \"2\", \"1\"}, {\"6\", \"ct_path\", \"2\", \"1\"}, "
      "{\"7\", \"NOPE\", \"2\", \"1\"} }\n"
      "attribute ::= { {\"3\", \"CARACTERISTICS\", \"2\", \"1\"}, {\"4\", \"LINE_NUMBER\", \"2\", "
      "\"1\"}, {\"8\", \"LANG\", \"1\", \"9\"} }\n"
      "relation ::= { {\"50\", \"PUBLIC_INHERIT\", \"3\", \"3\"}, {\"51\", \"CALLED\", \"2\", "
      "\"2\"}, {\"52\", \"FATHER\", \"3\", \"3\"}, {\"53\", \"METHODS\", \"3\", \"2\"}, "
      "{\"54\", \"OWNER_FILE\", \"1\", \"1\"} }\n"
      // A value before its instance waits for it; one of a file is never stored.
      "metric_instance ::= { {\"30\", \"7.5\", \"5\", \"12\"}, {\"31\", \"1\", \"5\", \"10\"} }\n"
      "class_instance ::= { {\"10\", \"a.c\", \"1\"}, {\"11\", \"b.c\", \"1\"}, "
      "{\"12\", \"Shape::area\", \"2\"}, {\"12\", \"other\", \"2\"}, {\"13\", \"known\", \"2\"}, "
      "{\"14\", \"Shape\", \"3\"}, {\"15\", \"Base\", \"3\"} }\n"
      "attribute_instance ::= { {\"20\", \"6\", \"3\", \"12\"}, {\"21\", \"40\", \"4\", \"12\"}, "
      "{\"22\", \"40\", \"4\", \"13\"} }\n"
      "relation_instance ::= { {\"40\", \"50\", \"14\", {\"15\"}}, {\"41\", \"52\", \"14\", "
      "{\"15\"}}, {\"42\", \"53\", \"14\", {\"12\", \"99\"}}, {\"43\", \"51\", \"12\", {\"13\"}}, "
      "{\"44\", \"54\", \"10\", {\"11\"}} }\n"
      "END\n";
  testing::internal::CaptureStdout();
  ASSERT_EQ(Read(text), 0) << m_errors.Text();
  // Relation 54 is OWNER_FILE, but here it joins the files 10 and 11. The remark about that goes
  // to the standard output and not to the diagnostics checked next.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Different relation than FILE_INCLUDING_FILE between 2 files\n");
  // Three reports are expected: type 9 has an unknown name, NOPE is not in the metric base, and
  // the CALLED row from 12 to 13 has no call relation in the project. The ct_path metric is not in
  // this base either, yet it is passed over silently.
  EXPECT_EQ(Reported(),
            "Warning [302]: Unknown \"BLOB\" type\n"
            "Warning [303]: Undefined \"NOPE\" metric in metric base definition file\n"
            "Warning [0]: Call relation between Shape::area and known is not already loaded from "
            ".sta file\n\n");
  auto* area = static_cast<CMvMethod*>(project.FindComponent(u"Shape::area"));
  ASSERT_TRUE(area && area->IsMethod());
  EXPECT_NE(project.FindComponent(u"other"), nullptr);  // made, but 12 still names the method
  EXPECT_EQ(area->GetAccess(), 11);                     // "6": 0x2 wins over 0x4
  EXPECT_EQ(area->GetLine(), 40);
  EXPECT_EQ(known->GetLine(), 3);  // a known line is kept
  // The value row comes before the row of instance 12, so it has to be held back until the method
  // exists.
  EXPECT_EQ(Value(u"Shape::area", u"STMT"), 7.5f);
  // Classes: inheritance from Shape to Base, a child relation from the method to Shape; the
  // FATHER relation makes nothing.
  CMvComponent* shape = project.FindComponent(u"Shape");
  ASSERT_TRUE(shape && shape->IsClass());
  // One relation only: FATHER joins the same two classes as PUBLIC_INHERIT and would make it two
  // if it were stored.
  EXPECT_EQ(shape->GetToCount(), 1);
  // GetNextTo moves the position it is given, so it needs a variable of its own rather than the
  // call's result.
  MvPosition to = shape->GetFirstToPosition();
  CMvRelation* inheritance = shape->GetNextTo(to);
  ASSERT_TRUE(inheritance->IsInheritance());
  EXPECT_EQ(static_cast<CMvInheritance*>(inheritance)->GetInheritanceKind(), 2);
  EXPECT_EQ(inheritance->GetTo(), project.FindComponent(u"Base"));
  // The file's METHODS row runs from the class to the method, but the project keeps the relation
  // on the method, pointing to its class. A stored call to "known" would raise this count to 2.
  EXPECT_EQ(area->GetToCount(), 1);
  MvPosition child = area->GetFirstToPosition();
  CMvRelation* member = area->GetNextTo(child);
  EXPECT_TRUE(member->IsChild());
  EXPECT_EQ(member->GetTo(), shape);
  // No call relation is created for the metric file's call.
  EXPECT_EQ(known->GetFromCount(), 0);
}

TEST_F(MetricFile, AMissingFileAndABadNotation) {
  CMetricFileReader reader(SString((m_dir / "none.mtr").c_str()).c_str());
  reader.SetProject(&project);
  // The code returned is the same number the message carries.
  EXPECT_EQ(reader.Load(), 301);
  EXPECT_NE(m_errors.Text().find("Error [301]: " + m_dir / "none.mtr" + " metric file not found"),
            std::string::npos);
  // This file exists but its class table is never closed and "END" is missing, so the notation
  // fails with -1, apart from the 301 of a missing file.
  EXPECT_EQ(Read(kDefinitions + "class ::= { {\"1\", \"FILE\"} \n"), -1);
}

}  // namespace
