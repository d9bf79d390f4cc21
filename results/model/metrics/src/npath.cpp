// NPATH: acyclic execution paths composed over the structure of a function's statements
// (sequences multiply, alternatives add, a loop adds the path that skips it); -1 with a goto.
#include <optional>
#include <utility>

#include "mvdata/component.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/values.h"
#include "nubbase/format.h"

namespace {

using Range = std::pair<CMvStatement*, CMvStatement*>;

// Here a loop closer is "ENDFOR" or ":UNTI" only.
bool IsLoopCloser(const CMvStatement* s) {
  return s && s->kind == 310 && (s->GetCode() == u"ENDFOR" || s->GetCode() == u":UNTI");
}
bool IsAlternative(int kind) { return kind == 304 || kind == 307 || kind == 321; }
// Needs a non-null s. A closer shares kind 310 with loop heads, so its text has to rule it out.
bool IsPlainLoop(const CMvStatement* s) {
  return (s->kind == 309 || s->kind == 310) && !IsLoopCloser(s);
}
const CMvStmtCtrl* AsCtrl(const CMvStatement* s) {
  return s && s->IsStmtCtrl() ? static_cast<const CMvStmtCtrl*>(s) : nullptr;
}

// The statements' NPATH marks are the shared state: Between marks what it has counted, and
// OfFunction then multiplies what is still unmarked, so a nested statement is not counted again at
// the top level.
class NPath {
 public:
  explicit NPath(CMvFctComponent* f) : f_(f), count_(f->GetStatementCount()) {}

  double OfFunction() {
    // Marks live on the statements and outlast this object; left over from an earlier count, they
    // would hide nested statements and lose their factors.
    for (int i = 0; i < count_; ++i)
      if (CMvStatement* s = At(i)) s->SetNPathMark(0);
    // A double, since 31 ifs in a row already give 2^31, one more than a 32-bit int holds.
    double r = 1;
    for (int i = 0; i < count_; ++i) {
      CMvStatement* d = At(i);
      if (!d || d->GetNPathMark()) continue;
      double v = 1;
      if (IsAlternative(d->kind)) {
        CMvStatement* e = ConstructEnd(d);
        // Null when no closer is found or nothing follows it. The factor stays 1 and the inner
        // statements stay unmarked, so this loop counts them itself.
        if (!e) continue;
        v = Alternatives(d, e);
      } else if (IsPlainLoop(d)) {
        v = Between(d, LastDestination(d));
      } else if (d->kind == 311) {
        const std::optional<Range> range = RepeatRange(d);
        v = range ? Between(range->first, range->second) : 1;
      } else if (d->kind == 314) {
        return -1;
      }
      // -1 has to leave before the product: two of them would multiply to 1.
      if (v == -1) return -1;
      r *= v;
    }
    return r;
  }

 private:
  CMvStatement* At(int i) const { return i >= 0 && i < count_ ? f_->GetStatementAt(i) : nullptr; }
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
  static CMvStatement* LastDestination(const CMvStatement* s) {
    const CMvStmtCtrl* ctrl = AsCtrl(s);
    MvPosition p = ctrl ? ctrl->GetLastDestinationBranchPosition() : nullptr;
    return p ? ctrl->GetPrevDestinationBranch(p)->GetDestination() : nullptr;
  }

  // The end of the construct d opens; for alternatives the statement after its closer.
  CMvStatement* ConstructEnd(const CMvStatement* d) const {
    // d itself is the first open level. With ifs at 1 and 2 and closers at 4 and 5, depth goes 2,
    // 1, 0 and stops at 5, so the statement after 5 is returned.
    int depth = 1;
    for (CMvStatement* t = Next(d); t; t = Next(t)) {
      if (IsLoopCloser(t)) continue;
      if (t->IsStmtCtrl())
        ++depth;
      else if (t->kind == 306 || t->kind == 324)
        --depth;
      if (depth == 0) return IsAlternative(d->kind) ? Next(t) : t;
    }
    return nullptr;
  }

  // The statements one branch of an alternative covers; (p, null) counts 1.
  Range BranchRange(const CMvBranch* branch, CMvStatement* e) const {
    // The statement before the branch's destination tells how the branch starts. For an if at 1,
    // its body at 2, a 305 at 3, a body at 4 and the closer at 5, the destinations 2 and 4 give
    // (1, 3) and (3, 6); Between leaves both ends out.
    CMvStatement* p = branch->GetDestination();
    CMvStatement* b = Prev(p);
    if (!b) return {p, nullptr};
    auto before = [&](const CMvBranch* next) {
      return next ? Prev(next->GetDestination()) : nullptr;
    };
    switch (b->kind) {
      case 304:
      case 321: {
        const CMvStmtCtrl* ctrl = AsCtrl(b);
        MvPosition first = ctrl ? ctrl->GetFirstDestinationBranchPosition() : nullptr;
        const CMvBranch* next =
            first ? ctrl->FindNextBranch(ctrl->GetNextDestinationBranch(first)) : nullptr;
        return {b, before(next)};
      }
      case 305:
      case 323: return {b, e};
      case 308:
      case 322:
      case 331: {
        MvPosition arriving = p->GetFirstSrcBranchPosition();
        const CMvStmtCtrl* owner = arriving ? p->GetNextSrcBranch(arriving)->GetSrc() : nullptr;
        const CMvBranch* next =
            owner ? owner->FindNextBranch(const_cast<CMvBranch*>(branch)) : nullptr;
        CMvStatement* q = next ? Prev(next->GetDestination()) : nullptr;
        return {b, q ? q : e};
      }
      default: return {p, nullptr};
    }
  }

  // The sum of the branches of an alternative that ends at e.
  double Alternatives(const CMvStatement* d, CMvStatement* e) {
    const CMvStmtCtrl* ctrl = AsCtrl(d);
    if (!ctrl) return 0;
    double sum = 0;
    for (MvPosition p = ctrl->GetFirstDestinationBranchPosition(); p;) {
      const CMvBranch* branch = ctrl->GetNextDestinationBranch(p);
      const CMvStatement* dest = branch->GetDestination();
      // A branch straight to the closer is the way past the construct and counts 1: an if without
      // else around another such if gives 2 + 1 = 3.
      if (dest && (dest->kind == 306 || dest->kind == 324)) {
        sum += 1;
        continue;
      }
      const Range range = BranchRange(branch, e);
      const double v = Between(range.first, range.second);
      if (v == -1) return -1;
      sum += v;
    }
    return sum;
  }

  // The loop's end is found through its closer, which branches back to the statement after s and
  // also to the one just behind itself. With s at 1, the body at 2 and the closer at 3 branching
  // to 2 and 4, the range is (1, 4).
  std::optional<Range> RepeatRange(CMvStatement* s) const {
    CMvStatement* t = Next(s);
    while (t && t->GetCode() == u"HANDLER") t = Next(t);
    MvPosition arriving = t ? t->GetFirstSrcBranchPosition() : nullptr;
    const CMvStmtCtrl* src = arriving ? t->GetNextSrcBranch(arriving)->GetSrc() : nullptr;
    if (!src) return std::nullopt;
    for (MvPosition p = src->GetLastDestinationBranchPosition(); p;) {
      CMvStatement* dest = src->GetPrevDestinationBranch(p)->GetDestination();
      const CMvStatement* before = Prev(dest);
      if (!before) return std::nullopt;
      if (IsLoopCloser(before)) return Range{s, dest};
    }
    return std::nullopt;
  }

  // The NPATH of the statements strictly between from and to.
  double Between(CMvStatement* from, CMvStatement* to) {
    if (!Holds(from) || !Holds(to) || from == to) return 1;
    double r = 1;
    double pending = 1;
    for (int i = from->GetIndex() + 1; i < to->GetIndex(); ++i) {
      CMvStatement* s = At(i);
      if (!s || s->GetNPathMark()) continue;
      // Marked before its own value is worked out; the calls below mark what lies inside it, and
      // this loop then passes over those.
      s->SetNPathMark(1);
      if (s->IsStmtJump()) return -1;
      // The count for a 311 and its body reaches v through pending; for the other kinds pending is
      // 1.
      if (s->kind == 311)
        if (const std::optional<Range> range = RepeatRange(s))
          pending = Between(range->first, range->second);
      double v = pending;
      if (s->IsStmtCtrl()) {
        if (IsAlternative(s->kind)) {
          if (CMvStatement* e = ConstructEnd(s)) v = Alternatives(s, e);
        } else if (IsLoopCloser(s)) {
          continue;
        } else if (IsPlainLoop(s)) {
          v = Between(s, LastDestination(s));
        }
      }
      if (v == -1) return -1;
      r *= v;
      pending = 1;
    }
    if (from->kind == 303) return 1;
    // The added 1 applies to loops alone: a loop body holding one if without else gives 2 + 1 = 3,
    // while a branch of an alternative keeps its plain product.
    if (from->kind == 311 || IsPlainLoop(from)) return r + 1;
    return r;
  }

  CMvFctComponent* f_;
  int count_;
};

}  // namespace

double NPathOfFunction(CMvFctComponent* function) {
  if (!function || function->GetStatementCount() == 0) return 1;
  return NPath(function).OfFunction();
}

// Only the text from the first '(' on is searched for a colon: "(A)B::f" gives "f", "f(int)" gives
// "(int)", and a name without '(' comes back whole.
SString ShortFunctionName(const SString& name) {
  const std::size_t open = name.find(u'(');
  if (open == SString::npos) return name;
  SString rest = name.substr(open);
  const std::size_t colon = rest.rfind(u':');
  return colon == SString::npos ? rest : SString(rest.substr(colon + 1));
}

// The counts go to the debug file and are not returned: the result is 0 in each case. Without the
// switch they are still worked out.
double CalculateNPATH(CMvProject* project) {
  if (!project) return 0;
  MvDebugFile file;
  if (MetricSwitchOn(kMvSwitchNPath)) file = OpenDebugFile(project, u"NPath.txt", "wt");
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    CMvComponent* c = project->GetNextComponent(p);
    if (!c->IsFctComponent() || c->IsExternal()) continue;
    const double v = NPathOfFunction(static_cast<CMvFctComponent*>(c));
    if (!file) continue;
    const CMvSourceFile* source = c->GetSourceFile();
    std::fprintf(file.get(), "%s\t%s\t%g\n",
                 source ? nub::ToUtf8(source->GetPathName().GetTail()).c_str() : "",
                 nub::ToUtf8(ShortFunctionName(c->GetName())).c_str(), v);
  }
  return 0;
}
