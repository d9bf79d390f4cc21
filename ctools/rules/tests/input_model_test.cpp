// The rules checker's records made while reading: marker comments D, F and i, File records of
// input entries, and inclusions made through the outside preprocessor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ccfront/input.h"
#include "ccfront/options.h"
#include "ccfront/session.h"
#include "ccrules/driver.h"
#include "ccrules/lifetime.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace {

// Feeds files from a scratch directory through the real input layer and inspects the model records
// this leaves behind. One test reads character by character with a marker prefix set, the other
// runs a whole command line with the outside preprocessor. Both rely on global state, so the
// fixture sets up the front end, values and model before any input, and resets the input layer
// before freeing the model.
class InputModel : public ::testing::Test {
 protected:
  void SetUp() override {
    msg_reset_all();
    norms_front_install();
    norms_values_init();
    norms_model_init();
  }
  void TearDown() override {
    cpp_reset();
    norms_model_free();
  }
  std::string write(const std::string& name, const std::string& text) {
    return scratch.Write(name, text);
  }
  mrv::test::ScratchDir scratch{"norms_input"};
  // Members are initialised in declaration order, so this must stay below scratch, whose path it
  // reads.
  std::string dir = scratch.Path().string();
};

TEST_F(InputModel, MacroMarkersMakeTheirRecords) {
  std::string path = write("m.c",
                           "/*@MRV #D     MAX rest of the line*/\n"
                           "/*@MRV #F      2 MAX(a, b, c)*/x");
  // Looked up by the same path that is pushed below, so the input layer must arrive at this very
  // record and not a second one.
  MFile* file = norms_file_for_path(path);
  norms_unit_begin(file);
  cpp_reset();
  cpp_set_marker_prefix("@MRV #");
  cpp_push_file(std::fopen(path.c_str(), "r"), path.c_str());
  EXPECT_EQ(cpp_current_model_file(), file);
  EXPECT_EQ(cpp_getc(), '\n');  // the D marker stands for its line
  EXPECT_EQ(cpp_getc(), 'x');   // the F marker is consumed up to its end
  // End of input is reported as 0, not as stdio's EOF.
  EXPECT_EQ(cpp_getc(), 0);
  ASSERT_NE(norms_unit_scope, nullptr);
  MSymbol* macro = norms_unit_scope->symbolDef;
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->kind, K_SymbolMacro);
  EXPECT_EQ(norms_text(macro->name), "MAX");
  ASSERT_NE(macro->function, nullptr);
  MScope* params = macro->function->scopeFunction;
  ASSERT_NE(params, nullptr);
  ASSERT_NE(params->symbolDef, nullptr);
  EXPECT_EQ(norms_text(params->symbolDef->name), "a");
  ASSERT_NE(params->symbolDef->next, nullptr);
  EXPECT_EQ(norms_text(params->symbolDef->next->name), "b");
  EXPECT_EQ(params->symbolDef->next->next, nullptr);
  norms_unit_end();
}

TEST_F(InputModel, IncludedHeadersGiveInclusionsNewestFirst) {
  write("a.h", "int a;\n");
  write("b.h", "int b;\n");
  std::string source = write("two.c", "#include \"a.h\"\n#include \"b.h\"\nint c;\n");
  const std::string prepro = std::string(MRV_INSTALL_DIR) + "/bin/full_prepro";
  // The skip comes before the global preprocessor path is changed, so nothing needs restoring on
  // that way out.
  if (access(prepro.c_str(), X_OK) != 0) GTEST_SKIP() << "no full_prepro";
  cc_front().full_prepro = prepro;
  std::vector<std::string> args{"mrv_norms_c", "-c"};
  cc_split_command_line(args, source.c_str());
  norms_run_command_line(args);
  cc_free_options();
  // The setting is global and would otherwise carry over into later tests.
  cc_front().full_prepro.clear();
  ASSERT_NE(norms_application, nullptr);
  MFileInclusion* second = norms_application->fileInclusion;
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->next, nullptr);
  MFileInclusion* first = second->next;  // the system's predefinitions come before
  EXPECT_EQ(norms_text(second->included->pathname), dir + "/b.h");
  EXPECT_EQ(norms_text(first->included->pathname), dir + "/a.h");
  EXPECT_EQ(first->line, 1);
  EXPECT_EQ(second->line, 2);
  // An inclusion holds the including file as a number, so the record has to be fetched before its
  // path can be compared.
  MFile* including = norms_file_by_number(first->fileNumber);
  ASSERT_NE(including, nullptr);
  EXPECT_EQ(norms_text(including->pathname), source);
}

}  // namespace
