// Start-up of the parsing environment and the one-line text of a node.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_print.h>
#include <syn_c/c_query.h>
#include <treekit/pp_boxes.h>

#include "c_print_stop.h"

namespace {

// The quick stream writing into a string, in one piece: each text goes where the previous one
// ended, separators are fixed spacing (h, hv, hov) or line breaks (v), and every character is
// one column wide. The names of many statements are printed this way, a few words each, so
// the calls between stream and displayer were most of the work.
struct LineStream {
  C_StoppingStreamS stop{};  // first: the rules see a PP_StreamS
  std::string text;
  int line = 1, column = 1;  // where the text ends, from 1
  PP_BoxesS boxes;
};

LineStream* L(PP_StreamP s) { return reinterpret_cast<LineStream*>(s); }

void Begin(PP_StreamP s) {
  LineStream* l = L(s);
  l->text.clear();
  l->boxes.Begin();
  // Nothing carries over from the previous node: each thread has its stream.
  l->boxes.pending = nullptr;
  l->line = l->column = 1;
}

void PutText(PP_StreamP s, const char* text, PP_Context, PP_ContextDataP) {
  LineStream* l = L(s);
  int line = l->boxes.y + 1, column = l->boxes.x + 1;
  if (line > l->line) {
    l->text.append(static_cast<std::size_t>(line - l->line), '\n');
    l->column = 1;
  }
  if (column > l->column) l->text.append(static_cast<std::size_t>(column - l->column), ' ');
  std::size_t length = std::strlen(text);
  l->text.append(text, length);
  l->line = line;
  l->column = column + static_cast<int>(length);
  l->boxes.x += static_cast<int>(length);
}

void PutChar(PP_StreamP s, int c, PP_Context cont, PP_ContextDataP data) {
  const char text[2] = {static_cast<char>(c), '\0'};
  PutText(s, text, cont, data);
}

PP_DocumentP End(PP_StreamP s) {
  PutChar(s, '\n', 0, nullptr);
  return nullptr;
}

void Display(PP_StreamP, PP_DocumentP) {}

void PutSep(PP_StreamP s, PP_SepP sep, PP_Context, PP_ContextDataP) {
  PP_BoxesS& b = L(s)->boxes;
  if (sep != nullptr)
    b.pending = sep;
  else
    b.Separate(1, 1);
}

void OpenBox(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data) {
  PutSep(s, nullptr, cont, data);
  L(s)->boxes.Open(sep);
}

void CloseBox(PP_StreamP s) { L(s)->boxes.Close(); }

PP_RegionP AddRegion(PP_StreamP, int, int, const char*) { return nullptr; }
void RemoveRegion(PP_StreamP, PP_RegionP) {}
void MoveRegion(PP_StreamP, PP_RegionP, int, int) {}

}  // namespace

const PP_StreamTypeS C_StoppingStreamType = {Begin,     End,          Display,   PutText,
                                             PutChar,   OpenBox,      CloseBox,  PutSep,
                                             AddRegion, RemoveRegion, MoveRegion};

namespace {

// Made on a thread's first call and kept while it runs: the engine names items on several.
LineStream& TreeStringStream() {
  thread_local LineStream stream = [] {
    LineStream l;
    l.stop.common.operations = &C_StoppingStreamType;
    l.boxes.Begin();
    return l;
  }();
  return stream;
}

// Longest answer kept whole; a longer first line becomes 78 characters and "...".
constexpr int kCut = 81;

bool IsLead(char c) { return c == '\t' || c == '\r' || c == ' ' || c == '{' || c == '\n'; }

// Whether the text put so far decides the answer: past the leading blanks and braces, a line
// end or more than kCut characters. The text only grows, so printing the rest of a large node
// would change nothing.
bool FirstLineDone(PP_StreamP out) {
  const LineStream* l = L(out);
  if (l->line == 1 && l->column <= kCut + 1) return false;  // one short line so far
  const char* p = l->text.c_str();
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
  LineStream& stream = TreeStringStream();
  PP_StreamP out = &stream.stop.common;
  out->udata = nullptr;
  out->operations->begin(out);
  stream.stop.done = FirstLineDone;
  PP_CallRule(C_1_PP_Dispatch, out, tree, C_PP_COMMENTS_OFF, depth);
  stream.stop.done = nullptr;
  out->operations->display(out, out->operations->end(out));

  char* text = stream.text.data();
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
