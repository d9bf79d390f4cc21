// libqa_java: the Java language library of the audit engine. It fills the engine's callback
// record, makes each module current by parsing it with libsyn_java or by reloading its tree from
// the parse cache, names the modules, classes and methods of Java trees and offers the record
// callbacks its metric, rule and context families share (those of libqa_c, with Java's error
// tree and catalogue). One application and one module at a time, on the caller's thread.
#pragma once

#include <qa/audit.h>
#include <qa_c/language.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>
#include <vmcore/membuf.h>

// ---- State of the run ----------------------------------------------------------------------
// Texts are kernel copies owned by the record; lists hold pointers.
struct AuditJavaContents {
  char* applicationDirectory;
  char* dataDirectory;
  char* filter;
  char* listFile;
  char* configuration;
  char* moduleName;  // the current module, as the engine names it; null between modules
  int moduleTime;    // its modification time when made current; 0 between modules
  int moduleEndChar;
  int moduleEndLine;
  VTP_TreeP moduleTree;
  TListS applicationFiles;  // of texts
  TListS moduleItems;       // level "module": the root
  TListS functionItems;     // level "functions": the methods
  TListS classItems;        // level "classes": classes and interfaces
  char* lastFile;
  int isLastFile;
  TListS applicationItems;  // one null item, the application
  TListS noItems;           // always empty
  int ctrlEnabled;
  Hash_TableP fileStatus;   // file -> 0 or 2 reload, 1 parse; only with a list file
  Hash_TableP fileModules;  // file -> name of its cache files; only with a list file
  int argumentCount;
  char** arguments;
  char* rulesFile;
};

// ---- Start-up, driver helpers, callback slots and shared record callbacks -----------------
// As every language library on libqa_c's module handling declares them (qa_c/language.h): the
// current items are the module's methods; the dependency file is <cache>/<base>.adt_java; the
// bounds check takes a Java error tree as within any bounds.
AUDITC_LANGUAGE_DECLARATIONS(Java)

// ---- Parse errors --------------------------------------------------------------------------

// The reporting parse-error handler: the first 24 errors of a parse, then one
// "audit_java:TooManyErr". The contexts' pass reports none: its errors are reported when the
// module is next made current for the module pass, parsed again or from the cache.
int AuditJava_ParseErrorHandler(int code, CIO_PositionS* position);

// ---- Names, coordinates and signatures ----------------------------------------------------

const char* AuditJava_ClassName(VTP_TreeP node);
const char* AuditJava_ClassType(VTP_TreeP node);
VTP_TreeP AuditJava_MethodClass(VTP_TreeP node);
const char* AuditJava_MethodType(VTP_TreeP node);
const char* AuditJava_MethodShortName(VTP_TreeP node);
// A fresh kernel text (Audit_StrFree) the caller owns: the signature, "" when none.
char* AuditJava_MethodName(VTP_TreeP node);
// The printed text of a node cut to its first non-blank line, at most 77 characters and "..."
// (one buffer the next call overwrites).
const char* AuditJava_NodeText(VTP_TreeP node);

// The "methsig" metric's callbacks.
int AuditJava_MethsigParameter(AuditMetricS* metric, const char* format, TListS* value, int phase);
void AuditJava_MethsigCompute(AuditMetricS* metric);
void AuditJava_MethsigFree(AuditMetricS* metric);
Audit_Word AuditJava_MethsigValue(AuditMetricS* metric, void* node);

// ---- Query functions -----------------------------------------------------------------------

typedef const char* (*AuditJava_CurrentModuleF)();
// Declares "AuditJavaViewFile", "AuditJavaApplicationFile" and "AuditJavaCurrentModule".
void AuditJava_VQLInit();
void AuditJava_SetCurrentModuleFct(AuditJava_CurrentModuleF function);

// ---- Record callbacks of Java's own -------------------------------------------------------

int AuditJavaMetric_AlwaysCheckBounds(AuditMetricS* record, void* item);
// 0 for a rule of the library that reports only what its value names and was given none (empty
// lists, no pattern, no bound), 1 for any other record.
int AuditJava_StandardConfigured(AuditStandardS* record);
void AuditJava_CopyStringList(TListS* list, int typed, int first, TListS* target);

// ---- Control graphs, their metrics and the control-graph file -------------------------------

// Declares "ct_nest" ... "ct_cyclo" and "ct_degree" (functions), in that order.
void AuditJava_CtrlInit();
// Builds the graphs of the current module's methods unless they are built (the buildCtrl slot).
// With ctrlEnabled they are built in line mode with decision numbers and the module's
// control-graph file is written, whichever caller builds first. 0.
int AuditJavaCtrl_Build();
// Destroys the module's graphs and turns line mode and decision numbers off.
void AuditJavaCtrl_Free();
// The graph of the first method whose file position covers first..last, or null (getCtrl).
AuditCtrlGraphP AuditJavaCtrl_GetGraph(int first, int last);
// The metric callbacks of the family: module start, "ct_degree"'s start, module end, and the
// method's counter that the metric's name gives after "ct_" (0 without graph).
void AuditJavaCtrl_MetricStart(AuditMetricS* metric);
void AuditJavaCtrl_DegreeStart(AuditMetricS* metric);
void AuditJavaCtrl_MetricEnd(AuditMetricS* metric);
Audit_Word AuditJavaCtrl_MetricValue(AuditMetricS* metric, void* method);
// Writes <data directory>/<base>.cgr of the current module from its graphs.
void AuditJava_WriteCtrlFile();
// Writes the control-graph file of every application file (mode "ctrl", line mode, decision
// numbers); a file that cannot be read or parsed is shown as "audit_java:Arg_Parse_File".
void AuditJava_Ctrl(const char* applicationDirectory, const char* dataDirectory, const char* filter,
                    const char* listFile);
