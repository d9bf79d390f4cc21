/* Run time of the reference instrumentation hooks (install/util/mrv_inst.tcl), also used by the
   probes of mrv_c's copies (kvt_probe.h compiled with KVT_TRACE): every probe adds an
   execution-trace record to the file named by KVTTMP (gathered in a buffer, see kvt_trace.c). The first probe writes the version record
   ("V", 20), a function's entry a "1" record (component, date), a branch an "X" record
   (component, DDP), a call a "P" record (caller, callee; none for a null callee), a decision a "C"
   record (component, decision, outcome, condition vector), and the end of the program the end
   record "#". Nothing is recorded when KVTTMP is not set; when KVTTYP is "PIPE_STD", KVTTMP is the
   number of an open descriptor. */
#ifndef KVT_TRACE_H
#define KVT_TRACE_H

#ifdef __cplusplus
extern "C" {
#endif

void kvt_trace_entry(const char* component, const char* date);
void kvt_trace_ddp(const char* component, int ddp);
void kvt_trace_call(const char* caller, const char* callee);
void kvt_trace_vector(const char* component, int decision, int outcome, const char* vector);
/* Records the DDP of the branch a condition takes and yields the condition's value. */
int kvt_trace_cond(const char* component, int if_true, int if_false, int value);

#ifdef __cplusplus
}
#endif

#endif
