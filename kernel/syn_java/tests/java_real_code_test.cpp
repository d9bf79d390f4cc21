// Real Java nobody here wrote: the .java files of the modules found under the folder named by
// MRV_JAVA_SOURCES (the JDK's src.zip unpacked) parse without an error tree, unless the file
// holds a form listed in tests/data/java_later_forms.txt. Skipped without the sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <syn_java/java.h>
#include <treekit/parser.h>

namespace {

namespace fs = std::filesystem;

struct Form {
  std::string name;
  std::regex pattern;
};

std::vector<Form> LaterForms() {
  std::vector<Form> forms;
  std::ifstream in(MRV_TEST_SOURCE_DIR "/tests/data/java_later_forms.txt");
  EXPECT_TRUE(in.good());
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << line;
    if (tab == std::string::npos) continue;
    forms.push_back({line.substr(0, tab), std::regex(line.substr(tab + 1))});
  }
  return forms;
}

// The first error tree, or null.
VTP_TreeP FirstErrorTree(VTP_TreeP t) {
  if (VTP_TreeOperator(t) == JAVA_1_op_errortree) return t;
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return nullptr;
  for (int i = 0; i < VTP_TreeLength(t); ++i)
    if (VTP_TreeP e = FirstErrorTree(VTP_TreeDown(t, i))) return e;
  return nullptr;
}

int Silent(int, CIO_PositionS*) { return 0; }

TEST(JavaRealCode, ModulesParseSaveLaterForms) {
  const char* root = std::getenv("MRV_JAVA_SOURCES");
  if (root == nullptr || !fs::is_directory(root)) GTEST_SKIP() << "no Java sources to read";
  const std::vector<Form> forms = LaterForms();
  VTP_Init();
  JAVA_1_Init();
  JAVA_SetErrorHandler(Silent);
  parser_buildCoord = 1;
  for (const char* module : {"java.xml", "java.desktop", "java.sql", "java.logging"}) {
    const fs::path dir = fs::path(root) / module;
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".java") files.push_back(e.path());
    int clean = 0, excused = 0;
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      CIO_InputP input = StringInput_Create(source.c_str());
      VTP_TreeP tree = JAVA_Parse(input);
      CIO_InputDestroy(input);
      std::string error;
      if (VTP_TreeP e = FirstErrorTree(tree)) {
        CIO_PositionS start{}, end{};
        VTP_TreeGetCoord(e, &start, &end);
        error = "line " + std::to_string(start.line) + ": " +
                std::string(static_cast<const char*>(VTP_TreeAtomValue(e))).substr(0, 80);
      }
      VTP_TreeDestroy(tree);
      if (error.empty()) {
        ++clean;
        continue;
      }
      bool later = false;
      for (const Form& f : forms)
        if (std::regex_search(source, f.pattern)) later = true;
      if (later)
        ++excused;
      else
        ADD_FAILURE() << file << " does not parse, at " << error;
    }
    std::printf("%s: %zu files, %d parsed without error, %d excused\n", module, files.size(), clean,
                excused);
  }
  parser_buildCoord = 0;
  JAVA_SetErrorHandler(nullptr);
}

}  // namespace
