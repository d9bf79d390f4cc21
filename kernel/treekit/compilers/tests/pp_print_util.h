// A tree printed through a printer's dispatch table into a string, as the tests of generated
// printers print.
#pragma once

#include <string>

#include <treekit/ppmlrt.h>

namespace pp_test {

// Through a box stream (laid out at the string displayer's width, with a tree-coordinate
// recorder) or a quick stream (no layout), in the given context.
inline std::string Print(PP_DispatchP dispatch, VTP_TreeP tree, int depth, PP_Context context = 0,
                         bool quick = false) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  PP_StreamP s = quick ? PP_QuickStreamMake() : PP_BoxStreamMake();
  if (quick)
    PP_QuickStreamSetDisplayer(s, d);
  else
    PP_BoxStreamSetDisplayer(s, d);
  PP_TreeCoordP recorder = PP_TreeCoordCreate();
  s->udata = recorder;
  s->operations->begin(s);
  PP_CallRule(dispatch, s, tree, context, depth);
  PP_DocumentP doc = s->operations->end(s);
  s->operations->display(s, doc);
  std::string text = PP_StringDisplayerGetString(d);
  if (quick)
    PP_QuickStreamDestroy(s);
  else
    PP_BoxStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
  PP_TreeCoordDestroy(recorder);
  return text;
}

}  // namespace pp_test
