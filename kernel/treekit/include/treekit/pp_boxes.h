// The boxes of a stream that puts each text where the previous one ended: the separators and
// left margins of the open boxes, the place of the next text and the separator still to be
// moved past before it. Shared by the quick stream and the streams that write into a string.
#pragma once

#include <vector>

#include <treekit/pp.h>

struct PP_BoxesS {
  int x = 0, y = 0;  // where the next text goes, from 0
  std::vector<PP_SepP> seps;
  std::vector<int> margins;
  PP_SepP pending = nullptr;  // not reset by Begin: a stream carries it from one text to the next

  // One base box, without spacing, and the place back at the start.
  void Begin() {
    static constexpr PP_SepS kSepH0 = {PP_SEP_H, 0, 0, 0};
    seps.assign(1, &kSepH0);
    margins.assign(1, 0);
    x = y = 0;
  }
  // Moves past the pending separator, w and h being the width and height of a blank, and makes
  // the current box's separator the pending one.
  void Separate(int w, int h) {
    if (PP_SepP p = pending) {
      if (p->kind == PP_SEP_V) {
        y += (p->p2 + 1) * h;
        x = margins.back() + p->p1;
      } else {
        x += p->p1 * w;
      }
    }
    pending = seps.back();
  }
  // A box opened after its pending separator was moved past.
  void Open(PP_SepP sep) {
    seps.push_back(sep);
    margins.push_back(x);
    pending = nullptr;
  }
  void Close() {
    // An unbalanced close is the printing code's error; keep the base entries.
    if (seps.size() > 1) {
      seps.pop_back();
      margins.pop_back();
    }
    pending = seps.back();
  }
};
