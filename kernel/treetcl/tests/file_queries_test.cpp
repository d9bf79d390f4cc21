// Scripts ask the running analysis about the application's files.
#include <string>
#include <vector>

#include "fake_library.h"
#include "host.h"

namespace {

constexpr const char* kQueries[] = {"fileName", "fileFullName", "application", "firstFile",
                                    "lastFile", "repository",   "functionList"};

// Builds one script, "list [morvane::fileName] [morvane::fileFullName] ...", so the seven answers
// come back as one Tcl list in the order of kQueries.
std::string AskAll(Host& host) {
  std::string script = "list";
  for (const char* q : kQueries) script += std::string(" [morvane::") + q + "]";
  return host.Get(script);
}

// The queries have answers only while Audit_Analyze runs, so the script is evaluated from the
// onContext callback and its answers are kept for checking afterwards.
TEST(FileQueries, AnswerAboutTheRunningAnalysisAndNullOutsideIt) {
  fake::ScratchDir app, data;
  app.File("a.c", "int a;\n");
  app.File("b.c", "int b;\n");
  fake::Library lib;
  ASSERT_EQ(Audit_LoadMetrics(data.File("select.cfg", "CONTEXT ctx\n").c_str(), 1), 0);
  TList_Append(&lib.noItems, &lib.tree);  // one function per module, named after the module
  Host host;
  std::vector<std::string> answers;
  lib.onContext = [&] { answers.push_back(AskAll(host)); };
  std::string out = data.path + "/out";
  ASSERT_EQ(Audit_Analyze(app.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  TList_Destroy(&lib.noItems);

  // The expected texts also go through Tcl's list command, so both sides get the same quoting,
  // including for the element that ends in a newline. Their order must follow kQueries.
  auto expected = [&](const std::string& file) {
    std::string list;
    for (const std::string& text : {file, app.path + "/" + file, app.path, std::string("a.c"),
                                    std::string("b.c"), out, file + "\n"})
      list += " {" + text + "}";
    return host.Get("list" + list);
  };
  EXPECT_EQ(answers, (std::vector<std::string>{expected("a.c"), expected("b.c")}));
  // No analysis runs: the engine answers null, which is the empty text.
  EXPECT_EQ(AskAll(host), "{} {} {} {} {} {} {}");
}

TEST(FileQueries, TakeNoArgument) {
  Host host;
  for (const char* q : kQueries) {
    // With no arguments declared, the extra word is refused at position 0 + 1 = 1.
    std::string name = std::string("morvane::") + q;
    EXPECT_EQ(host.Eval(name + " extra"), Error("Wrong # args.:" + name + " argument 1")) << q;
  }
}

}  // namespace
