// qa_cpp_graph: the functions, variables and inheritance of a C++ application, read from its
// syntax trees (parsed here, or reloaded from the audit library's parse cache) into record
// tables that are written as view tables into the data directory.
#include <tcl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <syn_c/c_conf.h>
#include <syn_c/c_depgraph.h>
#include <syn_c/c_print.h>
#include <syn_c/c_query.h>
#include <syn_c/c_types.h>
#include <syn_c/cxx_parse.h>
#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/fast.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>
#include <vmcore/msg.h>
#include <vmcore/path.h>

#include "drivers/driver_support.h"
#include "drivers/graph_calls.h"
#include "drivers/graph_extract.h"
#include "drivers/graph_tables.h"

namespace {

// Option fills these fields from the command line. An unset optional means the option was not
// given: both folders are required, viewType then becomes "call", and without listFile the files
// are chosen by filter.
struct Settings {
  std::string program;
  int verbosity = 0;
  std::optional<std::string> applicationDir, dataDir, listFile, viewType, configuration;
  std::string filter;
};

void Show(const char* key, std::vector<const char*> arguments) {
  DriverShow(key, std::move(arguments));
}

void Usage(const Settings& s) { Show("audit_c:tblg_Usage", {s.program.c_str()}); }

std::optional<std::string> FullPath(const char* name) { return DriverFullPath(name); }

// Closes the stream it holds.
struct Output {
  std::FILE* file = nullptr;
  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Close(); }
  // false after the open failed (reported). A close that fails loses the table's end, so it
  // is reported too.
  bool Close() {
    // With no stream held the answer is true, so a caller has to keep OpenOutput's own result to
    // know that an open failed. The exchange empties the field before the return, so an explicit
    // Close followed by the destructor closes the stream once.
    if (file == nullptr) return true;
    return std::fclose(std::exchange(file, nullptr)) == 0;
  }
};

// Writes the path and the system's reason on failure.
bool OpenOutput(Output& out, const std::string& path) {
  out.file = std::fopen(path.c_str(), "w");
  if (out.file != nullptr) return true;
  // Saved at once, because the printing and flushing below may change errno before the reason is
  // written.
  int error = errno;
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "Error opening file: %s\n", std::strerror(error));
  return false;
}

// All three stay null unless a list file is given; ParseFile takes a null states table to mean
// that each module is parsed.
struct ModuleTables {
  Hash_TableP states = nullptr, cacheNames = nullptr, readPaths = nullptr;
  ModuleTables() = default;
  ModuleTables(const ModuleTables&) = delete;
  ModuleTables& operator=(const ModuleTables&) = delete;
  ~ModuleTables() {
    for (Hash_TableP t : {states, cacheNames, readPaths})
      if (t != nullptr) Hash_TableDestroy(t);
  }
};

// Owns the texts as well as the list. The release function must match the library that made the
// texts, so a list filled by another allocator has to set it before the destructor can run.
struct TextList {
  TListS list{};
  void (*release)(char*) = Audit_StrFree;
  TextList() = default;
  TextList(const TextList&) = delete;
  TextList& operator=(const TextList&) = delete;
  ~TextList() {
    for (int i = 0; i < list.count; ++i) release(static_cast<char*>(list.items[i]));
    TList_Destroy(&list);
  }
};

// State shared by the declaration pass and the call pass. The tables must outlive both, since the
// second pass works on what the first one recorded.
struct Run {
  Settings s;
  ModuleTables modules;
  Tcl_Interp* interp = nullptr;
  GraphTables tables;
  GraphExtraction extraction;
  std::string currentModule;
  int parseErrors = 0;
};

Run* g_run = nullptr;  // the parser's error handler takes no client word

// Called for each syntax error of the current file. The running count chooses the message, and a
// null key means that this error is counted but not shown.
int ParseError(int, CIO_PositionS* position) {
  Run& r = *g_run;
  ++r.parseErrors;
  const char* key = AuditC_ParseErrorKey(r.parseErrors);
  if (key == nullptr) return 0;
  if (AuditC_ParseErrorTotalShown(r.parseErrors)) {
    Show(key, {r.currentModule.c_str()});
  } else {
    std::string line = std::to_string(position != nullptr ? position->line : 0);
    std::string column = std::to_string(position != nullptr ? position->column : 0);
    Show(key, {r.currentModule.c_str(), line.c_str(), column.c_str()});
  }
  return 0;
}

int ParseErrorSilent(int, CIO_PositionS*) { return 0; }

// Callback for building the dependency graph; it only traces the path, at verbosity 3.
int ModuleLoaded(const char* path) {
  if (g_run != nullptr && g_run->s.verbosity == 3) std::fprintf(stderr, "Loading %s\n", path);
  return 1;
}

// The saved tree that the audit library wrote for the module, under the library's own cache
// name so that equal base names in different folders are told apart.
VTP_TreeP LoadCache(Run& r, const char* module) {
  // The name table is lent to the library's global just for the naming call. It stays owned by the
  // run, so the global is cleared again right after.
  auditC_contents.cacheNames = r.modules.cacheNames;
  std::string path = *r.s.dataDir + "/cache/" + AuditC_CacheName(module) + ".adt_cpp.dmp";
  auditC_contents.cacheNames = nullptr;
  // Opened only to find out whether the file can be read, so that a missing cache is reported with
  // its path before Tcl is asked to evaluate it.
  std::FILE* probe = std::fopen(path.c_str(), "r");
  if (probe == nullptr) {
    std::fprintf(stderr, "cache file open problem: %s\n", path.c_str());
    std::fflush(stderr);
    return nullptr;
  }
  std::fclose(probe);
  // Values left from an earlier module are dropped first, so that the ended tree fetched below
  // comes from this file.
  Audit_TclResetValues();
  if (Tcl_EvalFile(r.interp, path.c_str()) != TCL_OK) {
    Audit_TclResetValues();
    return nullptr;
  }
  return static_cast<VTP_TreeP>(Audit_TclGetEndedTree());
}

// Takes the module's tree from the cache or from a fresh parse. The caller owns the result and
// must destroy it; null means that there is no tree. The relative module name is the key into the
// hash tables, while path is the name shown in messages.
VTP_TreeP ParseFile(Run& r, const char* module, const std::string& path, int verbosity) {
  r.parseErrors = 0;
  parser_buildCoord = 1;
  r.currentModule = path;
  C_ParserSetModuleName(path.c_str());
  // Set again on each call, because the call pass comes with verbosity 0 and must replace the
  // reporting handler of the declaration pass.
  Cxx_SetErrorHandler(verbosity > 0 ? ParseError : ParseErrorSilent);
  const std::string& full = path;
  // The table stores an integer in the pointer value. With a list file, only a module whose state
  // is 1 is parsed; any other state, or a module not in the table, goes to the cache. Without a
  // list file nothing is read from the cache.
  if (r.modules.states != nullptr &&
      reinterpret_cast<intptr_t>(Hash_GetDefault(module, r.modules.states, nullptr)) != 1) {
    VTP_TreeP tree = LoadCache(r, module);
    std::printf("Loading information from cache: %s\n", full.c_str());
    std::fflush(stdout);
    return tree;
  }
  std::printf("Parsing: %s\n", full.c_str());
  std::fflush(stdout);
  // The text of a module may be read from another file of the application folder. A missing table,
  // a missing entry and an empty text all mean the module's own path.
  const char* source =
      r.modules.readPaths != nullptr
          ? static_cast<const char*>(Hash_GetDefault(module, r.modules.readPaths, nullptr))
          : nullptr;
  std::string readPath = source != nullptr && *source != '\0'
                             ? std::string(Path_Append(r.s.applicationDir->c_str(), source))
                             : path;
  CIO_InputP input = TextFileInput_Open(readPath.c_str());
  struct Close {
    CIO_InputP input;
    ~Close() { TextFileInput_Close(input); }
  } close{input};
  // Keeps the input known under the module's path even when its text comes from elsewhere.
  if (readPath != path) CIO_InputSetName(input, path.c_str());
  VTP_TreeP tree = Cxx_Parse(input, nullptr);
  if (verbosity > 0 && AuditC_ParseErrorTotalShown(r.parseErrors)) {
    std::string count = std::to_string(r.parseErrors);
    Show("audit_c:TotalErr", {path.c_str(), count.c_str()});
  }
  return tree;
}

// One pass over the modules in dependency order; a module without a tree ends it. The call
// pass shows no syntax errors: the declaration pass did.
bool Pass(Run& r, const TListS& order, bool declarations) {
  for (int i = 0; i < order.count; ++i) {
    const char* module = static_cast<const char*>(order.items[i]);
    if (r.s.verbosity == 3) std::printf("Loading %s%s", module, declarations ? " \n" : "\n");
    std::string path = Path_Append(r.s.applicationDir->c_str(), module);
    VTP_TreeP tree = ParseFile(r, module, path, declarations ? r.s.verbosity : 0);
    // Records of the modules already read stay in the tables. WriteOutputs uses this result only
    // to decide whether the "End" trace is printed.
    if (tree == nullptr) return false;
    // Frees the tree at the end of each turn, so the passes hold one tree at a time and the second
    // pass has to load each module again.
    struct Destroy {
      VTP_TreeP tree;
      ~Destroy() { VTP_TreeDestroy(tree); }
    } destroy{tree};
    if (declarations)
      GraphDeclarationPass(r.extraction, r.tables, tree, path);
    else
      GraphCallPass(r.extraction, r.tables, tree, path);
  }
  return true;
}

// The name selects the table and also names the file: "var" gives var.dat with the variables,
// "inh" gives inh.dat, and any other name, such as "funcs", gets the functions.
bool WriteDatView(Run& r, const char* name) {
  Output out;
  std::string path = *r.s.dataDir + "/" + name + ".dat";
  if (!OpenOutput(out, path)) return false;
  if (std::strcmp(name, "var") == 0)
    WriteVariablesView(r.tables, out.file);
  else if (std::strcmp(name, "inh") == 0)
    WriteInheritanceView(r.tables, out.file);
  else
    WriteFunctionsView(r.tables, out.file);
  // Read before Close, which gives up the stream. Close stands first in the return so that it runs
  // even after a failed write.
  bool ok = std::ferror(out.file) == 0;
  return out.Close() && ok;
}

// false when an output could not be written.
bool WriteOutputs(Run& r, const TListS& order) {
  std::string viewPath = *r.s.dataDir + "/functions_call.graph";
  std::string errorPath = viewPath + ".err";
  Output view, errors;
  bool ok = OpenOutput(view, viewPath);
  // The open comes before "&& ok" so that the diagnostics file is tried even if the view could not
  // be opened. The same order below lets each table be written after another one failed.
  ok = OpenOutput(errors, errorPath) && ok;
  // Lent for both passes and taken back before the file is closed. It is null when the open
  // failed, and diagnostics are then dropped.
  r.extraction.errors = errors.file;
  if (r.s.verbosity >= 2) std::fprintf(stderr, "Start variables\n");
  if (Pass(r, order, true) && r.s.verbosity >= 2) std::fprintf(stderr, "End variables\n");
  if (*r.s.viewType == "all")
    for (const char* name : {"var", "funcs", "inh"}) ok = WriteDatView(r, name) && ok;
  // Without the view stream there is nowhere to write the calls: the call pass is skipped.
  if (view.file != nullptr) {
    GraphWriteCallView(view.file, Audit_TimeString(std::time(nullptr)), r.s.applicationDir->c_str(),
                       r.s.configuration ? r.s.configuration->c_str() : nullptr);
    // Must follow the declaration pass, which settles the function numbers. If that pass leaves
    // nextNode at 41, the call rows are numbered from 41 and do not reuse a function's node.
    r.tables.calls.nextNode = r.tables.functions.nextNode;
    if (r.s.verbosity >= 2) std::fprintf(stderr, "Start calls\n");
    if (Pass(r, order, false) && r.s.verbosity >= 2) std::fprintf(stderr, "End calls\n");
    GraphWriteCallRows(r.tables, view.file, r.s.applicationDir->c_str());
    ok = std::ferror(view.file) == 0 && ok;
  }
  r.extraction.errors = nullptr;
  ok = view.Close() && ok;
  errors.Close();
  // The diagnostics file is kept only at verbosity 3. It is closed first, and its close does not
  // count towards the result.
  if (r.s.verbosity < 3) std::remove(errorPath.c_str());
  return ok;
}

// The option at index i; returns the index of the last argument it consumed, or -1 with the
// exit status in *status when the run must end.
int Option(Settings& s, int i, int argc, char** argv, int* status) {
  std::string option = argv[i];
  auto value = [&]() -> const char* { return i + 1 < argc ? argv[i + 1] : nullptr; };
  auto missing = [&] {
    Show("audit_c:Arg_No_Param", {s.program.c_str(), option.c_str()});
    Usage(s);
    *status = 1;
    return -1;
  };
  if (option == "-h" || option == "-help") {
    Usage(s);
    *status = 0;
    return -1;
  }
  // The joined form, "-v2" for level 2, uses up one argument. "-v" alone takes its level from the
  // next argument below, and "-v7" matches neither form and is treated as unknown.
  if (option.size() == 3 && option.compare(0, 2, "-v") == 0 && option[2] >= '0' &&
      option[2] <= '3') {
    s.verbosity = option[2] - '0';
    return i;
  }
  bool takesValue = option == "-v" || option == "-a" || option == "-d" || option == "-p" ||
                    option == "-f" || option == "-l" || option == "-t" || option == "-G" ||
                    option == "-typetable";
  if (!takesValue) {
    int last = DriverUnknownOption(s.program, i, argc, argv);
    Usage(s);
    return last;
  }
  const char* v = value();
  if (v == nullptr) return missing();
  if (option == "-v") {
    if (std::strlen(v) != 1 || v[0] < '0' || v[0] > '3') {
      Show("audit_c:Arg_Bad_Param", {s.program.c_str(), v});
      Usage(s);
      *status = 1;
      return -1;
    }
    s.verbosity = v[0] - '0';
  } else if (option == "-a") {
    // A path that cannot be resolved leaves the setting empty, and GraphMain then treats the
    // folder as not given.
    s.applicationDir = FullPath(v);
  } else if (option == "-d") {
    s.dataDir = FullPath(v);
  } else if (option == "-l") {
    s.listFile = FullPath(v);
  } else if (option == "-p") {
    // An unreadable file is reported and the configuration current before it stays.
    Exception_Protect([&] { C_OpenConf(v); }, [] { Msg_Display(Exception_Text()); });
  } else if (option == "-f") {
    s.filter = v;
  } else if (option == "-t") {
    s.viewType = v;
  } else if (option == "-G") {
    s.configuration = v;
  } else {
    // A level is a small decimal number; anything else would silently mean level 0.
    if (std::strlen(v) != 1 || v[0] < '0' || v[0] > '2') {
      Show("audit_c:Arg_Bad_Param", {s.program.c_str(), v});
      Usage(s);
      *status = 1;
      return -1;
    }
    C_ParserSetTypeTableUseLevel(v[0] - '0');
  }
  // The value was consumed too, so the caller's loop goes on after it: for "-a" at index 1 this
  // returns 2, and the loop continues at 3.
  return i + 1;
}

int GraphMain(Run& r, int argc, char** argv) {
  Settings& s = r.s;
  Exception_Protect([] { Fast_InstalDirVar("AUDIT_CXX_HOME"); }, [] {});
  Fast_SetAppName("AUDIT_CXX");
  for (const char* name : {"audit_c", "audit"})
    Exception_Protect(
        [&] {
          Dic_Load(nullptr, name);
          Msg_MessagesLoad(nullptr, name);
        },
        [] {});
  VTP_Init();
  // The language library and its default configuration have to be ready before the options are
  // read, since -p and -typetable change the parser's state as soon as they are met.
  C_Init();
  C_SetCurrentConf(C_PredefConfs[2]);
  // Read after the dictionaries are loaded and before the options, so that -f replaces the
  // dictionary's filter.
  Exception_Protect([&] { s.filter = Dic_Get(nullptr, "audit_c++:FILTER"); }, [] {});
  const char* slash = std::strrchr(argv[0], '/');
  s.program = slash != nullptr ? slash + 1 : argv[0];

  for (int i = 1; i < argc; ++i) {
    int status = 0;
    i = Option(s, i, argc, argv, &status);
    if (i < 0) return status;
  }
  if (!DriverHasFolders(s.program, s.applicationDir.has_value(), s.dataDir.has_value())) {
    Usage(s);
    return 1;
  }
  if (!s.viewType) s.viewType = "call";
  if (*s.viewType != "call" && *s.viewType != "all") {
    Usage(s);
    return 1;
  }
  if (Path_FileType(s.applicationDir->c_str()) != 0x4000) {
    Show("audit_c:Arg_Bad_Appl", {s.applicationDir->c_str()});
    return 1;
  }
  if (Path_FileType(s.dataDir->c_str()) != 0x4000) {
    Show("audit_c:Arg_Bad_Data", {s.dataDir->c_str()});
    return 1;
  }
  C_ParserSetApplicationDirectory(s.applicationDir->c_str());
  // Creating and removing a file shows that the data folder can be written to before time is spent
  // on parsing.
  std::string probe = *s.dataDir + "/audit.lck";
  if (std::FILE* f = std::fopen(probe.c_str(), "w")) {
    std::fclose(f);
    std::remove(probe.c_str());
  } else {
    Show("audit_c:DataWriteError", {s.dataDir->c_str()});
    return 1;
  }

  TextList files;
  if (s.listFile) {
    // Created only for a list file and handed to the run, which destroys them after both passes
    // have looked up their modules.
    r.modules.states = Hash_TableCreate(&hash_KeyString, &hash_ValueInt, 256,
                                        HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
    r.modules.cacheNames = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                            HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
    r.modules.readPaths = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                                           HASH_REPLACE | HASH_OWN_KEYS | HASH_OWN_VALUES);
    Audit_TableFiles(&files.list, s.applicationDir->c_str(), s.listFile->c_str(), "CXX",
                     r.modules.states, r.modules.cacheNames, r.modules.readPaths);
  } else {
    Audit_FilterFiles(&files.list, s.applicationDir->c_str(), s.filter.c_str());
  }
  TextList order;
  // The ordered texts come from the C library, not from the audit library, so the default release
  // function must be replaced before the list is filled.
  order.release = C_FreeText;
  // With no files, or no graph, the order stays empty: both passes do nothing and the outputs are
  // still written, without module data.
  if (files.list.count > 0) {
    C_DependencyGraphP graph = C_Get_DependencyGraph(&files.list, ModuleLoaded);
    if (graph != nullptr) {
      C_DependencyOrder(graph, &order.list);
      C_Free_DependencyGraph(graph);
    }
  }

  // Tcl expects this call before the first interpreter is created. The interpreter has to live
  // through both passes, because each cached tree is loaded by evaluating a Tcl file.
  Tcl_FindExecutable(argv[0]);
  r.interp = Tcl_CreateInterp();
  Audit_TclInit(r.interp);
  bool written = WriteOutputs(r, order.list);
  Audit_TclEnd(r.interp);
  Tcl_DeleteInterp(r.interp);
  r.interp = nullptr;
  // An output that could not be written must not look like a completed run.
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before anything is written to stderr. Together with the explicit flushes of stdout
  // it keeps the messages of the two streams in order.
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::printf(
      "\nqa_cpp_graph: C++ function, variable and inheritance tables\n\n"
      "Reads the syntax trees of a C++ application and writes its tables into the data\n"
      "directory.\n\n");
  std::fflush(stdout);
  // On the heap because of its size: the record tables hold four arrays of 9973 vectors, about 957
  // kB where a vector takes 24 bytes.
  auto run = std::make_unique<Run>();
  g_run = run.get();
  int status = 1;
  bool completed = Exception_Protect([&] { status = GraphMain(*run, argc, argv); },
                                     [] { Msg_Display(Exception_Text()); });
  // Cleared before the run is destroyed, so that the callbacks' global does not point to a dead
  // object.
  g_run = nullptr;
  return completed ? status : 1;
}
