// The engine's callbacks: the application's files and levels, making one module current by
// parsing it or by reloading its tree from the parse cache, ending it, and the parse-error
// handlers.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/path.h>

#include "class_model.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

// What making a module current keeps besides the run-state record.
struct ModuleState {
  int errors = 0;                    // syntax errors reported for the module being parsed
  std::string fullPath;              // of the module being parsed, for the error messages
  std::string failed;                // the file a raised exception names
  std::vector<CIO_PositionS> noted;  // by the contexts' pass, which reports none
  // The syntax errors the contexts' pass met, by module: reported when the module pass takes
  // the module from the cache instead of parsing it again.
  std::map<std::string, std::vector<CIO_PositionS>> pending;
  std::set<std::string> tooDeep;  // the modules reported as nested too deep, once each
};

ModuleState& M() {
  static ModuleState state;
  return state;
}

AuditJavaContents& C() { return auditJava_contents; }

const AuditC_LanguageModuleS& Module() {
  static const AuditC_LanguageModuleS module =
      AuditC_LanguageModuleOf(C(), "JAVA", "audit_java", ".adt_java");
  return module;
}

int CollectMethod(VTP_TreeP node, int, void*) {
  TList_Append(&C().functionItems, node);
  return 1;
}

int CollectClass(VTP_TreeP node, int, void*) {
  TList_Append(&C().classItems, node);
  return 1;
}

void Report(const CIO_PositionS* position) {
  ModuleState& m = M();
  ++m.errors;
  const std::string key = AuditC_ParseErrorKeyIn("audit_java", m.errors);
  if (key.empty()) return;
  if (AuditC_ParseErrorTotalShown(m.errors)) {
    History(key.c_str(), {m.fullPath.c_str()});
    return;
  }
  std::string line = std::to_string(position != nullptr ? position->line : 0);
  std::string column = std::to_string(position != nullptr ? position->column : 0);
  History(key.c_str(), {m.fullPath.c_str(), line.c_str(), column.c_str()});
}

int NoteError(int, CIO_PositionS* position) {
  M().noted.push_back(position != nullptr ? *position : CIO_PositionS{});
  return 0;
}

// The errors the contexts' pass noted for the module reach the report now.
void ReportPending(const char* file) {
  ModuleState& m = M();
  auto found = m.pending.find(file);
  if (found == m.pending.end()) return;
  std::vector<CIO_PositionS> noted = std::move(found->second);
  m.pending.erase(found);
  for (const CIO_PositionS& position : noted) Report(&position);
}

// The walks of the metrics, rules and views descend a tree recursively: a tree nested deeper than
// this (thousands of nested blocks, a sum of thousands of terms) is not analysed, so that no walk
// runs out of stack. Real code stays far below it.
constexpr int kMaxTreeDepth = 2000;

bool DeeperThan(VTP_TreeP root, int limit) {
  std::vector<std::pair<VTP_TreeP, int>> open{{root, 1}};
  while (!open.empty()) {
    auto [node, depth] = open.back();
    open.pop_back();
    if (depth > limit) return true;
    if (node == nullptr || VTP_OperatorIsAtom(VTP_TreeOperator(node))) continue;
    for (int i = 0, n = VTP_TreeLength(node); i < n; ++i)
      open.emplace_back(VTP_TreeDown(node, i), depth + 1);
  }
  return false;
}

// The parse, with the root's end moved to the end of the text. A tree nested too deep gives way
// to one error tree for the whole text, and the run fails with a message naming the module.
VTP_TreeP ParseSource(CIO_InputP input) {
  AuditJavaContents& c = C();
  VTP_TreeP tree = JAVA_Parse(input);
  if (DeeperThan(tree, kMaxTreeDepth)) {
    VTP_TreeDestroy(tree);
    tree = Parser_AtomTreeCreate(JAVA_1_op_errortree, vtp_at_string, "");
    const CIO_PositionS start{1, 0, 0};
    VTP_TreeSetCoord(tree, &start, &input->pos);
    ModuleState& m = M();
    if (m.tooDeep.insert(m.fullPath).second) {
      const std::string limit = std::to_string(kMaxTreeDepth);
      const char* arguments[] = {m.fullPath.c_str(), limit.c_str()};
      AuditHistory_AddFailure("audit_java:TooDeep", 2, arguments);
    }
  }
  CIO_PositionS start{}, end{};
  VTP_TreeGetCoord(tree, &start, &end);
  end = input->pos;
  if (end.column == 0 && end.line > 1) end.line -= 1;
  VTP_TreeSetCoord(tree, &start, &end);
  c.moduleEndChar = static_cast<int>(end.offset) - 1;
  c.moduleEndLine = end.line;
  return tree;
}

void MakeCurrent(const char* file, bool contents) {
  AuditJavaContents& c = C();
  ModuleState& m = M();
  const std::string fullPath = Path_Append(c.applicationDirectory, file);
  const auto time = static_cast<int>(AuditC_ModifyTime(fullPath.c_str()));
  if (AuditC_IsCurrentModule(Module(), file, time)) {
    if (!contents) ReportPending(file);
    return;
  }
  AuditJava_EndModule();
  m.fullPath = fullPath;
  m.errors = 0;
  m.noted.clear();
  m.failed = fullPath;
  CIO_InputP input = TextFileInput_Open(m.failed.c_str());
  struct Close {
    CIO_InputP input;
    bool contents;
    ~Close() {
      if (contents) JAVA_SetErrorHandler(AuditJava_ParseErrorHandler);
      TextFileInput_Close(input);
    }
  } close{input, contents};
  parser_buildCoord = 1;
  if (contents) JAVA_SetErrorHandler(NoteError);
  bool loaded = false;
  VTP_TreeP tree = AuditC_LanguageModuleTree(
      Module(), file, fullPath, [&] { return ParseSource(input); }, &loaded);
  if (loaded) {
    int first = 0, last = 0;
    AuditJava_TreeCoords(tree, &first, &last);
    c.moduleEndChar = last - 1;
    AuditJava_TreeLines(tree, &first, &last);
    c.moduleEndLine = last;
    if (!contents) ReportPending(file);
  } else {
    m.pending.erase(file);
    if (contents) m.pending[file] = m.noted;
  }
  TList_Append(&c.moduleItems, tree);
  JAVA_MapMethods(tree, CollectMethod, nullptr);
  JAVA_MapClassDeclarations(tree, CollectClass, nullptr);
  AuditC_KeepText(&c.moduleName, file);
  c.moduleTime = time;
  c.moduleTree = tree;
}

}  // namespace

void History(const char* key, std::initializer_list<const char*> arguments) {
  std::vector<const char*> a(arguments);
  AuditHistory_AddMessage(nullptr, key, static_cast<int>(a.size()), a.data());
}

}  // namespace qa_java

using namespace qa_java;

const char* AuditJava_LevelName(int level) {
  static const char* const names[] = {"module", "classes", "functions", "application"};
  return level >= 0 && level < 4 ? names[level] : "unknown level";
}

void AuditJava_EndApplication() {
  AuditJava_EndModule();
  AuditJava_FreeClassModel();
  AuditC_ClearLanguageApplication(Module());
  M().pending.clear();
  M().tooDeep.clear();
}

AUDITC_LANGUAGE_SLOT_DEFINITIONS(Java, auditJava_contents, Module())

TListS* AuditJava_CurrentItems() { return &C().functionItems; }

TListS* AuditJava_LevelItems(int level) {
  AuditJavaContents& c = C();
  switch (level) {
    case 0: return &c.moduleItems;
    case 1: return &c.classItems;
    case 2: return &c.functionItems;
    case 3: return c.isLastFile ? &c.applicationItems : &c.noItems;
    default: return nullptr;
  }
}

void AuditJava_ParseFile(const char* file, const char* mode) {
  AuditJavaContents& c = C();
  c.isLastFile = c.lastFile != nullptr && file != nullptr && std::strcmp(c.lastFile, file) == 0;
  if (file == nullptr) {
    AuditJava_EndModule();
    return;
  }
  Exception_Frame frame;
  try {
    MakeCurrent(file, mode != nullptr && std::strcmp(mode, "contents") == 0);
  } catch (const Exception_Unwind& unwind) {
    frame.Catch(unwind);
    if (_Exception_Raised(&EX_CIO)) {
      History("audit_java:OpenFileError", {file});
      Exception_Reraise();
    }
  }
}

void AuditJava_EndModule() {
  AuditC_EndLanguageModule(Module(), AuditJava_DependanciesFile);
  AuditJavaContents& c = C();
  c.moduleItems.count = 0;
  c.functionItems.count = 0;
  c.classItems.count = 0;
  AuditJavaCtrl_Free();
}

int AuditJava_ParseErrorHandler(int, CIO_PositionS* position) {
  Report(position);
  return 0;
}
