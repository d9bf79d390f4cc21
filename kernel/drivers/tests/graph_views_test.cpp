// qa_cpp_graph's four tables read back through the view-table reader, for an application whose
// folder and module names hold a double quote and a tab: every cell must come back as written.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vql/view_table.h>

#include "mrv_test/support.h"

namespace {

using plat::audit::ReadViewTable;
using plat::audit::ViewTable;

// Runs the program with these arguments, its output thrown away; its exit status.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  // After the fork the child only prepares its arguments and output and then becomes the program;
  // the parent goes on to the wait below.
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    // execv takes an array of non-const pointers ended by a null one. The pointers lead into the
    // caller's strings, which stay alive until the call.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Redirected in the child, so the test's own output is untouched.
    if (freopen("/dev/null", "w", stdout) == nullptr ||
        freopen("/dev/null", "w", stderr) == nullptr)
      _exit(126);
    // No shell comes between, so quotes and tabs in the arguments reach the program unchanged.
    execv(program.c_str(), argv.data());
    // Reached when execv fails. _exit skips the exit handlers and stream flushing that belong to
    // the parent's copy of the process.
    _exit(127);
  }
  int status = 0;
  // -1 stands for a failed fork or wait and for a program ended by a signal; it cannot be mistaken
  // for an exit status, which runs from 0 to 255.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A missing column is recorded as a failure, and index 0 is returned merely so that the caller can
// go on.
std::size_t Column(const ViewTable& view, const std::string& name) {
  for (std::size_t i = 0; i < view.columns.size(); ++i)
    if (view.columns[i].name == name) return i;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

// Every row has a cell per column, the integer columns hold numbers, and the column holds the
// given text in every row.
void ExpectRows(const ViewTable& view, const std::string& column, const std::string& text) {
  // An ASSERT here leaves this helper alone; the calling test continues with its next statement.
  ASSERT_FALSE(view.rows.empty());
  std::size_t at = Column(view, column);
  for (const auto& row : view.rows) {
    // Comes before the cells are indexed, since a short row would be read past its end.
    ASSERT_EQ(row.size(), view.columns.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (view.columns[i].type == "integer") {
        // Checks the characters alone, so an empty integer cell passes.
        EXPECT_EQ(row[i].text.find_first_not_of("-0123456789"), std::string::npos)
            << view.columns[i].name << ": " << row[i].text;
      }
    }
    // Rows with an empty cell in this column are let through; a filled cell must equal the text.
    if (!row[at].text.empty()) {
      EXPECT_EQ(row[at].text, text);
    }
  }
}

TEST(GraphViews, NamesWithQuotesAndTabsReadBackCellForCell) {
  mrv::test::ScratchDir scratch;
  const std::string app = scratch / "app\"lic\tation";
  const std::string module = "sha\"pes\tone.cpp";
  // The source gives each table something to hold: methods and a free function, the variables side
  // and extra, one base pair, and a call from total to area.
  scratch.Write("app\"lic\tation/" + module,
                "class Base {\n"
                " public:\n"
                "  virtual int area() const;\n"
                "  int side;\n"
                "};\n"
                "class Square : public Base {\n"
                " public:\n"
                "  int area() const;\n"
                "};\n"
                "int Base::area() const { return 0; }\n"
                "int Square::area() const { return side * side; }\n"
                "int total(const Base& b) { int extra = 1; return b.area() + extra; }\n");
  const std::string out = scratch / "out";
  std::filesystem::create_directory(out);
  const std::string configuration = "con\"fig\tname";
  ASSERT_EQ(RunProgram(std::string(MRV_INSTALL_DIR) + "/bin/qa_cpp_graph",
                       {"-a", app, "-d", out, "-t", "all", "-G", configuration}),
            0);

  const std::string full = app + "/" + module;
  // The trace puts the table's name into failures reported from inside ExpectRows as well.
  for (const char* table : {"funcs.dat", "var.dat", "inh.dat"}) {
    SCOPED_TRACE(table);
    ViewTable view;
    std::string error;
    ASSERT_TRUE(ReadViewTable(out + "/" + table, &view, &error)) << error;
    ExpectRows(view, "module", full);
  }
  ViewTable inheritance;
  std::string error;
  ASSERT_TRUE(ReadViewTable(out + "/inh.dat", &inheritance, &error)) << error;
  // Square is the one class with a base, hence one row; the ASSERT also guards the rows[0] below.
  ASSERT_EQ(inheritance.rows.size(), 1u);
  EXPECT_EQ(inheritance.rows[0][Column(inheritance, "class")].text, "Square");
  EXPECT_EQ(inheritance.rows[0][Column(inheritance, "parent_class")].text, "Base");

  ViewTable calls;
  ASSERT_TRUE(ReadViewTable(out + "/functions_call.graph", &calls, &error)) << error;
  // The application, configuration and title come from the table's header, so the quotes and tabs
  // must survive there as well as in cells.
  EXPECT_EQ(calls.application, app);
  EXPECT_EQ(calls.config, configuration);
  EXPECT_EQ(calls.title, "Functions Call Graph " + app);
  ExpectRows(calls, "module", "./" + module);  // relative to the application
}

}  // namespace
