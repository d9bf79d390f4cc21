/* Run time of the test probes: one line per probe in the file named by KVT_PROBE_LOG
   (nothing is recorded when it is not set). */
#include <stdio.h>
#include <stdlib.h>

/* Appends a text line per probe to a log opened on first use, and hands condition and decision
   values back unchanged. The trace build also gathers condition values in one row per nesting
   level, which the decision turns into a vector and then clears. The flag starts at 1 so that the
   first probe gets as far as opening the log. */
int kvt_logging = 1;

static FILE* kvt_log(void) {
  static FILE* log = NULL;
  static int tried = 0;
  if (!tried) {
    const char* name = getenv("KVT_PROBE_LOG");
    /* Set whatever the outcome, so a failed open is not tried again at each probe. */
    tried = 1;
    if (name && *name) log = fopen(name, "a");
    if (!log) kvt_logging = 0;
  }
  return log;
}

void kvt_record(const char* kind, const char* component, int number, int a, int b, int c, int d) {
  FILE* log = kvt_log();
  if (!log) return;
  fprintf(log, "%s %s %d %d %d %d %d\n", kind, component, number, a, b, c, d);
  /* Hands the line to the system at once, so it is not lost in the stream's buffer if the program
     aborts. */
  fflush(log);
}

int kvt_eval(int nesting, int leaf, int value) {
  FILE* log = kvt_log();
  if (log) {
    fprintf(log, "EVAL %d %d %d\n", nesting, leaf, value);
    fflush(log);
  }
  return value;
}

int kvt_decision(int nesting, const char* component, int number, int line, int listing,
                 int conditions, int decision, int value) {
  FILE* log = kvt_log();
  if (log) {
    fprintf(log, "CM %d %s %d %d %d %d %d %d\n", nesting, component, number, line, listing,
            conditions, decision, value);
    fflush(log);
  }
  return value;
}

#ifdef KVT_TRACE
#include <string.h>

#include "kvt_probe.h"

int kvt_trace_eval(char* rows, int depth, int width, int nesting, int leaf, int value) {
  if (nesting >= 0 && nesting < depth && leaf >= 0 && leaf < width - 1)
    rows[nesting * width + leaf] = value ? '1' : '0';
  return value;
}

int kvt_trace_decision(char* rows, int depth, int width, int nesting, const char* component,
                       int decision, int conditions, int value) {
  char vector[256];
  char* row = nesting >= 0 && nesting < depth ? rows + nesting * width : NULL;
  int i;
  if (conditions < 0) conditions = 0;
  if (conditions > (int)sizeof vector - 1) conditions = (int)sizeof vector - 1;
  /* A zero byte marks a condition not evaluated: for a && b with a false, the vector is "0-". */
  for (i = 0; i < conditions; ++i) vector[i] = row && i < width - 1 && row[i] ? row[i] : '-';
  vector[conditions] = '\0';
  /* Without this, a decision evaluated again in a loop would show values from its previous round. */
  if (row) memset(row, 0, (size_t)width);
  kvt_trace_vector(component, decision, value, vector);
  return value;
}
#endif
