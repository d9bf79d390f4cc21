// libqa_ada: the Ada language library of the audit engine. It fills the engine's callback
// record, makes each module current by parsing it with adafront or by reloading its tree from
// the parse cache, names and classes the program units of Ada trees and offers the record
// callbacks its metric, rule and context families share (those of libqa_c). One application and
// one module at a time, on the caller's thread.
#pragma once

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/language.h>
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

// ---- Start-up, driver helpers, callback slots and shared record callbacks -----------------
// As every language library on libqa_c's module handling declares them (qa_c/language.h): the
// current items are the bodies among the module's units, each once; the dependency file is
// <cache>/<base>.adt_ada.
AUDITC_LANGUAGE_DECLARATIONS(Ada)

// ---- Names, unit kinds and walks -----------------------------------------------------------

// The upper-case name joined by "." ("" without one; one buffer the next call overwrites).
const char* AuditAda_GetFullName(VTP_TreeP node);
// The names of the enclosing units, outermost first, then the unit's own signature without its
// empty parameter lists; a fresh kernel text (Audit_StrFree) the caller owns.
char* AuditAda_GetFullNames(VTP_TreeP node);
// The unit kind ("proc_body"...), "" for a node no kind names.
const char* AuditAda_FunctionType(VTP_TreeP node);
// Every unit and accept statement, nested ones included, in source order; the callback may add
// or remove elements of the list being walked.
void AuditAda_MapAllFunctions(VTP_TreeP tree, ADA_WalkF callback, void* data);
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

// ---- Control graphs ------------------------------------------------------------------------

// Builds the graphs of the module's units with a body block once per module (decision numbers
// when coverage data is loaded; with the run's -ctrl the file too); -1 after a coverage mismatch.
int AuditAdaCtrl_Build();
// The innermost graph whose unit spans the characters first to last, null when none.
AuditCtrlGraphP AuditAdaCtrl_GetGraph(int first, int last);
void AuditAdaCtrl_Free();
// Writes <data directory>/<module>.cgr for the graphs built.
void AuditAda_WriteCtrlFile();
// The control-graph files of a whole application, in line mode with decision numbers.
void AuditAda_Ctrl(const char* applicationDirectory, const char* dataDirectory, const char* filter,
                   const char* listFile);

// ---- Instrumenter ----------------------------------------------------------------------------

// Writes into the target directory an instrumented copy of each Ada source of the application
// and the probe package Audit_Instrum expanded from the template (null: the installation's
// instrument.ada): one file of the output name, or with the separate flag (and no output name)
// audit_instrum.ads and audit_instrum.adb, else audit_instrum.ada. The short start-up must have
// run. 1 when it reported an error (a bad argument, a source not parsed or not written), else 0.
int AuditAda_Instrument(const char* applicationDirectory, const char* dataDirectory,
                        const char* targetDirectory, const char* templatePath,
                        const char* outputName, const char* filter, const char* listFile,
                        int separate, int booleanOperands);

// ---- Coverage and query functions ------------------------------------------------------------

// Writes the table of the items that the coverage data never reached (module, start, stop,
// branch, label) to the output file, or to the standard output without one. With an
// application directory, the coverage file is loaded first and that application's files are
// read; without, those of the current application. 1 when it reported an error, else 0.
int AuditAda_CoverToVQL(const char* applicationDirectory, const char* coverageFile,
                        const char* filter, const char* outputFile);
typedef const char* (*AuditAda_CurrentModuleF)();
// Declares "AuditAdaViewFile", "AuditAdaApplicationFile", "AuditAdaCurrentModule",
// "AuditAdaCoverFile" and "AuditAdaUncoverFile" (the covered and the uncovered items of the
// loaded coverage data, each in a temporary table of its own that every call rewrites).
void AuditAda_VQLInit();
void AuditAda_SetCurrentModuleFct(AuditAda_CurrentModuleF function);
