// The engine's callbacks: the application's files and levels, making one module current by
// parsing it or by reloading its tree from the parse cache, and ending it.
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/path.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

AuditAdaContents& C() { return auditAda_contents; }

// The modules of the application whose parse failed: the contexts' pass and the module pass
// each parse a module, and its syntax error is reported once.
std::unordered_set<std::string>& Unparsed() {
  // Made on first use and emptied by AuditAda_EndApplication, so a file that fails again in the
  // next application is reported again.
  static std::unordered_set<std::string> files;
  return files;
}

// The list takes pointers into the module's tree, not copies, so its entries mean something only
// as long as that tree does.
int CollectUnit(VTP_TreeP node, void*) {
  TList_Append(&C().functionItems, node);
  return 1;
}

bool IsPair(VTP_TreeP node) { return Length(node) == 2; }

// A body of the level "functions": a package, subprogram or task body, or a subunit's.
bool IsBody(VTP_TreeP node) {
  if (!IsPair(node)) return false;
  // A subunit counts by the body in its second child, which must itself have two children.
  if (Is(node, ADA_4_op_subunit)) return IsPair(VTP_TreeDown(node, 1));
  return Is(node, ADA_4_op_package_body) || Is(node, ADA_4_op_subprogram_body) ||
         Is(node, ADA_4_op_task_body);
}

// The parse, with the root's end moved to the end of the text.
VTP_TreeP ParseSource(CIO_InputP input) {
  VTP_TreeP tree = ADA_Parse(input);
  // Checked before the tree is handed on, so a refused tree never reaches the lists or moduleTree.
  RefuseDeepTree(tree);
  CIO_PositionS start{}, end{};
  VTP_TreeGetCoord(tree, &start, &end);
  end = input->pos;
  if (end.column == 0 && end.line > 1) end.line -= 1;
  VTP_TreeSetCoord(tree, &start, &end);
  C().moduleEndLine = end.line;
  return tree;
}

// Works in an order that leaves no half-made module: the old one ends first, and the lists, name,
// time and tree are filled in only once the new tree is there. An unchanged current file returns
// early and keeps its lists.
void MakeCurrent(const char* file) {
  AuditAdaContents& c = C();
  const std::string fullPath = Path_Append(c.applicationDirectory, file);
  const int time = AuditAda_ModifyTime(fullPath.c_str());
  if (AuditC_IsCurrentModule(LanguageModule(), file, time)) return;
  AuditAda_EndModule();
  CIO_InputP input = TextFileInput_Open(fullPath.c_str());
  // Closes the input on every way out, also when an exception from the parse unwinds through here.
  struct Close {
    CIO_InputP input;
    ~Close() { TextFileInput_Close(input); }
  } close{input};
  parser_buildCoord = 1;
  bool loaded = false;
  VTP_TreeP tree = AuditC_LanguageModuleTree(
      LanguageModule(), file, fullPath, [&] { return ParseSource(input); }, &loaded);
  // A tree from the cache has not been through ParseSource, which otherwise sets moduleEndLine, so
  // the line is taken from the tree's coordinates.
  if (loaded) {
    int first = 0, last = 0;
    AuditAda_TreeLines(tree, &first, &last);
    c.moduleEndLine = last;
  }
  TList_Append(&c.moduleItems, tree);
  ADA_MapFunctions(tree, CollectUnit, nullptr);
  AuditC_KeepText(&c.moduleName, file);
  c.moduleTime = time;
  c.moduleTree = tree;
}

}  // namespace

// Keeps its own stack, since recursing down the tree would run into the very depth it guards
// against. The root has depth 1, so a node at depth 1000 passes and one at 1001 raises.
void RefuseDeepTree(VTP_TreeP tree) {
  struct Frame {
    VTP_TreeP node;
    int depth;
  };
  std::vector<Frame> stack{{tree, 1}};
  while (!stack.empty()) {
    const Frame top = stack.back();
    stack.pop_back();
    if (top.node == nullptr) continue;
    if (top.depth > kMaxTreeDepth) {
      // Static because the exception carries its address, and AuditAda_ParseFile reads it after
      // this frame has been unwound.
      static Parser_ErrorS refused;
      CIO_PositionS start{}, end{};
      VTP_TreeGetCoord(top.node, &start, &end);
      refused = {start.line, start.column, start.offset, kTooDeepCode};
      _Exception_Raise(&EX_PARSER, &refused);
    }
    for (int i = 0, n = Length(top.node); i < n; ++i)
      stack.push_back({Kid(top.node, i), top.depth + 1});
  }
}

const char* ParseFailureKey(const Parser_ErrorS& error) {
  return error.code == kTooDeepCode ? "audit_ada:Nested_Too_Deep" : "audit_ada:Arg_Parse_File2";
}

const AuditC_LanguageModuleS& LanguageModule() {
  static const AuditC_LanguageModuleS module =
      AuditC_LanguageModuleOf(auditAda_contents, "ADA", "audit_ada", ".adt_ada");
  return module;
}

}  // namespace qa_ada

using namespace qa_ada;

// The index matches the level numbers in AuditAda_LevelItems.
const char* AuditAda_LevelName(int level) {
  static const char* const names[] = {"module", "functions", "application"};
  return level >= 0 && level < 3 ? names[level] : "unknown level";
}

void AuditAda_EndApplication() {
  AuditAda_EndModule();
  AuditC_ClearLanguageApplication(LanguageModule());
  Unparsed().clear();
}

AUDITC_LANGUAGE_SLOT_DEFINITIONS(Ada, auditAda_contents, LanguageModule())

TListS* AuditAda_CurrentItems() {
  AuditAdaContents& c = C();
  // Made once per module: a second call gives the same bodies, not each twice.
  if (c.bodyItems.count == 0)
    for (int i = 0; i < c.functionItems.count; ++i) {
      // Filters functionItems down to the bodies. AuditAda_EndModule sets the count back to 0,
      // which makes the next module build its own list.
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
    // The application's items are handed out only while the last file is current; for any other
    // file this level gives noItems.
    case 2: return c.isLastFile ? &c.applicationItems : &c.noItems;
    default: return nullptr;
  }
}

void AuditAda_ParseFile(const char* file, const char*) {
  AuditAdaContents& c = C();
  // Set before the parse because AuditAda_LevelItems depends on it. A null file clears it and just
  // ends the current module.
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
      const Parser_ErrorS error = where != nullptr ? *where : Parser_ErrorS{};
      const std::string line = std::to_string(error.line);
      const std::string column = std::to_string(error.column);
      const std::string depth = std::to_string(kMaxTreeDepth);
      // The insertion succeeds only for a file not yet in the set, which keeps the second pass
      // silent. A file that can't be opened has no such filter and is reported at each attempt.
      if (Unparsed().insert(file).second)
        History(ParseFailureKey(error), {file, line.c_str(), column.c_str(), depth.c_str()});
    } else if (_Exception_Raised(&EX_CIO)) {
      History("audit_ada:OpenFileError", {file});
    }
    // Every exception goes on to the caller, whether or not a message was added for it.
    Exception_Reraise();
  }
}

// Also runs from MakeCurrent before any module has been made, so each step has to cope with
// nothing being current.
void AuditAda_EndModule() {
  AuditAdaCtrl_Free();
  AuditC_EndLanguageModule(LanguageModule(), AuditAda_DependanciesFile);
  AuditAdaContents& c = C();
  c.moduleItems.count = 0;
  c.functionItems.count = 0;
  c.bodyItems.count = 0;
}
