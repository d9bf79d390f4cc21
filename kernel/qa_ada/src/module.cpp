// The engine's callbacks: the application's files and levels, making one module current by
// parsing it or by reloading its tree from the parse cache, and ending it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/hash.h>
#include <vmcore/path.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

AuditAdaContents& C() { return auditAda_contents; }

void FreeTable(Hash_TableP* table) {
  if (*table != nullptr) Hash_TableDestroy(*table);
  *table = nullptr;
}

int StatusOf(const char* file) {
  if (C().fileStatus == nullptr) return 1;
  return static_cast<int>(
      reinterpret_cast<std::intptr_t>(Hash_GetDefault(file, C().fileStatus, nullptr)));
}

// data directory / "cache" / cache name ".adt_ada"
std::string CacheBase(const char* file) {
  const AuditAdaContents& c = C();
  return std::string(c.dataDirectory != nullptr ? c.dataDirectory : "") + "/cache/" +
         AuditC_CacheNameIn(c.fileModules, file) + ".adt_ada";
}

int CollectUnit(VTP_TreeP node, void*) {
  TList_Append(&C().functionItems, node);
  return 1;
}

bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }

bool IsPair(VTP_TreeP node) {
  return node != nullptr && !VTP_OperatorIsAtom(node->op) && VTP_TreeLength(node) == 2;
}

// A body of the level "functions": a package, subprogram or task body, or a subunit's.
bool IsBody(VTP_TreeP node) {
  if (!IsPair(node)) return false;
  if (Is(node, ADA_4_op_subunit)) return IsPair(VTP_TreeDown(node, 1));
  return Is(node, ADA_4_op_package_body) || Is(node, ADA_4_op_subprogram_body) ||
         Is(node, ADA_4_op_task_body);
}

// The parse, with the root's end moved to the end of the text.
VTP_TreeP ParseSource(CIO_InputP input) {
  VTP_TreeP tree = ADA_Parse(input);
  CIO_PositionS start{}, end{};
  VTP_TreeGetCoord(tree, &start, &end);
  end = input->pos;
  if (end.column == 0 && end.line > 1) end.line -= 1;
  VTP_TreeSetCoord(tree, &start, &end);
  C().moduleEndLine = end.line;
  return tree;
}

void MakeCurrent(const char* file) {
  AuditAdaContents& c = C();
  const std::string fullPath = Path_Append(c.applicationDirectory, file);
  const int time = AuditAda_ModifyTime(fullPath.c_str());
  if (c.moduleName != nullptr && std::strcmp(c.moduleName, file) == 0 && time == c.moduleTime &&
      c.moduleTree != nullptr)
    return;
  AuditAda_EndModule();
  CIO_InputP input = TextFileInput_Open(fullPath.c_str());
  struct Close {
    CIO_InputP input;
    ~Close() { TextFileInput_Close(input); }
  } close{input};
  parser_buildCoord = 1;
  VTP_TreeP tree = nullptr;
  const int status = StatusOf(file);
  if (status != 0 && status != 2) {
    std::printf("Parsing: %s\n", fullPath.c_str());
    std::fflush(stdout);
    tree = ParseSource(input);
  } else {
    std::printf("Loading information from cache: %s\n", fullPath.c_str());
    std::fflush(stdout);
    const std::string treeFile = CacheBase(file) + ".dmp";
    int problem = 0;
    tree = AuditC_LoadCacheTree(treeFile.c_str(), &problem);
    if (tree != nullptr) {
      int first = 0, last = 0;
      AuditAda_TreeLines(tree, &first, &last);
      c.moduleEndLine = last;
    } else {
      // A module without its saved tree is parsed: the analysis needs its tree.
      std::fprintf(stderr, "Cache file open problem: %s\n", treeFile.c_str());
      std::fflush(stderr);
      tree = ParseSource(input);
      if (c.fileStatus != nullptr)
        Hash_Put(file, reinterpret_cast<void*>(std::intptr_t{1}), c.fileStatus);
    }
  }
  TList_Append(&c.moduleItems, tree);
  ADA_MapFunctions(tree, CollectUnit, nullptr);
  AuditC_KeepText(&c.moduleName, file);
  c.moduleTime = time;
  c.moduleTree = tree;
}

}  // namespace

}  // namespace qa_ada

using namespace qa_ada;

const char* AuditAda_LevelName(int level) {
  static const char* const names[] = {"module", "functions", "application"};
  return level >= 0 && level < 3 ? names[level] : "unknown level";
}

void AuditAda_EndApplication() {
  AuditAdaContents& c = C();
  AuditAda_EndModule();
  for (char** field : {&c.applicationDirectory, &c.listFile, &c.filter, &c.configuration,
                       &c.dataDirectory, &c.lastFile})
    AuditC_KeepText(field, nullptr);
  FreeTable(&c.fileStatus);
  FreeTable(&c.fileModules);
  AuditC_FreeStringList(&c.applicationFiles);
  c.applicationItems.count = 0;
  c.isLastFile = 0;
}

void AuditAda_SetApplication(const char* applicationDirectory, const char* dataDirectory,
                             const char* filter, const char* listFile, const char* configuration) {
  AuditAdaContents& c = C();
  AuditAda_EndApplication();
  AuditC_KeepText(&c.applicationDirectory, applicationDirectory);
  AuditC_KeepText(&c.dataDirectory, dataDirectory);
  AuditC_KeepText(&c.filter, filter);
  AuditC_KeepText(&c.listFile, listFile != nullptr && *listFile != '\0' ? listFile : nullptr);
  AuditC_KeepText(&c.configuration, configuration);
  if (c.applicationDirectory != nullptr && c.applicationFiles.count == 0)
    AuditC_ApplicationFilesIn(&c.applicationFiles, c.applicationDirectory, c.filter, c.listFile,
                              "ADA", "audit_ada", &c.fileStatus, &c.fileModules);
  TList_Append(&c.applicationItems, nullptr);
  TListS* files = audit_Environment != nullptr && audit_Environment->applicationFiles != nullptr
                      ? audit_Environment->applicationFiles()
                      : &c.applicationFiles;
  if (files != nullptr && files->count > 0)
    AuditC_KeepText(&c.lastFile, static_cast<const char*>(files->items[files->count - 1]));
}

const char* AuditAda_ApplicationDirectory() { return C().applicationDirectory; }
const char* AuditAda_DataDirectory() { return C().dataDirectory; }
TListS* AuditAda_ApplicationFiles() { return &C().applicationFiles; }
const char* AuditAda_CurrentModuleName() { return C().moduleName; }

TListS* AuditAda_CurrentItems() {
  AuditAdaContents& c = C();
  // Made once per module: a second call gives the same bodies, not each twice.
  if (c.bodyItems.count == 0)
    for (int i = 0; i < c.functionItems.count; ++i) {
      auto* node = static_cast<VTP_TreeP>(c.functionItems.items[i]);
      if (IsBody(node)) TList_Append(&c.bodyItems, node);
    }
  return &c.bodyItems;
}

TListS* AuditAda_LevelItems(int level) {
  AuditAdaContents& c = C();
  switch (level) {
    case 0: return &c.moduleItems;
    case 1: return &c.functionItems;
    case 2: return c.isLastFile ? &c.applicationItems : &c.noItems;
    default: return nullptr;
  }
}

TListS* AuditAda_ItemFirstList(AuditStandardS* record) { return &record->violations; }
TListS* AuditAda_ItemSecondList(AuditStandardS* record) { return &record->userViolations; }

Query_FilePositionP AuditAda_FilePosition(void* node) {
  int start = 0, end = 0;
  AuditAda_TreeCoords(static_cast<VTP_TreeP>(node), &start, &end);
  return Query_FilePositionMake(C().moduleName, start, end);
}

int AuditAda_FirstLine(void* node) {
  int first = 0, last = 0;
  AuditAda_TreeLines(static_cast<VTP_TreeP>(node), &first, &last);
  return first;
}

void AuditAda_ParseFile(const char* file, const char*) {
  AuditAdaContents& c = C();
  c.isLastFile = c.lastFile != nullptr && file != nullptr && std::strcmp(c.lastFile, file) == 0;
  if (file == nullptr) {
    AuditAda_EndModule();
    return;
  }
  Exception_Frame frame;
  try {
    MakeCurrent(file);
  } catch (const Exception_Unwind& unwind) {
    frame.Catch(unwind);
    if (_Exception_Raised(&EX_PARSER)) {
      const auto* where = static_cast<const Parser_ErrorS*>(_exception_Value);
      const std::string line = std::to_string(where != nullptr ? where->line : 0);
      const std::string column = std::to_string(where != nullptr ? where->column : 0);
      History("audit_ada:Arg_Parse_File2", {file, line.c_str(), column.c_str()});
    } else if (_Exception_Raised(&EX_CIO)) {
      History("audit_ada:OpenFileError", {file});
    }
    Exception_Reraise();
  }
}

void AuditAda_EndModule() {
  AuditAdaContents& c = C();
  if (c.moduleName != nullptr) {
    // A cache that could not be written cannot be reloaded: the module stays to be parsed.
    if (c.fileStatus != nullptr && StatusOf(c.moduleName) == 1 && c.moduleTree != nullptr) {
      const std::string base = CacheBase(c.moduleName);
      const std::string file = c.moduleName;
      if (AuditC_SaveModuleCache(
              c.dataDirectory, base.c_str(), c.moduleTree, "audit_ada",
              [&](MemBufS* path) { AuditAda_DependanciesFile(path, file.c_str()); }))
        Hash_Put(c.moduleName, reinterpret_cast<void*>(std::intptr_t{2}), c.fileStatus);
    }
    AuditC_KeepText(&c.moduleName, nullptr);
  }
  c.moduleTime = 0;
  if (c.moduleTree != nullptr) VTP_TreeDestroy(c.moduleTree);
  c.moduleTree = nullptr;
  c.moduleItems.count = 0;
  c.functionItems.count = 0;
  c.bodyItems.count = 0;
  AuditC_ReleaseModuleRecords();
}

void AuditAda_DependanciesFile(MemBufS* path, const char* file) {
  const AuditAdaContents& c = C();
  AuditC_WriteDependencies(path, c.argumentCount, c.arguments, c.applicationDirectory, file,
                           {c.rulesFile});
}
