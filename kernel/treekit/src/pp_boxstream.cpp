// Box stream: records a document of nested boxes, text runs and separators, lays it out for the
// displayer's line width (h, v, hv, hov) with one choice point and backtracking, and paints it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <treekit/pp.h>

namespace {

// Turns printing calls into a tree of text runs and boxes, computes positions for it and paints it
// through a displayer. Begin opens a root record, the text, separator and box calls fill it, and
// End hands back a document that the stream still owns. Display then lays that document out in the
// width read at Begin and paints it. Separators and attributes are stored as indexes into tables
// of the stream, and character ranks tie the elements to regions and to position lookups.
constexpr int kRun = 0;
constexpr int kBox = 4;
constexpr int kGroup = 5;
constexpr std::size_t kMaxRun = 31;       // characters of one text run
constexpr std::size_t kMaxChildren = 31;  // elements of one box or group record

// One node of a document. A run holds text and no children, while a box or group holds children
// and no text. The separator belongs to the element that follows it, so an element carries
// everything needed to place it after its neighbour.
struct Elem {
  int kind = kRun;
  int sep = 0;      // index of the separator before this element (0: none)
  int sepAttr = 0;  // index of that separator's attribute
  int attr = 0;     // index of a run's attribute
  int rank = 0;     // characters of the document before this element
  int chars = 0;    // characters in the element
  std::string text;
  std::vector<std::unique_ptr<Elem>> kids;
  // Set by the layout; y is absolute here (the dump shows none of it before display).
  int x = 0, y = 0, w = 0, h = 0, baseline = 0;
};

struct Region {
  int start, length, bit;
};

}  // namespace

struct PP_DocumentS {
  std::unique_ptr<Elem> root;
  int length = 0;
};

namespace {

// A box still being filled. ownSep and ownAttr are the defaults used where the printing code gives
// no separator of its own.
struct OpenBox {
  std::unique_ptr<Elem> box;
  int ownSep = 0;
  int ownAttr = 0;
};

struct BoxStreamS {
  // Must stay the first member: callers hold a pointer to it, and B() casts that pointer back to
  // the whole structure.
  PP_StreamS common{};
  int width = 80;
  int height = 0;
  std::unique_ptr<PP_DocumentS> shown;              // the displayed document
  std::vector<std::unique_ptr<PP_DocumentS>> made;  // ended, not displayed yet
  std::vector<PP_SepP> seps{nullptr};               // index 0: no separator
  std::unordered_map<PP_SepP, int> sepIndex;
  std::vector<void*> attrs{nullptr};  // index 0: no attribute
  std::vector<OpenBox> open;
  // Zero is a real value here, meaning that a separator was asked for but the box has none, so -1
  // is needed for nothing pending.
  int pendingSep = -1;  // -1: none pending
  int pendingAttr = 0;
  bool collecting = false;
  std::string collected;
  int collectedAttr = 0;
  int collectedSep = 0, collectedSepAttr = 0;
  int collectedRank = 0;
  // The stream's length from before Begin; End puts it back, because length counts the new
  // document's characters in between.
  int savedLength = 0;
  std::vector<std::unique_ptr<Region>> regions;
  std::map<std::string, int> regionNames;
};

BoxStreamS* B(PP_StreamP s) { return reinterpret_cast<BoxStreamS*>(s); }

// Separators are told apart by address, so the same pointer always gives the same index. The
// pointer is kept and read during layout, so the separator must still exist when the document is
// displayed.
int SepIndex(BoxStreamS* b, PP_SepP sep) {
  if (sep == nullptr) return 0;
  auto found = b->sepIndex.find(sep);
  if (found != b->sepIndex.end()) return found->second;
  b->seps.push_back(sep);
  int index = static_cast<int>(b->seps.size()) - 1;
  b->sepIndex.emplace(sep, index);
  return index;
}

// Asks the displayer for its attribute, so one must be set before text is put. A displayer without
// that function, or one that returns null, ends up at index 0. Entries are never removed, which
// keeps the indexes in older documents valid.
int AttrIndex(BoxStreamS* b, PP_Context cont, PP_ContextDataP data) {
  PP_DisplayerP d = b->common.displayer;
  void* attr = d->type->attribute != nullptr ? d->type->attribute(d, cont, data) : nullptr;
  for (std::size_t i = 0; i < b->attrs.size(); ++i)
    if (b->attrs[i] == attr) return static_cast<int>(i);
  b->attrs.push_back(attr);
  return static_cast<int>(b->attrs.size()) - 1;
}

// The separator recorded before the next element: the pending one, then cleared.
void TakePending(BoxStreamS* b, int* sep, int* attr) {
  if (b->pendingSep >= 0) {
    *sep = b->pendingSep;
    *attr = b->pendingAttr;
  } else {
    *sep = 0;
    *attr = 0;
  }
  b->pendingSep = -1;
}

void Append(BoxStreamS* b, std::unique_ptr<Elem> e) {
  b->open.back().box->kids.push_back(std::move(e));
}

// The collected text becomes runs of at most 31 characters; only the first carries the separator.
void FlushText(BoxStreamS* b) {
  if (!b->collecting) return;
  b->collecting = false;
  std::size_t at = 0;
  bool first = true;
  // The body runs at least once, so empty text still gives one run that carries its separator.
  // Seventy characters give runs of 31, 31 and 8, with ranks 0, 31 and 62 from the start of the
  // text.
  do {
    std::size_t n = std::min(kMaxRun, b->collected.size() - at);
    auto run = std::make_unique<Elem>();
    run->kind = kRun;
    run->attr = b->collectedAttr;
    run->text.assign(b->collected, at, n);
    run->chars = static_cast<int>(n);
    run->rank = b->collectedRank + static_cast<int>(at);
    if (first) {
      run->sep = b->collectedSep;
      run->sepAttr = b->collectedSepAttr;
    }
    Append(b, std::move(run));
    at += n;
    first = false;
  } while (at < b->collected.size());
  b->collected.clear();
}

// Packs a box's elements so that no record holds more than 31; a group takes the separator of
// its first element.
std::vector<std::unique_ptr<Elem>> Pack(std::vector<std::unique_ptr<Elem>> kids) {
  // Repeats until the top level fits: 1000 elements become 33 groups, and those become 2. The
  // first element keeps its separator as well, but the layout skips the separator of the first
  // child in a record, so it takes effect once.
  while (kids.size() > kMaxChildren) {
    std::vector<std::unique_ptr<Elem>> groups;
    for (std::size_t i = 0; i < kids.size(); i += kMaxChildren) {
      auto g = std::make_unique<Elem>();
      g->kind = kGroup;
      g->sep = kids[i]->sep;
      g->sepAttr = kids[i]->sepAttr;
      g->rank = kids[i]->rank;
      for (std::size_t j = i; j < kids.size() && j < i + kMaxChildren; ++j) {
        g->chars += kids[j]->chars;
        g->kids.push_back(std::move(kids[j]));
      }
      groups.push_back(std::move(g));
    }
    kids = std::move(groups);
  }
  return kids;
}

std::unique_ptr<Elem> CloseTop(BoxStreamS* b) {
  // Collected text belongs to the box being closed, so it has to be flushed before that box leaves
  // the stack.
  FlushText(b);
  std::unique_ptr<Elem> box = std::move(b->open.back().box);
  b->open.pop_back();
  box->chars = 0;
  for (auto& k : box->kids) box->chars += k->chars;
  box->kids = Pack(std::move(box->kids));
  return box;
}

// ---- debug dump ----

void DumpElem(const Elem* e, int level) {
  std::fprintf(stderr,
               "%*s(?"
               "?) ",
               level * 2, "");
  (void)e;
}

void Dump(const BoxStreamS* b, const Elem* e, int level) {
  DumpElem(e, level);
  if (e->sep != 0) {
    PP_SepP s = b->seps[static_cast<std::size_t>(e->sep)];
    switch (s->kind) {
      case PP_SEP_H: std::fprintf(stderr, "<h %d> ", s->p1); break;
      case PP_SEP_V: std::fprintf(stderr, "<v %d, %d> ", s->p1, s->p2); break;
      case PP_SEP_HV: std::fprintf(stderr, "<hv %d, %d, %d> ", s->p1, s->p2, s->p3); break;
      case PP_SEP_HOV: std::fprintf(stderr, "<hov %d, %d, %d> ", s->p1, s->p2, s->p3); break;
      default: std::fprintf(stderr, "<?} "); break;
    }
  }
  if (e->kind == kRun) {
    std::fprintf(stderr, "%s\n", e->text.c_str());
    return;
  }
  std::fprintf(stderr, e->kind == kBox ? "[INDENT\n" : "[GHOST\n");
  for (const auto& k : e->kids) Dump(b, k.get(), level + 1);
  std::fprintf(stderr, "%*s]\n", level * 2, "");
}

// ---- stream operations ----

void Begin(PP_StreamP s) {
  BoxStreamS* b = B(s);
  b->savedLength = s->length;
  s->length = 0;
  b->open.clear();
  b->collecting = false;
  b->collected.clear();
  b->pendingSep = -1;
  OpenBox root;
  root.box = std::make_unique<Elem>();
  root.box->kind = kGroup;
  b->open.push_back(std::move(root));
  PP_DisplayerP d = s->displayer;
  // The displayer is started before it is asked for its width; Display later uses this stored
  // width.
  d->type->begin(d);
  b->width = d->type->width(d);
}

// Gives null if no document was begun. The result stays owned by the stream and is waiting for
// Display.
PP_DocumentP End(PP_StreamP s) {
  BoxStreamS* b = B(s);
  if (b->open.empty()) return nullptr;
  // Boxes left open by the printing code are closed with the document.
  while (b->open.size() > 1) {
    std::unique_ptr<Elem> box = CloseTop(b);
    Append(b, std::move(box));
  }
  auto doc = std::make_unique<PP_DocumentS>();
  doc->root = CloseTop(b);
  doc->length = s->length;
  s->length = b->savedLength;
  if (std::getenv("PP_DEBUG") != nullptr) Dump(b, doc->root.get(), 0);
  PP_DocumentP result = doc.get();
  b->made.push_back(std::move(doc));
  return result;
}

// Joins successive pieces with the same attribute, so "foo" and "bar" become one run "foobar". A
// new attribute ends the run. Rank and pending separator are taken with the first piece, before
// the length grows.
void PutText(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data) {
  BoxStreamS* b = B(s);
  int attr = AttrIndex(b, cont, data);
  if (b->collecting && attr != b->collectedAttr) FlushText(b);
  if (!b->collecting) {
    b->collecting = true;
    b->collectedAttr = attr;
    b->collectedRank = s->length;
    TakePending(b, &b->collectedSep, &b->collectedSepAttr);
  }
  std::size_t n = std::strlen(text);
  b->collected.append(text, n);
  s->length += static_cast<int>(n);
}

void PutChar(PP_StreamP s, int c, PP_Context cont, PP_ContextDataP data) {
  char text[2] = {static_cast<char>(c), '\0'};
  PutText(s, text, cont, data);
}

// If no separator is pending, the enclosing box's own one goes before the new box; text gets no
// such default. A null sep makes the new box inherit that separator too. Both read open.back(), so
// they must come before the push.
void Open(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data) {
  BoxStreamS* b = B(s);
  FlushText(b);
  OpenBox box;
  box.box = std::make_unique<Elem>();
  box.box->kind = kBox;
  box.box->rank = s->length;
  if (b->pendingSep < 0) {
    b->pendingSep = b->open.back().ownSep;
    b->pendingAttr = b->open.back().ownAttr;
  }
  TakePending(b, &box.box->sep, &box.box->sepAttr);
  box.ownSep = sep != nullptr ? SepIndex(b, sep) : b->open.back().ownSep;
  box.ownAttr = AttrIndex(b, cont, data);
  b->open.push_back(std::move(box));
}

void Close(PP_StreamP s) {
  BoxStreamS* b = B(s);
  if (b->open.size() <= 1) return;  // unbalanced close: nothing to close
  std::unique_ptr<Elem> box = CloseTop(b);
  Append(b, std::move(box));
}

// An explicit separator replaces one that is already pending. A null one stands for the box's own
// and counts just when nothing is pending yet.
void PutSep(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data) {
  BoxStreamS* b = B(s);
  FlushText(b);
  if (sep != nullptr) {
    b->pendingSep = SepIndex(b, sep);
    b->pendingAttr = AttrIndex(b, cont, data);
  } else if (b->pendingSep < 0) {
    b->pendingSep = b->open.back().ownSep;
    b->pendingAttr = b->open.back().ownAttr;
  }
}

// ---- layout ----

struct Frame {
  Elem* box;
  std::size_t next;
  int margin;
  int owner;               // index of the frame whose flags apply (a group uses its box's)
  bool broken = false;     // contains a break
  bool hovBroken = false;  // an hov separator of it broke
  // The last element placed was a box that spans several lines; an hv or hov separator after it
  // then breaks.
  bool lastBrokenBox = false;
};

// A snapshot taken at a separator that was laid out flat, with what is needed to go back and break
// the line there. The saved frames still point at the element after the separator. contX and contY
// are where that element goes if the break is made.
struct Choice {
  std::vector<Frame> frames;
  int owner;
  Elem* ownerBox;
  int kind;
  int contX, contY;
  std::size_t lineRuns;
  int lineHeight, lineBaseline;
};

// Places the elements in document order, keeping at most one choice to return to. The stack of
// frames is explicit rather than recursive, so that a choice can copy it and Backtrack can put it
// back.
class Layout {
 public:
  Layout(BoxStreamS* b, int width) : b_(b), width_(width) {}

  // Sets the position and size of the runs and returns the total height. Boxes and groups get
  // their position as they are entered.
  int Run(Elem* root) {
    frames_.push_back(Frame{root, 0, 0, 0});
    bool skipSep = false;
    while (!frames_.empty()) {
      Frame& f = frames_.back();
      if (f.next >= f.box->kids.size()) {
        Frame done = f;
        frames_.pop_back();
        if (!frames_.empty()) {
          Frame& parent = frames_.back();
          // A group passes on what its own last element was, since it is a mere packing record; a
          // box reports whether it broke itself.
          parent.lastBrokenBox = done.box->kind == kGroup ? done.lastBrokenBox : done.broken;
          if (done.box->kind == kGroup) {
            parent.broken = parent.broken || done.broken;
            if (parent.owner == static_cast<int>(frames_.size()) - 1)
              parent.hovBroken = parent.hovBroken || done.hovBroken;
          }
        }
        continue;
      }
      Elem* e = f.box->kids[f.next].get();
      // A box or group without characters takes no room and its separator is ignored. A run with
      // empty text is not covered by this and still applies its separator.
      bool empty = e->kind != kRun && e->chars == 0;
      if (!skipSep && f.next > 0 && !empty && e->sep != 0) {
        if (!ApplySep(e)) {
          // Backtracked: resume at the choice's element, its separator now a line break.
          skipSep = true;
          continue;
        }
      }
      skipSep = false;
      // Fetched again, because applying a separator may have replaced frames_ and left f dangling.
      Frame& cur = frames_.back();
      if (empty) {
        e->x = x_;
        e->y = y_;
        e->w = e->h = 0;
        ++cur.next;
        continue;
      }
      if (e->kind != kRun) {
        e->x = x_;
        e->y = y_;
        // Moves on before the push, which may reallocate the stack and make cur invalid.
        ++cur.next;
        int parentIndex = static_cast<int>(frames_.size()) - 1;
        // A box sets its margin at the current column and owns its flags. A group keeps the margin
        // and owner of the frame around it, so packing does not change the layout.
        Frame child{e, 0, e->kind == kGroup ? cur.margin : x_, 0};
        child.owner = e->kind == kGroup ? cur.owner : parentIndex + 1;
        if (e->kind == kGroup) {
          child.lastBrokenBox = cur.lastBrokenBox;
          child.hovBroken = frames_[static_cast<std::size_t>(cur.owner)].hovBroken;
        }
        frames_.push_back(child);
        continue;
      }
      PP_DisplayerP d = b_->common.displayer;
      int w = 0, h = 0, base = 0;
      d->type->measure(d, e->text.data(), e->chars, b_->attrs[static_cast<std::size_t>(e->attr)],
                       &w, &h, &base);
      e->x = x_;
      e->y = y_;
      e->w = w;
      e->h = h;
      e->baseline = base;
      x_ += w;
      lineRuns_.push_back(e);
      lineHeight_ = std::max(lineHeight_, h);
      lineBaseline_ = std::max(lineBaseline_, base);
      cur.lastBrokenBox = false;
      // Text that ends exactly at the width still fits: with width 80, column 75 plus 5 stays,
      // while 75 plus 6 goes back to the choice. Without a choice the text runs past the width.
      if (choice_ && x_ > width_) {
        Backtrack();
        skipSep = true;
        continue;
      }
      ++cur.next;
    }
    FinishLine();
    // FinishLine has reset the current height by now, so the last line's height is taken from
    // lastHeight_.
    return y_ + lastHeight_;
  }

 private:
  // Returns false when it backtracked (the loop then resumes at the restored element).
  bool ApplySep(Elem* e) {
    PP_SepP sep = b_->seps[static_cast<std::size_t>(e->sep)];
    PP_DisplayerP d = b_->common.displayer;
    int u = 0, h = 0, base = 0;
    // The width of one space in the separator's attribute is the unit for its horizontal amounts.
    d->type->measure(d, " ", 1, b_->attrs[static_cast<std::size_t>(e->sepAttr)], &u, &h, &base);
    Frame& f = frames_.back();
    int owner = f.owner;
    switch (sep->kind) {
      case PP_SEP_H: x_ += sep->p1 * u; return true;
      case PP_SEP_V:
        // A forced break inside a box means that the box around it cannot stay on one line, so the
        // outer choice is broken first and this separator is met again later.
        if (ChoiceEnclosing(owner)) {
          Backtrack();
          return false;
        }
        Break(sep->p1, sep->p2, u, h);
        return true;
      // Both kinds try to stay flat. Take width 10 and three words of 4 characters with separators
      // of one space. With hv, the second separator becomes the choice, giving two words on the
      // first line and one on the next. With hov, the first separator stays the choice, and once
      // it breaks the other breaks too, giving three lines.
      case PP_SEP_HV:
      case PP_SEP_HOV: {
        bool hov = sep->kind == PP_SEP_HOV;
        Frame& o = frames_[static_cast<std::size_t>(owner)];
        if (f.lastBrokenBox || (hov && (o.hovBroken || f.hovBroken))) {
          if (ChoiceEnclosing(owner)) {
            Backtrack();
            return false;
          }
          Break(sep->p2, sep->p3, u, h);
          if (hov) {
            frames_[static_cast<std::size_t>(owner)].hovBroken = true;
            frames_.back().hovBroken = true;
          }
          return true;
        }
        // Outer boxes break before inner ones, and an hov box breaks at its first separator, so
        // the earlier choice is kept in these cases. Otherwise the new choice replaces it, because
        // the text up to here has fitted.
        if (ChoiceEnclosing(owner) || (ChoiceHere(owner) && choice_->kind == PP_SEP_HOV)) {
          x_ += sep->p1 * u;
          return true;
        }
        choice_ = std::make_unique<Choice>();
        choice_->frames = frames_;
        choice_->owner = owner;
        choice_->ownerBox = frames_[static_cast<std::size_t>(owner)].box;
        choice_->kind = sep->kind;
        int lh = std::max(h, lineHeight_);
        // Computed now, while the line's height and margin are known: a p3 of 0 means the next
        // line, and 1 leaves an empty line between. With margin 4, p2 of 2 and a unit of 1, the
        // continuation starts at column 6.
        choice_->contY = y_ + (sep->p3 + 1) * lh;
        choice_->contX = f.margin + sep->p2 * u;
        choice_->lineRuns = lineRuns_.size();
        choice_->lineHeight = lineHeight_;
        choice_->lineBaseline = lineBaseline_;
        x_ += sep->p1 * u;
        return true;
      }
      default: return true;
    }
  }

  // Compares the box as well as the index, because after a box is closed another one can stand at
  // the same depth.
  bool OnPath(int owner) const {
    return choice_ && static_cast<std::size_t>(owner) < frames_.size() &&
           frames_[static_cast<std::size_t>(owner)].box == choice_->ownerBox;
  }
  bool ChoiceEnclosing(int owner) const {
    return choice_ && choice_->owner < owner && OnPath(choice_->owner);
  }
  bool ChoiceHere(int owner) const { return choice_ && choice_->owner == owner && OnPath(owner); }

  void MarkBroken() {
    for (Frame& f : frames_) f.broken = true;
  }

  // Gives the runs of the line a common height and baseline, then starts a new line with height 1,
  // so a line without text still has height.
  void FinishLine() {
    for (Elem* r : lineRuns_) {
      r->h = lineHeight_;
      r->baseline = lineBaseline_;
    }
    lastHeight_ = lineHeight_;
    lineRuns_.clear();
    lineHeight_ = 1;
    lineBaseline_ = 0;
  }

  void Break(int indent, int empty, int u, int h) {
    // The height has to be read before FinishLine resets it.
    int lh = std::max(h, lineHeight_);
    FinishLine();
    y_ += (empty + 1) * lh;
    x_ = frames_.back().margin + indent * u;
    MarkBroken();
    // The line is settled, so a choice made on it can no longer be taken back.
    choice_.reset();
  }

  // Needs a choice to be present. It returns to the saved separator, drops the runs placed after
  // it from the line, ends that line and continues at the saved position. Those runs are placed
  // again afterwards.
  void Backtrack() {
    std::unique_ptr<Choice> c = std::move(choice_);
    frames_ = std::move(c->frames);
    lineRuns_.resize(c->lineRuns);
    lineHeight_ = c->lineHeight;
    lineBaseline_ = c->lineBaseline;
    FinishLine();
    y_ = c->contY;
    x_ = c->contX;
    // The choice's box and every box around it now span several lines.
    for (std::size_t i = 0; i < frames_.size(); ++i) frames_[i].broken = true;
    if (c->kind == PP_SEP_HOV) {
      frames_[static_cast<std::size_t>(c->owner)].hovBroken = true;
      frames_.back().hovBroken = true;
    }
  }

  BoxStreamS* b_;
  int width_;
  std::vector<Frame> frames_;
  std::unique_ptr<Choice> choice_;
  std::vector<Elem*> lineRuns_;
  int x_ = 0, y_ = 0;
  int lineHeight_ = 1, lineBaseline_ = 0, lastHeight_ = 1;
};

// ---- painting ----

unsigned int RegionBits(const BoxStreamS* b, int rank) {
  unsigned int bits = 0;
  for (const auto& r : b->regions)
    if (rank >= r->start && rank < r->start + r->length) bits |= 1u << (r->bit & 31);
  return bits;
}

void PaintElem(BoxStreamS* b, const Elem* e, int x, int y, int width, int height) {
  PP_DisplayerP d = b->common.displayer;
  if (e->kind == kRun) {
    // Runs that lie outside the rectangle to be painted are skipped; boxes and groups draw nothing
    // themselves.
    if (e->y + e->h <= y || e->y >= y + height || e->x >= x + width || e->x + e->w < x) return;
    // Streams count from 0, displayers from 1.
    d->type->moveTo(d, e->x + 1, e->y + 1);
    d->type->putText(d, e->text.data(), e->chars, b->attrs[static_cast<std::size_t>(e->attr)], e->w,
                     e->h, e->baseline, RegionBits(b, e->rank), nullptr);
    return;
  }
  for (const auto& k : e->kids) PaintElem(b, k.get(), x, y, width, height);
}

void Paint(PP_StreamP s, int x, int y, int width, int height) {
  BoxStreamS* b = B(s);
  if (b->shown) PaintElem(b, b->shown->root.get(), x, y, width, height);
}

// Accepts just a document that this stream ended and has not displayed yet, so a second call with
// the same document does nothing. The document shown before is destroyed, and its pointer must not
// be used again.
void Display(PP_StreamP s, PP_DocumentP document) {
  BoxStreamS* b = B(s);
  if (document == nullptr) return;
  auto found = std::find_if(
      b->made.begin(), b->made.end(),
      [document](const std::unique_ptr<PP_DocumentS>& m) { return m.get() == document; });
  if (found == b->made.end()) return;  // not a document of this stream
  b->shown = std::move(*found);
  b->made.erase(found);
  s->length = document->length;
  Layout layout(b, b->width);
  b->height = layout.Run(document->root.get());
  PP_DisplayerP d = s->displayer;
  if (d->type->size != nullptr) d->type->size(d, b->width, b->height);
  // Stream and paint function are set before painting, so a displayer that repaints itself can
  // call back into this stream.
  d->stream = s;
  d->paint = Paint;
  if ((d->type->flags & 1) != 0 && d->type->repaint != nullptr)
    d->type->repaint(d, 0, 0, 65000, b->height);
  else
    Paint(s, 0, 0, 65000, b->height);
  d->type->end(d);
}

// ---- regions ----

PP_ExtentS RegionExtent(const Region*) { return PP_ExtentS{0, 0, 0, 0}; }

// Regions with the same name share a bit, and new names are numbered 0, 1, 2 in the order they
// arrive. Names stay in the table after their regions are removed, so a name keeps its bit. A null
// name counts as the empty one.
PP_RegionP AddRegion(PP_StreamP s, int start, int length, const char* name) {
  BoxStreamS* b = B(s);
  std::string key = name != nullptr ? name : "";
  auto found = b->regionNames.find(key);
  int bit = found != b->regionNames.end() ? found->second : static_cast<int>(b->regionNames.size());
  if (found == b->regionNames.end()) b->regionNames.emplace(key, bit);
  // Each region is allocated on its own, so the returned pointer stays valid when the list grows.
  b->regions.push_back(std::make_unique<Region>(Region{start, length, bit}));
  Region* r = b->regions.back().get();
  PP_DisplayerP d = s->displayer;
  if (d != nullptr && d->type->regionChanged != nullptr) {
    PP_ExtentS extent = RegionExtent(r);
    d->type->regionChanged(d, nullptr, &extent, 0);
  }
  return r;
}

void RemoveRegion(PP_StreamP s, PP_RegionP region) {
  BoxStreamS* b = B(s);
  auto found =
      std::find_if(b->regions.begin(), b->regions.end(),
                   [region](const std::unique_ptr<Region>& r) { return r.get() == region; });
  if (found == b->regions.end()) return;
  PP_DisplayerP d = s->displayer;
  if (d != nullptr && d->type->regionChanged != nullptr) {
    PP_ExtentS extent = RegionExtent(found->get());
    // The last argument is 1 for a removal and 0 for an addition. The call comes before the erase,
    // while the region still exists.
    d->type->regionChanged(d, nullptr, &extent, 1);
  }
  b->regions.erase(found);
}

void MoveRegion(PP_StreamP s, PP_RegionP region, int start, int length) {
  BoxStreamS* b = B(s);
  for (auto& r : b->regions) {
    if (r.get() != region) continue;
    // Taken before the new range is stored, so the displayer receives both the old and the new
    // extent.
    PP_ExtentS before = RegionExtent(r.get());
    r->start = start;
    r->length = length;
    PP_DisplayerP d = s->displayer;
    if (d != nullptr && d->type->regionMoved != nullptr) {
      PP_ExtentS after = RegionExtent(r.get());
      d->type->regionMoved(d, nullptr, &before, &after);
    }
    return;
  }
}

// Gathers the runs depth first, which is document order.
void CollectRuns(const Elem* e, std::vector<const Elem*>* runs) {
  if (e->kind == kRun) {
    runs->push_back(e);
    return;
  }
  for (const auto& k : e->kids) CollectRuns(k.get(), runs);
}

}  // namespace

// Filled by position, so the entries must follow the order of the members of PP_StreamTypeS.
const PP_StreamTypeS boxStreamType = {Begin, End,    Display,   PutText,      PutChar,   Open,
                                      Close, PutSep, AddRegion, RemoveRegion, MoveRegion};

PP_StreamP PP_BoxStreamMake() {
  auto* b = new BoxStreamS();
  b->common.operations = &boxStreamType;
  return &b->common;
}

// Detaches the displayer first, but only if it still points to this stream; another stream may
// have taken it over. Documents and regions are freed along with the stream, so pointers to them
// become invalid.
void PP_BoxStreamDestroy(PP_StreamP s) {
  if (s == nullptr) return;
  BoxStreamS* b = B(s);
  if (s->displayer != nullptr && s->displayer->stream == s) {
    s->displayer->stream = nullptr;
    s->displayer->paint = nullptr;
  }
  delete b;
}

void PP_BoxStreamSetDisplayer(PP_StreamP s, PP_DisplayerP d) { s->displayer = d; }

PP_DisplayerP PP_BoxStreamGetDisplayer(PP_StreamP s) { return s->displayer; }

// Finds the character at a position counted from 0. The result is 1 when x is on a run, 2 when x
// lies beyond the last run of the line, with *rank at that run's last character, and 0 when
// nothing fits, in which case *rank is not set.
int PP_BoxStreamPosToCRank(PP_StreamP s, int x, int y, int* rank) {
  BoxStreamS* b = B(s);
  if (!b->shown) return 0;
  std::vector<const Elem*> runs;
  CollectRuns(b->shown->root.get(), &runs);
  PP_DisplayerP d = s->displayer;
  const Elem* before = nullptr;  // the last run of the line that ends at or before x
  for (const Elem* r : runs) {
    if (y < r->y || y >= r->y + std::max(r->h, 1) || r->chars == 0) continue;
    if (x >= r->x && x < r->x + r->w) {
      // Find the character under x through the displayer's widths.
      for (int i = 1; i <= r->chars; ++i) {
        int w = 0, h = 0, base = 0;
        d->type->measure(d, r->text.data(), i, b->attrs[static_cast<std::size_t>(r->attr)], &w, &h,
                         &base);
        if (x < r->x + w) {
          *rank = r->rank + i - 1;
          return 1;
        }
      }
      *rank = r->rank + r->chars - 1;
      return 1;
    }
    // Keeps the rightmost run that ends at or before x, whatever order the runs come in.
    if (r->x + r->w <= x && (before == nullptr || r->x > before->x)) before = r;
  }
  if (before == nullptr) return 0;
  // Only when no run of that line starts between the run's end and x.
  for (const Elem* r : runs)
    if (r->chars != 0 && y >= r->y && y < r->y + std::max(r->h, 1) &&
        r->x >= before->x + before->w && r->x <= x)
      return 0;
  *rank = before->rank + before->chars - 1;
  return 2;
}
