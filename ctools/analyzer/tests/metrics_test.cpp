// The metric file layout and its identities.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "analyzer/metrics.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace {

// Returns the records of one named section, without the closing brace. The leading newline stops a
// longer name with the same ending from matching, and a schema line such as "class ::= SEQUENCE
// OF" does not match either. An empty section gives an empty string and an absent one gives
// "<missing>", so the two cannot be confused.
std::string section(const std::string& text, const std::string& name) {
  size_t a = text.find("\n" + name + " ::= {\n");
  if (a == std::string::npos) return "<missing>";
  // The marker is a newline, the name and the seven characters of " ::= {\n", so name.size() + 8
  // lands on the first record: 13 characters on for "class".
  a += name.size() + 8;
  size_t b = text.find("}\n\n", a);
  return text.substr(a, b - a);
}

// Identities are counted in state that outlives a single file. The fixture resets it before and
// after a test, which is why expected identities can start at 1.
class MetricFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mtr_reset_run();
    msg_reset_all();
  }
  void TearDown() override { mtr_reset_run(); }
  // Writing also clears the collected records, so a test that wants a second file must start again
  // with metric_defs_init.
  std::string write() {
    name_ = dir_ + "/a.mtr";
    mtr_write_and_clear(name_.c_str());
    return mrv::test::ReadFile(name_);
  }
  // Must stay declared before dir_, whose initializer reads its path: members are initialized in
  // declaration order.
  mrv::test::ScratchDir scratch_{"mtr_test"};
  std::string dir_ = scratch_.Path().string(), name_;
};

TEST_F(MetricFileTest, SchemaAndFrame) {
  metric_defs_init("src/a.c");
  std::string text = write();
  // With start position 0, rfind can match only at the very beginning, so a result of 0 means the
  // text starts with this schema.
  EXPECT_EQ(
      text.rfind(
          "Entities_Definitions DEFINITIONS ::= BEGIN\nclass ::= SEQUENCE OF {\n\tSEQUENCE {\n"
          "\t\tidentity oid,\n\t\tname string\n\t}\n}\nattribute ::= SEQUENCE OF {\n",
          0),
      0u);
  EXPECT_NE(
      text.find(
          "relation_instance ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tidentity oid,\n\t\tcowner oid,\n"
          "\t\tfromi oid,\n\t\ttoi SEQUENCE OF oid\n\t}\n}\n"),
      std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "END\n");
}

TEST_F(MetricFileTest, FileWithoutComponents) {
  metric_defs_init("src/a.c");
  std::string text = write();
  // The file record takes identity 1; the fixed names follow in their order of first use.
  EXPECT_EQ(section(text, "class"), "{\"3\",\"FILE\"},\n{\"2\",\"COMPONENT\"}\n");
  EXPECT_EQ(section(text, "attribute"),
            "{\"5\",\"LANG\",\"3\",\"4\"},\n{\"7\",\"NUM_LIG\",\"2\",\"6\"}\n");
  EXPECT_EQ(section(text, "type"),
            "{\"6\",\"INTEGER\"},\n{\"8\",\"FLOAT\"},\n{\"4\",\"STRING\"}\n");
  std::string metrics = section(text, "metric");
  EXPECT_EQ(
      metrics.rfind("{\"9\",\"STMT\",\"2\",\"8\"},\n{\"10\",\"CALL_PATHS\",\"2\",\"8\"},\n", 0),
      0u);
  // The metric names run from 9 for STMT to 52 for lc_parse, 44 names, and are written although no
  // value was stored. FATHER then takes 53 and the file's LANG record 54.
  EXPECT_NE(metrics.find("{\"52\",\"lc_parse\",\"2\",\"8\"}\n"), std::string::npos);
  EXPECT_EQ(section(text, "relation"), "{\"53\",\"FATHER\",\"2\",\"3\"}\n");
  EXPECT_EQ(section(text, "class_instance"), "{\"1\",\"src/a.c\",\"3\"}\n");
  EXPECT_EQ(section(text, "attribute_instance"), "{\"54\",\"C\",\"5\",\"1\"}\n");
  EXPECT_EQ(section(text, "metric_instance"), "");
  EXPECT_EQ(section(text, "relation_instance"), "");
}

TEST_F(MetricFileTest, ComponentsValuesAndRelation) {
  metric_defs_init("a.c");                 // 1
  // Values stored from here belong to f until the next metric_component_begin: STMT and VG get
  // owner 2, CALL gets owner 3.
  metric_component_begin("f", "a.c", 10);  // 2
  metric_store("STMT", 3);
  metric_store("PATH", -1);  // not available: no record
  metric_store("VG", 12345.5f);
  metric_component_begin("a/g", "a.c", 20);  // 3
  // Zero is a real value and gets a record, unlike the -1 above.
  metric_store("CALL", 0);
  std::string text = write();
  // a.c 1, f 2, a/g 3; COMPONENT 4, FILE 5, STRING 6, LANG 7, INTEGER 8, NUM_LIG 9, FLOAT 10,
  // STMT 11 .. lc_parse 54, FATHER 55, then the instance lines.
  EXPECT_EQ(section(text, "class_instance"),
            "{\"1\",\"a.c\",\"5\"},\n{\"2\",\"f\",\"4\"},\n{\"3\",\"a/g\",\"4\"}\n");
  EXPECT_EQ(
      section(text, "attribute_instance"),
      "{\"56\",\"C\",\"7\",\"1\"},\n{\"57\",\"10\",\"9\",\"2\"},\n{\"58\",\"20\",\"9\",\"3\"}\n");
  EXPECT_EQ(section(text, "metric_instance"),
            "{\"59\",\"   3.00\",\"11\",\"2\"},\n{\"60\",\"12345.50\",\"14\",\"2\"},\n{\"61\",\"   "
            "0.00\",\"13\",\"3\"}\n");
  // One FATHER record links file 1 to components 2 and 3. It takes 62, after attribute records 56
  // to 58 and metric records 59 to 61.
  EXPECT_EQ(section(text, "relation_instance"), "{\"62\",\"55\",\"1\",{\"2\",\"3\"} }\n");
}

// Values are written as "%7.2f" writes them: right-aligned in seven places, rounded to two
// decimals from the value's exact binary form, wider when they need it.
TEST_F(MetricFileTest, ValuesRoundAndPadAsFixedTwoDecimals) {
  // Near 1e9 neighbouring floats are 64 apart, so 999999936 is the float just below it and must
  // keep its own digits. 4e9 lies above the signed 32-bit range, so a conversion through int could
  // not write it.
  const struct {
    float value;
    const char* written;
  } kValues[] = {
      {0.125f, "   0.12"},      // exactly half way: to even
      {0.375f, "   0.38"},      // exactly half way: to even
      {2.675f, "   2.67"},      // stored just under 2.675
      {0.005f, "   0.00"},      // stored just under 0.005
      {99.999f, " 100.00"},     // rounds up to a new digit
      {1234.5f, "1234.50"},     // fills the seven places
      {1e9f, "1000000000.00"},  // wider than seven places
      {0.0f, "   0.00"},        // whole numbers
      {7.0f, "   7.00"},
      {-0.0f, "  -0.00"},  // the sign of a negative zero stays
      {999999936.0f, "999999936.00"},
      {4e9f, "4000000000.00"},
  };
  metric_defs_init("a.c");
  metric_component_begin("f", "a.c", 1);
  // Storing the same metric again adds another record instead of replacing the first, so one
  // component can carry the whole table.
  for (const auto& v : kValues) metric_store("STMT", v.value);
  const std::string text = section(write(), "metric_instance");
  size_t at = 0;
  for (const auto& v : kValues) {
    const std::string field = std::string(",\"") + v.written + "\",";
    // The search resumes after the previous hit. This checks the order of the records too, and
    // makes the repeated "   0.00" rows match separate records.
    const size_t found = text.find(field, at);
    EXPECT_NE(found, std::string::npos) << v.written << " in\n" << text;
    if (found != std::string::npos) at = found + field.size();
  }
}

TEST_F(MetricFileTest, SecondFileRepeatsNameIdentitiesAndContinuesCounter) {
  metric_defs_init("a.c");
  metric_component_begin("f", "a.c", 1);
  metric_store("STMT", 1);
  std::string first = write();
  // Starts the second file without mtr_reset_run, so the identity counter carries on from 58.
  metric_defs_init("b.c");
  metric_component_begin("g", "b.c", 1);
  metric_store("STMT", 2);
  std::string second = write();
  EXPECT_EQ(section(first, "class"), section(second, "class"));
  EXPECT_EQ(section(first, "metric"), section(second, "metric"));
  // a.c 1, f 2, names 3..54, instances 55..58; b.c 59, g 60.
  EXPECT_EQ(section(second, "class_instance"), "{\"59\",\"b.c\",\"4\"},\n{\"60\",\"g\",\"3\"}\n");
  // The attribute records of b.c and g take 61 and 62, so the value gets 63. It still refers to
  // STMT by 10, the identity given in the first file.
  EXPECT_EQ(section(second, "metric_instance"), "{\"63\",\"   2.00\",\"10\",\"60\"}\n");
}

TEST_F(MetricFileTest, RelationsGroupedByPath) {
  metric_defs_init("b.c");
  metric_component_begin("f1", "b.c", 1);
  // A component whose path differs from the file's adds a file record right after itself, so f2
  // gets 5 and not 4.
  metric_component_begin("h", "a.h", 1);
  metric_component_begin("f2", "b.c", 1);
  std::string rel = section(write(), "relation_instance");
  // a.h sorts first; within b.c the list order stays.
  // b.c 1, f1 2, h 3, a.h 4, f2 5.
  EXPECT_NE(rel.find(",\"4\",{\"3\"} }"), std::string::npos);
  EXPECT_NE(rel.find(",\"1\",{\"2\",\"5\"} }"), std::string::npos);
  EXPECT_LT(rel.find("{\"3\"}"), rel.find("{\"2\",\"5\"}"));
}

TEST_F(MetricFileTest, NamesAndPathsAreEscaped) {
  metric_defs_init("dir\\a\"b\n.c");
  metric_component_begin("odd\"name", "dir\\a\"b\n.c", 1);
  std::string ci = section(write(), "class_instance");
  EXPECT_EQ(ci, "{\"1\",\"dir\\\\a\\\"b\\n.c\",\"4\"},\n{\"2\",\"odd\\\"name\",\"3\"}\n");
}

TEST_F(MetricFileTest, UnwritableFileFreesTheStore) {
  metric_defs_init("a.c");
  metric_component_begin("f", "a.c", 1);
  int errors = msg_error_count();
  std::string bad = dir_ + "/no/such/dir.mtr";
  mtr_write_and_clear(bad.c_str());
  // The failure is reported once through the message counter, and the call returns normally
  // instead of ending the process.
  EXPECT_EQ(msg_error_count(), errors + 1);
  EXPECT_EQ(access(bad.c_str(), F_OK), -1);
}

TEST(MetricFileDeathTest, SixtyFifthMetricIsFatal) {
  mtr_reset_run();
  metric_defs_init("a.c");
  metric_component_begin("f", "a.c", 1);
  // The 64 stores all name STMT, so the limit counts stored records, not distinct metric names.
  for (int i = 0; i < 64; ++i) metric_store("STMT", 1);
  // EXPECT_EXIT runs the statement in a child process. The parent never makes the 65th store and
  // still holds the 64 records, hence the reset below.
  EXPECT_EXIT(metric_store("VG", 1), ::testing::ExitedWithCode(2),
              "Too many metric definitions \\(64\\)");
  mtr_reset_run();
}

}  // namespace
