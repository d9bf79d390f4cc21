// Run time of generated printing rules: the rule call through the dispatch table and the
// pretty context handed to a description's user functions. Includes the stream and tree
// headers, so a generated printer includes this one.
#pragma once

#include <treekit/pp.h>
#include <treekit/ppstream.h>
#include <treekit/pptree.h>
#include <treekit/vtp.h>

struct PP_PrettyContextS {
  PP_StreamP out;
  PP_DispatchP dispatch;
  PP_Context context;
  PP_ContextDataP context_data;
  int holo;
};

// Prints node t through the table pp (the entry at t's operator index).
#define PP_Reccall(out, pp, t, c, h) PP_CallRule((pp), (out), (t), (c), (h))
