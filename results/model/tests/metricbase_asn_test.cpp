// The metric base's entity definitions text, written and read back.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "mrv_test/support.h"
#include "mvdata/metricbase.h"

namespace {

using mrv::test::ScratchDir;

// The text a base's save gives: definitions, then each type's records and "END".
std::string Saved(const CMvMetricBase& base, std::initializer_list<const CEntity*> entries) {
  // Entries must come grouped by kind: a change of kind closes the open block and makes AsnSave
  // write a new "name ::= {" heading, so a kind that came back later would be opened twice. With
  // no entries the result is just the definitions and "END".
  std::string out;
  base.SaveDefinitions(out);
  // Stands for "no entry yet", so that the first entry does not close a block nobody opened.
  int last = -1;
  for (const CEntity* entry : entries) {
    if (last != -1 && entry->GetKind() != last) out += "\n}\n";
    base.AsnSave(out, entry, entry->GetKind() != last);
    last = entry->GetKind();
  }
  if (last != -1) out += "\n}\n";
  return out + "END\n";
}

TEST(EntityDefinitions, WrittenAndReadBack) {
  CMvMetricBase base;
  CMvLanguage* c = base.NewLanguage(u"1", u"C");
  // The quotes and the tab are there to test escaping: they must be written as backslash sequences
  // and read back as the single characters.
  CMvBasicMetric* vg = base.NewBasicMetric(u"2", u"VG", u"Cyclomatic \"number\"", u"a\tb", 0);
  vg->LinkLanguage(c);
  // No language is linked to this metric, so its language field is written as NULL instead of a
  // list in braces.
  CMvBasicMetric* bare = base.NewBasicMetric(u"3", u"BARE", u"", u"", 1);
  // The alias names its metric by id, "2" for VG, not by mnemonic.
  CMvAliasMetric* alias = base.NewAliasMetric(u"4", u"V", u"2");
  CMvBasicRule* rule = base.NewBasicRule(u"5", u"R1", u"Rule one", u"");
  rule->LinkLanguage(c);
  const std::string text = Saved(base, {c, vg, bare, alias, rule});
  EXPECT_NE(
      text.find("language ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tidentity oid,\n\t\tname string\n"
                "\t}\n}\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("language ::= {\n{\"1\", \"C\"}\n}\n"), std::string::npos) << text;
  // Rows within a block are joined by a comma and a line break, with none after the last row. The
  // language list holds ids, so {"1"} means C.
  EXPECT_NE(text.find("basic_metric ::= {\n{\"2\", \"VG\", {\"1\"}, \"Cyclomatic \\\"number\\\"\", "
                      "\"a\\tb\", 0},\n{\"3\", \"BARE\", NULL, \"\", \"\", 1}\n}\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("alias_metric ::= {\n{\"4\", \"V\", \"2\"}\n}\n"), std::string::npos);
  EXPECT_NE(text.find("basic_rule ::= {\n{\"5\", {\"1\"}, \"R1\", \"Rule one\", \"\"}\n}\n"),
            std::string::npos);

  ScratchDir dir;
  const std::string path = dir.Write("base.def", text);
  CMvMetricBase read;
  ASSERT_EQ(read.ParseEntities(SString(path.c_str()).c_str()), 0);
  CMvLanguage* readC = read.FindLanguage(u"C");
  ASSERT_TRUE(readC);
  EXPECT_EQ(readC->GetId(), 1);
  CMvBasicMetric* readVg = read.FindMetric(u"VG");
  ASSERT_TRUE(readVg);
  EXPECT_EQ(readVg->GetName(), u"Cyclomatic \"number\"");
  EXPECT_EQ(readVg->GetComment(), u"a\tb");
  ASSERT_EQ(readVg->GetLanguages()->size(), 1u);
  EXPECT_EQ(readVg->GetLanguages()->front(), readC);
  // Compares the stored column with the one the base answers when it may not create any. Both
  // would be -1 if reading had registered nothing, so the next check rules that out.
  EXPECT_EQ(readVg->GetValueIndex(), read.GetBasicMetricIndex(u"VG", 0, false));
  EXPECT_NE(readVg->GetValueIndex(), -1);
  CMvBasicMetric* readBare = read.FindMetric(u"BARE");
  ASSERT_TRUE(readBare);
  EXPECT_TRUE(readBare->GetLanguages()->empty());
  EXPECT_NE(read.GetBasicMetricIndex(u"BARE", 1, false), -1);  // registered all the same
  // The alias is reached through its metric, which shows that reading restored the link in both
  // directions.
  CMvAliasMetric* readAlias = readVg->FindAliasMetric(u"V");
  ASSERT_TRUE(readAlias);
  EXPECT_EQ(readAlias->GetBasicMetric(), readVg);
  // Saved again, the same text.
  EXPECT_EQ(
      Saved(read, {readC, readVg, readBare, readAlias, read.RetrieveEntity(5, MV_KIND_BASIC_RULE)}),
      text);
}

// Text that is empty or blank counts as success, while words without a definitions heading give 11
// and print nothing. Records of an entity whose SEQUENCE was not given first fail with 41. In the
// last case the fields are declared name first, so the row {"Ada", "7"} must be read in the
// declared order and not in a fixed one.
TEST(EntityDefinitions, FilesWithoutEntitiesErrorsAndAnyCase) {
  ScratchDir dir;
  struct Case {
    std::string text;
    int result;
    std::string printed;  // on the standard output ("" for nothing)
  } cases[] = {
      {"", 0, ""},
      {"  \n", 0, ""},
      {"just words\n", 11, ""},
      {"entities_definitions definitions ::= begin\nlanguage ::= {\n{\"1\", \"C\"}\n}\nend\n", 41,
       "\"" + dir / "t.def" + "\", line 2: missing entity definition\n"},
      {"ENTITIES_DEFINITIONS Definitions ::= Begin\nlanguage ::= SEQUENCE OF { SEQUENCE { name "
       "string, identity oid } }\nlanguage ::= { {\"Ada\", \"7\"} }\nEnd\n",
       0, ""},
  };
  for (const Case& c : cases) {
    CMvMetricBase base;
    // Each case overwrites the same file, so the path in the expected message stays the same.
    const std::string path = dir.Write("t.def", c.text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(base.ParseEntities(SString(path.c_str()).c_str()), c.result) << c.text;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.text;
    // The same message is expected on the error stream too, so a case with nothing to print must
    // leave both streams empty.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.text;
    // Only the last case starts with a capital E, so this picks it out for the check of what was
    // read.
    if (c.result == 0 && !c.text.empty() && c.text[0] == 'E') {
      CMvLanguage* ada = base.FindLanguage(u"Ada");
      ASSERT_TRUE(ada);
      EXPECT_EQ(ada->GetId(), 7);
    }
  }
  CMvMetricBase base;
  testing::internal::CaptureStdout();
  // A file that cannot be opened answers 100 plus the errno value; with ENOENT being 2 on Linux,
  // that is 102.
  EXPECT_EQ(base.ParseEntities(SString((dir / "none.def").c_str()).c_str()), 100 + ENOENT);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\"" + dir / "none.def" + "\": No such file or directory\n");
}

}  // namespace
