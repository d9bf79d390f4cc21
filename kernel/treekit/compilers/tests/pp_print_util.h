// A tree printed through a printer's dispatch table into a string, as the tests of generated
// printers print.
#pragma once

#include <string>

#include <treekit/ppmlrt.h>

namespace pp_test {

inline std::string Print(PP_DispatchP dispatch, VTP_TreeP tree, int depth) {
  PP_DisplayerP d = PP_StringDisplayerMake();
  PP_StreamP s = PP_BoxStreamMake();
  PP_BoxStreamSetDisplayer(s, d);
  PP_TreeCoordP recorder = PP_TreeCoordCreate();
  s->udata = recorder;
  s->operations->begin(s);
  PP_CallRule(dispatch, s, tree, 0, depth);
  PP_DocumentP doc = s->operations->end(s);
  s->operations->display(s, doc);
  std::string text = PP_StringDisplayerGetString(d);
  PP_BoxStreamDestroy(s);
  PP_StringDisplayerDestroy(d);
  PP_TreeCoordDestroy(recorder);
  return text;
}

}  // namespace pp_test
