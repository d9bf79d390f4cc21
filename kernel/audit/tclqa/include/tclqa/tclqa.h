// User checks written in Tcl: a selection file's USERSTANDARD, USERMETRIC and USERCONTEXT
// definitions become standards, metrics and contexts whose callbacks run the definition's
// procedures. The procedures each definition may give are listed in kernel/audit/README.md.
#pragma once

#include <qa/audit.h>

// The Tcl parts that a language library places behind its user records and links through the
// record's tclPart field. The first field names the user check; 0: none.
struct AuditTclStandardPartS {
  int check;
  int spare;
};
struct AuditTclMetricPartS {
  int check;
  int spare[2];
};
struct AuditTclContextPartS {
  int check;
};

// Once per process, before any user check is made.
void Vuvodi_Initialize(const char* programPath);

// What one evaluation of a user check (its definition, or one call of a procedure) may take: the
// seconds it may run and the commands it may execute. A check past either is reported, fails,
// and is not run again. By default 30 seconds and 100,000,000 commands.
void Vuvodi_SetLimits(double seconds, long commands);

// Fill a Tcl part from a definition; nonzero when the definition was accepted.
int AuditTclStandard_Init(AuditTclStandardPartS* part, const char* name, const char* language,
                          const char* definition);
int AuditTclMetric_Init(AuditTclMetricPartS* part, const char* name, const char* language,
                        const char* definition);
int AuditTclContext_Init(AuditTclContextPartS* part, const char* name, const char* language,
                         const char* definition);

// Forwarders for the user records' callbacks. Parameter forwarders return 0 to accept, 1 to
// refuse. A Tcl error is written to the history and the run goes on.
const char* Vuvodi_StandardString(AuditStandardS* record);
int Vuvodi_StandardReset(AuditStandardS* record, TListS* value, int phase);
// Appends the violations the check returns to the record's user violation list; the node list
// is left to the language's own rules. 0 when the check ran (or had run for this module), 1
// when it failed: its violations are then unknown, which the caller must not take for none.
int Vuvodi_StandardCompute(AuditStandardS* record, void* tree, TListS* violations);
void Vuvodi_StandardFree(AuditStandardS* record);

int Vuvodi_MetricCheck(AuditMetricS* record);  // nonzero: the definition gives a value
const char* Vuvodi_MetricString(AuditMetricS* record);
int Vuvodi_MetricReset(AuditMetricS* record, const char* format, TListS* value, int phase);
void Vuvodi_MetricCompute(AuditMetricS* record, void* tree);
void Vuvodi_MetricFree(AuditMetricS* record);
Audit_Word Vuvodi_MetricMeasureValue(AuditMetricS* record, void* item);
int Vuvodi_MetricCheckBounds(AuditMetricS* record, void* item);  // 1 within the bounds

const char* Vuvodi_ContextString(AuditContextS* record);
int Vuvodi_ContextReset(AuditContextS* record, TListS* value, int phase);
void Vuvodi_ContextRestart(AuditContextS* record);
void Vuvodi_ContextCompute(AuditContextS* record, void* tree);
void Vuvodi_ContextFree(AuditContextS* record);
