// libqa_ada: the Ada language library of the audit engine. It fills the engine's callback
// record, makes each module current by parsing it with adafront or by reloading its tree from
// the parse cache, names and classes the program units of Ada trees and offers the record
// callbacks its metric, rule and context families share (those of libqa_c). One application and
// one module at a time, on the caller's thread.
#pragma once

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <treekit/vtp.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>
#include <vmcore/membuf.h>

// ---- State of the run ----------------------------------------------------------------------
// Texts are kernel copies owned by the record; lists hold pointers.
struct AuditAdaContents {
  char* applicationDirectory;
  char* dataDirectory;
  char* filter;
  char* listFile;
  char* configuration;
  char* moduleName;  // the current module, as the engine names it; null between modules
  int moduleEndLine;
  int moduleTime;  // its modification time when made current; 0 between modules
  VTP_TreeP moduleTree;
  TListS applicationFiles;  // of texts
  TListS moduleItems;       // level "module": the root
  TListS functionItems;     // level "functions": the program units
  TListS bodyItems;         // the bodies among them
  char* lastFile;
  int isLastFile;
  TListS applicationItems;  // one null item, the application
  TListS noItems;           // always empty
  int ctrlEnabled;
  int mcdcEnabled;
  Hash_TableP exceptionNames;  // made by the exception context
  Hash_TableP fileStatus;      // file -> 0 or 2 reload, 1 parse; only with a list file
  Hash_TableP fileModules;     // file -> name of its cache files; only with a list file
  int argumentCount;
  char** arguments;
  char* rulesFile;
};

extern AuditAdaContents auditAda_contents;
extern int auditAda_verbose;  // 0 to 3, set by the driver

// ---- Start-up and driver helpers -----------------------------------------------------------

// Engine, parser and callbacks, enough to instrument; once (later calls do nothing). Flag 0
// also names the installation.
void AuditAda_ShortInit(int flag);
// The full set-up with every declaration; once (later calls return 1). The result is that of
// the customer extension (0 without one).
int AuditAda_Init();
void AuditAda_SetCommand(int count, const char* const* arguments, const char* rulesFile);
// <installation data>/audit_ada/<name>, in one buffer the next call overwrites.
const char* AuditAda_InstallDataFile(const char* name);
const char* AuditAda_CommandName();

// ---- Callback slots ------------------------------------------------------------------------

const char* AuditAda_LevelName(int level);
void AuditAda_SetApplication(const char* applicationDirectory, const char* dataDirectory,
                             const char* filter, const char* listFile, const char* configuration);
void AuditAda_EndApplication();
const char* AuditAda_ApplicationDirectory();
const char* AuditAda_DataDirectory();
TListS* AuditAda_ApplicationFiles();
void AuditAda_ParseFile(const char* file, const char* mode);
void AuditAda_EndModule();
const char* AuditAda_CurrentModuleName();
TListS* AuditAda_LevelItems(int level);
TListS* AuditAda_ItemFirstList(AuditStandardS* record);
TListS* AuditAda_ItemSecondList(AuditStandardS* record);
Query_FilePositionP AuditAda_FilePosition(void* node);
int AuditAda_FirstLine(void* node);
// The bodies among the module's units, each once.
TListS* AuditAda_CurrentItems();
// Writes the dependency file the buffer names (<cache>/<base>.adt_ada) of a module, relative to
// the application directory, and appends ".dmp" to the buffer.
void AuditAda_DependanciesFile(MemBufS* path, const char* file);

// ---- Names, unit kinds and walks -----------------------------------------------------------

// The upper-case name joined by "." ("" without one; one buffer the next call overwrites).
const char* AuditAda_GetFullName(VTP_TreeP node);
// The names of the enclosing units, outermost first, then the unit's own; a fresh kernel text
// (Audit_StrFree) the caller owns.
char* AuditAda_GetFullNames(VTP_TreeP node);
const char* AuditAda_MeasureString(void* node);
const char* AuditAda_ModuleName();
// The unit kind ("proc_body"...), "" for a node no kind names.
const char* AuditAda_FunctionType(VTP_TreeP node);
// Every unit and accept statement, nested ones included, in source order; the callback may add
// or remove elements of the list being walked.
void AuditAda_MapAllFunctions(VTP_TreeP tree, ADA_WalkF callback, void* data);
void AuditAda_TreeCoords(VTP_TreeP node, int* first, int* last);
void AuditAda_TreeLines(VTP_TreeP node, int* first, int* last);
int AuditAda_ModifyTime(const char* path);
int AuditAda_CheckOneParam(TListS** value, const char* kind);
// The block statement a body or subunit ends in, null when none.
VTP_TreeP AuditAda_UnitBlock(VTP_TreeP node);
// 0 when the texts are equal ignoring case, else 1.
int AuditAda_NameEqual(const char* a, const char* b);
// The text without its " ()", ending at one that no "." follows (one buffer the next call
// overwrites), the text itself without any.
const char* AuditAda_StripEmptyParams(const char* text);
// The text up to its first " (" (one buffer the next call overwrites), the text itself without.
const char* AuditAda_CutParams(const char* text);
const char* AuditAda_LastComponent(const char* text);
// A fresh kernel text (Audit_StrFree), upper case; null for null.
char* AuditAda_UpperCopy(const char* text);

// ---- Shared record callbacks (those of libqa_c) --------------------------------------------

const char* AuditAdaContext_String(AuditContextS* record);
int AuditAdaContext_ResetNone(AuditContextS* record, TListS* value, int phase);
const char* AuditAdaMetric_Name(AuditMetricS* record);
const char* AuditAdaMetric_String(AuditMetricS* record);
int AuditAdaMetric_ResetNone(AuditMetricS* record, const char* format, TListS* value, int phase);
int AuditAdaMetric_ResetMinmax(AuditMetricS* record, const char* format, TListS* value, int phase);
int AuditAdaMetric_ResetFormat(AuditMetricS* record, const char* format, int phase);
int AuditAdaMetric_CheckBounds(AuditMetricS* record, void* item);
const char* AuditAdaStandard_String(AuditStandardS* record);
int AuditAdaStandard_ResetNone(AuditStandardS* record, TListS* value, int phase);
AuditStandardS* AuditAdaStandard_New();
void AuditAdaStandard_Free(AuditStandardS* record);
void AuditAdaUserStandard_Free(AuditStandardS* record);
