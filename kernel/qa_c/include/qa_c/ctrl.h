// Control graphs of the current module's function definitions, the control metrics ("ct_")
// counted while they are built, and the control-graph file (".cgr") written from them.
#pragma once

#include <cstdio>

#include <qa/audit.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

// Declares the ct_ metrics, in their order (ct_try and ct_raise for C++ only).
void AuditCCtrl_Declare();

// Metric callbacks of the family.
void AuditCCtrl_Compute(AuditMetricS* metric);
void AuditCCtrl_ComputeDegree(AuditMetricS* metric);
Audit_Word AuditCCtrl_Value(AuditMetricS* metric, void* item);
void AuditCCtrl_Release(AuditMetricS* metric);

// Destroys the module's graphs and switches line mode and branch numbers off.
void AuditCCtrl_Free();
// Builds the module's graphs unless they are built. With the run's control-graph flag they are
// built with line numbers and branch numbers and the module's file is written, whichever caller
// builds first. -1 when the coverage data failed for a branch, else 0.
int AuditCCtrl_Build();
// Frees what is built and builds again in the modes set; writes no file.
int AuditCCtrl_Rebuild();
// The graph of the first function whose file position covers first..last, or null.
AuditCtrlGraphP AuditCCtrl_GetGraph(int first, int last);

// The control-graph file of the current module.
void AuditC_WriteCtrlFile();
void AuditC_WriteCtrlFunction(AuditCtrlGraphP graph, VTP_TreeP function, FILE* file);
void AuditC_WriteCtrlNodes(TListS* sequence, FILE* file);
void AuditC_WriteCtrlSelect(AuditCtrlSelectS* select, FILE* file);
void AuditC_WriteCtrlStatement(AuditCtrlNodeS* node, FILE* file);
// How many application files before the module's own entry share its last path component.
int AuditC_SameNameIndex(const char* module);
// Parses every file of an application and writes one control-graph file per module.
void AuditC_Ctrl(const char* applicationDir, const char* dataDir, const char* filter,
                 const char* listFile);
