/* Probe macros of the copies mrv_c -inst writes. With KVT_PROBE_LOG set, every probe appends one
   line to the file it names (kvt_probe.c; the tests compare it with the trace). The
   instrumented program's own behaviour is unchanged: call and condition probes yield the
   value of the expression they wrap.

   Compiled with KVT_TRACE (the copy and kvt_probe.c, linked with kvt_trace.c), the probes also
   write the execution trace of kvt_trace.h to the file named by KVTTMP: an entry "1", a branch
   "X" (its listing number is its DDP), a call "P" and a decision "C" with the values its
   conditions took ("-" for those not evaluated). Components are named by the probe header's
   KVT_NAME_COMP<number> and dated by its KVT_DATE. */
#ifndef KVT_PROBE_H
#define KVT_PROBE_H

void kvt_record(const char* kind, const char* component, int number, int a, int b, int c, int d);
/* Cleared once the run time finds no probe log: a probe then costs a test, not a call. */
extern int kvt_logging;
#define KVT_LOG(kind, name, n, a, b, cc, d) \
  (kvt_logging ? kvt_record(kind, name, n, a, b, cc, d) : (void)0)
int kvt_eval(int nesting, int leaf, int value);
int kvt_decision(int nesting, const char* component, int number, int line, int listing,
                 int conditions, int decision, int value);

#ifndef KVT_TRACE

#define KVT_CD1(c, n) KVT_LOG("CD1", #c, n, 0, 0, 0, 0);
#define KVT_CDF(c, n) KVT_LOG("CDF", #c, n, 0, 0, 0, 0);
#define KVT_CDX(c, n, l) KVT_LOG("CDX", #c, n, l, 0, 0, 0);
#define KVT_CALL(c, n, calls, callee, index) KVT_LOG("CALL", #c, n, calls, callee, index, 0)
#define KVT_MCDC_DEF_0(nest, size) /* nothing to reserve: the run time records each probe */
#define KVT_EVAL_0(nest, leaf, e) kvt_eval(nest, leaf, (e) ? 1 : 0)
#define KVT_CM_0(nest, c, n, line, listing, conditions, decision, e) \
  kvt_decision(nest, #c, n, line, listing, conditions, decision, (e) ? 1 : 0)

#else

#include "kvt_trace.h"

/* The condition values of a function's decisions being evaluated: one row of width bytes per
   nesting level, kept in the function's own frame so that a call inside a condition does not
   disturb them. */
int kvt_trace_eval(char* rows, int depth, int width, int nesting, int leaf, int value);
int kvt_trace_decision(char* rows, int depth, int width, int nesting, const char* component,
                       int decision, int conditions, int value);

#define KVT_CD1(c, n) \
  (KVT_LOG("CD1", #c, n, 0, 0, 0, 0), kvt_trace_entry(KVT_NAME_COMP##n, KVT_DATE));
#define KVT_CDF(c, n) KVT_LOG("CDF", #c, n, 0, 0, 0, 0);
#define KVT_CDX(c, n, l) (KVT_LOG("CDX", #c, n, l, 0, 0, 0), kvt_trace_ddp(KVT_NAME_COMP##n, l));
#define KVT_CALL(c, n, calls, callee, index)           \
  (KVT_LOG("CALL", #c, n, calls, callee, index, 0), \
   kvt_trace_call(KVT_NAME_COMP##n, KVT_NAME_COMP##callee))
#define KVT_MCDC_DEF_0(nest, size)                       \
  char kvt_mcdc_rows[((nest) + 1) * ((size) + 1)] = {0}; \
  enum { kvt_mcdc_depth = (nest) + 1, kvt_mcdc_width = (size) + 1 }
#define KVT_EVAL_0(nest, leaf, e)                                           \
  kvt_trace_eval(kvt_mcdc_rows, kvt_mcdc_depth, kvt_mcdc_width, nest, leaf, \
                 kvt_eval(nest, leaf, (e) ? 1 : 0))
#define KVT_CM_0(nest, c, n, line, listing, conditions, decision, e)                        \
  kvt_trace_decision(kvt_mcdc_rows, kvt_mcdc_depth, kvt_mcdc_width, nest, KVT_NAME_COMP##n, \
                     decision, conditions,                                                  \
                     kvt_decision(nest, #c, n, line, listing, conditions, decision, (e) ? 1 : 0))

#endif

#endif
