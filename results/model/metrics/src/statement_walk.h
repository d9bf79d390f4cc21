// Steps over a function's statement slots by index (each statement knows its slot), for the
// successor lists and NPATH.
#pragma once

#include "mvdata/component.h"
#include "mvdata/statement.h"

class MvStatementWalk {
 public:
  explicit MvStatementWalk(const CMvFctComponent* f) : f_(f), count_(f->GetStatementCount()) {}

  int Count() const { return count_; }
  CMvStatement* At(int i) const { return i >= 0 && i < count_ ? f_->GetStatementAt(i) : nullptr; }
  // Whether s is the function's statement at its slot.
  bool Holds(const CMvStatement* s) const { return s && At(s->GetIndex()) == s; }
  CMvStatement* Next(const CMvStatement* s) const {
    if (!Holds(s)) return nullptr;
    for (int i = s->GetIndex() + 1; i < count_; ++i)
      if (CMvStatement* n = At(i)) return n;
    return nullptr;
  }
  CMvStatement* Prev(const CMvStatement* s) const {
    if (!Holds(s)) return nullptr;
    for (int i = s->GetIndex() - 1; i >= 0; --i)
      if (CMvStatement* n = At(i)) return n;
    return nullptr;
  }

 private:
  const CMvFctComponent* f_;
  int count_;
};
