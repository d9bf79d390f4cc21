// A text dump of what a static archive builds in a project, for comparing loads: files,
// components, statements with their branches, labels, jumps, calls and decision trees.
#pragma once

#include <string>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/staticfile.h"
#include "mvdata/testvector.h"

namespace mrv::test {

inline std::string U8(const SString& text) { return nub::ToUtf8(text); }

inline std::string DecisionTree(const CMvDecision* d) {
  if (!d) return "?";
  std::string out(static_cast<std::size_t>(d->notOperator), '!');
  const CMvDecision* left = d->GetDown();
  if (!left) return out + U8(d->GetText());
  const CMvBooleanOperator* op = left->GetNext();
  out += "[" + DecisionTree(left) + (op && op->kind == 0 ? " AND " : " OR ") +
         DecisionTree(op ? op->GetNext() : nullptr) + "]";
  return out;
}

inline std::string DumpStatement(const CMvFctComponent& f, const CMvStatement* s) {
  std::string out = "  " + std::to_string(s->GetIndex()) + " " + U8(s->GetCode()) +
                    " kind=" + std::to_string(s->kind) + " line=" + std::to_string(s->GetLine()) +
                    " num=" + std::to_string(s->num) + " \"" + U8(s->instruction) + "\"";
  for (const SString& label : s->GetLabels()) out += " label=" + U8(label);
  if (s->IsStmtSequence())
    out += " count=" + std::to_string(static_cast<const CMvStmtSequence*>(s)->stmtCount);
  if (s->IsStmtJump()) {
    const auto* jump = static_cast<const CMvStmtJump*>(s);
    const CMvStatement* to = jump->GetDestination();
    out += " jump=" + U8(jump->label) + "->" + (to ? std::to_string(to->GetIndex()) : "none");
  }
  out += "\n";
  if (s->IsStmtCtrl()) {
    const auto* ctrl = static_cast<const CMvStmtCtrl*>(s);
    for (MvPosition p = ctrl->GetFirstDestinationBranchPosition(); p;) {
      const CMvBranch* b = ctrl->GetNextDestinationBranch(p);
      const CMvStatement* to = b->GetDestination();
      out += "    ddp " + std::to_string(b->numDDP) + " -> " +
             (to ? std::to_string(to->GetIndex()) : "none") + "\n";
    }
  }
  for (MvPosition p = s->GetFirstCallInstancePosition(); p;) {
    const CMvCallInstance* ci = s->GetNextCallInstance(p);
    const CMvCall* call = ci->GetCall();
    out += "    call " + std::to_string(ci->numCall) + " line " + std::to_string(ci->line) +
           " -> " + (call && call->GetTo() ? U8(call->GetTo()->GetName()) : "?") + "\n";
  }
  for (MvPosition p = s->GetFirstDecisionPosition(); p;) {
    const CMvDecision* d = s->GetNextDecision(p);
    out += "    decision " + std::to_string(d->decisionNumber) + " line " +
           std::to_string(d->GetLine()) + " ddp " + std::to_string(d->GetDDPNumber()) + " \"" +
           U8(d->GetText()) + "\" " + DecisionTree(d) + " T:";
    for (MvPosition q = d->GetFirstTestTruePosition(); q;)
      out += " " + U8(d->GetNextTestTrue(q)->vector);
    out += " F:";
    for (MvPosition q = d->GetFirstTestFalsePosition(); q;)
      out += " " + U8(d->GetNextTestFalse(q)->vector);
    out += "\n";
  }
  (void)f;
  return out;
}

// Without dates, two loads of archives written at different times compare equal.
inline std::string DumpComponent(const CMvComponent* c, bool dates) {
  std::string out =
      U8(c->GetType()) + " " + U8(c->GetName()) + " line=" + std::to_string(c->GetLine()) +
      (dates ? " date=" + U8(c->GetDate()) : "") + " ordinal=" + std::to_string(c->GetOrdinal());
  if (c->IsFctComponent())
    out += " specifier=" + std::to_string(static_cast<const CMvFctComponent*>(c)->GetSpecifier());
  const CMvSourceFile* file = c->GetSourceFile();
  out += " file=" + (file ? U8(SString(file->pathName.GetTail())) : std::string("-"));
  for (MvPosition p = c->GetFirstEntryPosition(); p;) out += " entry=" + U8(c->GetNextEntry(p));
  out += "\n";
  if (!c->IsFctComponent()) return out;
  const auto* f = static_cast<const CMvFctComponent*>(c);
  for (MvPosition p = f->GetFirstStatementPosition(); p;)
    out += DumpStatement(*f, f->GetNextStatement(p));
  return out;
}

inline std::string DumpProject(const CMvProject& project, bool dates = true) {
  std::string out;
  for (MvPosition p = project.GetFirstStaticFilePosition(); p;) {
    const CMvStaticFile* s = project.GetNextStaticFile(p);
    out += "static " + U8(SString(s->pathName.GetTail())) + ":";
    for (MvPosition q = s->GetFirstSourceFilePosition(); q;)
      out += " " + U8(SString(s->GetNextSourceFile(q)->pathName.GetTail()));
    out += "\n";
  }
  for (MvPosition p = project.GetFirstSourceFilePosition(); p;) {
    const CMvSourceFile* s = project.GetNextSourceFile(p);
    out += "source " + U8(SString(s->pathName.GetTail())) + (dates ? " date=" + U8(s->date) : "") +
           " lines=" + std::to_string(s->lineCount) +
           " language=" + (s->GetLanguage() ? U8(s->GetLanguage()->GetName()) : "-") + "\n";
  }
  for (MvPosition p = project.GetFirstComponentPosition(); p;)
    out += DumpComponent(project.GetNextComponent(p), dates);
  return out;
}

}  // namespace mrv::test
