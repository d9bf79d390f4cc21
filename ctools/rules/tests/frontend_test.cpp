// Model records that tokens and marker comments carry.
#include <gtest/gtest.h>

#include "ccrules/frontend.h"
#include "ccrules/lifetime.h"
#include "ccrules/meta.h"

namespace {

// Turns small pieces of C text into model records and checks the results: constants become types,
// assignment operators become built-in functions, marker text becomes macro symbols with
// parameters, and includes become inclusion records. The fixture gives each test a fresh model
// with one open unit, and the shared lex position supplies the line for records made from markers.
class RulesFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model must exist before a file is looked up in it, and the unit and lex position need
    // that file. TearDown goes the other way and ends the unit before the model is freed.
    norms_model_init();
    file = norms_file_for_path("src/main.c");
    norms_unit_begin(file);
    norms_lex_position = {file, 1};
  }
  void TearDown() override {
    norms_unit_end();
    norms_model_free();
  }
  MFile* file = nullptr;
};

TEST_F(RulesFrontEnd, ConstantTypesBySuffix) {
  struct Case {
    const char* text;
    int cls;  // 0: none
  } cases[] = {
      {"10", NC_TypeInt},
      {"10u", NC_TypeUnsignedInt},
      {"10L", NC_TypeLong},
      {"10UL", NC_TypeUnsignedLong},
      {"10lu", NC_TypeUnsignedLong},
      {"10LL", NC_TypeLongLong},
      {"10ull", NC_TypeUnsignedLongLong},
      {"0x1FU", NC_TypeUnsignedInt},
      {"1.5", NC_TypeDouble},
      {"1.5f", NC_TypeFloat},
      {"1.5L", NC_TypeLongDouble},
      {"1e3", NC_TypeDouble},
      {"'a'", NC_TypeInt},
      {"L'a'", NC_TypeInt},
      {"1.5e", 0},
      {"0x1.8p1", NC_TypeDouble},
      {"1.5fl", NC_TypeDouble},
  };
  for (const Case& c : cases) {
    MType* t = norms_constant_type(c.text);
    if (c.cls == 0) {
      EXPECT_EQ(t, nullptr) << c.text;
    } else {
      EXPECT_EQ(t, norms_builtin_type(c.cls)) << c.text;
    }
  }
}

TEST_F(RulesFrontEnd, AssignmentOperators) {
  EXPECT_EQ(norms_assignment_operator("="), norms_builtin_function(NC_FunctionAssign));
  EXPECT_EQ(norms_assignment_operator("<<="), norms_builtin_function(NC_FunctionLshAssign));
  EXPECT_EQ(norms_assignment_operator("^="), norms_builtin_function(NC_FunctionBxorAssign));
  EXPECT_EQ(norms_assignment_operator("=="), nullptr);
}

TEST_F(RulesFrontEnd, MarkerFunctionKeepsTheAnnouncedNumberOfParameters) {
  norms_lex_position.line = 7;
  MSymbol* m = norms_marker_define("MAX rest of the line");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(norms_text(m->name), "MAX");
  // The leading count decides how many parameters are kept, not the list in parentheses: 2 with
  // (a, b, c) leaves a and b. The function attaches to the symbol defined just before, so an
  // unknown name gives null.
  MFunction* f = norms_marker_function("  2  MAX(a, b, c)*/");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(m->function, f);
  std::vector<std::string> names;
  for (MSymbol* s = f->scopeFunction->symbolDef; s; s = s->next)
    names.push_back(norms_text(s->name));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(f->scopeFunction->line, 7);
  EXPECT_EQ(norms_marker_function(" 1 UNKNOWN(x)"), nullptr);
  EXPECT_EQ(norms_marker_function("MAX(a)"), nullptr) << "no count";
}

TEST_F(RulesFrontEnd, TwoIncludesGiveTwoInclusionsNewestFirst) {
  MFile* a = norms_include_file("inc/a.h", file, 1);
  MFile* b = norms_include_file("inc\\b.h", file, 2);
  ASSERT_NE(norms_application->fileInclusion, nullptr);
  // New inclusions go to the head of the list, so the second include is met first.
  MFileInclusion* first = norms_application->fileInclusion;
  EXPECT_EQ(first->included, b);
  EXPECT_EQ(first->line, 2);
  EXPECT_EQ(first->fileNumber, file->fileNumber);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->included, a);
  EXPECT_EQ(norms_text(b->pathname), "inc/b.h");
}

}  // namespace
