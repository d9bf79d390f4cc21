// The C++ parser on real code nobody here wrote: the GoogleTest sources that Debian installs,
// preprocessed by the system compiler, parsed with a dialect that knows the compiler's and
// C++11's extra words. The number of syntax errors may only go down: the test fails when it
// rises above the figure recorded here. Skipped when the sources or the compiler are missing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <platform/process.h>
#include <syn_c/c_conf.h>
#include <syn_c/c_types.h>
#include <syn_c/cxx_parse.h>
#include <treekit/parser.h>

#include "c_parse_fixture.h"
#include "parser_engines.h"

namespace {

namespace fs = std::filesystem;

// Recorded syntax-error count of gtest-all.cc (GoogleTest 1.12, g++ 12 of Debian 12,
// -std=c++11, 65591 lines once preprocessed), parsed to its end. The C++11 constructs of the
// library headers (variadic templates, alias declarations, braced initializers, rvalue
// references, ">>" closing two template lists, "= default", "= delete", "extern template",
// "noexcept(...)") are outside the grammar and make nearly all of these errors.
constexpr int kRecordedErrors = 2281;

// C++ plus the words that the compiler's headers leave in preprocessed sources.
C_ConfP GnuCxxConf() {
  static C_ConfP conf = nullptr;
  if (conf) return conf;
  cparse::InitOnce();
  conf = C_CopyConf(C_PredefConfs[2]);
  for (const char* w : {"constexpr", "thread_local", "__inline", "__inline__", "__thread"})
    C_ConfSetType(conf, w, C_CONF_STORAGE_CLASS);
  for (const char* w :
       {"__restrict", "__restrict__", "__const", "__volatile__", "override", "final"})
    C_ConfSetType(conf, w, C_CONF_TYPE_QUALIFIER);
  for (const char* w : {"char16_t", "char32_t", "__int128", "__builtin_va_list", "__float128",
                        "_Float128", "_Float64", "_Float32", "_Float64x", "_Float32x", "_Complex"})
    C_ConfSetType(conf, w, C_CONF_TYPE_SPECIFIER);
  for (const char* w : {"__attribute__", "__attribute", "__asm__", "__asm", "alignas"})
    C_ConfSetType(conf, w, C_CONF_COMMENT_FUNC_MACRO);
  // The headers write "noexcept" alone far more often than with an operand; a function-like
  // word without its parentheses is a syntax error, so the plain word is skipped instead.
  for (const char* w : {"__extension__", "noexcept"}) C_ConfSetType(conf, w, C_CONF_COMMENT_MACRO);
  for (const char* w : {"alignof", "__alignof__", "__builtin_offsetof", "__builtin_va_arg"})
    C_ConfSetType(conf, w, C_CONF_EXPRESSION_FUNC_MACRO);
  for (const char* w : {"decltype", "__decltype", "__underlying_type", "__typeof__"})
    C_ConfSetType(conf, w, C_CONF_TYPE_FUNC_MACRO);
  C_ConfSetType(conf, "static_assert", C_CONF_DECLARATION_FUNC_MACRO);
  return conf;
}

TEST(CxxParseRealCode, GoogleTestSources) {
  const fs::path root = "/usr/src/googletest/googletest";
  const fs::path source = root / "src" / "gtest-all.cc";
  if (!fs::exists(source)) GTEST_SKIP() << source << " is not installed";
  const fs::path out =
      fs::temp_directory_path() / ("cxx_realcode_" + std::to_string(getpid()) + ".ii");
  plat::SpawnOptions options;
  options.stdoutFile = out.string();
  options.stderrFile = "/dev/null";
  const plat::ProcessStatus st =
      plat::RunProcess({"g++", "-std=c++11", "-E", "-P", "-I" + root.string(),
                        "-I" + (root / "include").string(), source.string()},
                       options);
  if (!st.Ok()) {
    fs::remove(out);
    GTEST_SKIP() << "cannot preprocess " << source << ": " << st.error;
  }

  long lines = 0;
  {
    std::ifstream text(out);
    for (std::string l; std::getline(text, l);) ++lines;
  }

  cparse::InitOnce();
  C_SetCurrentConf(GnuCxxConf());
  C_ParserSetTypeTableUseLevel(1);
  C_ParserSetModuleName(nullptr);
  cparse::Errors().clear();
  Cxx_SetErrorHandler(cparse::CollectError);
  CIO_InputP in = TextFileInput_Open(out.string().c_str());
  ASSERT_NE(in, nullptr);
  const auto start = std::chrono::steady_clock::now();
  VTP_TreeP tree = Cxx_Parse(in, nullptr);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  CIO_InputDestroy(in);
  if (!std::getenv("CXX_REALCODE_KEEP")) fs::remove(out);
  ASSERT_NE(tree, nullptr);
  // An aborted parse comes back as one error tree for the whole text.
  const bool aborted = VTP_TreeOperator(tree) != C_1_op_program;
  VTP_TreeDestroy(tree);

  const int errors = parser_NbrError;
  EXPECT_EQ(static_cast<std::size_t>(errors), cparse::Errors().size());
  std::printf("gtest-all.cc: %ld lines, %d syntax errors%s, parsed in %.1f s\n", lines, errors,
              aborted ? " (parse aborted: the whole text is one error tree)" : "", seconds);
  for (std::size_t i = 0; i < cparse::Errors().size() && i < 5; ++i)
    std::printf("  error at %d:%d\n", cparse::Errors()[i].line, cparse::Errors()[i].column);
  // Recovery must carry the parse to the end of the text; an abort would also hide the errors
  // after the point where it gave up.
  EXPECT_FALSE(aborted) << "the parse gave up before the end of the text";
  EXPECT_LE(errors, kRecordedErrors) << "more syntax errors than recorded: the parser got worse";
  // Even with thousands of errors to recover from, real code never needs the bounds that stop
  // runaway backtracking.
  EXPECT_EQ(Cxx_ParserEngine().Bounds().trialBudget, 0);
  EXPECT_EQ(Cxx_ParserEngine().Bounds().errorReductions, 0);
}

}  // namespace

namespace {

// Any file named by CXXPARSE_FILE, with the same dialect: the syntax errors are listed.
TEST(CxxParseRealCode, FileFromEnvironment) {
  const char* file = std::getenv("CXXPARSE_FILE");
  if (file == nullptr) GTEST_SKIP() << "CXXPARSE_FILE is not set";
  cparse::InitOnce();
  C_SetCurrentConf(GnuCxxConf());
  C_ParserSetTypeTableUseLevel(1);
  C_ParserSetModuleName(nullptr);
  cparse::Errors().clear();
  Cxx_SetErrorHandler(cparse::CollectError);
  CIO_InputP in = TextFileInput_Open(file);
  ASSERT_NE(in, nullptr) << file;
  VTP_TreeP tree = Cxx_Parse(in, nullptr);
  CIO_InputDestroy(in);
  if (std::getenv("CXXPARSE_PRINT")) std::printf("%s\n", cparse::Sexp(tree).c_str());
  VTP_TreeDestroy(tree);
  for (const auto& e : cparse::Errors()) std::printf("error at %d:%d\n", e.line, e.column);
}

}  // namespace
