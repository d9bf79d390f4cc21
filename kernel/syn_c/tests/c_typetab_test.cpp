// Type-name tables: the parser actions are driven by hand, with the trees they read pushed on
// the parser's tree stack, and the scanner's question asked with C_IsTypeName.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <treekit/parser.h>
#include <vmcore/mem.h>

#include "c_build.h"
#include "mrv_test/support.h"

using namespace cbuild;

namespace {

// Runs a parser action with tree on top of the tree stack, then destroys the tree.
template <class Action>
void With(VTP_TreeP tree, Action action) {
  TList_Append(&_parser_TreeStackS, tree);
  action();
  --_parser_TreeStackS.count;
  VTP_TreeDestroy(tree);
}

VTP_TreeP Typedef(const char* name) {
  return Decl(C_1_op_extdecl, Specs({Storage("typedef"), Spec("int")}), {NoInit(Id(name))});
}
VTP_TreeP Variable(const char* name) {
  return Decl(C_1_op_decl, Specs({Spec("int")}), {NoInit(Id(name))});
}
VTP_TreeP ClassHead(const char* name) {
  return N(C_1_op_class_head, {A(C_1_op_class_kw), Id(name), None()});
}

// class name { typedef int member; };
void DeclareClass(const char* name, const char* member) {
  With(Id(name), C_TypeTableDeclareType);
  With(ClassHead(name), C_TypeTableOpenScope);
  With(Decl(C_1_op_member_decl, Specs({Storage("typedef"), Spec("int")}), {NoInit(Id(member))}),
       C_TypeTableDeclare);
  C_TypeTableCloseScope();
}

class TypeTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Init(); }
  void SetUp() override {
    C_ParserSetTypeTableUseLevel(2);
    C_ParserSetApplicationDirectory(nullptr);
    C_ParserSetModuleName(nullptr);
    C_ParserSetUpdateCallback(nullptr);
  }
  void TearDown() override {
    C_TypeTableResetQualifiers();
    if (TListS* files = C_TypeTableFiles()) {
      for (int i = 0; i < files->count; ++i)
        C_TypeFileDestroy(static_cast<C_TypeFileP>(files->items[i]));
      files->count = 0;
    }
    C_ParserSetModuleName(nullptr);
    C_ParserSetApplicationDirectory(nullptr);
  }
  // Whether member is a type name behind the qualifier the scanner asked for last (as in A::U):
  // the parser pushes and marks that qualifier, asks, then drops the qualifiers again.
  static int QualifiedTypeName(const char* member) {
    C_TypeTablePushQualifier();
    C_TypeTableMarkQualifier();
    const int is = C_IsTypeName(member);
    C_TypeTableResetQualifiers();
    return is;
  }
};

TEST_F(TypeTableTest, LevelsAndTheirLimits) {
  EXPECT_EQ(C_ParserSetTypeTableUseLevel(3), 3);
  EXPECT_EQ(C_ParserGetTypeTableUseLevel(), 2);
  EXPECT_EQ(C_ParserSetTypeTableUseLevel(0), 0);
  C_TypeTableCreate();
  With(Typedef("T"), C_TypeTableDeclare);
  EXPECT_EQ(C_IsTypeName("T"), 0);
  C_TypeTableSave();
}

TEST_F(TypeTableTest, ALocalVariableHidesATypedefUntilItsBlockCloses) {
  C_TypeTableCreate();
  With(Typedef("T"), C_TypeTableDeclare);
  EXPECT_EQ(C_IsTypeName("T"), 1);
  EXPECT_EQ(C_IsTypeName("V"), 0);
  With(Func(Id("f")), C_TypeTableOpenBlock);
  EXPECT_EQ(C_IsTypeName("T"), 1);
  With(Variable("T"), C_TypeTableDeclare);
  EXPECT_EQ(C_IsTypeName("T"), 0);
  C_TypeTableCloseBlock();
  EXPECT_EQ(C_IsTypeName("T"), 1);
  C_TypeTableSave();
}

// Names of one spelling declared in several scopes, again in one scope, and given up with their
// block: the file's type name of that spelling stays a type name, and a new parse forgets it.
TEST_F(TypeTableTest, ATypeNameOutlivesItsNamesakesOfAnInnerBlock) {
  C_TypeTableCreate();
  With(Typedef("T"), C_TypeTableDeclare);
  With(Func(Id("f")), C_TypeTableOpenBlock);
  With(Typedef("T"), C_TypeTableDeclare);
  With(Typedef("T"), C_TypeTableDeclare);
  With(Typedef("W"), C_TypeTableDeclare);
  EXPECT_EQ(C_IsTypeName("T"), 1);
  EXPECT_EQ(C_IsTypeName("W"), 1);
  C_TypeTableCloseBlock();
  EXPECT_EQ(C_IsTypeName("T"), 1);
  EXPECT_EQ(C_IsTypeName("W"), 0);
  C_TypeTableSave();
  C_TypeTableCreate();
  EXPECT_EQ(C_IsTypeName("T"), 0);
  With(Typedef("T"), C_TypeTableDeclare);
  EXPECT_EQ(C_IsTypeName("T"), 1);
  With(Variable("T"), C_TypeTableDeclare);  // the same scope makes it an ordinary name
  EXPECT_EQ(C_IsTypeName("T"), 0);
  C_TypeTableSave();
}

TEST_F(TypeTableTest, NamesOfEnclosingBlocksAndTheirLocalClasses) {
  C_TypeTableCreate();
  With(Typedef("T"), C_TypeTableDeclare);
  With(Func(Id("f")), C_TypeTableOpenBlock);
  With(Typedef("B"), C_TypeTableDeclare);
  DeclareClass("L", "U");  // a class local to the block
  With(Variable("T"), C_TypeTableDeclare);
  With(Func(Id("g")), C_TypeTableOpenBlock);  // an inner block
  EXPECT_EQ(C_IsTypeName("T"), 0);
  EXPECT_EQ(C_IsTypeName("B"), 1);
  EXPECT_EQ(C_IsTypeName("U"), 0);
  EXPECT_EQ(C_IsTypeName("L"), 1);
  EXPECT_EQ(QualifiedTypeName("U"), 1);  // L::U
  C_TypeTableCloseBlock();
  C_TypeTableCloseBlock();
  EXPECT_EQ(C_IsTypeName("T"), 1);
  EXPECT_EQ(C_IsTypeName("B"), 0);
  EXPECT_EQ(C_IsTypeName("L"), 0);
  C_TypeTableSave();
}

// Blocks one after another, after a nested one: each block gives up all its names when it
// closes, a local class's qualified ones too, whichever block was open and closed before it.
TEST_F(TypeTableTest, EachBlockGivesUpItsNamesWhateverBlocksCameBefore) {
  C_TypeTableCreate();
  With(Func(Id("f")), C_TypeTableOpenBlock);
  With(Func(Id("g")), C_TypeTableOpenBlock);
  With(Typedef("I"), C_TypeTableDeclare);
  EXPECT_EQ(C_IsTypeName("I"), 1);
  C_TypeTableCloseBlock();
  C_TypeTableCloseBlock();
  EXPECT_EQ(C_IsTypeName("I"), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    With(Func(Id("h")), C_TypeTableOpenBlock);
    EXPECT_EQ(C_IsTypeName("L"), 0);
    EXPECT_EQ(QualifiedTypeName("U"), 0);  // L::U, before the block declares them
    DeclareClass("L", "U");
    EXPECT_EQ(C_IsTypeName("L"), 1);
    EXPECT_EQ(QualifiedTypeName("U"), 1);
    C_TypeTableCloseBlock();
    EXPECT_EQ(C_IsTypeName("L"), 0);
  }
  C_TypeTableSave();
}

TEST_F(TypeTableTest, TypedefOfATaggedStructMakesBothTypeNames) {
  C_TypeTableCreate();
  With(Decl(C_1_op_extdecl,
            Specs({Storage("typedef"), N(C_1_op_struct, {Id("S"), L(C_1_op_struct_decls)})}),
            {NoInit(Id("S_t")), NoInit(Ptr(Id("S_p")))}),
       C_TypeTableDeclare);
  EXPECT_EQ(C_IsTypeName("S"), 1);
  EXPECT_EQ(C_IsTypeName("S_t"), 1);
  EXPECT_EQ(C_IsTypeName("S_p"), 1);
  C_TypeTableSave();
}

TEST_F(TypeTableTest, MemberTypedefThroughItsQualifier) {
  C_TypeTableCreate();
  DeclareClass("A", "U");
  // A::U x;  the scanner asks for A, the parser pushes and marks it, then U is asked.
  EXPECT_EQ(C_IsTypeName("A"), 1);
  EXPECT_EQ(QualifiedTypeName("U"), 1);
  EXPECT_EQ(C_IsTypeName("U"), 0);
  // Inside a member function defined outside the class the members are visible.
  With(Func(Qualified({"A"}, Id("f"))), C_TypeTableOpenBlock);
  EXPECT_EQ(C_IsTypeName("U"), 1);
  C_TypeTableCloseBlock();
  EXPECT_EQ(C_IsTypeName("U"), 0);
  C_TypeTableSave();
}

TEST_F(TypeTableTest, TemplateArgumentsKeepTheirQualifiersApart) {
  C_TypeTableCreate();
  DeclareClass("N", "C");
  DeclareClass("A", "B");
  // N<A::B>::C
  EXPECT_EQ(C_IsTypeName("N"), 1);
  C_TypeTablePushQualifier();
  C_TypeTableOpenArguments();
  EXPECT_EQ(C_IsTypeName("A"), 1);
  C_TypeTablePushQualifier();
  C_TypeTableMarkQualifier();
  EXPECT_EQ(C_IsTypeName("B"), 1);
  C_TypeTableEndArgument();
  C_TypeTableCloseArguments();
  C_TypeTableMarkQualifier();
  EXPECT_EQ(C_IsTypeName("C"), 1);
  EXPECT_EQ(C_IsTypeName("B"), 0);  // not qualified by N
  C_TypeTableResetQualifiers();
  C_TypeTableSave();
}

TEST_F(TypeTableTest, UsingDirectiveAndNamespaces) {
  C_TypeTableCreate();
  VTP_TreeP ns = N(C_1_op_namespace_def, {Id("lib"), L(C_1_op_extdefs)});
  With(ns, C_TypeTableOpenScope);
  With(Typedef("size"), C_TypeTableDeclare);
  C_TypeTableCloseScope();
  With(Id("lib"), C_TypeTableDeclareNamespace);
  EXPECT_EQ(C_IsTypeName("size"), 0);
  With(Func(Id("g")), C_TypeTableOpenBlock);
  With(Id("lib"), C_TypeTableUsingNamespace);
  EXPECT_EQ(C_IsTypeName("size"), 1);
  C_TypeTableCloseBlock();
  EXPECT_EQ(C_IsTypeName("size"), 0);
  C_TypeTableSave();
}

class IncludeTest : public TypeTableTest {
 protected:
  void SetUp() override {
    TypeTableTest::SetUp();
    dir_ = scratch_.Path();
    std::filesystem::create_directories(dir_ / "sub");
    for (const char* f : {"h.h", "m.c", "n.c", "sub/s.c"}) std::ofstream(dir_ / f) << "/* */\n";
    C_ParserSetApplicationDirectory(dir_.c_str());
  }
  void Parse(const char* module, const std::function<void()>& body) {
    C_ParserSetModuleName((dir_ / module).c_str());
    C_TypeTableCreate();
    body();
    C_TypeTableSave();
  }
  void TearDown() override { TypeTableTest::TearDown(); }
  mrv::test::ScratchDir scratch_{"typetab"};
  std::filesystem::path dir_;
};

int RootNameCount(const char* module) {
  TListS* files = C_TypeTableFiles();
  for (int i = 0; i < files->count; ++i) {
    auto* f = static_cast<C_TypeFileP>(files->items[i]);
    if (std::string(f->name).find(module) != std::string::npos) return f->root->names.count;
  }
  return -1;
}

TEST_F(IncludeTest, HeadersAreImportedOnceAndNotSavedAgain) {
  Parse("h.h", [] { With(Typedef("HT"), C_TypeTableDeclare); });
  Parse("m.c", [] {
    EXPECT_EQ(C_IsTypeName("HT"), 0);
    C_TypeTableInclude("h.h", 1);
    EXPECT_EQ(C_IsTypeName("HT"), 1);
    C_TypeTableInclude("h.h", 1);  // its import mark is known
    With(Typedef("MT"), C_TypeTableDeclare);
  });
  EXPECT_EQ(RootNameCount("h.h"), 1);
  EXPECT_EQ(RootNameCount("m.c"), 1);  // only MT: imported names and marks are not saved
  // A module in a sub-directory reaches the header by "../" or by an external include.
  Parse("sub/s.c", [] {
    C_TypeTableInclude("../h.h", 1);
    EXPECT_EQ(C_IsTypeName("HT"), 1);
  });
  Parse("n.c", [] {
    C_TypeTableInclude("h.h", 0);
    EXPECT_EQ(C_IsTypeName("HT"), 1);
    EXPECT_EQ(C_IsTypeName("MT"), 0);
  });
}

TEST_F(IncludeTest, IncludedNamesAreNotWildcardPatterns) {
  Parse("h.h", [] { With(Typedef("HT"), C_TypeTableDeclare); });
  Parse("m.c", [] {
    C_TypeTableInclude("*.h", 0);
    C_TypeTableInclude("?.h", 1);
    C_TypeTableInclude("[h].h", 0);
    EXPECT_EQ(C_IsTypeName("HT"), 0);
  });
}

int updateCalls = 0;
int AnswerYes(const char*) {
  ++updateCalls;
  return 1;
}

TEST_F(IncludeTest, StaleHeadersAreNotImported) {
  Parse("h.h", [] { With(Typedef("HT"), C_TypeTableDeclare); });
  struct utimbuf old = {1000, 1000};
  ASSERT_EQ(utime((dir_ / "h.h").c_str(), &old), 0);
  Parse("m.c", [] {
    C_TypeTableInclude("h.h", 1);
    EXPECT_EQ(C_IsTypeName("HT"), 0);
  });
  // A callback that says yes without bringing the table up to date does not loop forever.
  updateCalls = 0;
  C_ParserSetUpdateCallback(AnswerYes);
  EXPECT_EQ(C_ParserGetUpdateCallback(), AnswerYes);
  Parse("n.c", [] {
    C_TypeTableInclude("h.h", 1);
    EXPECT_EQ(C_IsTypeName("HT"), 0);
  });
  EXPECT_GT(updateCalls, 0);
  EXPECT_LT(updateCalls, 20);
}

TEST_F(IncludeTest, ContextFilesAtLevelTwoOnly) {
  Parse("h.h", [] { With(Typedef("HT"), C_TypeTableDeclare); });
  auto contexts = [] {
    auto* list = static_cast<TListS*>(Mem_AllocSizeSpace(sizeof(TListS), _mem_space));
    TList_Append(list, C_CopyText("h.h"));
    return list;
  };
  Parse("m.c", [&] {
    C_TypeTableSetContext(contexts());
    EXPECT_EQ(C_IsTypeName("HT"), 1);
  });
  C_ParserSetTypeTableUseLevel(1);
  TListS* ignored = contexts();
  Parse("n.c", [&] {
    C_TypeTableSetContext(ignored);  // stays the caller's
    EXPECT_EQ(C_IsTypeName("HT"), 0);
  });
  C_FreeText(static_cast<char*>(ignored->items[0]));
  TList_Destroy(ignored);
  Mem_FreeSizeSpace(ignored, sizeof(TListS), _mem_space);
}

}  // namespace
