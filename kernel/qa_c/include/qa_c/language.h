// What every language library built on libqa_c's shared module handling exports under its own
// name part (Ada: AuditAda_LevelItems, AuditAdaMetric_Name...): the start-up and driver helpers,
// the engine's callback slots, and the record callbacks its metric, rule and context families
// share. The names are declared, and the parts that are the same for every language defined,
// once here; each library keeps its own contents record and the callbacks that differ.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <seek/query.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>
#include <vmcore/membuf.h>
#include <vql/view_table.h>
#include <vql/vql.h>

// A language library's start-up: its names, and whether the short and the full start-up ran.
struct AuditC_LanguageStartS {
  const char* catalogue;          // of its messages and dictionary: "audit_ada"...
  const char* homeVariable;       // naming the installation: "AUDIT_ADA_HOME"...
  const char* appName;            // "AUDIT_ADA"...
  const char* language;           // of the user extensions: "Ada"...
  const char* customInit;         // the customer extension's entry: "AuditAda_InitCustom"...
  AuditC_ModuleTreeF moduleTree;  // the tree the user checks examine
  bool shortDone;
  bool fullDone;
};
// The short start-up's shared part, false when it ran before: the installation named (flag 0),
// the catalogue's dictionary and messages loaded where they can be, the tree kernel started.
// The language's parser and the engine's record are the caller's.
bool AuditC_LanguageShortStart(AuditC_LanguageStartS* start, int flag);
// The full start-up's first step, false when it ran before: the installation named. The caller
// runs its short start-up and its declarations next, then AuditC_LanguageExtensions.
bool AuditC_LanguageFullStart(AuditC_LanguageStartS* start);
// The user extensions for the language, on its module tree, then the customer extension; its
// result (0 without one).
int AuditC_LanguageExtensions(const AuditC_LanguageStartS& start);

// A function-level metric's values for the items of the current module: computed at the
// module's start while pending, forgotten at its end, which makes the next module's pending.
template <typename Value>
struct AuditC_ItemValuesS {
  std::unordered_map<const void*, Value> values;
  bool pending = true;

  // The module's start: each item's value, when pending.
  template <typename Compute>
  void Start(const TListS& items, Compute compute) {
    if (!pending) return;
    pending = false;
    for (int i = 0; i < items.count; ++i)
      values.emplace(items.items[i], compute(static_cast<VTP_TreeP>(items.items[i])));
  }
  void End() {
    if (pending) return;
    values.clear();
    pending = true;
  }
  // The item's value, null when the module's items do not hold it.
  const Value* Find(const void* item) const {
    auto found = values.find(item);
    return found != values.end() ? &found->second : nullptr;
  }
};

// The module tree of a contents record, for AuditC_LanguageStartS::moduleTree.
template <auto& contents>
VTP_TreeP AuditC_ContentsTree() {
  return contents.moduleTree;
}

// The shared module handling's view of a language's contents record (any record with the fields
// AuditC_LanguageModuleS names, under those names).
template <typename Contents>
AuditC_LanguageModuleS AuditC_LanguageModuleOf(Contents& c, const char* language,
                                               const char* catalogue, const char* cacheSuffix) {
  return AuditC_LanguageModuleS{language,
                                catalogue,
                                cacheSuffix,
                                &c.applicationDirectory,
                                &c.dataDirectory,
                                &c.filter,
                                &c.listFile,
                                &c.configuration,
                                &c.lastFile,
                                &c.moduleName,
                                &c.moduleTime,
                                &c.moduleTree,
                                &c.applicationFiles,
                                &c.applicationItems,
                                &c.isLastFile,
                                &c.fileStatus,
                                &c.fileModules};
}

// A view table with the run's header lines: DATE now, TITLE when the title is not empty,
// APPLICATION, CONFIG when the run has a configuration; columns are {name, type} pairs.
plat::audit::ViewTable AuditC_LanguageView(
    const AuditC_LanguageModuleS& m, const std::string& title,
    std::initializer_list<std::pair<const char*, const char*>> columns);
// Writes the view as <data directory>/<file name>, its rows from the callback, through a
// replace-writer; a file that cannot be written is reported as "<catalogue>:OpenFileError" with
// its path, the old file left in place.
bool AuditC_WriteLanguageView(const AuditC_LanguageModuleS& m, const char* fileName,
                              const plat::audit::ViewTable& header,
                              const std::function<void(plat::audit::ViewTableWriter&)>& rows);

// A language's query functions on file names and the current module ("Audit<Lang>ViewFile",
// "Audit<Lang>ApplicationFile", "Audit<Lang>CurrentModule"): the argument joined to the data or
// the application directory of its contents record, and the name that the function set for the
// current module gives (undefined without one).
template <auto& contents, auto& currentModule>
struct AuditC_FileQueries {
  static VQL_ValueU ViewFile(VQL_ExprP* arguments) {
    return AuditC_JoinedPathValue(arguments, contents.dataDirectory);
  }
  static VQL_ValueU ApplicationFile(VQL_ExprP* arguments) {
    return AuditC_JoinedPathValue(arguments, contents.applicationDirectory);
  }
  static VQL_ValueU CurrentModule(VQL_ExprP*) {
    return AuditC_TextValue(currentModule != nullptr ? currentModule() : nullptr);
  }
  // The names are the engine's to keep: literals.
  static void Declare(const char* viewFile, const char* applicationFile, const char* module) {
    static const VQL_TypeP types[1] = {VQL_stringType};
    VQL_DeclareFunction(ViewFile, viewFile, VQL_stringType, 1, types);
    VQL_DeclareFunction(ApplicationFile, applicationFile, VQL_stringType, 1, types);
    VQL_DeclareFunction(CurrentModule, module, VQL_stringType, 0, nullptr);
  }
};

// The record callbacks that are libqa_c's own, one row each:
// X(result, Lang, name after "Audit<Lang>", parameters, libqa_c's callback, its arguments).
#define AUDITC_LANGUAGE_RECORD_CALLBACKS(X, Lang)                                                  \
  X(const char*, Lang, Context_String, (AuditContextS * record), AuditCContext_String, (record))   \
  X(int, Lang, Context_ResetNone, (AuditContextS * record, TListS * value, int phase),             \
    AuditCContext_ResetNone, (record, value, phase))                                               \
  X(const char*, Lang, Metric_Name, (AuditMetricS * record), AuditCMetric_Name, (record))          \
  X(const char*, Lang, Metric_String, (AuditMetricS * record), AuditCMetric_String, (record))      \
  X(int, Lang, Metric_ResetNone,                                                                   \
    (AuditMetricS * record, const char* format, TListS* value, int phase), AuditCMetric_ResetNone, \
    (record, format, value, phase))                                                                \
  X(int, Lang, Metric_ResetMinmax,                                                                 \
    (AuditMetricS * record, const char* format, TListS* value, int phase),                         \
    AuditCMetric_ResetMinmax, (record, format, value, phase))                                      \
  X(int, Lang, Metric_ResetFormat, (AuditMetricS * record, const char* format, int phase),         \
    AuditCMetric_ResetFormat, (record, format, phase))                                             \
  X(const char*, Lang, Standard_String, (AuditStandardS * record), AuditCStandard_String,          \
    (record))                                                                                      \
  X(int, Lang, Standard_ResetNone, (AuditStandardS * record, TListS * value, int phase),           \
    AuditCStandard_ResetNone, (record, value, phase))                                              \
  X(AuditStandardS*, Lang, Standard_New, (), AuditCStandard_New, ())                               \
  X(void, Lang, Standard_Free, (AuditStandardS * record), AuditCStandard_Free, (record))           \
  X(void, Lang, UserStandard_Free, (AuditStandardS * record), AuditCUserStandard_Free, (record))

#define AUDITC_DECLARE_FORWARD(result, Lang, name, parameters, target, arguments) \
  result Audit##Lang##name parameters;
#define AUDITC_DEFINE_FORWARD(result, Lang, name, parameters, target, arguments) \
  result Audit##Lang##name parameters { return target arguments; }

// The declarations, for the library's public header, after its contents record
// Audit<Lang>Contents:
// - audit<Lang>_contents, the run state; audit<Lang>_verbose, 0 to 3, set by the driver.
// - Audit<Lang>_ShortInit(flag): engine, parser and the callbacks enough to instrument; once
//   (later calls do nothing); flag 0 also names the installation.
// - Audit<Lang>_Init(): the full set-up with every declaration; once (later calls return 1); the
//   result is that of the customer extension (0 without one).
// - Audit<Lang>_InstallDataFile(name): <installation data>/<catalogue>/<name>, in one buffer the
//   next call overwrites.
// - Audit<Lang>_CurrentItems(): the items the rules examine in the current module.
// - Audit<Lang>_DependanciesFile(path, file): writes the dependency file the buffer names
//   (<cache>/<base> and the cache suffix) of a module, relative to the application directory,
//   and appends ".dmp" to the buffer.
// - Audit<Lang>Metric_CheckBounds: whether an item's value lies within the bounds (each
//   language's own).
#define AUDITC_LANGUAGE_DECLARATIONS(Lang)                                                       \
  extern Audit##Lang##Contents audit##Lang##_contents;                                           \
  extern int audit##Lang##_verbose;                                                              \
  void Audit##Lang##_ShortInit(int flag);                                                        \
  int Audit##Lang##_Init();                                                                      \
  void Audit##Lang##_SetCommand(int count, const char* const* arguments, const char* rulesFile); \
  const char* Audit##Lang##_InstallDataFile(const char* name);                                   \
  const char* Audit##Lang##_CommandName();                                                       \
  const char* Audit##Lang##_LevelName(int level);                                                \
  void Audit##Lang##_SetApplication(const char* applicationDirectory, const char* dataDirectory, \
                                    const char* filter, const char* listFile,                    \
                                    const char* configuration);                                  \
  void Audit##Lang##_EndApplication();                                                           \
  const char* Audit##Lang##_ApplicationDirectory();                                              \
  const char* Audit##Lang##_DataDirectory();                                                     \
  TListS* Audit##Lang##_ApplicationFiles();                                                      \
  void Audit##Lang##_ParseFile(const char* file, const char* mode);                              \
  void Audit##Lang##_EndModule();                                                                \
  const char* Audit##Lang##_CurrentModuleName();                                                 \
  TListS* Audit##Lang##_LevelItems(int level);                                                   \
  TListS* Audit##Lang##_ItemFirstList(AuditStandardS* record);                                   \
  TListS* Audit##Lang##_ItemSecondList(AuditStandardS* record);                                  \
  const char* Audit##Lang##_MeasureString(void* node);                                           \
  Query_FilePositionP Audit##Lang##_FilePosition(void* node);                                    \
  int Audit##Lang##_FirstLine(void* node);                                                       \
  TListS* Audit##Lang##_CurrentItems();                                                          \
  void Audit##Lang##_DependanciesFile(MemBufS* path, const char* file);                          \
  const char* Audit##Lang##_ModuleName();                                                        \
  void Audit##Lang##_TreeCoords(VTP_TreeP node, int* first, int* last);                          \
  void Audit##Lang##_TreeLines(VTP_TreeP node, int* first, int* last);                           \
  int Audit##Lang##Metric_CheckBounds(AuditMetricS* record, void* item);                         \
  AUDITC_LANGUAGE_RECORD_CALLBACKS(AUDITC_DECLARE_FORWARD, Lang)

// The start-up's shared definitions, for the library's start-up source: the run state, the
// command, the installation's data files (the catalogue names their folder) and the record
// callbacks.
#define AUDITC_LANGUAGE_START_DEFINITIONS(Lang, contents, catalogue)                              \
  Audit##Lang##Contents audit##Lang##_contents{};                                                 \
  int audit##Lang##_verbose = 0;                                                                  \
  void Audit##Lang##_SetCommand(int count, const char* const* arguments, const char* rulesFile) { \
    AuditC_KeepCommand(count, arguments, &(contents).argumentCount, &(contents).arguments);       \
    AuditC_KeepText(&(contents).rulesFile, rulesFile);                                            \
  }                                                                                               \
  const char* Audit##Lang##_InstallDataFile(const char* name) {                                   \
    /* One buffer for every call: room for any path, so that it never moves. */                   \
    static std::string path = [] {                                                                \
      std::string text;                                                                           \
      text.reserve(4096);                                                                         \
      return text;                                                                                \
    }();                                                                                          \
    path = AuditC_InstallDataFileIn(catalogue, name);                                             \
    return path.c_str();                                                                          \
  }                                                                                               \
  const char* Audit##Lang##_CommandName() {                                                       \
    return (contents).argumentCount > 0 && (contents).arguments != nullptr                        \
               ? (contents).arguments[0]                                                          \
               : nullptr;                                                                         \
  }                                                                                               \
  AUDITC_LANGUAGE_RECORD_CALLBACKS(AUDITC_DEFINE_FORWARD, Lang)

// The callback slots that only read the contents record or hand on to the shared module
// handling (module: the record's AuditC_LanguageModuleS), for the library's module source.
#define AUDITC_LANGUAGE_SLOT_DEFINITIONS(Lang, contents, module)                                   \
  void Audit##Lang##_SetApplication(const char* applicationDirectory, const char* dataDirectory,   \
                                    const char* filter, const char* listFile,                      \
                                    const char* configuration) {                                   \
    Audit##Lang##_EndApplication();                                                                \
    AuditC_KeepLanguageApplication(module, applicationDirectory, dataDirectory, filter, listFile,  \
                                   configuration);                                                 \
  }                                                                                                \
  const char* Audit##Lang##_ApplicationDirectory() { return (contents).applicationDirectory; }     \
  const char* Audit##Lang##_DataDirectory() { return (contents).dataDirectory; }                   \
  TListS* Audit##Lang##_ApplicationFiles() { return &(contents).applicationFiles; }                \
  const char* Audit##Lang##_CurrentModuleName() { return (contents).moduleName; }                  \
  TListS* Audit##Lang##_ItemFirstList(AuditStandardS* record) { return &record->violations; }      \
  TListS* Audit##Lang##_ItemSecondList(AuditStandardS* record) { return &record->userViolations; } \
  Query_FilePositionP Audit##Lang##_FilePosition(void* node) {                                     \
    int start = 0, end = 0;                                                                        \
    Audit##Lang##_TreeCoords(static_cast<VTP_TreeP>(node), &start, &end);                          \
    return Query_FilePositionMake((contents).moduleName, start, end);                              \
  }                                                                                                \
  int Audit##Lang##_FirstLine(void* node) {                                                        \
    int first = 0, last = 0;                                                                       \
    Audit##Lang##_TreeLines(static_cast<VTP_TreeP>(node), &first, &last);                          \
    return first;                                                                                  \
  }                                                                                                \
  void Audit##Lang##_DependanciesFile(MemBufS* path, const char* file) {                           \
    AuditC_WriteDependencies(path, (contents).argumentCount, (contents).arguments,                 \
                             (contents).applicationDirectory, file, {(contents).rulesFile});       \
  }
