// Making a module current: parsing it, or reloading its tree from the parse cache, and ending
// it, which saves the cache when the list file asks for it.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <syn_c/c_conf.h>
#include <syn_c/c_depgraph.h>
#include <syn_c/c_parse.h>
#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <syn_c/c_typesfile.h>
#include <syn_c/c_walk.h>
#include <syn_c/cxx_parse.h>
#include <treekit/parser.h>
#include <vmcore/depfile.h>
#include <vmcore/exception.h>
#include <vmcore/mem.h>
#include <vmcore/membuf.h>
#include <vmcore/path.h>

#include "parse_inputs.h"
#include "platform/file.h"
#include "qa_c/qa_c.h"
#include "qa_c_internal.h"
#include "run.h"

namespace {

const char* FileText(const Exception_ObjectS*, const void* path) {
  static std::string text;
  text = std::string("cannot read ") + (path != nullptr ? static_cast<const char*>(path) : "-");
  return text.c_str();
}

const Exception_HandlerTableS kFileTable[] = {{EX_HANDLER_STRING, FileText}, {nullptr, nullptr}};

}  // namespace

EXCEPTION_DEFINE(EX_AUDITC_FILE, ExceptionFunc_EX_CIO, kFileTable)

namespace qa_c {

namespace {

// Syntax errors of the current parse; the messages stop after this many.
constexpr int kErrorLimit = 25;

// Trees wait from the contexts' pass to the module pass: beyond this much source only the last
// file's tree is kept.
constexpr off_t kKeptSourceBytes = off_t{8} << 20;

int IgnoreError(int, CIO_PositionS*) { return 0; }

// Silent like IgnoreError, but notes the errors for a later module parse of the same tree. The
// parser's handlers take no client: they act on the default run.
int NoteError(int code, CIO_PositionS* position) {
  DefaultRun().module.candidate.errors.emplace_back(
      code, position != nullptr ? *position : CIO_PositionS{});
  return 0;
}

void DropKept(ModuleState& m, const std::string& file) {
  auto found = m.kept.find(file);
  if (found == m.kept.end()) return;
  if (found->second.tree != nullptr) VTP_TreeDestroy(found->second.tree);
  m.keptBytes -= found->second.stamp.size;
  m.kept.erase(found);
}

void DropAllKept(ModuleState& m) {
  for (auto& [file, kept] : m.kept)
    if (kept.tree != nullptr) VTP_TreeDestroy(kept.tree);
  m.kept.clear();
  m.keptBytes = 0;
}

// The contexts may change a tree or hold on to its nodes only when they are not the library's
// own (user extensions, a customer library): then no tree is kept.
bool OwnContextsOnly(const ModuleState& m) {
  for (int i = m.ownContexts; i < audit_Contexts.count; ++i)
    if (static_cast<AuditContextS*>(audit_Contexts.items[i])->selected) return false;
  return true;
}

// The name the parser gives the type-name table of an application file it parses.
std::string TableNameOf(const AuditC_ContentsS& c, const char* file) {
  std::string path = Path_Append(c.applicationDir, file);
  const char* directory = C_ParserGetApplicationDirectory();
  if (directory == nullptr) return path;
  const char* relative = Path_Relname(path.c_str(), directory);
  return relative != nullptr ? relative : "";
}

// A file that comes later in the contexts' pass adds its table before the module pass: a parse
// that may import it will read differently then, so its tree would wait in vain.
bool LaterFileIncluded(const AuditC_ContentsS& c, const char* file, const Includes& includes) {
  if (C_ParserGetTypeTableUseLevel() == 0) return false;
  const TListS& files = c.orderedFiles;
  int at = 0;
  while (at < files.count && std::strcmp(static_cast<char*>(files.items[at]), file) != 0) ++at;
  for (int i = at + 1; i < files.count; ++i) {
    auto* later = static_cast<char*>(files.items[i]);
    if (MayInclude(includes, later) && MayRead(includes, TableNameOf(c, later).c_str()))
      return true;
  }
  return false;
}

void SetHandler(Parser_ErrorHandlerF handler) {
  if (auditC_Language == 1)
    Cxx_SetErrorHandler(handler);
  else
    C_SetErrorHandler(handler);
}

int ModuleStateOf(const AuditC_ContentsS& c, const char* file) {
  Hash_TableP states = c.moduleStates;
  if (states == nullptr) return 1;
  return static_cast<int>(reinterpret_cast<intptr_t>(Hash_GetDefault(file, states, nullptr)));
}

const char* Extension() { return auditC_Language == 1 ? ".adt_cpp" : ".adt_c"; }

// data directory / "cache" / cache name + extension
std::string CacheBase(const Run& run, const char* module) {
  const AuditC_ContentsS& c = run.contents;
  std::string path = std::string(c.dataDir != nullptr ? c.dataDir : "") + "/cache/" +
                     CacheName(run, module) + Extension();
  return path;
}

// The walks' client is the run.
int CollectFunction(VTP_TreeP node, int depth, void* client) {
  Run& run = *static_cast<Run*>(client);
  TList_Append(&run.contents.functionItems, node);
  run.module.functions.emplace_back(node, depth);
  return 1;
}

void CollectClass(VTP_TreeP node, int depth, void* client) {
  Run& run = *static_cast<Run*>(client);
  TList_Append(&run.contents.classItems, node);
  run.module.classes.emplace_back(node, depth);
}

[[noreturn]] void RaiseFile(ModuleState& m, const Exception_ObjectS* exception,
                            const std::string& path) {
  m.failed = path;
  _Exception_Raise(exception, m.failed.c_str());
}

VTP_TreeP LoadCache(ModuleState& m, const std::string& treeFile) {
  int problem = 0;
  VTP_TreeP tree = AuditC_LoadCacheTree(treeFile.c_str(), &problem);
  if (tree == nullptr) RaiseFile(m, problem == 1 ? &EX_CIO_FILE_OPEN : &EX_AUDITC_FILE, treeFile);
  return tree;
}

bool SaveCache(const Run& run, const char* module) {
  return AuditC_SaveModuleCache(run.contents.dataDir, CacheBase(run, module).c_str(),
                                run.contents.tree, "audit_c",
                                [&](MemBufS* buffer) { DependanciesFile(run, buffer, module); });
}

}  // namespace

void NoteOwnContexts() { DefaultRun().module.ownContexts = audit_Contexts.count; }

void DropKeptParse(Run& run) { DropAllKept(run.module); }

namespace {

// A context that is not the library's own may have changed the tree since it was mapped.
bool Mapped(const ModuleState& m, VTP_TreeP tree) {
  return tree != nullptr && tree == m.mappedTree && OwnContextsOnly(m);
}

}  // namespace

bool Below(VTP_TreeP node, VTP_TreeP ancestor) {
  for (VTP_TreeP up = VTP_TreeUp(node); up != nullptr; up = VTP_TreeUp(up))
    if (up == ancestor) return true;
  return false;
}

void MapModuleClasses(VTP_TreeP tree, C_ReportF fn, void* client) {
  const ModuleState& m = DefaultRun().module;
  if (!Mapped(m, tree) || !m.classesMapped) {
    C_MapClassDeclarations(tree, fn, client);
    return;
  }
  const auto& classes = m.classes;
  for (std::size_t i = 0; i < classes.size(); ++i) fn(classes[i].first, classes[i].second, client);
}

int MapModuleFunctions(VTP_TreeP tree, C_DescentF fn, void* client) {
  const ModuleState& m = DefaultRun().module;
  if (!Mapped(m, tree)) return C_MapFunctions(tree, fn, client);
  // The walk leaves out what lies below a function fn answered 0 to; the list holds a
  // function's nested ones right after it.
  const auto& functions = m.functions;
  VTP_TreeP skipped = nullptr;
  for (std::size_t i = 0; i < functions.size(); ++i) {
    VTP_TreeP node = functions[i].first;
    if (skipped != nullptr && Below(node, skipped)) continue;
    skipped = fn(node, functions[i].second, client) == 0 ? node : nullptr;
  }
  return 0;
}

int* ModulePlainStructKind(VTP_TreeP node) {
  ModuleState& m = DefaultRun().module;
  if (node == nullptr || m.mappedTree == nullptr) return nullptr;
  VTP_TreeP root = node;
  for (VTP_TreeP up = VTP_TreeUp(root); up != nullptr; up = VTP_TreeUp(up)) root = up;
  if (!Mapped(m, root)) return nullptr;
  return &m.plainStructKinds.try_emplace(node, -1).first->second;
}

std::string CacheName(const Run& run, const char* module) {
  return AuditC_CacheNameIn(run.contents.cacheNames, module);
}

namespace {

// After a parse: the count of syntax errors when there were more than the log shows one by
// one, and each function that holds an error tree or lies next to one, whose span and name
// the parser may have cut or taken from a wrong place.
void ReportDamagedFunctions(const Run& run, VTP_TreeP tree) {
  const ModuleState& m = run.module;
  if (AuditC_ParseErrorTotalShown(m.errors)) {
    std::string count = std::to_string(m.errors);
    History("audit_c:TotalErr", {m.fullPath.c_str(), count.c_str()});
  }
  if (m.errors == 0) return;
  const TListS& functions = run.contents.functionItems;
  const std::unordered_set<VTP_TreeP> near = NearErrorTrees(tree);
  for (int i = 0; i < functions.count; ++i) {
    auto* function = static_cast<VTP_TreeP>(functions.items[i]);
    if (!near.contains(function)) continue;
    int first = 0, last = 0;
    AuditC_TreeLines(function, &first, &last);
    std::string line = std::to_string(first);
    History("audit_c:FunctionParseErr",
            {m.fullPath.c_str(), line.c_str(), AuditC_FunctionShortName(function)});
  }
}

}  // namespace

int ParseErrorHandler(Run& run, CIO_PositionS* position) {
  ModuleState& m = run.module;
  ++m.errors;
  const char* key = AuditC_ParseErrorKey(m.errors);
  if (key == nullptr) return 0;
  if (AuditC_ParseErrorTotalShown(m.errors)) {
    History(key, {m.fullPath.c_str()});
  } else {
    std::string line = std::to_string(position != nullptr ? position->line : 0);
    std::string column = std::to_string(position != nullptr ? position->column : 0);
    History(key, {m.fullPath.c_str(), line.c_str(), column.c_str()});
  }
  return 0;
}

void DependanciesFile(const Run& run, MemBufS* path, const char* module) {
  const AuditC_ContentsS& c = run.contents;
  AuditC_WriteDependencies(path, c.argumentCount, c.arguments, c.applicationDir, module,
                           {c.parserConfiguration, c.selectionFile});
}

void EndModule(Run& run) {
  JoinChecksAhead();
  AuditC_ContentsS& c = run.contents;
  std::string module = c.moduleName != nullptr ? c.moduleName : "";
  if (c.moduleName != nullptr) {
    // A cache that could not be saved cannot be reloaded: the module stays to be parsed.
    if (c.moduleStates != nullptr && ModuleStateOf(c, c.moduleName) == 1 && c.tree != nullptr &&
        SaveCache(run, c.moduleName))
      Hash_Put(c.moduleName, reinterpret_cast<void*>(intptr_t{2}), c.moduleStates);
    Keep(&c.moduleName, nullptr);
  }
  c.fileTime = static_cast<std::time_t>(-1);
  ModuleState& m = run.module;
  if (m.keepCurrent && c.tree != nullptr && !module.empty()) {
    DropKept(m, module);
    m.keptBytes += m.candidate.stamp.size;
    KeptParse& kept = m.kept[module] = std::move(m.candidate);
    kept.tree = c.tree;
  } else if (c.tree != nullptr && m.leaveLastTree && m.modulePass && c.lastModule) {
    if (m.leftTree != nullptr) VTP_TreeDestroy(m.leftTree);
    m.leftTree = c.tree;
  } else if (c.tree != nullptr) {
    VTP_TreeDestroy(c.tree);
  }
  m.modulePass = false;
  m.keepCurrent = false;
  m.candidate = KeptParse{};
  c.tree = nullptr;
  c.moduleItems.count = 0;
  c.functionItems.count = 0;
  c.classItems.count = 0;
  m.mappedTree = nullptr;
  m.functions.clear();
  m.classes.clear();
  m.plainStructKinds.clear();
  AuditC_ReleaseModuleRecords();
}

namespace {

// A module asked for and how it becomes current.
struct ModuleRequest {
  const char* file = nullptr;  // as the engine names it
  std::string fullPath;        // in the application directory
  std::time_t time = 0;        // its modification time
  bool contents = false;       // the contexts' pass: syntax errors are silenced
  bool parse = false;          // parsed, else reloaded from the parse cache
  bool keep = false;           // the parse may be kept for the module pass
};

// The text a parse reads (a read path's file, else the module itself) and the stamps that tell
// whether a kept tree still stands for it (unknown unless asked for).
struct ParseInput {
  std::string path;
  FileStamp stamp, sourceStamp;
};

// The dependency context a level-2 parse reads, freed unless the parser took it over.
class ParseContext {
 public:
  ParseContext() = default;
  ParseContext(const ParseContext&) = delete;
  ParseContext& operator=(const ParseContext&) = delete;
  ~ParseContext() {
    if (list_ == nullptr) return;
    for (int i = 0; i < list_->count; ++i) C_FreeText(static_cast<char*>(list_->items[i]));
    TList_Destroy(list_);
    Mem_FreeSizeSpace(list_, sizeof(TListS), _mem_space);
  }
  TListS* Get() const { return list_; }
  void Read(const Run& run, const char* file) {
    list_ = C_DependencyContexts(file, run.contents.dependencyGraph);
  }
  TListS* Release() { return std::exchange(list_, nullptr); }

 private:
  TListS* list_ = nullptr;
};

// Resolving the module. Reads: the run's current module, states and type-table file. Changes:
// unless the module is current already and unchanged (false, nothing changed), ends the current
// module, resets the error count, loads a pending type-table file and names the module to the
// parser; fills in how the module becomes current.
bool ResolveModule(Run& run, ModuleRequest& request) {
  AuditC_ContentsS& c = run.contents;
  ModuleState& m = run.module;
  request.fullPath = Path_Append(c.applicationDir, request.file);
  request.time = AuditC_ModifyTime(request.fullPath.c_str());
  if (c.moduleName != nullptr && std::string(c.moduleName) == request.file &&
      c.fileTime == request.time && c.tree != nullptr)
    return false;
  EndModule(run);
  m.errors = 0;
  m.fullPath = request.fullPath;
  parser_buildCoord = 1;
  if (m.typeTableFile != nullptr) {
    C_ApplicationTypeTablesLoad(m.typeTableFile);
    Keep(&m.typeTableFile, nullptr);
  }
  C_ParserSetModuleName(request.fullPath.c_str());
  request.parse = ModuleStateOf(c, request.file) == 1;
  // A parse for the contexts is kept only when the module pass will parse the file again (no
  // parse cache to load it from), within the budget but for the last file.
  request.keep = request.contents && request.parse && c.moduleStates == nullptr &&
                 C_ParserGetModuleName() != nullptr && OwnContextsOnly(m) && !ParseHasSideEffects();
  return true;
}

// The tree the contexts' pass kept for the module, when a parse now would read the same text,
// includes and tables; its syntax errors reach the counting handler again. The kept record goes
// either way. Null when nothing was kept or it no longer stands.
VTP_TreeP TakeKeptParse(Run& run, const ModuleRequest& request, const ParseInput& source,
                        AuditC_ParserF parser, ParseContext& context, KeptParse& reused) {
  ModuleState& m = run.module;
  auto found = m.kept.find(request.file);
  if (found == m.kept.end()) return nullptr;
  VTP_TreeP tree = nullptr;
  KeptParse& kept = found->second;
  if (!request.contents && kept.source == source.path && source.stamp.known &&
      kept.stamp == source.stamp && source.sourceStamp.known &&
      kept.sourceStamp == source.sourceStamp && kept.parser == parser &&
      kept.conf == C_GetCurrentConf() && kept.level == C_ParserGetTypeTableUseLevel() &&
      !ParseHasSideEffects()) {
    // What the parse would read now: the same includes, the context named now.
    Includes includes = kept.includes;
    if (C_ParserGetTypeTableUseLevel() == 2) {
      context.Read(run, request.file);
      AddContextNames(context.Get(), includes);
    }
    if (includes == kept.includes && kept.tables == TablesRead(includes) &&
        kept.own == OwnTable()) {
      // The tree changes hands: the kept record, dropped below, must not destroy it.
      VTP_TreeP keptTree = std::exchange(kept.tree, nullptr);
      reused = std::move(kept);
      reused.tree = keptTree;
      tree = keptTree;
      run.contents.lastLine = reused.lastLine;
      for (auto& [code, position] : reused.errors) ParseErrorHandler(run, &position);
    }
  }
  DropKept(m, request.file);
  return tree;
}

// Parsing the source. Reads: the parser's settings and the run's dependency graph. Changes: the
// run's last line; when the parse may be kept, the candidate record (and the error handler, to
// one that notes the errors). Returns the tree, its end set to the end of the text. On error:
// raises EX_AUDITC_FILE when the parser gives no tree, the input's exception when the source
// cannot be read.
VTP_TreeP ParseSource(Run& run, const ModuleRequest& request, const ParseInput& source,
                      AuditC_ParserF parser, ParseContext& context) {
  AuditC_ContentsS& c = run.contents;
  ModuleState& m = run.module;
  // A failed open raises with the name as its value: it must outlive the unwinding.
  m.failed = source.path;
  CIO_InputP input = TextFileInput_Open(m.failed.c_str());
  struct Close {
    CIO_InputP input;
    ~Close() { TextFileInput_Close(input); }
  } close{input};
  if (source.path != request.fullPath) CIO_InputSetName(input, request.fullPath.c_str());
  if (context.Get() == nullptr && C_ParserGetTypeTableUseLevel() == 2)
    context.Read(run, request.file);
  KeptParse& candidate = m.candidate;
  candidate = KeptParse{};
  std::optional<Includes> includes;
  bool keep = request.keep && source.stamp.known && source.sourceStamp.known &&
              (c.lastModule || m.keptBytes + source.stamp.size <= kKeptSourceBytes) &&
              (includes = IncludedNames(source.path)).has_value();
  if (keep) AddContextNames(context.Get(), *includes);
  keep = keep && !LaterFileIncluded(c, request.file, *includes) && ImportsStayShallow(*includes);
  if (keep) {
    candidate.tables = TablesRead(*includes);
    SetHandler(NoteError);
  }
  // Qualifiers a previous parse left behind would steer this one: with parses taken over
  // from the contexts' pass, which parse ran last differs from file to file.
  C_TypeTableResetQualifiers();
  // The parser takes the context list over.
  VTP_TreeP tree = parser(input, context.Release());
  if (tree == nullptr) RaiseFile(m, &EX_AUDITC_FILE, request.fullPath);
  CIO_PositionS start{}, end{};
  VTP_TreeGetCoord(tree, &start, &end);
  end = input->pos;
  if (end.column == 0 && end.line > 1) {
    end.line -= 1;
    end.column = static_cast<short>(input->prevColumn == 32767 ? 0 : input->prevColumn);
  }
  VTP_TreeSetCoord(tree, &start, &end);
  c.lastLine = end.line;
  // A parse that changed another file's table would change it again when repeated.
  if (keep && candidate.tables == TablesRead(*includes)) {
    candidate.source = source.path;
    candidate.stamp = source.stamp;
    candidate.sourceStamp = source.sourceStamp;
    candidate.parser = parser;
    candidate.conf = C_GetCurrentConf();
    candidate.level = C_ParserGetTypeTableUseLevel();
    candidate.lastLine = c.lastLine;
    candidate.includes = std::move(*includes);
    candidate.own = OwnTable();
    m.keepCurrent = true;
  }
  return tree;
}

// Parsing the module, or taking the tree the contexts' pass kept (then in reused), or reloading
// it from the parse cache. Prints which of parsing and loading it does. Returns the tree; raises
// as ParseSource and LoadCache do.
VTP_TreeP ParseOrLoad(Run& run, const ModuleRequest& request, AuditC_ParserF parser,
                      KeptParse& reused) {
  AuditC_ContentsS& c = run.contents;
  if (!request.parse) {
    std::printf("Loading information from cache: %s\n", request.fullPath.c_str());
    std::fflush(stdout);
    VTP_TreeP tree = LoadCache(run.module, CacheBase(run, request.file) + ".dmp");
    c.lastLine = VTP_TreeGetEndLine(tree);
    return tree;
  }
  std::printf("Parsing: %s\n", request.fullPath.c_str());
  std::fflush(stdout);
  const char* readPath =
      c.readPaths != nullptr
          ? static_cast<const char*>(Hash_GetDefault(request.file, c.readPaths, nullptr))
          : nullptr;
  ParseInput source;
  source.path = readPath != nullptr && *readPath != '\0' ? Path_Append(c.applicationDir, readPath)
                                                         : request.fullPath;
  if (request.keep || run.module.kept.contains(request.file))
    source.stamp = StampOf(request.fullPath);
  source.sourceStamp =
      source.path != request.fullPath && source.stamp.known ? StampOf(source.path) : source.stamp;
  ParseContext context;
  VTP_TreeP tree = TakeKeptParse(run, request, source, parser, context, reused);
  return tree != nullptr ? tree : ParseSource(run, request, source, parser, context);
}

// Mapping the tree: the module, function and class item lists and the walks' record of them,
// taken over from a reused parse or walked anew (and noted in the candidate when the parse may
// be kept).
void MapModule(Run& run, VTP_TreeP tree, const KeptParse& reused) {
  AuditC_ContentsS& c = run.contents;
  ModuleState& m = run.module;
  c.tree = tree;
  TList_Append(&c.moduleItems, tree);
  m.mappedTree = nullptr;
  m.functions.clear();
  m.classes.clear();
  m.plainStructKinds.clear();
  if (tree == reused.tree) {
    for (std::size_t i = 0; i < reused.functions.size(); ++i) {
      TList_Append(&c.functionItems, reused.functions[i]);
      m.functions.emplace_back(static_cast<VTP_TreeP>(reused.functions[i]),
                               reused.functionDepths[i]);
    }
    for (std::size_t i = 0; i < reused.classes.size(); ++i) {
      TList_Append(&c.classItems, reused.classes[i]);
      m.classes.emplace_back(static_cast<VTP_TreeP>(reused.classes[i]), reused.classDepths[i]);
    }
    return;
  }
  C_MapFunctions(tree, CollectFunction, &run);
  if (auditC_Language == 1) C_MapClassDeclarations(tree, CollectClass, &run);
  if (m.keepCurrent) {
    m.candidate.functions.assign(c.functionItems.items,
                                 c.functionItems.items + c.functionItems.count);
    m.candidate.classes.assign(c.classItems.items, c.classItems.items + c.classItems.count);
    for (const auto& [node, depth] : m.functions) m.candidate.functionDepths.push_back(depth);
    for (const auto& [node, depth] : m.classes) m.candidate.classDepths.push_back(depth);
  }
}

}  // namespace

void ParseOrLoadModule(Run& run, const char* file, const char* mode, AuditC_ParserF parser) {
  AuditC_ContentsS& c = run.contents;
  ModuleState& m = run.module;
  c.lastModule = c.lastFile != nullptr && std::string(c.lastFile) == file;
  // A tree left by the last module goes before another is made.
  if (m.leftTree != nullptr) {
    VTP_TreeDestroy(m.leftTree);
    m.leftTree = nullptr;
  }
  ModuleRequest request;
  request.file = file;
  request.contents = mode != nullptr && std::string(mode) == "contents";
  bool started = false;  // the module pass made the module current: its checks may start
  Exception_Frame frame;
  try {
    if (!ResolveModule(run, request)) return;
    if (request.contents) SetHandler(IgnoreError);
    struct Restore {
      bool on;
      ~Restore() {
        if (on) SetHandler(AuditC_ParseErrorHandler);
      }
    } restore{request.contents};
    KeptParse reused;
    VTP_TreeP tree = ParseOrLoad(run, request, parser, reused);
    MapModule(run, tree, reused);
    if (request.parse && !request.contents) ReportDamagedFunctions(run, tree);
    m.mappedTree = tree;
    m.classesMapped = auditC_Language == 1;
    Keep(&c.moduleName, file);
    c.fileTime = request.time;
    started = mode != nullptr && std::string(mode) == "module";
    m.modulePass = started;
  } catch (const Exception_Unwind& unwind) {
    frame.Catch(unwind);
    // Only these two carry a path; the kernel's other input exceptions carry their input.
    if (_Exception_Raised(&EX_CIO_FILE_OPEN) || _Exception_Raised(&EX_AUDITC_FILE))
      History("audit_c:OpenFileError", {static_cast<const char*>(_exception_Value)});
    else if (_Exception_Raised(&EX_CIO))
      History("audit_c:OpenFileError", {file});
    Exception_Reraise();
  }
  if (started) StartChecksAhead(c.tree);
}

}  // namespace qa_c

std::string AuditC_ParseErrorKeyIn(const char* catalogue, int count) {
  if (count > qa_c::kErrorLimit) return "";
  return std::string(catalogue) + (count < qa_c::kErrorLimit ? ":Arg_Parse_File2" : ":TooManyErr");
}

const char* AuditC_ParseErrorKey(int count) {
  thread_local std::string key;
  key = AuditC_ParseErrorKeyIn("audit_c", count);
  return key.empty() ? nullptr : key.c_str();
}

bool AuditC_ParseErrorTotalShown(int count) { return count >= qa_c::kErrorLimit; }

void AuditC_ReleaseModuleRecords() {
  for (int i = 0; i < audit_Metrics.count; ++i) {
    auto* metric = static_cast<AuditMetricS*>(audit_Metrics.items[i]);
    if (metric->release != nullptr) metric->release(metric);
  }
  for (int i = 0; i < audit_Standards.count; ++i) {
    auto* standard = static_cast<AuditStandardS*>(audit_Standards.items[i]);
    if (standard->free != nullptr) standard->free(standard);
  }
}

std::string AuditC_CacheNameIn(Hash_TableP cacheNames, const char* module) {
  if (cacheNames != nullptr) {
    auto* named = static_cast<const char*>(Hash_GetDefault(module, cacheNames, nullptr));
    if (named != nullptr && *named != '\0') return named;
  }
  std::string name;
  for (const char* p = module; *p != '\0'; ++p) {
    if (*p == '/')
      name += "%2F";
    else if (*p == '%')
      name += "%25";
    else
      name += *p;
  }
  return name;
}

void AuditC_WriteDependencies(MemBufS* path, int argumentCount, char** arguments,
                              const char* applicationDir, const char* module,
                              std::initializer_list<const char*> inputs) {
  depfile_init();
  depfile_add_argsline(argumentCount, arguments);
  depfile_set_depfile(path->data);
  depfile_add_maininput(Path_Append(applicationDir, module));
  MemBuf_Strcat(path, ".dmp");
  depfile_add_output(path->data);
  for (const char* input : inputs)
    if (input != nullptr) depfile_add_input(input);
  depfile_dump();
  depfile_finalize();
}

VTP_TreeP AuditC_LoadCacheTree(const char* treeFile, int* problem) {
  *problem = 0;
  FILE* probe = std::fopen(treeFile, "r");
  if (probe == nullptr) {
    *problem = 1;
    return nullptr;
  }
  std::fclose(probe);
  Tcl_Interp* interp = audit_Environment != nullptr ? audit_Environment->interp : nullptr;
  Audit_TclResetValues();
  if (interp == nullptr || Tcl_EvalFile(interp, treeFile) != TCL_OK) {
    Audit_TclResetValues();
    *problem = 2;
    return nullptr;
  }
  // A cache cut short, before the END line its save wrote, rebuilds no tree.
  auto* tree = static_cast<VTP_TreeP>(Audit_TclGetEndedTree());
  if (tree == nullptr) *problem = 2;
  return tree;
}

// False when the cache could not be written whole: what was written goes, so that no later run
// reloads a cut tree, and the module keeps being parsed.
bool AuditC_SaveModuleCache(const char* dataDir, const char* base, VTP_TreeP tree,
                            const char* catalogue,
                            const std::function<void(MemBufS*)>& listDependencies) {
  std::string cacheDir = std::string(dataDir != nullptr ? dataDir : "") + "/cache";
  ::mkdir(cacheDir.c_str(), 0777);
  MemBufS buffer;
  MemBuf_Init(&buffer, std::strlen(base) + 8);
  buffer.data[0] = '\0';
  MemBuf_Strcat(&buffer, base);
  bool listed = Exception_Protect([&] { listDependencies(&buffer); }, [] {});
  std::string treeFile = listed ? buffer.data : std::string(base) + ".dmp";
  MemBuf_Free(&buffer);
  // Written whole or not at all, and ended with the line count a load demands.
  bool written = false;
  if (listed && tree != nullptr) {
    plat::FileReplacer out(treeFile);
    if (out.IsOpen()) {
      VTP_ResetHead();
      const int lines = VTP_SaveTree(out.Stream(), tree);
      std::fprintf(out.Stream(), "END %d\n", lines);
      written = out.Commit();
    }
  }
  if (written) return true;
  std::remove(treeFile.c_str());
  std::remove(base);
  std::fprintf(stderr, "Cache file save problem: %s\n", treeFile.c_str());
  std::fflush(stderr);
  const char* arguments[] = {treeFile.c_str()};
  AuditHistory_AddMessage(nullptr, (std::string(catalogue) + ":OpenFileError").c_str(), 1,
                          arguments);
  AuditHistory_AddFailure((std::string(catalogue) + ":CacheSaveError").c_str(), 1, arguments);
  return false;
}

using namespace qa_c;

std::string AuditC_CacheName(const char* module) { return CacheName(DefaultRun(), module); }

std::time_t AuditC_ModifyTime(const char* path) {
  struct stat record {};
  if (path == nullptr || ::stat(path, &record) != 0) return static_cast<std::time_t>(-1);
  return record.st_mtime;
}

int AuditC_ParseErrorHandler(int, CIO_PositionS* position) {
  return ParseErrorHandler(DefaultRun(), position);
}

void AuditC_SetTypeTableFile(const char* path) { Keep(&DefaultRun().module.typeTableFile, path); }

void AuditC_DependanciesFile(MemBufS* path, const char* module) {
  DependanciesFile(DefaultRun(), path, module);
}

void AuditC_EndModule() { EndModule(DefaultRun()); }

void AuditC_LeaveLastTree(int leave) { DefaultRun().module.leaveLastTree = leave != 0; }

void AuditC_ParseOrLoadModule(const char* file, const char* mode, AuditC_ParserF parser) {
  ParseOrLoadModule(DefaultRun(), file, mode, parser);
}

void AuditC_ApplicationFilesIn(TListS* files, const char* applicationDir, const char* filter,
                               const char* listFile, const char* language, const char* catalogue,
                               Hash_TableP* fileStatus, Hash_TableP* fileModules) {
  if (listFile == nullptr) {
    if (filter != nullptr) Audit_FilterFiles(files, applicationDir, filter);
    return;
  }
  *fileStatus =
      Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 256, HASH_REPLACE | HASH_OWN_KEYS);
  *fileModules = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                  HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
  // A list file that cannot be read names no module: analysing nothing would pass for a run of
  // what it lists.
  if (Audit_TableFiles(files, applicationDir, listFile, language, *fileStatus, *fileModules,
                       nullptr) != 0) {
    const std::string key = std::string(catalogue) + ":OpenFileError";
    const char* arguments[] = {listFile};
    AuditHistory_AddMessage(nullptr, key.c_str(), 1, arguments);
    _Exception_Raise(&EX_CIO_FILE_OPEN, listFile);
  }
}

int AuditC_ModuleStatus(const AuditC_LanguageModuleS& m, const char* file) {
  if (*m.fileStatus == nullptr) return 1;
  return static_cast<int>(
      reinterpret_cast<std::intptr_t>(Hash_GetDefault(file, *m.fileStatus, nullptr)));
}

std::string AuditC_ModuleCacheBase(const AuditC_LanguageModuleS& m, const char* file) {
  return std::string(*m.dataDirectory != nullptr ? *m.dataDirectory : "") + "/cache/" +
         AuditC_CacheNameIn(*m.fileModules, file) + m.cacheSuffix;
}

bool AuditC_IsCurrentModule(const AuditC_LanguageModuleS& m, const char* file, int time) {
  return *m.moduleName != nullptr && std::strcmp(*m.moduleName, file) == 0 &&
         time == *m.moduleTime && *m.moduleTree != nullptr;
}

VTP_TreeP AuditC_LanguageModuleTree(const AuditC_LanguageModuleS& m, const char* file,
                                    const std::string& fullPath,
                                    const std::function<VTP_TreeP()>& parse, bool* loaded) {
  *loaded = false;
  const int status = AuditC_ModuleStatus(m, file);
  if (status != 0 && status != 2) {
    std::printf("Parsing: %s\n", fullPath.c_str());
    std::fflush(stdout);
    return parse();
  }
  std::printf("Loading information from cache: %s\n", fullPath.c_str());
  std::fflush(stdout);
  const std::string treeFile = AuditC_ModuleCacheBase(m, file) + ".dmp";
  int problem = 0;
  VTP_TreeP tree = AuditC_LoadCacheTree(treeFile.c_str(), &problem);
  if (tree != nullptr) {
    *loaded = true;
    return tree;
  }
  // A module without its saved tree is parsed: the analysis needs its tree.
  std::fprintf(stderr, "Cache file open problem: %s\n", treeFile.c_str());
  std::fflush(stderr);
  tree = parse();
  if (*m.fileStatus != nullptr)
    Hash_Put(file, reinterpret_cast<void*>(std::intptr_t{1}), *m.fileStatus);
  return tree;
}

void AuditC_EndLanguageModule(const AuditC_LanguageModuleS& m,
                              const std::function<void(MemBufS*, const char*)>& dependencies) {
  if (*m.moduleName != nullptr) {
    // A cache that could not be written cannot be reloaded: the module stays to be parsed.
    if (*m.fileStatus != nullptr && AuditC_ModuleStatus(m, *m.moduleName) == 1 &&
        *m.moduleTree != nullptr) {
      const std::string base = AuditC_ModuleCacheBase(m, *m.moduleName);
      const std::string file = *m.moduleName;
      if (AuditC_SaveModuleCache(*m.dataDirectory, base.c_str(), *m.moduleTree, m.catalogue,
                                 [&](MemBufS* path) { dependencies(path, file.c_str()); }))
        Hash_Put(*m.moduleName, reinterpret_cast<void*>(std::intptr_t{2}), *m.fileStatus);
    }
    AuditC_KeepText(m.moduleName, nullptr);
  }
  *m.moduleTime = 0;
  if (*m.moduleTree != nullptr) VTP_TreeDestroy(*m.moduleTree);
  *m.moduleTree = nullptr;
  AuditC_ReleaseModuleRecords();
}

void AuditC_ClearLanguageApplication(const AuditC_LanguageModuleS& m) {
  for (char** field :
       {m.applicationDirectory, m.listFile, m.filter, m.configuration, m.dataDirectory, m.lastFile})
    AuditC_KeepText(field, nullptr);
  for (Hash_TableP* table : {m.fileStatus, m.fileModules}) {
    if (*table != nullptr) Hash_TableDestroy(*table);
    *table = nullptr;
  }
  AuditC_FreeStringList(m.applicationFiles);
  m.applicationItems->count = 0;
  *m.isLastFile = 0;
}

void AuditC_KeepLanguageApplication(const AuditC_LanguageModuleS& m,
                                    const char* applicationDirectory, const char* dataDirectory,
                                    const char* filter, const char* listFile,
                                    const char* configuration) {
  AuditC_KeepText(m.applicationDirectory, applicationDirectory);
  AuditC_KeepText(m.dataDirectory, dataDirectory);
  AuditC_KeepText(m.filter, filter);
  AuditC_KeepText(m.listFile, listFile != nullptr && *listFile != '\0' ? listFile : nullptr);
  AuditC_KeepText(m.configuration, configuration);
  if (*m.applicationDirectory != nullptr && m.applicationFiles->count == 0)
    AuditC_ApplicationFilesIn(m.applicationFiles, *m.applicationDirectory, *m.filter, *m.listFile,
                              m.language, m.catalogue, m.fileStatus, m.fileModules);
  TList_Append(m.applicationItems, nullptr);
  TListS* files = audit_Environment != nullptr && audit_Environment->applicationFiles != nullptr
                      ? audit_Environment->applicationFiles()
                      : m.applicationFiles;
  if (files != nullptr && files->count > 0)
    AuditC_KeepText(m.lastFile, static_cast<const char*>(files->items[files->count - 1]));
}
