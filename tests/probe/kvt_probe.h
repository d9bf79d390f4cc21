/* Probe macros for testing instrumented sources. Every probe calls the small run time in
   kvt_probe.c, which appends one line per probe to the file named by KVT_PROBE_LOG. The
   instrumented program's own behaviour is unchanged: call and condition probes yield the
   value of the expression they wrap. */
#ifndef KVT_PROBE_H
#define KVT_PROBE_H

void kvt_record(const char* kind, const char* component, int number, int a, int b, int c, int d);
int kvt_eval(int nesting, int leaf, int value);
int kvt_decision(int nesting, const char* component, int number, int line, int listing,
                 int conditions, int decision, int value);

#define KVT_CD1(c, n) kvt_record("CD1", #c, n, 0, 0, 0, 0);
#define KVT_CDF(c, n) kvt_record("CDF", #c, n, 0, 0, 0, 0);
#define KVT_CDX(c, n, l) kvt_record("CDX", #c, n, l, 0, 0, 0);
#define KVT_CALL(c, n, calls, callee, index) kvt_record("CALL", #c, n, calls, callee, index, 0)
#define KVT_MCDC_DEF_0(nest, size) /* nothing to reserve: the run time records each probe */
#define KVT_EVAL_0(nest, leaf, e) kvt_eval(nest, leaf, (e) ? 1 : 0)
#define KVT_CM_0(nest, c, n, line, listing, conditions, decision, e) \
  kvt_decision(nest, #c, n, line, listing, conditions, decision, (e) ? 1 : 0)

#endif
