// Initialisation, the run state and the engine's callback record.
#include <array>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <seek/query.h>
#include <syn_c/c_conf.h>
#include <syn_c/c_depgraph.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_parse.h>
#include <syn_c/c_print.h>
#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <syn_c/cxx_parse.h>
#include <treekit/vtp.h>
#include <vmcore/exception.h>
#include <vmcore/fast.h>
#include <vmcore/msg.h>

#include "qa_c/contexts.h"
#include "qa_c/ctrl.h"
#include "qa_c/operators.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c_internal.h"
#include "rule_family.h"
#include "run.h"

int auditC_Language = 0;
int auditC_verbose = 0;
int auditC_functionLevel = 0;
int auditC_classLevel = 0;
int auditC_applicationLevel = 0;

namespace qa_c {

Run& DefaultRun() {
  static Run run;
  return run;
}

}  // namespace qa_c

AuditC_ContentsS& auditC_contents = qa_c::DefaultRun().contents;

namespace qa_c {

namespace {

struct InitState {
  bool shortDone = false;
  bool fullDone = false;
  audit_EnvironmentS* environment = nullptr;
};

InitState& Init() {
  static InitState state;
  return state;
}

void FreeTable(Hash_TableP* table) {
  if (*table != nullptr) Hash_TableDestroy(*table);
  *table = nullptr;
}

// ---- callback slots ----

const char* LevelName(int level) {
  if (level == 0) return "module";
  if (level == auditC_functionLevel) return "functions";
  if (level == auditC_classLevel) return "classes";
  if (level == auditC_applicationLevel) return "application";
  return "unknown level";
}

void EndApplication(Run& run) {
  AuditC_ContentsS& c = run.contents;
  EndModule(run);
  DropKeptParse(run);
  for (char** field : {&c.applicationDir, &c.dataDir, &c.filter, &c.listFile, &c.configuration})
    Keep(field, nullptr);
  FreeTable(&c.moduleStates);
  FreeTable(&c.cacheNames);
  FreeTable(&c.readPaths);
  FreeTexts(&c.applicationFiles);
  FreeTexts(&c.orderedFiles);
  C_Free_DependencyGraph(c.dependencyGraph);
  c.dependencyGraph = nullptr;
  Keep(&c.lastFile, nullptr);
  c.lastModule = 0;
  c.applicationItems.count = 0;
  c.functionTotal = 0;
  c.filesFetched = 0;
}

void EndApplication() { EndApplication(DefaultRun()); }

int LoadingCallback(const char* file) {
  if (auditC_verbose >= 2) History("Loading", {file});
  return 1;
}

TListS* ApplicationFiles(Run& run) {
  AuditC_ContentsS& c = run.contents;
  if (c.filesFetched) return &c.orderedFiles;
  c.filesFetched = 1;
  if (c.applicationDir == nullptr) return &c.orderedFiles;
  if (c.listFile != nullptr && *c.listFile != '\0') {
    // A list file that cannot be read names no module: analysing the whole folder instead, or
    // nothing, would pass for a run of what it lists.
    if (Audit_TableFiles(&c.applicationFiles, c.applicationDir, c.listFile,
                         auditC_Language == 1 ? "CXX" : "C", c.moduleStates, c.cacheNames,
                         c.readPaths) != 0)
      _Exception_Raise(&EX_AUDITC_FILE, c.listFile);
  } else
    Audit_FilterFiles(&c.applicationFiles, c.applicationDir, c.filter != nullptr ? c.filter : "");
  if (c.applicationFiles.count == 0) return &c.orderedFiles;
  c.dependencyGraph = C_Get_DependencyGraph(&c.applicationFiles, LoadingCallback);
  // The graph hands its names back as new texts of the default space; keep kernel copies.
  TListS ordered = {};
  C_DependencyOrder(c.dependencyGraph, &ordered);
  for (int i = 0; i < ordered.count; ++i) {
    TList_Append(&c.orderedFiles, Audit_StrDup(static_cast<char*>(ordered.items[i])));
    C_FreeText(static_cast<char*>(ordered.items[i]));
  }
  TList_Destroy(&ordered);
  if (c.orderedFiles.count > 0)
    Keep(&c.lastFile, static_cast<const char*>(c.orderedFiles.items[c.orderedFiles.count - 1]));
  return &c.orderedFiles;
}

TListS* ApplicationFiles() { return ApplicationFiles(DefaultRun()); }

// The application's folders and settings; its files are listed when first asked for.
void SetFolders(Run& run, const char* applicationDir, const char* dataDir, const char* filter,
                const char* listFile, const char* configuration) {
  AuditC_ContentsS& c = run.contents;
  EndApplication(run);
  c.functionTotal = 0;
  c.lastModule = 0;
  Keep(&c.applicationDir, applicationDir);
  Keep(&c.dataDir, dataDir);
  Keep(&c.filter, filter);
  Keep(&c.listFile, listFile != nullptr && *listFile != '\0' ? listFile : nullptr);
  Keep(&c.configuration, configuration);
  C_ParserSetApplicationDirectory(applicationDir);
  if (c.listFile != nullptr) {
    c.moduleStates =
        Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 256, HASH_REPLACE | HASH_OWN_KEYS);
    c.cacheNames = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                    HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
  }
  c.readPaths = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                 HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
  TList_Append(&c.applicationItems, nullptr);
}

// The files are listed at once: a list file or a file that cannot be read fails the setting.
void SetApplication(const char* applicationDir, const char* dataDir, const char* filter,
                    const char* listFile, const char* configuration) {
  SetFolders(DefaultRun(), applicationDir, dataDir, filter, listFile, configuration);
  audit_Environment->applicationFiles();
}

const char* ApplicationDirectory() { return auditC_contents.applicationDir; }
const char* DataDirectory() { return auditC_contents.dataDir; }
const char* CurrentModule() { return auditC_contents.moduleName; }

TListS* LevelItems(int level) {
  AuditC_ContentsS& c = auditC_contents;
  if (level == 0) return &c.moduleItems;
  if (level == auditC_functionLevel) return &c.functionItems;
  if (level == auditC_classLevel && auditC_classLevel < audit_Environment->levelCount)
    return &c.classItems;
  if (level == auditC_applicationLevel) return c.lastModule ? &c.applicationItems : &c.emptyItems;
  return nullptr;
}

TListS* ItemFirstList(AuditStandardS* record) { return &record->violations; }
TListS* ItemSecondList(AuditStandardS* record) { return &record->userViolations; }

Query_FilePositionP FilePosition(void* item) {
  if (item == nullptr) return Query_FilePositionMake("application", 0, 0);
  int start = 0, end = 0;
  AuditC_TreeCoords(static_cast<VTP_TreeP>(item), &start, &end);
  return Query_FilePositionMake(auditC_contents.moduleName, start, end);
}

// The item queries only read a node of the module's tree, and do not raise while the printing
// rules loaded; a C++ function is named by its signature, which is made here alone.
int PlaceConcurrently(void* item) {
  VTP_TreeP tree = auditC_contents.tree;
  if (tree == nullptr) return 0;
  if (item == nullptr) {
    if (C_PP_LayoutTableError()[0] != '\0') return 0;
    // What names are read through is made on first use, here: the operator facts and names.
    C_TreeName(tree);
    return 1;
  }
  auto* node = static_cast<VTP_TreeP>(item);
  return auditC_Language != 1 ||
         !(C_IsFunction(node) || node->op == C_1_op_fndef || node->op == C_1_op_subfndef);
}

int FirstLine(void* item) {
  if (item == nullptr) return 0;
  int first = 0, last = 0;
  AuditC_TreeLines(static_cast<VTP_TreeP>(item), &first, &last);
  return first;
}

const char* CommandName() {
  AuditC_ContentsS& c = auditC_contents;
  return c.argumentCount > 0 && c.arguments != nullptr ? c.arguments[0] : nullptr;
}

TListS* CurrentItems() { return &auditC_contents.functionItems; }

void ParseFileC(const char* file, const char* mode) {
  AuditC_ParseOrLoadModule(file, mode, C_Parse);
}
void ParseFileCxx(const char* file, const char* mode) {
  AuditC_ParseOrLoadModule(file, mode, Cxx_Parse);
}

void NameInstallation(int language) {
  // Without an installation variable the kernel finds the installation from the program.
  Exception_Protect([&] { Fast_InstalDirVar(language == 1 ? "AUDIT_CXX_HOME" : "AUDIT_C_HOME"); },
                    [] {});
  Fast_SetAppName(language == 1 ? "AUDIT_CXX" : "AUDIT_C");
}

void ShortInit(int language, int flag) {
  InitState& s = Init();
  if (s.shortDone) return;
  s.shortDone = true;
  if (flag == 0) NameInstallation(language);
  Exception_Protect(
      [] {
        Dic_Load(nullptr, "audit_c");
        Msg_MessagesLoad(nullptr, "audit_c");
      },
      [] {});
  DataSubdirectory() = language == 1 ? "audit_c++" : "audit_c";
  AuditC_SetLanguage(language);
  s.environment = new audit_EnvironmentS{};
  Audit_Init(s.environment);
  audit_EnvironmentS* e = audit_Environment;
  e->setApplication = SetApplication;
  e->endApplication = EndApplication;
  e->applicationFiles = ApplicationFiles;
  e->parseFile = language == 1 ? ParseFileCxx : ParseFileC;
  e->endModule = AuditC_EndModule;
  e->measureString = AuditC_MeasureString;
  e->filePosition = FilePosition;
  e->firstLine = FirstLine;
  e->placeConcurrently = PlaceConcurrently;
  e->buildCtrl = AuditCCtrl_Rebuild;
  e->getCtrl = AuditCCtrl_GetGraph;
  VTP_Init();
  C_Init();
  if (language == 1)
    Cxx_SetErrorHandler(AuditC_ParseErrorHandler);
  else
    C_SetErrorHandler(AuditC_ParseErrorHandler);
}

int FullInit(int language) {
  InitState& s = Init();
  if (s.fullDone) return 1;
  s.fullDone = true;
  NameInstallation(language);
  ShortInit(language, 1);
  if (language == 1) {
    auditC_functionLevel = 2;
    auditC_classLevel = 1;
    auditC_applicationLevel = 3;
  } else {
    auditC_functionLevel = 1;
    auditC_classLevel = 3;
    auditC_applicationLevel = 2;
  }
  audit_EnvironmentS* e = audit_Environment;
  e->levelName = LevelName;
  e->applicationDirectory = ApplicationDirectory;
  e->currentModule = CurrentModule;
  e->levelItems = LevelItems;
  e->itemFirstList = ItemFirstList;
  e->itemSecondList = ItemSecondList;
  e->userStandardFree = AuditCUserStandard_Free;
  e->buildCtrl = AuditCCtrl_Build;
  e->levelCount = language == 1 ? 4 : 3;
  if (language == 1) {
    e->dataDirectory = DataDirectory;
    e->commandName = CommandName;
    e->currentItems = CurrentItems;
  }
  DeclareAll(language);
  AuditC_UserExtensionsInit(language == 1 ? "C++" : "C");
  return Query_Extend("AUDIT_CUSTOMLIB", "AuditC_InitCustom");
}

}  // namespace

void History(const char* key, std::initializer_list<const char*> arguments) {
  std::vector<const char*> a(arguments);
  AuditHistory_AddMessage(nullptr, key, static_cast<int>(a.size()), a.data());
}

bool NextToErrorTree(VTP_TreeP node) {
  VTP_TreeP parent = node != nullptr ? VTP_TreeUp(node) : nullptr;
  if (parent == nullptr || VTP_OperatorIsAtom(parent->op)) return false;
  const int n = VTP_TreeLength(parent);
  for (int i = 0; i < n; ++i) {
    if (VTP_TreeDown(parent, i) != node) continue;
    auto error = [&](int at) {
      return at >= 0 && at < n && VTP_TreeDown(parent, at)->op == C_1_op_errortree;
    };
    return error(i - 1) || error(i + 1);
  }
  return false;
}

namespace {

// Adds to near the nodes that hold or lie next to an error tree among the kids from..to-1 of top's
// last node and below them (and top's nodes, when one of them holds one).
void SearchErrorTrees(std::vector<VTP_TreeP> top, int from, int to,
                      std::unordered_set<VTP_TreeP>& near) {
  std::unordered_set<VTP_TreeP> holders;
  // Each pending node with its depth; path holds the nodes from the root down to the last one
  // taken.
  std::vector<std::pair<VTP_TreeP, std::size_t>> pending;
  std::vector<VTP_TreeP> path = std::move(top);
  auto take = [&](VTP_TreeP node, int first, int end, std::size_t depth) {
    const int n = VTP_TreeLength(node);
    for (int i = end - 1; i >= first; --i) {
      VTP_TreeP kid = VTP_TreeDown(node, i);
      if (kid == nullptr) continue;
      pending.emplace_back(kid, depth);
      if (kid->op != C_1_op_errortree) continue;
      if (i > 0) near.insert(VTP_TreeDown(node, i - 1));
      if (i + 1 < n) near.insert(VTP_TreeDown(node, i + 1));
    }
  };
  take(path.back(), from, to, path.size());
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    path.resize(depth);
    path.push_back(node);
    // Its holders; a holder met before has its own above it.
    if (node->op == C_1_op_errortree)
      for (std::size_t up = path.size(); up-- > 0 && holders.insert(path[up]).second;)
        near.insert(path[up]);
    if (!VTP_OperatorIsAtom(node->op)) take(node, 0, VTP_TreeLength(node), depth + 1);
  }
}

}  // namespace

std::unordered_set<VTP_TreeP> NearErrorTrees(VTP_TreeP tree) {
  std::unordered_set<VTP_TreeP> near;
  if (tree == nullptr) return near;
  if (tree->op == C_1_op_errortree) near.insert(tree);
  if (VTP_OperatorIsAtom(tree->op)) return near;
  // A large module's top-level list, under the root's chain of single kids, is searched in parts
  // on threads, before its checks start: the search only reads the tree, each part fills its own
  // set.
  std::vector<VTP_TreeP> top{tree};
  while (!VTP_OperatorIsAtom(top.back()->op) && VTP_TreeLength(top.back()) == 1) {
    VTP_TreeP kid = VTP_TreeDown(top.back(), 0);
    if (kid == nullptr || kid->op == C_1_op_errortree) break;
    top.push_back(kid);
  }
  if (VTP_OperatorIsAtom(top.back()->op)) top.pop_back();
  if (top.empty()) return near;
  constexpr int kParts = 3;
  const int parts = ConcurrentModule(tree) ? kParts : 1;
  const int n = VTP_TreeLength(top.back());
  std::array<std::unordered_set<VTP_TreeP>, kParts> found;
  {
    std::vector<std::jthread> threads;
    for (int p = 1; p < parts; ++p) {
      const int from = n * p / parts, to = n * (p + 1) / parts;
      try {
        threads.emplace_back(SearchErrorTrees, top, from, to, std::ref(found[p]));
      } catch (const std::system_error&) {
        SearchErrorTrees(top, from, to, found[p]);
      }
    }
    SearchErrorTrees(top, 0, n / parts, found[0]);
  }
  for (auto& part : found) near.merge(part);
  return near;
}

void FreeTexts(TListS* list) {
  for (int i = 0; i < list->count; ++i) Audit_StrFree(static_cast<char*>(list->items[i]));
  list->count = 0;
}

void Keep(char** field, const char* text) {
  if (*field != nullptr) Audit_StrFree(*field);
  *field = text != nullptr ? Audit_StrDup(text) : nullptr;
}

const char*& DataSubdirectory() {
  static const char* name = "audit_c";
  return name;
}

// The metric, rule and context families register here as they are added, in the order the
// drivers walk them.
void DeclareAll(int language) {
  // Contexts first: they run over the whole application before any metric or rule.
  AuditCBrowser_Declare();
  if (language == 1) {
    AuditCAbsClass_Declare();
    AuditCClassData_Declare();
  }
  AuditCDependency_Declare();
  if (language == 1) {
    AuditCContext_Declare_inheritance_graph();
    AuditCNewArray_Declare();
    AuditCContext_Declare_use_graph();
  } else {
    AuditCCallGraph_Declare();
  }
  NoteOwnContexts();
  AuditCIdent_Declare();
  AuditCHals_Declare();
  AuditCCtrl_Declare();
  AuditCLines_Declare();
  AuditCData_Declare();
  if (language == 1) {
    AuditCClass_Declare();
    AuditCInheritance_Declare();
  }
  AuditCAppl_Declare();
  // The rules, with the funcsig and type metrics at their places among them.
  DeclareRules(language);
  // A metric selected without bounds, or only because a summary reads it, reports no value.
  for (int i = 0; i < audit_Metrics.count; ++i)
    LeaveUnbounded(static_cast<AuditMetricS*>(audit_Metrics.items[i]));
}

}  // namespace qa_c

void AuditC_ShortInit_C(int flag) { qa_c::ShortInit(0, flag); }
void AuditC_ShortInit_Cxx(int flag) { qa_c::ShortInit(1, flag); }
int AuditC_Init_C() { return qa_c::FullInit(0); }
int AuditC_Init_Cxx() { return qa_c::FullInit(1); }

int AuditC_SetLanguage(int language) {
  auditC_Language = language;
  return language;
}

TListS* AuditC_ApplicationFiles() { return &auditC_contents.orderedFiles; }

void AuditC_SetApplicationFolders(const char* applicationDir, const char* dataDir,
                                  const char* filter, const char* listFile,
                                  const char* configuration) {
  qa_c::SetFolders(qa_c::DefaultRun(), applicationDir, dataDir, filter, listFile, configuration);
}
const char* AuditC_ModuleName() { return auditC_contents.moduleName; }
