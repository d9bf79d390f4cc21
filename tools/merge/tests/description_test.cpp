// The description part read in place from its offset, and the declaration written.
#include <gtest/gtest.h>

#include <string>

#include "merge/archive.h"
#include "merge_test_util.h"
#include "mrv_test/support.h"
#include "mvdata/asnfile.h"

namespace {

using mrv::test::ScratchDir;

// Text before the part: its lines do not count, and it would not read as entities.
constexpr std::string_view kBefore = "*FI* $ \"\\x\n\n";
// Stops before the closing "END" on purpose: the cases below append values and then "END\n" to
// make a whole part. DeclarationText compares it byte for byte, so the tabs and line breaks count.
constexpr const char* kDeclaration =
    "Entities_Definitions DEFINITIONS ::= BEGIN\n"
    "test_description ::= SEQUENCE OF {\n"
    "\tSEQUENCE {\n"
    "\t\tkey integer,\n"
    "\t\tname string,\n"
    "\t\tcommand string,\n"
    "\t\tparameters string,\n"
    "\t\tdescription string,\n"
    "\t\tworking_dir string,\n"
    "\t\texec_status integer,\n"
    "\t\texec_16bits boolean\n"
    "\t}\n"
    "}\n";

TEST(DescriptionTest, DeclarationText) {
  std::string out;
  WriteEntityDefinitions(out);
  EXPECT_EQ(out, kDeclaration);
}

// What one call of ReadEntityText gave back and printed, kept together so that a case can check
// both.
struct Result {
  bool read;
  std::string errors;  // the standard error
};

// Reads part, placed after kBefore, into archive.
Result Read(const std::string& part, CMergeArchive& archive) {
  ScratchDir dir;
  // The part starts at kBefore.size(), the offset handed to ReadEntityText below. A reader that
  // began at the start of the file would meet the "$" and the bad quoted character of kBefore and
  // fail even the accepted cases.
  const std::string path = dir.Write("d.dyn", std::string(kBefore) + part);
  // The reports go to the standard error, so the capture has to start before the read and be taken
  // straight after it.
  testing::internal::CaptureStderr();
  const bool read = ReadEntityText(SPathName(path.c_str()), kBefore.size(), archive);
  std::string errors = testing::internal::GetCapturedStderr();
  // The path as reported, made neutral.
  for (auto at = errors.find(path); at != std::string::npos; at = errors.find(path))
    errors.replace(at, path.size(), "PATH");
  return {read, errors};
}

// One part and what reading it must give. The expected errors have "PATH" where the report names
// the file, as Read replaces the scratch path, which is not fixed.
struct Case {
  const char* name;
  std::string part;
  bool read;
  std::string errors;
};

class EntityTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(EntityTextTest, ReadAndReports) {
  // A fresh archive for each case, so no test described by one part is there when the next is
  // read.
  CMergeArchive archive(SPathName(u"/a.dyn"));
  const Result r = Read(GetParam().part, archive);
  EXPECT_EQ(r.read, GetParam().read);
  EXPECT_EQ(r.errors, GetParam().errors);
}

// One record of eight values in the order of kDeclaration: key 1, name "t", four empty strings,
// status -1 and flag f. It is accepted only after a declaration, as ValuesBeforeDeclaration shows.
const std::string kValues =
    "test_description ::= {\n{1, \"t\", \"\", \"\", \"\", \"\", -1, f}\n}\n";

// A declaration of test_description with count attributes of other names.
std::string ManyAttributes(int count) {
  std::string text =
      "Entities_Definitions DEFINITIONS ::= BEGIN\n"
      "test_description ::= SEQUENCE OF { SEQUENCE {";
  // The first attribute has no comma before it: a count of 2 gives " a0 integer, a1 integer".
  for (int i = 0; i < count; ++i) text += (i ? ", a" : " a") + std::to_string(i) + " integer";
  return text + " } }\nEND\n";
}

INSTANTIATE_TEST_SUITE_P(
    Parts, EntityTextTest,
    ::testing::Values(
        Case{"Empty", "", true, ""}, Case{"NoEntities", "just words\n", true, ""},
        Case{"Whole", std::string(kDeclaration) + kValues + "END\n", true, ""},
        Case{"IllegalCharacter", "Entities_Definitions\n\n  $\n", false,
             "\"PATH\", line 3: illegal character\n"},
        Case{"IllegalQuotedCharacter", "\"a\\x\"\n", false,
             "\"PATH\", line 1: illegal quoted character\n"},
        Case{"UnendedString", "\n\"abc", false, "\"PATH\", line 2: unexpected end of file\n"},
        Case{"References",
             "extern_references definitions ::= begin {1, \"x.dyn\"}, {2, \"y\"} end\n" +
                 std::string(kDeclaration) + kValues + "END\n",
             true, ""},
        Case{"NoReferences", "EXTERN_REFERENCES DEFINITIONS ::= BEGIN END\n", true, ""},
        Case{"ReferencesWithoutDefinitions", "extern_references ::=\n", false,
             "\"PATH\", line 1: 'definitions' expected\n"},
        Case{"ReferenceWithoutNumber", "extern_references definitions ::= begin { \"x\" }", false,
             "\"PATH\", line 1: logic reference expected\n"},
        // Errors among the entities fail the read without a report.
        Case{"SevenValuesForEight",
             std::string(kDeclaration) +
                 "test_description ::= {\n{1, \"t\", \"\", \"\", \"\", \"\", -1}\n}\nEND\n",
             false, ""},
        Case{"BadAttributeType",
             "Entities_Definitions DEFINITIONS ::= BEGIN\n"
             "test_description ::= SEQUENCE OF { SEQUENCE { name integer } }\nEND\n",
             false, ""},
        Case{"ListFlagMismatch",
             "Entities_Definitions DEFINITIONS ::= BEGIN\n"
             "test_description ::= SEQUENCE OF { SEQUENCE { name SEQUENCE OF string } }\nEND\n",
             false, ""},
        Case{"FortyAttributes", ManyAttributes(40), true, ""},
        Case{"FortyOneAttributes", ManyAttributes(41), false, ""},
        Case{"ValuesBeforeDeclaration", "Entities_Definitions DEFINITIONS ::= BEGIN\n" + kValues,
             false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened fails the read too, but its report has the system's message and no
// line number.
TEST(DescriptionTest, MissingFile) {
  CMergeArchive archive(SPathName(u"/a.dyn"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReadEntityText(SPathName(u"/no/such/file.dyn"), 0, archive));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\"/no/such/file.dyn\": No such file or directory\n");
}

// Attributes are taken by name: another order, an attribute of another name (its values
// dropped) and "text" for a string.
TEST(DescriptionTest, AttributesByName) {
  CMergeArchive archive(SPathName(u"/a.dyn"));
  // The values follow the order of this declaration, not that of kDeclaration: in the first record
  // -1 is the status, "bob" the owner and "t1" the name. A reader going by position would mix them
  // up.
  const Result r = Read(
      "Entities_Definitions DEFINITIONS ::= BEGIN\n"
      "other ::= SEQUENCE OF { SEQUENCE { a integer } }\n"
      "test_description ::= SEQUENCE OF { SEQUENCE {\n"
      "exec_status integer, owner string, name TEXT, working_dir string, key integer,\n"
      "description string, command string, parameters string, exec_16bits boolean } }\n"
      "other ::= { {1}, {2} }\n"
      "test_description ::= {\n"
      "{-1, \"bob\", \"t1\", \"/w\", 1, \"d\", \"c\", \"p\", t},\n"
      "{0, \"bob\", \"dropped\", \"\", 2, \"\", \"\", \"\", NULL}\n"
      "}\nEND\n",
      archive);
  EXPECT_TRUE(r.read);
  EXPECT_EQ(r.errors, "");
  // Only "t1" is there. The archive held no tests, so a record can only add one: status -1 does
  // so, while the record named "dropped" has status 0 and is left out. The two values of "other"
  // add nothing either.
  ASSERT_EQ(archive.m_tests.GetCount(), 1);
  CMergeTest* test = nullptr;
  // A test known only from its description has no date, so its key in the table is the bare name.
  ASSERT_TRUE(archive.m_tests.Lookup(SString(u"t1"), test));
  EXPECT_EQ(test->m_workingDir, u"/w");
  EXPECT_EQ(test->m_description, u"d");
  EXPECT_EQ(test->m_command, u"c");
  EXPECT_EQ(test->m_parameters, u"p");
  EXPECT_EQ(test->m_execStatus, -1);
}

// The 16-bit flag: t reads as 1, f and null as 0.
TEST(DescriptionTest, SixteenBitFlag) {
  ScratchDir dir;
  const std::string path =
      dir.Write("flags.asn", std::string(kDeclaration) +
                                 "test_description ::= {\n"
                                 "{1, \"a\", \"\", \"\", \"\", \"\", 0, t},\n"
                                 "{2, \"b\", \"\", \"\", \"\", \"\", 0, f},\n"
                                 "{3, \"c\", \"\", \"\", \"\", \"\", 0, null}\n}\nEND\n");
  std::vector<int> flags;
  // A table of its own in place of ReadEntityText, so that the test sees the flag of each record
  // directly. The file needs no text before the part here, as no offset is passed.
  const std::array<AsnEntity, 1> table = {{
      {"test_description", MvTestDescriptionAttributes(),
       [](const AsnRecord& record, void* context) {
         // context is the pointer given to Read below, so the cast must name the type of flags.
         // The lambda captures nothing and reaches the vector only this way.
         static_cast<std::vector<int>*>(context)->push_back(record.Int(kMvTestFlag));
         return 0;
       }},
  }};
  CAsnFile file(SString(path.c_str()).c_str());
  ASSERT_EQ(file.Read(table, &flags), 1);
  // One entry per record in file order, so the position tells which spelling gave which number.
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0}));
}

}  // namespace
