// Quick stream: writes each text where the previous one ended; separators are fixed spacing
// (h, hv, hov) or forced line breaks (v). Nothing is laid out and no document is kept.
#include <string>
#include <vector>

#include <vmcore/mem.h>
#include <treekit/pp.h>

namespace {

constexpr PP_SepS kSepH0 = {PP_SEP_H, 0, 0, 0};

struct QuickStreamS {
  PP_StreamS common;
  int unused;  // set to 0 at begin
  int y;       // current line, from 0
  std::vector<PP_SepP> seps;
  std::vector<int> margins;
  PP_SepP pending;
  int x;  // current column, from 0
};

QuickStreamS* Q(PP_StreamP s) { return reinterpret_cast<QuickStreamS*>(s); }

// The stream counts lines and columns from 0, the displayer from 1.
void MoveTo(QuickStreamS* q) {
  PP_DisplayerP d = q->common.displayer;
  d->type->moveTo(d, q->x + 1, q->y + 1);
}

void Begin(PP_StreamP s) {
  QuickStreamS* q = Q(s);
  q->unused = 0;
  q->seps.assign(1, &kSepH0);
  q->margins.assign(1, 0);
  q->y = 0;
  q->x = 0;
  PP_DisplayerP d = s->displayer;
  d->type->begin(d);
}

void PutText(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data) {
  QuickStreamS* q = Q(s);
  PP_DisplayerP d = s->displayer;
  void* attr = d->type->attribute(d, cont, data);
  int length = static_cast<int>(std::char_traits<char>::length(text));
  int width = 0, height = 0, baseline = 0;
  d->type->measure(d, text, length, attr, &width, &height, &baseline);
  MoveTo(q);
  d->type->putText(d, text, length, attr, width, height, baseline, 0, nullptr);
  q->x += width;
}

void PutChar(PP_StreamP s, int c, PP_Context cont, PP_ContextDataP data) {
  char text[2] = {static_cast<char>(c), '\0'};
  PutText(s, text, cont, data);
}

PP_DocumentP End(PP_StreamP s) {
  PutChar(s, '\n', 0, nullptr);
  s->displayer->type->end(s->displayer);
  return nullptr;
}

void Display(PP_StreamP, PP_DocumentP) {}

void PutSep(PP_StreamP s, PP_SepP sep, PP_Context, PP_ContextDataP) {
  QuickStreamS* q = Q(s);
  if (sep != nullptr) {
    q->pending = sep;
    return;
  }
  if (q->pending != nullptr) {
    PP_DisplayerP d = s->displayer;
    int w = 0, h = 0, baseline = 0;
    d->type->measure(d, " ", 1, nullptr, &w, &h, &baseline);
    PP_SepP p = q->pending;
    if (p->kind == PP_SEP_V) {
      q->y += (p->p2 + 1) * h;
      q->x = q->margins.back() + p->p1;
    } else {
      q->x += p->p1 * w;
    }
  }
  q->pending = q->seps.back();
}

void OpenBox(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data) {
  QuickStreamS* q = Q(s);
  PutSep(s, nullptr, cont, data);
  q->seps.push_back(sep);
  q->margins.push_back(q->x);
  q->pending = nullptr;
}

void CloseBox(PP_StreamP s) {
  QuickStreamS* q = Q(s);
  // An unbalanced close is the printing code's error; keep the base entries.
  if (q->seps.size() > 1) {
    q->seps.pop_back();
    q->margins.pop_back();
  }
  q->pending = q->seps.back();
}

PP_RegionP AddRegion(PP_StreamP, int, int, const char*) { return nullptr; }
void RemoveRegion(PP_StreamP, PP_RegionP) {}
void MoveRegion(PP_StreamP, PP_RegionP, int, int) {}

}  // namespace

const PP_StreamTypeS QuickStreamType = {Begin,     End,          Display,   PutText,
                                        PutChar,   OpenBox,      CloseBox,  PutSep,
                                        AddRegion, RemoveRegion, MoveRegion};

PP_StreamP PP_QuickStreamMake() {
  auto* q = new QuickStreamS();
  q->common.operations = &QuickStreamType;
  q->seps.assign(1, &kSepH0);
  q->margins.assign(1, 0);
  return &q->common;
}

void PP_QuickStreamDestroy(PP_StreamP s) { delete Q(s); }

void PP_QuickStreamSetDisplayer(PP_StreamP s, PP_DisplayerP d) { s->displayer = d; }

PP_DisplayerP PP_QuickStreamGetDisplayer(PP_StreamP s) { return s->displayer; }
