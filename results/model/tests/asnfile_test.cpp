// ASN.1 value-notation files: reading through an entity table, the errors, writing, and the test
// descriptions of a dynamic archive.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/asnfile.h"
#include "mvdata/diagnostics.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"

namespace {

using mrv::test::CapturedErrors;
using mrv::test::ScratchDir;

constexpr std::array<AsnAttribute, 8> kAttributes = {{
    {"id", kAsnInteger},
    {"name", kAsnString},
    {"ratio", kAsnReal},
    {"ok", kAsnBoolean},
    {"ch", kAsnCharacter},
    {"tags", kAsnString, true},
    {"kind", kAsnMetaEntity},
    {"raw", kAsnString8},
}};

std::vector<AsnRecord>& Records() {
  static std::vector<AsnRecord> records;
  return records;
}

int Keep(const AsnRecord& record, void* context) {
  Records().push_back(record);
  return context ? *static_cast<int*>(context) : 0;
}

const std::array<AsnEntity, 1> kTable = {{{"rec", kAttributes, &Keep}}};

const std::string kDeclaration =
    "Entities_Definitions DEFINITIONS ::= BEGIN\n"
    "rec ::= SEQUENCE OF { SEQUENCE { id integer, name string, ratio real, ok boolean,\n"
    "  ch character, tags SEQUENCE OF string, kind meta_entity, raw string } }\n";

class AsnRead : public ::testing::Test {
 protected:
  void SetUp() override { Records().clear(); }
  void TearDown() override { Records().clear(); }

  int Read(const std::string& text, int handlerResult = 0) {
    const std::string path = m_dir.Write("values.asn", text);
    CAsnFile file(SString(path.c_str()).c_str());
    return file.Read(kTable, &handlerResult);
  }

  ScratchDir m_dir{"mrv_asn"};
  CapturedErrors m_errors;
};

TEST_F(AsnRead, AFileWithoutEntitiesReadsWithoutRecords) {
  EXPECT_EQ(Read("nothing to see { here }\n"), 1);
  EXPECT_EQ(Read(""), 1);
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(AsnRead, ValuesOfEveryTypeInAnyCase) {
  const std::string text =
      "ENTITIES_DEFINITIONS Definitions ::= Begin\n"
      "REC ::= Sequence Of { SEQUENCE { ID INTEGER, Name String, ratio REAL, ok BOOLEAN,\n"
      "  ch CHARACTER, tags SEQUENCE OF STRING, kind META_ENTITY, raw string } }\n"
      "rec ::= {\n"
      "{ -7, \"tab\\there \\\"q\\\" back\\\\slash\\nline\", 2.5e1, TRUE, 'x', {\"a\", \"\"}, "
      "Kind_A, "
      "\"b\\bs\" }\n"
      "{ #, #, #, #, #, #, #, # },\n"
      "{ +3, \"\", 4, f, '\\'', null, z, \"long \\\n"
      "joined\" }\n"
      "}\nEND\n";
  ASSERT_EQ(Read(text), 1) << m_errors.Text();
  ASSERT_EQ(Records().size(), 3u);
  const AsnRecord& r = Records()[0];
  EXPECT_EQ(r.Int(0), -7);
  EXPECT_EQ(SString(r.Text(1)), u"tab\there \"q\" back\\slash\nline");
  EXPECT_FLOAT_EQ(r[2].real, 25.0f);
  EXPECT_EQ(r.Int(3), 1);
  EXPECT_EQ(r.Int(4), 'x');
  ASSERT_EQ(r[5].list.size(), 2u);
  EXPECT_EQ(r[5].list[0].text, u"a");
  EXPECT_FALSE(r[5].list[1].null);
  EXPECT_EQ(r[5].list[1].text, u"");
  EXPECT_EQ(r[6].text8, "kind_a");  // identifiers are lower-cased
  EXPECT_EQ(r[7].text8, "b\bs");
  const AsnRecord& nulls = Records()[1];
  EXPECT_EQ(nulls.Int(0), 0);
  EXPECT_EQ(nulls.Text(1), nullptr);
  EXPECT_EQ(nulls[2].real, 0.0f);
  EXPECT_EQ(nulls.Int(3), 0);
  EXPECT_EQ(nulls.Int(4), ' ');
  EXPECT_TRUE(nulls[5].null);
  EXPECT_EQ(nulls[6].text8, "");
  const AsnRecord& third = Records()[2];
  EXPECT_EQ(third.Int(0), 3);
  ASSERT_NE(third.Text(1), nullptr);  // an empty text is no null
  EXPECT_EQ(SString(third.Text(1)), u"");
  EXPECT_EQ(third.Int(4), '\'');
  EXPECT_EQ(third[7].text8, "long joined");
}

TEST_F(AsnRead, UndeclaredAttributesStayNullAndUnknownNamesAreSkipped) {
  const std::string text =
      "junk before Entities_Values DEFINITIONS ::= BEGIN\n"
      "other ::= SEQUENCE OF { SEQUENCE { a integer } }\n"
      "rec ::= SEQUENCE OF { SEQUENCE { name string, extra SEQUENCE OF integer, id integer } }\n"
      "other ::= { {1}, {{2}} }\n"
      "rec ::= { {\"n\", {1, 2}, 5} }\n"
      "END\n";
  testing::internal::CaptureStderr();
  ASSERT_EQ(Read(text), 1) << m_errors.Text();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "other ignore\n\textra ignore\nother ignore\n");
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(SString(Records()[0].Text(1)), u"n");
  EXPECT_EQ(Records()[0].Int(0), 5);
  EXPECT_TRUE(Records()[0][2].null);
  EXPECT_EQ(Records()[0][2].real, 0.0f);
  EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(AsnRead, ErrorsStopTheReadWithTheirLine) {
  const std::string decl = kDeclaration;
  const std::string row = "{1, \"n\", 1.0, t, 'c', {}, k, \"r\"";
  struct Case {
    std::string text;
    int line;
    std::string message;
    std::size_t records;
  } cases[] = {
      // Lexical errors stop the first pass, which looks for references, before any record.
      {decl + "rec ::= {\n" + row + "}\n{1, \"n\"}\n}\nEND\n", 6, "missing values", 1},
      {decl + "rec ::= {\n" + row + ", 9}\n}\nEND\n", 5, "too many values", 0},
      {decl + "rec ::= {\n" + row + "}\n}\n", 7, "unexpected end of file", 1},
      {decl + "rec ::= {\n{\"1\"" + row.substr(2) + "}\n}\nEND\n", 5, "type mismatch", 0},
      {decl + "rec ::= {\n" + row + "}\n{1, \"bad \\q\"", 6, "illegal quoted character", 0},
      {decl + "rec ::= {\n{1, \"open", 5, "unexpected end of file", 0},
      {decl + "rec ::= {\n{@}\n}\nEND\n", 5, "illegal character", 0},
      {"Entities_Definitions ::= BEGIN\nEND\n", 1, "'definitions' expected", 0},
      {"Entities_Definitions DEFINITIONS BEGIN\nEND\n", 1, "'::=' expected", 0},
      {"Entities_Definitions DEFINITIONS ::= END\n", 1, "'begin' expected", 0},
      {"Entities_Definitions DEFINITIONS ::= BEGIN\nrec ::= {\n{1}\n}\nEND\n", 2,
       "missing entity definition", 0},
      {"Entities_Definitions DEFINITIONS ::= BEGIN\nrec ::= SEQUENCE OF { SEQUENCE { id real } }\n",
       2, "bad attribute type", 0},
      {"Entities_Definitions DEFINITIONS ::= BEGIN\nrec ::= SEQUENCE OF { SEQUENCE { tags string } "
       "}\n",
       2, "bad constructor", 0},
      {"Entities_Definitions DEFINITIONS ::= BEGIN\nrec ::= SEQUENCE { }\n", 2, "'of' expected", 0},
      {"Entities_Definitions DEFINITIONS ::= BEGIN\nrec ::= 5\n", 2,
       "syntax error bad type declaration", 0},
      {"Entities_Definitions DEFINITIONS ::= BEGIN\n{\n", 2, "bad entity name", 0},
      {"extern_references DEFINITIONS ::= BEGIN {x, \"f\"} END\n", 1, "logic reference expected",
       0},
  };
  for (const Case& c : cases) {
    Records().clear();
    CapturedErrors errors;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(c.text), 0) << c.text;
    testing::internal::GetCapturedStderr();
    const std::string path = m_dir / "values.asn";
    EXPECT_EQ(errors.Text(), path + "(" + std::to_string(c.line) + "): Error [-1]: \"" + path +
                                 "\", line " + std::to_string(c.line) + ": " + c.message + "\n")
        << c.text;
    EXPECT_EQ(Records().size(), c.records) << c.text;
  }
}

TEST_F(AsnRead, AHandlersErrorStopsTheRead) {
  const std::string text =
      kDeclaration + "rec ::= {\n{1, #, #, #, #, #, #, #}\n{2, #, #, #, #, #, #, #}\n}\nEND\n";
  EXPECT_EQ(Read(text, 45), 0);
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_NE(m_errors.Text().find("line 5: too many values"), std::string::npos) << m_errors.Text();
  EXPECT_EQ(Read(text, 99), 0);
  EXPECT_NE(m_errors.Text().find("line 5: unknown error"), std::string::npos);
}

TEST_F(AsnRead, AMissingFileNamesTheSystemsReason) {
  CAsnFile file(SString((m_dir / "none.asn").c_str()).c_str());
  EXPECT_EQ(file.Read(kTable, nullptr), 0);
  EXPECT_EQ(m_errors.Text(), m_dir / "none.asn" + ": Error [-1]: \"" + m_dir / "none.asn" +
                                 "\": No such file or directory\n");
}

TEST_F(AsnRead, ExternReferencesAreReadAndKept) {
  const std::string path = m_dir.Write(
      "refs.asn", "Extern_References DEFINITIONS ::= BEGIN {1, \"a.asn\"}, {2, \"b.asn\"} END\n" +
                      kDeclaration + "END\n");
  CAsnFile file(SString(path.c_str()).c_str());
  ASSERT_EQ(file.Read(kTable, nullptr), 1) << m_errors.Text();
  EXPECT_EQ(file.GetReferences(),
            (std::vector<std::pair<int, std::string>>{{1, "a.asn"}, {2, "b.asn"}}));
}

TEST(AsnWrite, DefinitionsAndStringsReadBackTheSame) {
  std::string out;
  const std::array<AsnAttribute, 2> attributes = {
      {{"id", kAsnInteger}, {"tags", kAsnString, true}}};
  const std::array<AsnEntity, 1> table = {{{"pair", attributes, nullptr}}};
  AsnWriteDefinitions(out, table);
  EXPECT_EQ(out,
            "Entities_Definitions DEFINITIONS ::= BEGIN\n"
            "pair ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tid integer,\n\t\ttags SEQUENCE OF string\n"
            "\t}\n}\n");
  std::string text;
  AsnWriteString(text, nullptr);
  EXPECT_EQ(text, "NULL");
  const char16_t* tricky = u"a\tb \"c\" d\\e\bf\ng \u00e9";
  text.clear();
  AsnWriteString(text, tricky);
  EXPECT_EQ(text, "\"a\\tb \\\"c\\\" d\\\\e\\bf\ng \xc3\xa9\"");
  text.clear();
  AsnWriteString(text, u"x\ny", true);
  EXPECT_EQ(text, "\"x\\ny\"");

  // What the writer writes, the reader reads.
  Records().clear();
  std::string file = kDeclaration + "rec ::= {\n{1, ";
  AsnWriteString(file, tricky);
  file += ", #, #, #, #, #, #}\n}\nEND\n";
  ScratchDir dir;
  CAsnFile asn(SString(dir.Write("w.asn", file).c_str()).c_str());
  ASSERT_EQ(asn.Read(kTable, nullptr), 1);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(SString(Records()[0].Text(1)), tricky);
  Records().clear();
}

// ---- test descriptions

struct DynModel {
  CMvProject project;
  CMvDynamicFile* file = new CMvDynamicFile(SPathName(u"/prj/run.dyn"), u"VD2.0");
  DynModel() { project.LinkDynamicFile(file); }
  CMvTest* Find(const char16_t* name) const {
    for (MvPosition p = file->GetFirstTestPosition(); p;) {
      CMvTest* t = file->GetNextTest(p);
      if (t->name == name) return t;
    }
    return nullptr;
  }
};

TEST(TestDescriptions, SavedDescriptionsLoadBackIntoTheTests) {
  ScratchDir dir;
  const std::string path = dir.Write("run.dasn", "");
  DynModel saved;
  auto* t1 = new CMvTest(u"t1", u"first \"one\"\tline\nnext", true, u"", u"./prog", u"-v", 0);
  t1->workingDirectory = u"/w d";
  saved.file->LinkTest(t1);
  saved.file->LinkTest(new CMvTest(u"t2"));
  CDynAsnFile writer(SString(path.c_str()).c_str(), u"/prj/run.dyn");
  ASSERT_TRUE(writer.SaveTests(saved.file));
  const std::string text = mrv::test::ReadFile(path);
  EXPECT_NE(
      text.find(
          "test_description ::= {\n{1, \"t1\", \"./prog\", \"-v\", \"first \\\"one\\\"\\tline\\n"
          "next\", \"/w d\", 0, t}\n{2, \"t2\", \"\", \"\", \"\", \"\", 0, f}\n}\nEND\n"),
      std::string::npos)
      << text;

  DynModel loaded;
  auto* existing = new CMvTest(u"t2");
  loaded.file->LinkTest(existing);
  CDynAsnFile reader(SString(path.c_str()).c_str(), u"/prj/run.dyn");
  reader.SetProject(&loaded.project);
  SetDiagnosticsSwitch(true);
  CapturedErrors errors;
  EXPECT_EQ(reader.LoadTests(), 0);
  SetDiagnosticsSwitch(false);
  // t1 is unknown and its status is not -1: it is reported, not created.
  EXPECT_EQ(errors.Text(), path +
                               ": Warning [512]: Undefined \"t1\" test. Description from ASN part "
                               "unloaded\n");
  EXPECT_EQ(loaded.Find(u"t1"), nullptr);
  EXPECT_EQ(existing->execStatus, 0);
  EXPECT_FALSE(existing->mode);
}

TEST(TestDescriptions, AnUnknownTestWithStatusMinusOneIsCreated) {
  ScratchDir dir;
  DynModel saved;
  auto* t = new CMvTest(u"new one", u"said", true, u"", u"cmd", u"args", -1);
  t->workingDirectory = u"/w";
  saved.file->LinkTest(t);
  const std::string path = dir.Write("run.dasn", "");
  ASSERT_TRUE(CDynAsnFile(SString(path.c_str()).c_str(), u"").SaveTests(saved.file));

  DynModel loaded;
  CDynAsnFile reader(SString(path.c_str()).c_str(), u"/prj/run.dyn");
  reader.SetProject(&loaded.project);
  ASSERT_EQ(reader.LoadTests(), 0);
  CMvTest* created = loaded.Find(u"new one");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->comment, u"said");
  EXPECT_EQ(created->execCmd, u"cmd");
  EXPECT_EQ(created->execParam, u"args");
  EXPECT_EQ(created->execStatus, -1);
  EXPECT_TRUE(created->mode);
  EXPECT_EQ(created->workingDirectory, u"/w");

  // Read again, the description updates the test instead of adding one.
  ASSERT_EQ(reader.LoadTests(), 0);
  EXPECT_EQ(loaded.file->GetTestCount(), 1);
  // Without the archive's dynamic file nothing happens.
  CDynAsnFile elsewhere(SString(path.c_str()).c_str(), u"/prj/other.dyn");
  elsewhere.SetProject(&loaded.project);
  EXPECT_EQ(elsewhere.LoadTests(), 0);
  EXPECT_EQ(loaded.file->GetTestCount(), 1);
  // A file that cannot be written to is a failure.
  EXPECT_FALSE(
      CDynAsnFile(SString((dir / "no/such/dir.dasn").c_str()).c_str(), u"").SaveTests(saved.file));
}

}  // namespace
