/*
 * Each test writes a small definitions text to a scratch directory, parses it with a CAsnFile
 * against a schema, and checks the records that reach the schema's handler or the error code and
 * message left behind. Fixture supplies a schema for one entity and collects the records; its Read
 * does the write, parse and collect steps. Most texts start with kDefs, which leaves its block
 * open, so the test's own text has to supply the closing END. ParseFile gives 1 for success and 0
 * for a reported error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvviewer/asn_file.h"

namespace mvviewer {
namespace {

// A schema of one entity "item" with every kind of attribute; the handler keeps each record.
struct Fixture {
  // Copies of the records in reading order. Each holds its attributes in schema order: 0 n, 1 r, 2
  // b, 3 s, 4 l, which are the indexes the tests use.
  std::vector<SAsnEntity> seen;
  AsnSchema schema;

  Fixture() {
    SAsnEntity item;
    item.name = "item";
    item.attributes = {{"n", kAsnInteger, kAsnSingle, {}, {}},
                       {"r", kAsnReal, kAsnSingle, {}, {}},
                       {"b", kAsnBoolean, kAsnSingle, {}, {}},
                       {"s", kAsnString, kAsnSingle, {}, {}},
                       {"l", kAsnString, kAsnSequenceOf, {}, {}}};
    // The handler keeps the address of this Fixture, so a copied or moved Fixture would still fill
    // the old one's list.
    item.handler = [this](const SAsnEntity& e) {
      seen.push_back(e);
      // Zero lets the read go on to the next record; another number stops it with an error.
      return 0;
    };
    schema.push_back(std::move(item));
  }

  // Reads text with the schema; gives ParseFile's result and the error code text.
  int Read(const std::string& text, std::wstring* code = nullptr, std::wstring* message = nullptr,
           std::string* path = nullptr) {
    // The scratch directory lives only for this call, so the path handed back serves for comparing
    // with messages, not for opening the file again.
    mrv::test::ScratchDir dir("asn");
    CAsnFile file(dir.Write("t.txt", text));
    file.SetSchema(&schema);
    const int result = file.ParseFile();
    if (code) *code = file.GetLastErrorCode();
    if (message) *message = file.GetLastErrorMessage();
    if (path) *path = file.GetPath();
    return result;
  }
};

// The block is not closed here: tests append values and then END, and one error case leaves END
// out on purpose.
const std::string kDefs =
    "Entities_Definitions DEFINITIONS ::= BEGIN\n"
    "item ::= SEQUENCE OF { SEQUENCE { n integer, r real, b boolean, s string, l SEQUENCE OF "
    "string } }\n";

// The first two records are separated by a comma and the others by blanks alone, and all four must
// arrive. A real may be written as 4 or .5.
TEST(AsnFile, ReadsRecordsWithKeywordsInAnyCase) {
  for (const char* end : {"END", "End", "end"}) {
    Fixture f;
    const std::string text = kDefs +
                             "item ::= { {1, 2.5, t, \"a\", {\"x\",\"y\"}}, {-3, 4, TRUE, NULL, "
                             "null} {0, .5, F, \"\", NuLl} {0, 1, False, #, null} }\n" +
                             end + "\n";
    ASSERT_EQ(f.Read(text), 1) << end;
    ASSERT_EQ(f.seen.size(), 4U);
    const auto& a = f.seen[0].attributes;
    EXPECT_EQ(a[0].value.integer, 1);
    EXPECT_FLOAT_EQ(a[1].value.real, 2.5F);
    EXPECT_TRUE(a[2].value.boolean);
    EXPECT_EQ(a[3].value.text, "a");
    ASSERT_EQ(a[4].list.size(), 2U);
    EXPECT_EQ(a[4].list[1].text, "y");
    EXPECT_EQ(f.seen[1].attributes[0].value.integer, -3);
    EXPECT_TRUE(f.seen[1].attributes[2].value.boolean);
    EXPECT_FALSE(f.seen[1].attributes[3].value.text.has_value());  // null string
    EXPECT_TRUE(f.seen[1].attributes[4].list.empty());             // null list
    EXPECT_FALSE(f.seen[2].attributes[2].value.boolean);
    EXPECT_EQ(f.seen[2].attributes[3].value.text, "");
    EXPECT_FALSE(f.seen[3].attributes[2].value.boolean);
  }
}

// Values follow the names in the file's declaration, compared without regard to case. In {{"z",
// 9}, "w", 42} the first belongs to the unknown "extra" and is passed over with its nested braces,
// "w" goes to s at index 3 and 42 to n at index 0. The undeclared-in-schema entity "other" is
// skipped even where {{1,2}} does not fit its own declaration.
TEST(AsnFile, DeclarationsMapByNameAndUnknownsAreSkipped) {
  Fixture f;
  const std::string text =
      "ENTITIES_VALUES DEFINITIONS ::= BEGIN\n"
      "other ::= SEQUENCE OF { SEQUENCE { q integer } }\n"
      "ITEM ::= SEQUENCE OF { SEQUENCE { extra string, S text, N integer } }\n"
      "other ::= { {5}, {{1,2}} }\n"
      "item ::= { {{\"z\", 9}, \"w\", 42} }\n"
      "END\n";
  ASSERT_EQ(f.Read(text), 1);
  ASSERT_EQ(f.seen.size(), 1U);
  EXPECT_EQ(f.seen[0].attributes[0].value.integer, 42);
  EXPECT_EQ(f.seen[0].attributes[3].value.text, "w");
}

TEST(AsnFile, TextWithoutDefinitionsReadsAsEmptySuccess) {
  Fixture f;
  EXPECT_EQ(f.Read("just some words { } here\n"), 1);
  EXPECT_TRUE(f.seen.empty());
}

// In the file the first list string reads q\"\\\n\tx and becomes q, quote, backslash, newline,
// tab, x. A backslash before a real line end joins the lines, so "con" and "tinued" make one word.
TEST(AsnFile, LongStringsAndEscapesAndReals) {
  Fixture f;
  const std::string big(1000, 'k');
  const std::string text = kDefs + "item ::= { {1, 1.5e10, t, \"" + big +
                           "\", {\"q\\\"\\\\\\n\\tx\", \"con\\\ntinued\"}}, {1, 1.5e+10, t, null, "
                           "null} }\nEND\n";
  ASSERT_EQ(f.Read(text), 1);
  ASSERT_EQ(f.seen.size(), 2U);
  EXPECT_EQ(f.seen[0].attributes[3].value.text, big);
  EXPECT_EQ(f.seen[0].attributes[4].list[0].text, "q\"\\\n\tx");
  EXPECT_EQ(f.seen[0].attributes[4].list[1].text, "continued");
  EXPECT_EQ(f.seen[0].attributes[1].value.real, f.seen[1].attributes[1].value.real);
  EXPECT_FLOAT_EQ(f.seen[0].attributes[1].value.real, 1.5e10F);
}

// An empty record {} is a type mismatch, while {1, 2} has the right start and only lacks values.
// Empty braces for the list l are a mismatch too; an empty list is written null.
TEST(AsnFile, ErrorsGiveCodeAndLine) {
  struct Case {
    std::string body;
    const char* code;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"item ::= { {} }\nEND\n", "F043", "type mismatch"},
      {"item ::= { {1, 2} }\nEND\n", "F044", "missing values"},
      {"item ::= { {1, 2, t, \"\", null, 7} }\nEND\n", "F045", "too many values"},
      {"item ::= { {1, 2, t, \"\", {}} }\nEND\n", "F043", "type mismatch"},
      {"item ::= { {1, 2, t, \"\\q\", null} }\nEND\n", "F012", "illegal quoted character"},
      {"item ::= { {1, 2, t, \"open\n", "F011", "unexpected end of file"},
      {"item : { }\nEND\n", "F010", "illegal character"},
      {"item ::= { {x, 2, t, \"\", null} }\nEND\n", "F043", "type mismatch"},
      {"item ::= { {1, 2, t, \"\", null} }\n", "F024", "'end' expected"},
  };
  for (const Case& c : cases) {
    Fixture f;
    std::wstring code, message;
    std::string path;
    EXPECT_EQ(f.Read(kDefs + c.body, &code, &message, &path), 0) << c.body;
    EXPECT_EQ(code, std::wstring(c.code, c.code + std::char_traits<char>::length(c.code)))
        << c.body;
    const std::string expect = "\"" + path + "\", line ";
    const std::string msg(message.begin(), message.end());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the quoted path and "line". The line number itself is not compared.
    EXPECT_EQ(msg.rfind(expect, 0), 0U) << msg;
    EXPECT_NE(msg.find(std::string(": ") + c.text), std::string::npos) << msg;
  }
}

// In order: n is declared with another type than the schema's; l is declared single where the
// schema has a sequence; values come before any declaration; SEQUENCE lacks its OF.
TEST(AsnFile, DeclarationErrors) {
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"item ::= SEQUENCE OF { SEQUENCE { n string } }\nEND\n", "F040"},
      {"item ::= SEQUENCE OF { SEQUENCE { l string } }\nEND\n", "F046"},
      {"item ::= { {1} }\nEND\n", "F041"},
      {"item ::= SEQUENCE { }\nEND\n", "F026"},
  };
  for (const auto& [body, expect] : cases) {
    Fixture f;
    std::wstring code;
    EXPECT_EQ(f.Read("Entities_Definitions DEFINITIONS ::= BEGIN\n" + body, &code), 0) << body;
    EXPECT_EQ(code, std::wstring(expect, expect + 4)) << body;
  }
}

TEST(AsnFile, HandlerResultIsRaisedAndRecordsBeforeStay) {
  Fixture f;
  int calls = 0;
  // The second record makes the handler return 47, which becomes code F047. The third record is
  // never handed over, so calls stays at 2.
  f.schema[0].handler = [&](const SAsnEntity&) { return ++calls == 2 ? 47 : 0; };
  std::wstring code, message;
  EXPECT_EQ(
      f.Read(kDefs + "item ::= { {1,2,t,null,null} {1,2,t,null,null} {1,2,t,null,null} }\nEND\n",
             &code, &message),
      0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(code, L"F047");
  // Any other failure of a handler ends the read with 1 and leaves the buffers alone.
  Fixture g;
  g.schema[0].handler = [](const SAsnEntity&) -> int { throw std::runtime_error("x"); };
  EXPECT_EQ(g.Read(kDefs + "item ::= { {1,2,t,null,null} }\nEND\n", &code), 1);
  // Before this read code still held F047. Read assigns the new file's code over it, so an empty
  // string shows that the exception recorded no error.
  EXPECT_TRUE(code.empty());
}

// The references section may stand before the definitions, and each entry must start with a
// number: x in its place gives F033.
TEST(AsnFile, ReferenceSectionIsChecked) {
  Fixture f;
  EXPECT_EQ(f.Read("EXTERN_REFERENCES DEFINITIONS ::= BEGIN {1, \"a.mws\"}, {2, \"b\"} END\n" +
                   kDefs + "END\n"),
            1);
  std::wstring code;
  EXPECT_EQ(f.Read("EXTERN_REFERENCES DEFINITIONS ::= BEGIN {x, \"a\"} END\n", &code), 0);
  EXPECT_EQ(code, L"F033");
}

// Failing to open the file gives a message with the path but no line number, unlike the parse
// errors.
TEST(AsnFile, MissingFileGivesSystemError) {
  mrv::test::ScratchDir dir("asn");
  const std::string path = dir / "absent.mws";
  CAsnFile file(path);
  EXPECT_EQ(file.ParseFile(), 0);
  const std::wstring& code = file.GetLastErrorCode();
  ASSERT_EQ(code.size(), 4U);
  EXPECT_EQ(code.substr(0, 2), L"F1");
  const std::wstring& message = file.GetLastErrorMessage();
  const std::wstring quoted = L"\"" + std::wstring(path.begin(), path.end()) + L"\": ";
  EXPECT_EQ(message.rfind(quoted, 0), 0U);
}

TEST(AsnFile, WritesDefinitionBlockThatReadsBack) {
  Fixture f;
  mrv::test::ScratchDir dir("asn");
  const std::string path = dir / "defs.txt";
  CAsnFile file(path);
  file.SetSchema(&f.schema);
  std::FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  // This writes the header and the declarations from the schema but no END, so values can follow
  // in the same block.
  file.WriteDefinitions(out);
  std::fputs("item ::= {\n\t{1, 2, t, \"s\", {\"a\"}}\n}\nEND\n", out);
  // Closing flushes the stream; without it the reads below could miss buffered text.
  std::fclose(out);
  EXPECT_EQ(dir.Read("defs.txt"),
            "Entities_Definitions DEFINITIONS ::= BEGIN\n"
            "item ::= SEQUENCE OF {\n\tSEQUENCE {\n"
            "\t\tn integer,\n\t\tr real,\n\t\tb boolean,\n\t\ts string,\n"
            "\t\tl SEQUENCE OF string\n\t}\n}\n"
            "item ::= {\n\t{1, 2, t, \"s\", {\"a\"}}\n}\nEND\n");
  EXPECT_EQ(file.ParseFile(), 1);
  ASSERT_EQ(f.seen.size(), 1U);
  EXPECT_EQ(f.seen[0].attributes[4].list[0].text, "a");
}

}  // namespace
}  // namespace mvviewer
