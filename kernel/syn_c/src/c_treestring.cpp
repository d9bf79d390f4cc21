// Start-up of the parsing environment and the one-line text of a node.
#include <algorithm>
#include <cstring>

#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_print.h>
#include <syn_c/c_query.h>

#include "c_print_stop.h"

namespace {

// Made on the first call and kept for the life of the library.
PP_DisplayerP treeStringDisplayer = nullptr;
PP_StreamP treeStringStream = nullptr;

// Longest answer kept whole; a longer first line becomes 78 characters and "...".
constexpr int kCut = 81;

bool IsLead(char c) { return c == '\t' || c == '\r' || c == ' ' || c == '{' || c == '\n'; }

// Whether the text put so far decides the answer: past the leading blanks and braces, a line
// end or more than kCut characters. The text only grows, so printing the rest of a large node
// would change nothing.
bool FirstLineDone(PP_StreamP out) {
  PP_DisplayerP d = out->displayer;
  if (d->line == 1 && d->column <= kCut + 1) return false;  // one short line so far
  const char* p = PP_StringDisplayerGetString(d);
  while (IsLead(*p)) ++p;
  for (int n = 0; p[n] != '\0'; ++n)
    if (p[n] == '\n' || n > kCut) return true;
  return false;
}

}  // namespace

void C_Init() {
  C_InitConf();
  C_1_Init();
  C_InitQueryTables();
}

const char* C_TreeString(VTP_TreeP tree, int depth) {
  if (treeStringStream == nullptr) {
    treeStringDisplayer = PP_StringDisplayerMake();
    treeStringStream = PP_QuickStreamMake();
    PP_QuickStreamSetDisplayer(treeStringStream, treeStringDisplayer);
  }
  PP_StringDisplayerReset(treeStringDisplayer);
  treeStringStream->udata = nullptr;
  treeStringStream->operations->begin(treeStringStream);
  C_PrintStopWhen(treeStringStream, FirstLineDone);
  PP_CallRule(C_1_PP_Dispatch, treeStringStream, tree, C_PP_COMMENTS_OFF, depth);
  C_PrintStopWhen(treeStringStream, nullptr);
  PP_DocumentP document = treeStringStream->operations->end(treeStringStream);
  treeStringStream->operations->display(treeStringStream, document);

  char* text = PP_StringDisplayerGetString(treeStringDisplayer);
  char* start = text;
  while (IsLead(*start)) ++start;
  // The first line ends at a line feed among the first kCut characters, else after kCut.
  std::size_t length = strnlen(start, kCut + 1);
  if (auto* newline =
          static_cast<char*>(std::memchr(start, '\n', std::min<std::size_t>(length, kCut)))) {
    *newline = '\0';
  } else if (length > kCut) {
    char* cut = start + kCut;
    cut[-3] = cut[-2] = cut[-1] = '.';
    *cut = '\0';
  }
  return start;
}
