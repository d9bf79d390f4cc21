// A function's DDPs as pseudo-code lines for the coverage reports.
#include "mvdata/component.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/stmtcodes.h"

namespace {

SString Not(const SString& text) { return SString(u"not(" + text + u")"); }

// Cuts spaces and tabs at both ends; text made only of them becomes empty, and line ends are kept.
SString TrimBlanks(const SString& text) {
  const auto first = text.find_first_not_of(u" \t");
  if (first == SString::npos) return SString();
  const auto last = text.find_last_not_of(u" \t");
  return SString(text.substr(first, last - first + 1));
}

// Drops the last character (the ":", "{" or "then" mark's end), then the blanks.
SString Clean(const SString& text) {
  // The cut comes before the trim, so the blank in front of the mark goes too: "x > 0 :" gives "x
  // > 0".
  return text.empty() ? SString() : TrimBlanks(SString(text.substr(0, text.size() - 1)));
}

SString Strip(const CMvStatement* s, const char16_t* keywords) {
  return TrimBlanks(s->ConditionMultipleReplace(keywords, u""));
}

// The number a text opens with, after its blanks (a begin statement holds its line as "%6d").
int LeadingNumber(const SString& text) {
  // Stays 0 when no digit follows the blanks; "    42 a" gives 42, as the first other character
  // ends the number.
  int value = 0;
  const auto start = text.find_first_not_of(u' ');
  for (char16_t c :
       std::u16string_view(text).substr(start == SString::npos ? text.size() : start)) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// References to the caller's four parallel vectors, where slot i describes DDP number i + 1. Reset
// must run before Write, which takes its bounds from counts.
struct Lists {
  SVector<SString>& names;
  SVector<int>& lines;
  SVector<SString>& texts;
  SVector<int>& counts;

  // Discards whatever the caller left in the vectors. The zeros matter, since AddCounts adds onto
  // them.
  void Reset(std::size_t d) {
    names.assign(d, SString());
    lines.assign(d, 0);
    texts.assign(d, SString());
    counts.assign(d, 0);
  }
  void Write(const CMvBranch* branch, const SString& word, int line, const SString& text) {
    // DDP numbers start at 1: number 3 fills slot 2, and number 0 gives -1 and is dropped, like a
    // number past the end. When two branches share a number, the later one wins.
    const int i = branch->GetNumDDP() - 1;
    if (i < 0 || i >= static_cast<int>(counts.size())) return;
    names[static_cast<std::size_t>(i)] = word;
    lines[static_cast<std::size_t>(i)] = line;
    texts[static_cast<std::size_t>(i)] = text;
  }
};

// Calls f(control, branch, first) for every branch of every control statement, in array order.
template <class F>
void ForEachBranch(const CMvFctComponent& function, F f) {
  for (int i = 0; i < function.GetStatementCount(); ++i) {
    CMvStatement* s = function.GetStatementAt(i);
    if (!s || !s->IsStmtCtrl()) continue;
    auto* ctrl = static_cast<CMvStmtCtrl*>(s);
    // True for the first branch of this control statement only. It is cleared in the loop's
    // increment, so an early return inside f does not leave it set.
    bool first = true;
    for (MvPosition p = ctrl->GetFirstDestinationBranchPosition(); p; first = false)
      f(ctrl, ctrl->GetNextDestinationBranch(p), first);
  }
}

// The statement just before the branch's destination; null when there is none.
CMvStatement* BeforeDestination(const CMvFctComponent& function, const CMvBranch* branch) {
  const CMvStatement* d = branch->GetDestination();
  // A missing destination becomes -1 and so fails the same test as index 0, which has no
  // predecessor.
  const int index = d ? function.FindStatementIndex(const_cast<CMvStatement*>(d)) : -1;
  return index > 0 ? function.GetStatementAt(index - 1) : nullptr;
}

// Sums the runs over the function's execution records, slot by slot: 2 runs in one record and 3 in
// another give 5. The size of counts decides how many DDPs are asked for.
void AddCounts(const CMvFctComponent& function, SVector<int>& counts) {
  for (MvPosition p = function.GetFirstStatementExecPosition(); p;) {
    const CMvStatementExec* record = function.GetNextStatementExec(p);
    for (std::size_t i = 0; i < counts.size(); ++i)
      counts[i] += record->GetDDPValue(static_cast<int>(i));
  }
}

}  // namespace

int CMvFctComponent::GetDDP(SVector<SString>& names, SVector<int>& lines, SVector<SString>& texts,
                            SVector<int>& counts) {
  Lists out{names, lines, texts, counts};
  out.Reset(static_cast<std::size_t>(GetDDPsCount()));
  ForEachBranch(*this, [&](CMvStmtCtrl* c, CMvBranch* b, bool first) {
    CMvStatement* s = nullptr;
    // The first branch is normally described by the control statement itself. Kinds 307 and 316
    // are looked up through the destination even for their first branch.
    if (first && c->kind != 307 && c->kind != 316) {
      s = c;
    } else {
      CMvStatement* d = b->GetDestination();
      s = d && d->GetCode() == u":FISI" && c->GetCode() == u":SI" ? d : BeforeDestination(*this, b);
    }
    if (!s) return;
    SString word;
    // Tested before the kind of c, so a 307 whose branch ends at a 306 is an "Else-Case" here and
    // never reaches the "Case" choice below. For kinds not listed the word stays empty, but line
    // and text are still written.
    if (s->kind == 306) {
      switch (c->kind) {
        case 304: word = u"Else"; break;
        case 307: word = u"Else-Case"; break;
        case 309: word = u"End-For-Loop"; break;
        case 310: word = u"End-While"; break;
        default: break;
      }
    } else if (c->kind == 307) {
      word = s->kind == 305 ? u"Else-Case" : u"Case";
    } else if (c->kind == 316) {
      word = u"Exception";
    } else {
      word = MvDdpWordOfCode(s->GetCode());
    }
    // The instruction of this statement is a line number, not pseudo-code, so it goes to lines and
    // the text stays empty.
    if (s->GetCode() == u":DEBU")
      out.Write(b, word, LeadingNumber(s->instruction), SString());
    else if (s->GetCode() == u":UNTI")
      out.Write(b, word, s->GetLine(), Not(s->instruction));
    else
      out.Write(b, word, s->GetLine(), s->instruction);
  });
  AddCounts(*this, counts);
  return static_cast<int>(counts.size());
}

// Fills the same slots as GetDDP, but strips keywords from the texts and spells out negated
// conditions. Words and texts carry over from branch to branch, so the result depends on the order
// in which ForEachBranch visits them.
int CMvFctComponent::GetDDP4TAVI(SVector<SString>& names, SVector<int>& lines,
                                 SVector<SString>& texts, SVector<int>& counts) {
  Lists out{names, lines, texts, counts};
  out.Reset(static_cast<std::size_t>(GetDDPsCount()));
  // Running values: a branch that names nothing new writes what the previous one left.
  SString word, text, previous;
  int line = 0;
  // Set by an Ada loop to suppress its slots; it outlives the single branch so that the loop's
  // later branches are left out too.
  bool skip = false;
  ForEachBranch(*this, [&](CMvStmtCtrl* c, CMvBranch* b, bool first) {
    CMvStatement* s = nullptr;
    if (first && c->kind != 307 && c->kind != 310 && c->kind != 316) {
      s = c;
    } else {
      CMvStatement* d = b->GetDestination();
      if (d && d->kind == 306 && c->kind == 304) {
        s = d;
      } else {
        s = BeforeDestination(*this, b);
        // Steps back over consecutive HANDLER statements to the one before them. The index test
        // ends the walk at the start of the array, where s may still be a HANDLER.
        while (s && s->GetCode() == u"HANDLER" && s->GetIndex() > 0)
          s = GetStatementAt(s->GetIndex() - 1);
      }
    }
    if (!s) return;
    // Reset once per control statement, so an Ada loop does not silence the statements after it.
    if (first) skip = false;
    // Kind 310 covers loops tested at the top and at the end; the code ENDDO tells them apart.
    const bool endsLoop = c->kind == 310 && c->GetCode() == u"ENDDO";
    if (s->kind != 306) {
      switch (c->kind) {
        case 303: word = u"Begin", text = SString(), line = s->GetLine(); break;
        case 304:
          if (s->kind == 305) {
            // Relies on the running text: after an If that left "a > b", this writes "not(a > b)".
            // The If branch must therefore be visited first.
            word = u"Else", previous = text, text = Not(previous), line = s->GetLine();
          } else {
            word = u"If", text = Strip(s, u"if;then"), line = s->GetLine();
          }
          break;
        case 307:
          word = s->kind == 305 ? u"Else-Case" : u"Case";
          text = Clean(Strip(s, u"case")), line = s->GetLine();
          break;
        case 309:
          if (c->IsAdaLoop()) {
            skip = true;
          } else {
            word = u"For-Loop", text = Clean(Strip(s, u"for")), line = s->GetLine();
          }
          break;
        case 310:
          if (!endsLoop) {
            word = u"While", text = Clean(Strip(s, u"while")), line = c->GetLine();
          } else if (s != c) {
            // s differs from c when the branch does not lead to the statement right after the
            // loop's end, so this is the repeating branch. When s is c, the loop is left.
            word = u"Repeat", text = Clean(c->instruction), line = s->GetLine();
          } else {
            // Negates the loop's own instruction rather than the running text, so it does not
            // depend on the branch visited before.
            word = u"End-Repeat", previous = Clean(c->instruction), text = Not(previous);
            line = c->GetLine();
          }
          break;
        case 316:
          word = u"Exception", text = Clean(Strip(s, u"exception")), line = s->GetLine();
          break;
        // Clears the running values, so that a later branch cannot pick up an unrelated condition.
        default: word = SString(), text = SString(), line = 0; break;
      }
    } else if (c->kind == 304 || c->kind == 310) {
      word = c->kind == 304 ? u"Else" : u"End-While";
      // Like the Else above, negates the text left by the preceding branch. A 306 reached from any
      // kind not handled here writes the running values unchanged.
      previous = text, text = Not(previous), line = s->GetLine();
    } else if (c->kind == 309 && !skip) {
      word = u"End-For-Loop", previous = Clean(c->instruction), text = Not(previous);
      line = s->GetLine();
    }
    if (!skip) out.Write(b, word, line, text);
  });
  AddCounts(*this, counts);
  return static_cast<int>(counts.size());
}
