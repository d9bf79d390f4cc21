// Where JAVA_AttachComment hangs a comment: the node's prefix or postfix list, a comment before the
// first type of a file moved to that type after a blank line, and the span that the lists of
// classes, interfaces and methods carry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <syn_java/java.h>
#include <treekit/vtp_make.h>
#include <vmcore/mem.h>

#include "java_lexer.h"
#include "java_parse_util.h"
#include "ziror_test_util.h"

namespace {

struct Comment {
  int startLine;
  long startOffset;
  int endLine;
  int endColumn;
  long endOffset;
};

void Attach(VTP_TreeP node, const char* text, int where, const Comment& c) {
  char* copy = static_cast<char*>(Mem_AllocSizeSpace(std::strlen(text) + 1, _mem_space));
  std::strcpy(copy, text);
  CIO_PositionS start{c.startLine, 0, c.startOffset};
  CIO_PositionS end{c.endLine, c.endColumn, c.endOffset};
  JAVA_AttachComment(node, copy, where, &start, &end);
}

// The texts of the node's list in the frame, with the list's span when it has one.
std::string List(VTP_TreeP node, VTP_FrameP frame) {
  auto list = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, frame));
  if (list == nullptr) return "-";
  std::string out;
  ziror_test::Sexp(list, out);
  CIO_PositionS s{}, e{};
  if (VTP_TreeGetCoord(list, &s, &e) == 0)
    out += "@" + std::to_string(s.offset) + "-" + std::to_string(e.offset);
  return out;
}

using java_test::Make;

VTP_TreeP ClassDecl() {
  return Make(JAVA_1_op_class_decl, {Make(JAVA_1_op_class_head), Make(JAVA_1_op_none),
                                     Make(JAVA_1_op_class_ext), Make(JAVA_1_op_field_decl_list)});
}

class JavaComments : public ::testing::Test {
 protected:
  void SetUp() override {
    VTP_Init();
    JAVA_1_Init();
    // A parse starts from the first comment of a file: none seen before.
    CIO_InputP in = StringInput_Create("");
    VTP_TreeDestroy(JAVA_Parse(in));
    CIO_InputDestroy(in);
  }
};

TEST_F(JavaComments, ListsOfClassesSpanTheirComments) {
  VTP_TreeP cls = ClassDecl();
  Attach(cls, "/* a */", 0, {1, 5, 1, 12, 12});
  Attach(cls, "/* b */", 0, {3, 30, 3, 7, 37});
  Attach(cls, "// c\n", 1, {4, 50, 5, 0, 55});
  EXPECT_EQ(List(cls, JAVA_1_fr_prefix), "(comment_s comment\"/* a */\" comment\"/* b */\")@5-37");
  EXPECT_EQ(List(cls, JAVA_1_fr_postfix), "(comment_s comment\"// c\n\")@50-55");
  VTP_TreeDestroy(cls);

  VTP_TreeP import = Make(JAVA_1_op_import_stmt, {Make(JAVA_1_op_none), Make(JAVA_1_op_none)});
  Attach(import, "/* x */", 1, {1, 0, 1, 7, 7});
  EXPECT_EQ(List(import, JAVA_1_fr_postfix), "(comment_s comment\"/* x */\")");
  VTP_TreeDestroy(import);

  VTP_TreeP list = Make(JAVA_1_op_comment_s);
  Attach(list, "/* y */", 2, {1, 0, 1, 7, 7});
  std::string elements;
  ziror_test::Sexp(list, elements);
  EXPECT_EQ(elements, "(comment_s comment\"/* y */\")");
  VTP_TreeDestroy(list);
}

struct UnitCase {
  const char* name;
  bool package;
  bool imports;
  bool type;
  const char* unit;   // the comp_unit's prefix list
  const char* first;  // the first type's
};

class FileComments : public JavaComments, public ::testing::WithParamInterface<UnitCase> {};

// "// one\n" on line 1, "/* two */" on line 2, a blank line, "/* three */" on line 4.
TEST_P(FileComments, MovedToTheFirstTypeAfterABlankLine) {
  const UnitCase& c = GetParam();
  VTP_TreeP types = Make(JAVA_1_op_type_decl_list);
  VTP_TreeP cls = ClassDecl();
  if (c.type) VTP_TreeAdopt(types, cls, -1);
  VTP_TreeP imports = Make(JAVA_1_op_import_stmt_list);
  if (c.imports)
    VTP_TreeAdopt(imports,
                  Make(JAVA_1_op_import_stmt, {Make(JAVA_1_op_none), Make(JAVA_1_op_none)}), -1);
  VTP_TreeP unit = Make(JAVA_1_op_comp_unit,
                        {c.package ? Make(JAVA_1_op_package_stmt,
                                          {Make(JAVA_1_op_modifier_list), Make(JAVA_1_op_none)})
                                   : Make(JAVA_1_op_none),
                         imports, types});
  Attach(unit, "// one\n", 0, {1, 0, 2, 0, 7});  // ends with its newline: line 1 is the last
  Attach(unit, "/* two */", 0, {2, 7, 2, 9, 16});
  Attach(unit, "/* three */", 0, {4, 18, 4, 11, 29});
  EXPECT_EQ(List(unit, JAVA_1_fr_prefix), c.unit);
  EXPECT_EQ(List(cls, JAVA_1_fr_prefix), c.first);
  VTP_TreeDestroy(unit);
  if (!c.type) VTP_TreeDestroy(cls);
}

// A comment that ends with its newline ends on the line before its end position.
TEST_F(JavaComments, LineCommentEndsBeforeItsNewline) {
  VTP_TreeP cls = ClassDecl();
  VTP_TreeP types = Make(JAVA_1_op_type_decl_list);
  VTP_TreeAdopt(types, cls, -1);
  VTP_TreeP unit =
      Make(JAVA_1_op_comp_unit, {Make(JAVA_1_op_none), Make(JAVA_1_op_import_stmt_list), types});
  Attach(unit, "// one\n", 0, {1, 0, 2, 0, 7});
  Attach(unit, "/* two */", 0, {3, 8, 3, 9, 17});      // after the blank line 2
  Attach(unit, "/* three */", 0, {4, 18, 4, 11, 29});  // on the next line: the file's again
  EXPECT_EQ(List(unit, JAVA_1_fr_prefix), "(comment_s comment\"// one\n\" comment\"/* three */\")");
  EXPECT_EQ(List(cls, JAVA_1_fr_prefix), "(comment_s comment\"/* two */\")@8-17");
  VTP_TreeDestroy(unit);
}

const char* const kAll =
    "(comment_s comment\"// one\n\" comment\"/* two */\" comment\"/* three */\")";
const char* const kTwo = "(comment_s comment\"// one\n\" comment\"/* two */\")";

INSTANTIATE_TEST_SUITE_P(Java, FileComments,
                         ::testing::Values(UnitCase{"Moved", false, false, true, kTwo,
                                                    "(comment_s comment\"/* three */\")@18-29"},
                                           UnitCase{"WithPackage", true, false, true, kAll, "-"},
                                           UnitCase{"WithImports", false, true, true, kAll, "-"},
                                           UnitCase{"WithoutType", false, false, false, kAll, "-"}),
                         [](const ::testing::TestParamInfo<UnitCase>& info) {
                           return info.param.name;
                         });

}  // namespace
