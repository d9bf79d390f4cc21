/* Run time of the reference instrumentation hooks (install/util/mrv_inst.tcl): every probe
   appends an execution-trace record to the file named by KVTTMP. The first probe writes the
   version record ("V", 20), each probe an "X" record (component, DDP), and the end of the
   program the end record "#". Nothing is recorded when KVTTMP is not set. */
#ifndef KVT_TRACE_H
#define KVT_TRACE_H

#ifdef __cplusplus
extern "C" {
#endif

void kvt_trace_ddp(const char* component, int ddp);
/* Records the DDP of the branch a condition takes and yields the condition's value. */
int kvt_trace_cond(const char* component, int if_true, int if_false, int value);

#ifdef __cplusplus
}
#endif

#endif
