// libqa_c: the C and C++ language library of the audit engine. It fills the engine's callback
// record, makes each module current by parsing it or by reloading its tree from the parse
// cache, and offers the shared callbacks, settings and names the metric, rule and context
// families build on. One language and one run per process, driven from one thread.
#pragma once

#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>

#include <qa/audit.h>
#include <tclqa/tclqa.h>
#include <treekit/pp.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>
#include <vmcore/membuf.h>
#include <vql/vql.h>

// ---- State of the run ----------------------------------------------------------------------

struct AuditC_ContentsS {
  char* applicationDir;
  char* dataDir;
  char* filter;
  char* listFile;
  char* configuration;
  char* moduleName;  // the current module, as the engine named it
  int lastLine;
  std::time_t fileTime;  // -1 when unknown
  VTP_TreeP tree;
  TListS applicationFiles;  // of texts
  TListS orderedFiles;      // the same, in include-dependency order
  TListS* dependencyGraph;
  TListS moduleItems;
  TListS functionItems;
  TListS classItems;
  int functionTotal;
  char* lastFile;
  int lastModule;
  TListS applicationItems;
  TListS emptyItems;
  int ctrlFlag;
  Hash_TableP moduleStates;  // file -> 1 parse, 2 reload; only with a list file
  Hash_TableP cacheNames;    // file -> name of its cache files; only with a list file
  Hash_TableP readPaths;     // file -> file read in its place
  int argumentCount;
  char** arguments;
  char* selectionFile;
  char* parserConfiguration;
  int filesFetched;  // applicationFiles ran in this run
};

extern int auditC_Language;  // 0 C, 1 C++
extern int auditC_verbose;
extern int auditC_functionLevel;
extern int auditC_classLevel;
extern int auditC_applicationLevel;
// The run-state record of the run the engine drives.
extern AuditC_ContentsS& auditC_contents;

// ---- Initialisation ------------------------------------------------------------------------

// Engine, parser and the callbacks that parse and walk modules; once per process.
void AuditC_ShortInit_C(int flag);
void AuditC_ShortInit_Cxx(int flag);
// The full set-up with every declaration; once per process (later calls return 1). The result
// is that of the customer extension (0 without one).
int AuditC_Init_C();
int AuditC_Init_Cxx();
// 0 for a rule that reports only what its value names and was given nothing to look for
// (reserved names, patterns, bounds per kind...); 1 for every other record.
int AuditC_StandardConfigured(AuditStandardS* record);

// ---- Shared callbacks of the declared records ----------------------------------------------

const char* AuditCStandard_String(AuditStandardS* record);
int AuditCStandard_ResetNone(AuditStandardS* record, TListS* value, int phase);
void AuditCStandard_Free(AuditStandardS* record);
void AuditCUserStandard_Free(AuditStandardS* record);
AuditStandardS* AuditCStandard_New();
const char* AuditCMetric_Name(AuditMetricS* record);
const char* AuditCMetric_String(AuditMetricS* record);
int AuditCMetric_ResetNone(AuditMetricS* record, const char* format, TListS* value, int phase);
int AuditCMetric_ResetMinmax(AuditMetricS* record, const char* format, TListS* value, int phase);
// MINMAX bounds (required) with an option word given as "STRING" word: flag[0] is the current
// and flag[1] the default setting; other STRING texts are ignored, any other entry refused.
int AuditC_ResetMinmaxFlag(AuditMetricS* record, const char* format, TListS* value, int phase,
                           const char* word, int flag[2]);
// The same with several option words: the option is the rank (from 1) of the word given, 0 when
// none is.
int AuditC_ResetMinmaxOption(AuditMetricS* record, const char* format, TListS* value, int phase,
                             std::initializer_list<const char*> words, int option[2]);
int AuditCMetric_ResetFormat(AuditMetricS* record, const char* format, int phase);
int AuditCMetric_CheckBounds(AuditMetricS* record, void* item);
int AuditCMetric_AlwaysCheckBounds(AuditMetricS* record, void* item);
const char* AuditCContext_String(AuditContextS* record);
int AuditCContext_ResetNone(AuditContextS* record, TListS* value, int phase);

// 1 unless the value has exactly two items; else *value becomes item 1 and the result is 0
// when that typed value is of the kind, nonzero otherwise.
int AuditC_CheckOneParam(TListS** value, const char* kind);
// Replaces the texts of target with copies of the list's items from first on (typed: the text
// of each "STRING" value, others skipped; first below 1 becomes 1).
void AuditC_CopyStringList(TListS* list, int typed, int first, TListS* target);
void AuditC_FreeStringList(TListS* target);

// ---- Modules and the parse cache -----------------------------------------------------------

typedef VTP_TreeP (*AuditC_ParserF)(CIO_InputP input, TListS* context);
void AuditC_ParseOrLoadModule(const char* file, const char* mode, AuditC_ParserF parser);
void AuditC_EndModule();
// On: the module pass's last module keeps its tree after its end, until another module is parsed,
// rather than freeing it node by node (a twentieth of a large module's run) for a program that
// ends after its run and gives the memory back at once.
void AuditC_LeaveLastTree(int leave);
// Writes the dependency file the buffer names and appends ".dmp" to the buffer.
void AuditC_DependanciesFile(MemBufS* path, const char* module);
std::time_t AuditC_ModifyTime(const char* path);
int AuditC_ParseErrorHandler(int code, CIO_PositionS* position);
// The log's message for the count-th syntax error of a module (from 1): its place
// ("audit_c:Arg_Parse_File2") for the first 24, "audit_c:TooManyErr" for the 25th, none (null)
// after; and whether the log gives the module's total ("audit_c:TotalErr") after its parse.
const char* AuditC_ParseErrorKey(int count);
bool AuditC_ParseErrorTotalShown(int count);
// The cache name of a module: its entry in the list file, else its path relative to the
// application directory with '/' written as "%2F" and '%' as "%25", so that equal base names
// in different folders keep apart.
std::string AuditC_CacheName(const char* module);

// What every language's module handling shares. The cache name of a module from a table of
// list-file names (null: none), as AuditC_CacheName gives it.
std::string AuditC_CacheNameIn(Hash_TableP cacheNames, const char* module);
// The error-count rule for a catalogue ("audit_java"...): the key of the count-th syntax error,
// "" when it is not reported; the 25th (AuditC_ParseErrorTotalShown) takes the path alone.
std::string AuditC_ParseErrorKeyIn(const char* catalogue, int count);
// Writes the dependency file the buffer names (the command line, the module as main input, the
// present inputs) and appends ".dmp" to the buffer.
void AuditC_WriteDependencies(MemBufS* path, int argumentCount, char** arguments,
                              const char* applicationDir, const char* module,
                              std::initializer_list<const char*> inputs);
// Saves a module's tree as the parse cache <base>.dmp (base: the dependency file's path, in the
// data directory's "cache", made when missing), whole and ended by its END line, after
// listDependencies wrote the dependency file and appended ".dmp". False, nothing left behind
// and the problem reported under the catalogue's OpenFileError and CacheSaveError, when not.
bool AuditC_SaveModuleCache(const char* dataDir, const char* base, VTP_TreeP tree,
                            const char* catalogue,
                            const std::function<void(MemBufS*)>& listDependencies);
// The application's files, from the list file when one is given (with its tables of cache states
// and cache names, made here), else from the filter. A list file that cannot be read is
// reported under the catalogue's OpenFileError and raised as EX_CIO_FILE_OPEN.
void AuditC_ApplicationFilesIn(TListS* files, const char* applicationDir, const char* filter,
                               const char* listFile, const char* language, const char* catalogue,
                               Hash_TableP* fileStatus, Hash_TableP* fileModules);
// The end of a module for the declared records: every metric's release, every standard's free.
void AuditC_ReleaseModuleRecords();
// The fields of a language library's contents record that the shared module and application
// handling below reads and writes, with the language's names.
struct AuditC_LanguageModuleS {
  const char* language;     // of the list file's entries: "JAVA", "ADA"
  const char* catalogue;    // "audit_java"...
  const char* cacheSuffix;  // of the cache files: ".adt_java"...
  char** applicationDirectory;
  char** dataDirectory;
  char** filter;
  char** listFile;
  char** configuration;
  char** lastFile;
  char** moduleName;
  int* moduleTime;
  VTP_TreeP* moduleTree;
  TListS* applicationFiles;
  TListS* applicationItems;
  int* isLastFile;
  Hash_TableP* fileStatus;
  Hash_TableP* fileModules;
};
// A module's cache state: 1 parse (always without a list file), 0 or 2 reload.
int AuditC_ModuleStatus(const AuditC_LanguageModuleS& m, const char* file);
// data directory / "cache" / cache name and the language's suffix.
std::string AuditC_ModuleCacheBase(const AuditC_LanguageModuleS& m, const char* file);
// Whether the file, with that modification time, is the current module with its tree.
bool AuditC_IsCurrentModule(const AuditC_LanguageModuleS& m, const char* file, int time);
// The tree of the module being made current: parsed (parse) when its cache state says so, else
// reloaded from its parse cache, and parsed after all (marked to be parsed again) when the cache
// has no tree. *loaded tells whether it came from the cache.
VTP_TreeP AuditC_LanguageModuleTree(const AuditC_LanguageModuleS& m, const char* file,
                                    const std::string& fullPath,
                                    const std::function<VTP_TreeP()>& parse, bool* loaded);
// Ends the current module: saves its parse cache when it was parsed (marking it reloadable once
// saved; dependencies writes the dependency file), then forgets its name, time and tree and
// releases the declared records. The language's level lists are the caller's.
void AuditC_EndLanguageModule(const AuditC_LanguageModuleS& m,
                              const std::function<void(MemBufS*, const char*)>& dependencies);
// Forgets the application's settings, tables and files (the module is ended first).
void AuditC_ClearLanguageApplication(const AuditC_LanguageModuleS& m);
// Keeps the application's settings (an empty list file is none), finds its files and its last.
void AuditC_KeepLanguageApplication(const AuditC_LanguageModuleS& m,
                                    const char* applicationDirectory, const char* dataDirectory,
                                    const char* filter, const char* listFile,
                                    const char* configuration);
// The tree a parse cache rebuilds in the engine's safe interpreter; null with *problem 1 when
// the file cannot be opened, 2 when it is refused or cut short.
VTP_TreeP AuditC_LoadCacheTree(const char* treeFile, int* problem);

// ---- Settings and names --------------------------------------------------------------------

int AuditC_SetLanguage(int language);
void AuditC_SetCommand(int count, const char* const* arguments, const char* selectionFile,
                       const char* parserConfiguration);
void AuditC_SetTypeTableFile(const char* path);
const char* AuditC_InstallDataFile(const char* name);
// The path of a file in a language's subdirectory of the installation's data (shared buffer).
const char* AuditC_InstallDataFileIn(const char* subdirectory, const char* name);
// Replaces a kept command line (kernel copies; a null argument stays null).
void AuditC_KeepCommand(int count, const char* const* arguments, int* keptCount, char*** kept);
// Replaces a kept copy of a text (null gives null).
void AuditC_KeepText(char** field, const char* text);
// The name, in the data folder, of the lack-of-cohesion table the application metrics write for
// the summary step: one per process, so that a run that ends and removes its own leaves another
// run's in the same folder to its summary step.
std::string AuditC_LocmTable();
TListS* AuditC_ApplicationFiles();
// The application as the summaries after an analysis read it: its folders and settings, without
// listing and ordering its files again (which reads every one); they are listed when asked for.
void AuditC_SetApplicationFolders(const char* applicationDir, const char* dataDir,
                                  const char* filter, const char* listFile,
                                  const char* configuration);
const char* AuditC_ModuleName();
const char* AuditC_MeasureString(void* node);
const char* AuditC_ClassName(VTP_TreeP node);
const char* AuditC_FunctionName(VTP_TreeP node);
const char* AuditC_FunctionShortName(VTP_TreeP node);
const char* AuditC_FunctionType(VTP_TreeP node);
const char* AuditC_ClassType(VTP_TreeP node);
void AuditC_TreeCoords(VTP_TreeP node, int* first, int* last);
void AuditC_TreeLines(VTP_TreeP node, int* first, int* last);
// A fresh copy (Audit_StrFree) of the present texts joined.
char* AuditC_JoinTexts(const char* first, const char* second, const char* third);
// The first line of a text, blank leading lines dropped (shared buffer).
const char* AuditC_FirstLine(const char* text);
// A language's printed text of a node (context 1, depth 9) cut to its first non-blank line; from
// the 78th character the next three, as far as the line goes, become "." and the text ends
// there. One buffer the next call overwrites.
const char* AuditC_PrintedLine(PP_DispatchP dispatch, VTP_TreeP node);
// The node printed whole without comments, its line breaks turned into blanks and its trailing
// blanks, tabs and carriage returns removed.
std::string AuditC_PrintedText(PP_DispatchP dispatch, VTP_TreeP node);

// ---- Identification metrics --------------------------------------------------------------

// A text as a metric's value: a copy ("" for null) that lives until the next call.
Audit_Word AuditC_TextWord(const char* text);
// The module start and end of a metric that keeps nothing, and the bounds of one that has none.
void AuditC_NoMetricStep(AuditMetricS* record);
int AuditC_WithinBounds(AuditMetricS* record, void* item);

// ---- Lines of items -----------------------------------------------------------------------

// The lines a node spans: last minus first, plus 1 when its end column is not 0; 0 without
// coordinates.
int AuditC_SpanLines(VTP_TreeP node);
// The lines of an item from the first line of its prefix comment block (when that has
// coordinates) to the last of its postfix block; 0 when the item has no coordinates.
int AuditC_ItemLines(VTP_TreeP node, VTP_FrameP prefix, VTP_FrameP postfix);
// The lines of one comment atom: its line feeds, plus 1 unless it is a "//" comment that ends
// with its line feed.
int AuditC_CommentLines(VTP_TreeP comment);

// ---- Query functions and user extensions ---------------------------------------------------

typedef const char* (*AuditC_CurrentModuleF)();
void AuditC_VQLInit();
AuditC_CurrentModuleF AuditC_SetCurrentModuleFct(AuditC_CurrentModuleF function);
// The query functions' answers: the argument joined to the directory (undefined, with
// "ARG_UNDEF" shown, for an undefined argument), and a copy of a text (undefined for null).
VQL_ValueU AuditC_JoinedPathValue(VQL_ExprP* arguments, const char* directory);
VQL_ValueU AuditC_TextValue(const char* text);
// The tree the user checks examine: by default the C/C++ module's; a language library that
// shares the user extensions names its own.
typedef VTP_TreeP (*AuditC_ModuleTreeF)();
void AuditC_SetModuleTreeFct(AuditC_ModuleTreeF function);
void AuditC_UserExtensionsInit(const char* language);
AuditStandardS* AuditC_DeclareUserStandard(const char* name, const char* definition);
AuditMetricS* AuditC_DeclareUserMetric(const char* name, int level, const char* definition);
AuditContextS* AuditC_DeclareUserContext(const char* name, const char* definition);
