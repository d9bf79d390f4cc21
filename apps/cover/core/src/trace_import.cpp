#include "cover/trace_import.h"

#include <climits>

#include "cover/import_messages.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"
#include "nubbase/format.h"

namespace {

void Add(int& counter, int increment) {
  // A counter stays at the int range however long a run goes.
  if (increment > 0 && counter > INT_MAX - increment) {
    counter = INT_MAX;
    return;
  }
  counter += increment;
}

// Whether test produced vector (on the vector's side).
bool Produced(const CMvTest* test, CMvTestVector* vector, bool outcome) {
  return outcome ? test->TestTruePresent(static_cast<CMvTestVectorTrue*>(vector))
                 : test->TestFalsePresent(static_cast<CMvTestVectorFalse*>(vector));
}

CMvTestVector* FindVector(const CMvDecision* decision, bool outcome, const SString& text) {
  if (outcome) {
    for (MvPosition p = decision->GetFirstTestTruePosition(); p;)
      if (CMvTestVectorTrue* v = decision->GetNextTestTrue(p); v->vector == text) return v;
  } else {
    for (MvPosition p = decision->GetFirstTestFalsePosition(); p;)
      if (CMvTestVectorFalse* v = decision->GetNextTestFalse(p); v->vector == text) return v;
  }
  return nullptr;
}

}  // namespace

bool CTestTraceImporter::Resolve(std::string_view field, std::string& out) const {
  long long number = 0;
  if (!IsTraceEntryNumber(field, number)) {
    out.assign(field);
    return true;
  }
  const std::string* text = entries_.GetTraceEntry(number);
  if (!text) return false;
  out = *text;
  return true;
}

CMvFctComponent* CTestTraceImporter::FindFunction(const std::string& name,
                                                  std::string_view shown) const {
  CMvComponent* component = target_.project->FindComponent(SString(nub::FromUtf8(name)).c_str());
  if (component && component->IsFctComponent()) return static_cast<CMvFctComponent*>(component);
  if (!shown.empty()) {
    const std::string text(shown);
    PostImportMessage(target_.messages, kImportError,
                      "Component \"%s\" incorrectly instrumented, coverage not imported.",
                      text.c_str());
  }
  return nullptr;
}

void CTestTraceImporter::CountDdp(CMvFctComponent* function, CMvStatementExec* record, int ddp,
                                  int increment, const std::string& name) {
  SVector<int>& counts = record->GetDDPCounts();
  if (ddp < 1 || static_cast<size_t>(ddp) > counts.size()) {
    PostImportMessage(target_.messages, kImportError,
                      "Ddp <%d> does not exist for component \"%s\".", ddp, name.c_str());
    return;
  }
  const size_t at = static_cast<size_t>(ddp) - 1;
  bool executed = false;
  for (MvPosition p = function->GetFirstStatementExecPosition(); p && !executed;)
    executed = function->GetNextStatementExec(p)->GetDDPValue(static_cast<int>(at)) != 0;
  CMvTest* test = target_.test;
  if (!executed) {
    test->IncDDPGlobalGain();
    target_.project->IncExecDDP();
  }
  if (counts[at] == 0) {
    test->IncExecDDP();
    target_.spyTotals = 0;
  }
  Add(counts[at], increment);
}

void CTestTraceImporter::ImportDdpHit(std::string_view component, int ddp, std::string_view date) {
  if (!Ready()) return;
  std::string name, when;
  if (!Resolve(component, name) || !Resolve(date, when)) {
    PostImportMessage(target_.messages, kImportWarning,
                      "Unable to find entry <%d>, ddp <%d> is ignored", TraceNumber(component),
                      ddp);
    return;
  }
  CMvFctComponent* function = FindFunction(name, name);
  if (!function) return;
  if (nub::ToUtf8(function->GetDate()) != when)
    PostImportMessage(target_.messages, kImportWarning, "Date mismatch for component \"%s\".",
                      name.c_str());
  CountDdp(function, function->GetStatementExec(target_.test), ddp, 1, name);
}

void CTestTraceImporter::ImportDdpCount(std::string_view component, int ddp, int increment) {
  if (!Ready()) return;
  std::string name;
  if (!Resolve(component, name)) {
    PostImportMessage(target_.messages, kImportWarning,
                      "Unable to find entry <%d>, ddp <%d> is ignored", TraceNumber(component),
                      ddp);
    return;
  }
  CMvFctComponent* function = FindFunction(name, component);
  if (!function) return;
  // Only an entry makes the function's record for the test.
  CMvStatementExec* record = function->FindStatementExec(target_.test);
  if (!record) {
    PostImportMessage(target_.messages, kImportError,
                      "Ddp <%d> does not exist for component \"%s\".", ddp, name.c_str());
    return;
  }
  CountDdp(function, record, ddp, increment, name);
}

void CTestTraceImporter::ImportCall(std::string_view caller, std::string_view callee,
                                    int increment) {
  if (!Ready()) return;
  std::string from, to;
  for (auto [field, out] : {std::pair{caller, &from}, std::pair{callee, &to}}) {
    if (!Resolve(field, *out)) {
      PostImportMessage(target_.messages, kImportWarning,
                        "Unable to find entry <%d>, procedure to procedure path is ignored",
                        TraceNumber(field));
      return;
    }
  }
  CMvFctComponent* function = FindFunction(from, from);
  if (!function) return;
  CMvStatementExec* record = function->GetStatementExec(target_.test);
  CMvFctComponent* called = FindFunction(to, {});
  const int at = called ? function->GetCallingIndex(called) : -1;
  SVector<int>& counts = record->GetCallCounts();
  if (at < 0 || static_cast<size_t>(at) >= counts.size()) {
    PostImportMessage(target_.messages, kImportError,
                      "Call from component \"%s\" to component \"%s\" ignored.", from.c_str(),
                      to.c_str());
    return;
  }
  Add(counts[static_cast<size_t>(at)], increment);
}

void CTestTraceImporter::ImportDecisionVector(std::string_view component, int decision, int outcome,
                                              std::string_view vector) {
  if (!Ready()) return;
  std::string name;
  if (!Resolve(component, name)) {
    PostImportMessage(target_.messages, kImportWarning,
                      "Unable to find entry <%d>, decision vector is ignored",
                      TraceNumber(component));
    return;
  }
  CMvFctComponent* function = FindFunction(name, component);
  if (!function) return;
  CMvDecision* found = function->GetDecision(decision);
  if (!found) {
    PostImportMessage(target_.messages, kImportError,
                      "Decision <%d> does not exist for component \"%s\".", decision, name.c_str());
    return;
  }
  CMvTest* test = target_.test;
  const bool side = outcome != 0;
  bool newForTest = true;
  bool newForAll = true;
  bool linked = false;
  if (CMvTestVector* known = FindVector(found, side, SString(nub::FromUtf8(vector)))) {
    // The current test first, so that a vector seen twice counts once even for a test that no
    // dynamic file holds yet.
    if (Produced(test, known, side)) newForTest = newForAll = false;
    for (MvPosition f = target_.project->GetFirstDynamicFilePosition(); f && newForAll;) {
      CMvDynamicFile* file = target_.project->GetNextDynamicFile(f);
      for (MvPosition t = file->GetFirstTestPosition(); t && newForAll;)
        if (Produced(file->GetNextTest(t), known, side)) newForAll = false;
    }
    if (newForTest) {
      if (side)
        test->LinkTestTrue(static_cast<CMvTestVectorTrue*>(known));
      else
        test->LinkTestFalse(static_cast<CMvTestVectorFalse*>(known));
      linked = true;
    }
  }
  if (newForTest) {
    test->IncExecMCDC();
    target_.spyTotals = 0;
    // Only a new link changes what the reduction keeps; an unlisted vector links nothing, and
    // re-running the reduction for each of them would walk every test's vectors every time.
    if (linked) target_.project->AddtoMinMCDC(found->CalcNewNbKeptVectors());
  }
  if (newForAll) {
    target_.project->IncExecMCDC();
    test->IncMCDCGlobalGain();
  }
}
