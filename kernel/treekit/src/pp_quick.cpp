// Quick stream: writes each text where the previous one ended; separators are fixed spacing
// (h, hv, hov) or forced line breaks (v). Nothing is laid out and no document is kept.
#include <string>
#include <vector>

#include <treekit/pp.h>
#include <treekit/pp_boxes.h>
#include <vmcore/mem.h>

namespace {

// Sends each text straight to the displayer at a running position, without looking ahead. The
// position and the separator waiting to be applied live in the boxes member, which the text,
// separator and box functions share. A separator is first recorded and takes effect only on a
// later putSep call with null or when a box opens; putting text does not apply it. A displayer
// must be set before Begin, which uses it at once.
struct QuickStreamS {
  PP_StreamS common;
  int unused;  // set to 0 at begin
  PP_BoxesS boxes;
};

QuickStreamS* Q(PP_StreamP s) { return reinterpret_cast<QuickStreamS*>(s); }

// The stream counts lines and columns from 0, the displayer from 1.
void MoveTo(QuickStreamS* q) {
  PP_DisplayerP d = q->common.displayer;
  d->type->moveTo(d, q->boxes.x + 1, q->boxes.y + 1);
}

void Begin(PP_StreamP s) {
  QuickStreamS* q = Q(s);
  q->unused = 0;
  q->boxes.Begin();
  PP_DisplayerP d = s->displayer;
  d->type->begin(d);
}

void PutText(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data) {
  QuickStreamS* q = Q(s);
  PP_DisplayerP d = s->displayer;
  // The attribute is fetched first because both measuring and drawing take it.
  void* attr = d->type->attribute(d, cont, data);
  int length = static_cast<int>(std::char_traits<char>::length(text));
  int width = 0, height = 0, baseline = 0;
  d->type->measure(d, text, length, attr, &width, &height, &baseline);
  MoveTo(q);
  d->type->putText(d, text, length, attr, width, height, baseline, 0, nullptr);
  // Advances by the measured width, so the next text starts where this one ended: x = 4 and a
  // width of 3 give 7.
  q->boxes.x += width;
}

void PutChar(PP_StreamP s, int c, PP_Context cont, PP_ContextDataP data) {
  char text[2] = {static_cast<char>(c), '\0'};
  PutText(s, text, cont, data);
}

PP_DocumentP End(PP_StreamP s) {
  // The closing line feed goes out as ordinary text, and must do so before the displayer ends,
  // which may close its file. A separator still pending is not applied.
  PutChar(s, '\n', 0, nullptr);
  s->displayer->type->end(s->displayer);
  return nullptr;
}

void Display(PP_StreamP, PP_DocumentP) {}

void PutSep(PP_StreamP s, PP_SepP sep, PP_Context, PP_ContextDataP) {
  PP_BoxesS& b = Q(s)->boxes;
  if (sep != nullptr) {
    // A second separator before any null call replaces the first; they do not add up.
    b.pending = sep;
    return;
  }
  int w = 0, h = 0, baseline = 0;
  if (b.pending != nullptr) {
    PP_DisplayerP d = s->displayer;
    // The size of one blank gives the unit for the spacing, and is measured only when a separator
    // is waiting; otherwise both sizes stay 0.
    d->type->measure(d, " ", 1, nullptr, &w, &h, &baseline);
  }
  b.Separate(w, h);
}

void OpenBox(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data) {
  // The pending separator is applied before the new box opens, so that it is handled while the
  // enclosing box is still the current one.
  PutSep(s, nullptr, cont, data);
  Q(s)->boxes.Open(sep);
}

void CloseBox(PP_StreamP s) { Q(s)->boxes.Close(); }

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
  q->boxes.Begin();
  return &q->common;
}

void PP_QuickStreamDestroy(PP_StreamP s) { delete Q(s); }

void PP_QuickStreamSetDisplayer(PP_StreamP s, PP_DisplayerP d) { s->displayer = d; }

PP_DisplayerP PP_QuickStreamGetDisplayer(PP_StreamP s) { return s->displayer; }
