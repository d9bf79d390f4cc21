/* Trace-writing run time of the reference hooks; see kvt_trace.h. */
#include "kvt_trace.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Null while KVTTMP is unset or empty, after a failed open and once kvt_trace_end has run; the
   probes then write nothing. */
static FILE* kvt_trace_file = NULL;
/* Set on the first attempt whatever its result, so a failed open is not retried and a probe that
   runs after kvt_trace_end cannot start a second trace. */
static int kvt_trace_tried = 0;

static void kvt_trace_end(void) {
  if (!kvt_trace_file) return;
  fputs("#\n", kvt_trace_file);
  fclose(kvt_trace_file);
  kvt_trace_file = NULL;
}

static FILE* kvt_trace_open(void) {
  if (!kvt_trace_tried) {
    const char* name = getenv("KVTTMP");
    kvt_trace_tried = 1;
    /* The coverage checker's channel: a descriptor number for PIPE_STD, else a path. */
    if (name && *name) {
      const char* kind = getenv("KVTTYP");
      /* Both ways append, so records already in the file stay. */
      kvt_trace_file =
          kind && strcmp(kind, "PIPE_STD") == 0 ? fdopen(atoi(name), "a") : fopen(name, "a");
    }
    if (kvt_trace_file) {
      fputs("V\n20\n", kvt_trace_file);
      /* Registered only once a stream exists, so the end record always has a version record before
         it. */
      atexit(kvt_trace_end);
    }
  }
  return kvt_trace_file;
}

void kvt_trace_entry(const char* component, const char* date) {
  FILE* out = kvt_trace_open();
  if (!out) return;
  fprintf(out, "1\n%s\n%s\n", component, date);
  /* Flushed record by record, so a program that dies without running its exit handlers still
     leaves its trace. */
  fflush(out);
}

void kvt_trace_ddp(const char* component, int ddp) {
  FILE* out = kvt_trace_open();
  if (!out) return;
  fprintf(out, "X\n%s\n%d\n", component, ddp);
  fflush(out);
}

void kvt_trace_call(const char* caller, const char* callee) {
  FILE* out;
  /* A call through a pointer names no callee. */
  if (!callee) return;
  out = kvt_trace_open();
  if (!out) return;
  fprintf(out, "P\n%s\n%s\n", caller, callee);
  fflush(out);
}

void kvt_trace_vector(const char* component, int decision, int outcome, const char* vector) {
  FILE* out = kvt_trace_open();
  if (!out) return;
  fprintf(out, "C\n%s\n%d\n%d\n%s\n", component, decision, outcome ? 1 : 0, vector);
  fflush(out);
}

int kvt_trace_cond(const char* component, int if_true, int if_false, int value) {
  /* With if_true 3, if_false 4 and value 0 this records 4 and yields 0. */
  kvt_trace_ddp(component, value ? if_true : if_false);
  return value;
}
