// The audit engine: declared standards (rules), metrics and contexts, selection files, the
// application's file table, the analysis loop over a language library's callbacks, the
// history of messages and the result tables.
#pragma once

#include <tcl.h>

#include <ctime>

#include <seek/query.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>

using Audit_Word = Query_Word;

struct AuditStandardS;
struct AuditMetricS;
struct AuditContextS;

// ---- Declaration records -------------------------------------------------------------------
// A language library allocates each record (possibly larger, with its own tail), hands it to a
// declare function and never frees it. The engine fills the fields marked "engine".
//
// Parameter values: a list whose item 0 is the name the record was selected under and whose
// further items are typed values, each a list whose item 0 is a kind name:
//   "MINMAX" min max   (items 1 and 2 are 32-bit floats, see Audit_ItemFloat)
//   "STRING" text
//   "LIST" v1 ... vn   (each a typed "STRING" value)
// Phases: 0 sets default and current value, 1 the current value only, 2 restores the current
// value from the default. A parameter callback returns 0 to accept, 1 to refuse.

typedef const char* (*AuditStandard_StringF)(AuditStandardS* record);
typedef int (*AuditStandard_ParameterF)(AuditStandardS* record, TListS* value, int phase);
typedef void (*AuditStandard_CheckF)(AuditStandardS* record);
typedef void (*AuditStandard_FreeF)(AuditStandardS* record);
typedef AuditStandardS* (*AuditStandard_NewF)();
typedef int (*AuditStandard_CopyF)(AuditStandardS* fresh, AuditStandardS* source);

struct AuditStandardS {
  AuditStandard_StringF string;  // engine
  AuditStandard_ParameterF parameter;
  AuditStandard_CheckF check;
  AuditStandard_FreeF free;
  AuditStandard_NewF newRecord;
  AuditStandard_CopyF copy;
  const char* name;       // engine
  int selected;           // engine; drivers may set and clear it
  void* engineWord;       // engine
  char* definition;       // library: user standards
  void* tclPart;          // library: user standards
  TListS violations;      // library: tree nodes, one per violation
  TListS userViolations;  // library: AuditUserViolationS records
  int computed;           // library
};

typedef const char* (*AuditMetric_StringF)(AuditMetricS* record);
typedef int (*AuditMetric_ParameterF)(AuditMetricS* record, const char* format, TListS* value,
                                      int phase);
typedef void (*AuditMetric_ComputeF)(AuditMetricS* record);
typedef void (*AuditMetric_ReleaseF)(AuditMetricS* record);
typedef Audit_Word (*AuditMetric_ValueF)(AuditMetricS* record, void* item);
typedef int (*AuditMetric_CheckBoundsF)(AuditMetricS* record, void* item);

// A bound in the metric's own value form.
union AuditBoundU {
  int i;
  float f;
};

struct AuditMetricS {
  AuditMetric_StringF string;  // engine
  AuditMetric_ParameterF parameter;
  AuditMetric_ComputeF compute;
  AuditMetric_ReleaseF release;
  AuditMetric_ValueF value;
  AuditMetric_CheckBoundsF checkBounds;
  const char* name;                    // engine
  int selected;                        // engine; drivers may set and clear it
  int level;                           // engine
  Query_TypeP valueType;               // engine
  Query_FormatP format;                // library
  void* tclPart;                       // library: user metrics
  char* formatText;                    // library
  AuditBoundU defaultMin, defaultMax;  // library
  AuditBoundU currentMin, currentMax;  // library
};

typedef const char* (*AuditContext_StringF)(AuditContextS* record);
typedef int (*AuditContext_ParameterF)(AuditContextS* record, TListS* value, int phase);
typedef void (*AuditContext_StepF)(AuditContextS* record);

struct AuditContextS {
  AuditContext_StringF string;  // engine
  AuditContext_ParameterF parameter;
  AuditContext_StepF start;
  AuditContext_StepF compute;
  AuditContext_StepF end;
  const char* name;  // engine
  int selected;      // engine
  void* engineWord;  // engine
  void* tclPart;     // library: user contexts
};

// A violation found by a user check written in Tcl.
struct AuditUserViolationS {
  char* module;
  int start;
  int end;
  int line;
  char* text;
};

// The float of a "MINMAX" item, and the item word of a float.
inline float Audit_ItemFloat(void* item) {
  return Query_WordToFloat(reinterpret_cast<Query_Word>(item));
}
inline void* Audit_FloatItem(float value) {
  return reinterpret_cast<void*>(Query_WordFromFloat(value));
}

// ---- Control-graph objects ----------------------------------------------------------------
// The language library reads and writes the public fields directly. Every object belongs to
// its graph and goes with AuditCtrlGraph_Destroy.

constexpr unsigned char AUDIT_CTRL_SELECT = 2;  // class byte of a select; anything else: node

struct AuditCtrlGraphS {
  char* name;                    // the function's measure string
  Query_FilePositionP position;  // owned
  TListS nodes;                  // every node, in creation order
  TListS* main;  // main sequence; the library may store its own kernel-space TListS here
  void* engine;  // the engine's bookkeeping
};
typedef AuditCtrlGraphS* AuditCtrlGraphP;

struct AuditCtrlSelectS {
  unsigned char classByte;  // AUDIT_CTRL_SELECT
  signed char kind;
  TListS sequences;  // of TListS*, in creation order
};

// Numbers and marks are full words: a generated function may hold more than 65535 nodes or
// branches.
struct AuditCtrlNodeS {
  unsigned char classByte;
  signed char kind;
  int mark;
  TListS incoming;  // of AuditCtrlLinkS*
  TListS outgoing;
  unsigned int number;
  int statements;
  int start;
  int end;
  void* tree;
  AuditCtrlGraphS* graph;  // engine: the graph that owns the node
};

struct AuditCtrlLinkS {
  int mark;
  AuditCtrlNodeS* source;
  AuditCtrlNodeS* destination;
};

constexpr int AUDIT_LINK_FLOW = 1;
constexpr int AUDIT_LINK_JUMP = 2;

AuditCtrlGraphP AuditCtrlGraph_Create(const char* name, Query_FilePositionP position);
void AuditCtrlGraph_Destroy(AuditCtrlGraphP graph);
AuditCtrlNodeS* AuditCtrlNode_Create(AuditCtrlGraphP graph, TListS* sequence, int kind, int start,
                                     int end);
// Moves a node of the graph to the end of the sequence (out of the sequence that held it).
void AuditCtrlNode_Move(AuditCtrlGraphP graph, TListS* sequence, AuditCtrlNodeS* node);
AuditCtrlLinkS* AuditCtrlLink_Create(AuditCtrlNodeS* from, AuditCtrlNodeS* to, int kind);
AuditCtrlSelectS* AuditCtrlSelect_Create(TListS* sequence, int kind);
TListS* AuditCtrlSequence_Create(AuditCtrlSelectS* select);

// ---- Coverage marks -----------------------------------------------------------------------
// Coverage data: lines "<module> <start> <end> <branch> <count>"; see the README.
int AuditCover_GetMode();
void AuditCover_SetMode(int mode);
int AuditCover_Load(const char* file);  // 0 when read; replaces what was loaded before
const char* AuditCover_GetFile();       // the file loaded last, or null
// Writes the branches of a coverage file that were taken as a view table: module, start, stop,
// branch, count. 0 when written.
int AuditCover_CoverToVQL(const char* coverageFile, const char* path);
// The handle of the function at that position (the address of a graph's position field, or a
// Query_ReferenceS), 0 when the data has none.
void* AuditCover_GetFunction(Query_FilePositionP* position);
// > 0 the branch was taken, 0 it was not (or is not in the data), < 0 no function.
int AuditCover_GetCtrl(void* function, int branch);

// ---- Halstead counters --------------------------------------------------------------------
// A counter area that the library embeds, zero-filled, and hands to every call. Keys are
// texts: equal texts are the same operator or operand.
struct AuditHals_CounterS {
  void* counts;  // the engine's, made on first use
  int reserved[9];
};

extern int auditHals_nbrMetrics;
extern const char* const* auditHals_names;     // function-level names
extern const char* const* auditHals_names_md;  // module-level names
extern const Query_TypeP* auditHals_types;

void AuditHals_Init(const char* const* names);
void AuditHals_AddOpt(AuditHals_CounterS* counter, const char* key, int occurrences);
void AuditHals_AddOpd(AuditHals_CounterS* counter, const char* key);
// Adds every occurrence from holds to into, as if each had been added there too.
void AuditHals_Merge(AuditHals_CounterS* into, const AuditHals_CounterS* from);
// The measure of that name (function- or module-level) in its value type; 0 for another name.
Audit_Word AuditHals_MeasureValue(AuditHals_CounterS* counter, const char* metric);
void AuditHals_Destroy(AuditHals_CounterS* counter);

// ---- The callback record ------------------------------------------------------------------

struct audit_EnvironmentS {
  void* unused0;
  const char* (*levelName)(int level);
  void (*setApplication)(const char* applicationDir, const char* dataDir, const char* filter,
                         const char* listFile, const char* configuration);
  void (*endApplication)();
  const char* (*applicationDirectory)();
  const char* (*dataDirectory)();
  TListS* (*applicationFiles)();  // of texts, in the order the modules are analysed
  void (*parseFile)(const char* file, const char* mode);
  void (*endModule)();
  const char* (*currentModule)();
  TListS* (*levelItems)(int level);  // null: none
  TListS* (*itemFirstList)(AuditStandardS* record);
  TListS* (*itemSecondList)(AuditStandardS* record);
  AuditStandard_FreeF userStandardFree;
  const char* (*measureString)(void* item);
  Query_FilePositionP (*filePosition)(void* item);  // the caller destroys it
  int (*firstLine)(void* item);
  int (*buildCtrl)();
  AuditCtrlGraphP (*getCtrl)(int first, int last);
  // Non-zero when measureString, filePosition and firstLine may answer for this item of the
  // current module on a worker thread, at the same time as for other such items, while the
  // engine calls nothing else: they then only read and never raise. Asked on the engine's
  // thread, first with null for the module as a whole (zero: for none of its items).
  int (*placeConcurrently)(void* item);
  void* unused1[2];
  int levelCount;
  Tcl_Interp* interp;  // the engine's: a safe interpreter that only rebuilds saved trees
  const char* (*commandName)();
  TListS* (*currentItems)();
};

extern audit_EnvironmentS* audit_Environment;
extern TListS audit_Metrics;    // of AuditMetricS*, in declaration order
extern TListS audit_Standards;  // of AuditStandardS*
extern TListS audit_Contexts;   // of AuditContextS*

// Makes the zero-filled block the callback record. A later call takes the new block and
// forgets every declaration.
void Audit_Init(audit_EnvironmentS* block);

void AuditStandard_Declare(AuditStandardS* record, const char* name, AuditStandard_StringF string,
                           AuditStandard_ParameterF parameter, AuditStandard_CheckF check,
                           AuditStandard_FreeF free, AuditStandard_NewF newRecord,
                           AuditStandard_CopyF copy);
void AuditMetric_Declare(AuditMetricS* record, const char* name, AuditMetric_StringF string,
                         AuditMetric_ParameterF parameter, AuditMetric_ComputeF compute,
                         AuditMetric_ReleaseF release, AuditMetric_ValueF value,
                         AuditMetric_CheckBoundsF checkBounds, int level, Query_TypeP valueType);
void AuditContext_Declare(AuditContextS* record, const char* name, AuditContext_StringF string,
                          AuditContext_ParameterF parameter, AuditContext_StepF start,
                          AuditContext_StepF compute, AuditContext_StepF end);

// The first record of that level and name in declaration order, or null. The cache argument
// is accepted for the callers' sake and not used.
AuditMetricS* AuditMetric_FromName(int level, const char* name, void* cache);
AuditStandardS* AuditStandard_FromName(const char* name, void* cache);
AuditContextS* AuditContext_FromName(const char* name, void* cache);

// User checks: the engine calls these for the USER lines of selection files.
typedef AuditStandardS* (*AuditExtension_StandardF)(const char* name, const char* definition);
typedef AuditMetricS* (*AuditExtension_MetricF)(const char* name, int level,
                                                const char* definition);
typedef AuditContextS* (*AuditExtension_ContextF)(const char* name, const char* definition);
void AuditExtension_Init(AuditExtension_StandardF standard, AuditExtension_MetricF metric,
                         AuditExtension_ContextF context);
void AuditUserViolation_Free(AuditUserViolationS* violation);

// Reads a selection file (format in the README); select 1 also sets the selection flags.
// Returns 0 when every line was taken, 1 when the file cannot be opened, 2 when it was read but
// some line was refused. Refused lines go to the history and the standard error output, and
// reading goes on.
int Audit_LoadMetrics(const char* file, int select);
// 1 when a CONTEXT line of a selection file read so far selected the context of that name (not
// a rule or metric that wants it); 0 otherwise.
int Audit_ContextNamed(const char* name);

// Runs the selected contexts, metrics and standards over the application and writes the
// result tables and the history into the data directory. 0 when the analysis ran; 1 when it
// could not start, with the reason on the standard error output. Failures during a run that
// did start are counted (Audit_FailureCount).
int Audit_Analyze(const char* applicationDir, const char* dataDir, void* unused, const char* filter,
                  const char* listFile, const char* configuration, int verbosity);
// The failures of the last analysis: modules that could not be made current, result tables that
// could not be written, and what the library reported with AuditHistory_AddFailure.
int Audit_FailureCount();
// Writes the history into the data directory's audit.log, making the directory: for a driver
// whose run stops before or after the analysis wrote it. 0 when written.
int Audit_WriteHistory(const char* dataDir);

// The application's files from a list file (a view table, see the README) for one language
// kind ("C", "CXX", "JAVA", "ADA"); each module's state (1 parse, 2 reload; 0 when the file
// says so), cache name and read path go into the tables that are given (string keys).
// Texts appended to the list are kernel-space copies (Audit_StrFree). 0 when read.
int Audit_TableFiles(TListS* files, const char* applicationDir, const char* listFile,
                     const char* kind, Hash_TableP states, Hash_TableP cacheNames,
                     Hash_TableP readPaths);
// The files under the application directory whose names match the filter (patterns separated
// by ';' or blanks), relative to it, '/'-separated, sorted. 0 when the directory was read.
int Audit_FilterFiles(TListS* files, const char* applicationDir, const char* filter);

char* Audit_StrDup(const char* text);
void Audit_StrFree(char* text);

// The analysis that is running, for scripts: each text stays readable until the next of these
// calls; null between analyses. The function list holds the measure strings of the current
// module's items of the level "functions", one a line.
const char* Audit_FileName();      // the current module, as the application's file list names it
const char* Audit_FileFullName();  // the same, joined to the application directory
const char* Audit_Application();   // the application directory
const char* Audit_FirstFile();
const char* Audit_LastFile();
const char* Audit_Repository();  // the data directory
const char* Audit_FunctionList();
// Declares the queries above to the query language (after VQL_Init) as functions without
// arguments named AuditFileName, AuditFileFullName, AuditApplication, AuditFirstFile,
// AuditLastFile, AuditRepository and AuditFunctionList.
void Audit_VQLInit();

// The history of messages, written into the data directory as "audit.log".
void AuditHistory_AddMessage(const char* text);
void AuditHistory_AddMessage(const char* text, const char* key, int count,
                             const char* const* arguments);
// A message that makes the run a failed one: shown on the standard error output whatever the
// verbosity, and counted by Audit_FailureCount.
void AuditHistory_AddFailure(const char* key, int count, const char* const* arguments);
int AuditHistory_Count();
const char* AuditHistory_Message(int index);  // null outside 0 .. count-1
void AuditHistory_Clear();

// "year.month.day hour:minute:second" in local time; the empty text for -1. The text lives in a
// buffer shared by every call.
const char* Audit_TimeString(std::time_t time);
const char* Audit_TclConverttoUtf8(const char* text);  // names are UTF-8 already

// Saved trees: reset, evaluate the saved-tree script in a prepared interpreter, take the tree.
void Audit_TclResetValues();
void* Audit_TclGetTree();
// The same for a saved cache, which ends with "END n" (n: the lines of the tree, the number
// VTP_SaveTree returns): null, the tree dropped, when the script did not reach a matching END.
void* Audit_TclGetEndedTree();
// Prepares a caller's interpreter for saved trees: it becomes a safe interpreter that offers
// only the tree-building commands. Audit_TclEnd removes them and drops what was rebuilt.
int Audit_TclInit(Tcl_Interp* interp);
void Audit_TclEnd(Tcl_Interp* interp);
