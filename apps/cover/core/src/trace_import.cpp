/*
 * Adds trace records to the coverage model for the current test: DDP hits and counts, calls
 * between components and decision vectors. Each import resolves its fields to names, finds the
 * function, gets what the record counts against and then updates counters or links; a record that
 * fails on the way is dropped, in most cases with a message. The last function, the test's
 * statement records and the decisions found are kept between records, so BeginTest has to run
 * before a new test's traces. When target_.counting is off, counts and links are still carried
 * over, but the execution totals and gains stay as they are.
 */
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

// Whether test produced vector, and whether a test of one of project's dynamic files did. Read on
// the vector's side (links are kept at both ends): its list of tests stays short, while a test's
// list of vectors grows with the run.
template <class Vector>
void Producers(const Vector* vector, const CMvTest* test, const CMvProject* project, bool& byTest,
               bool& byProject) {
  // The flags are only ever raised, so the caller must pass them in as false. A test without a
  // dynamic file can set byTest but not byProject.
  for (MvPosition p = vector->GetFirstTestPosition(); p;) {
    const CMvTest* producer = vector->GetNextTest(p);
    if (producer == test) byTest = true;
    const CMvDynamicFile* file = producer->GetDynamicFile();
    if (file && file->GetProject() == project) byProject = true;
  }
}

// True and false outcomes have separate lists with vectors of different types. The caller casts
// the result back by the same outcome, so the two must agree. Null means the decision does not
// list this vector.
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

// The limit is compared by subtraction, since adding first could overflow a signed int. At
// 2147483644 an increment of 5 exceeds INT_MAX - 5 and pins the counter to INT_MAX, while an
// increment of 3 just fits.
void AddTraceCount(int& counter, int increment) {
  // A counter stays at the int range however long a run goes.
  if (increment > 0 && counter > INT_MAX - increment) {
    counter = INT_MAX;
    return;
  }
  counter += increment;
}

namespace {

// A field is either the text itself or the number of an entry that holds it. The result is a view
// into the field or into the stored entry, not a copy, so it is good only while that text stays in
// place. False means a number without an entry.
bool Resolve(const CTraceEntries& entries, std::string_view field, std::string_view& out) {
  long long number = 0;
  if (!IsTraceEntryNumber(field, number)) {
    out = field;
    return true;
  }
  const std::string* text = entries.GetTraceEntry(number);
  if (!text) return false;
  out = *text;
  return true;
}

}  // namespace

// Without a date, as for counts, only the component is resolved and when is left untouched.
bool ResolveDdpFields(const CTraceEntries& entries, CImportMessages* messages,
                      std::string_view component, const std::string_view* date, int ddp,
                      std::string_view& name, std::string_view& when) {
  if (Resolve(entries, component, name) && (!date || Resolve(entries, *date, when))) return true;
  PostImportMessage(messages, kImportWarning, "Unable to find entry <%d>, ddp <%d> is ignored",
                    TraceNumber(component), ddp);
  return false;
}

bool ResolveCallFields(const CTraceEntries& entries, CImportMessages* messages,
                       std::string_view caller, std::string_view callee, std::string_view& from,
                       std::string_view& to) {
  for (auto [field, out] : {std::pair{caller, &from}, std::pair{callee, &to}}) {
    if (!Resolve(entries, field, *out)) {
      PostImportMessage(messages, kImportWarning,
                        "Unable to find entry <%d>, procedure to procedure path is ignored",
                        TraceNumber(field));
      return false;
    }
  }
  return true;
}

bool ResolveVectorField(const CTraceEntries& entries, CImportMessages* messages,
                        std::string_view component, std::string_view& name) {
  if (Resolve(entries, component, name)) return true;
  PostImportMessage(messages, kImportWarning,
                    "Unable to find entry <%d>, decision vector is ignored",
                    TraceNumber(component));
  return false;
}

// Gives null both for an unknown name and for a component that is not a function, which keeps the
// cast valid. It posts no message and leaves the kept function alone.
CMvFctComponent* CTestTraceImporter::LookUp(std::string_view name) const {
  CMvComponent* component =
      target_.project->FindComponent(SString(nub::FromUtf8(std::string(name))).c_str());
  if (component && component->IsFctComponent()) return static_cast<CMvFctComponent*>(component);
  return nullptr;
}

// Successive records often name the same function, so the last one found is kept, under its name
// and project. A failed search is not kept and is repeated for the next record. The message
// appears only if shown is not empty.
CMvFctComponent* CTestTraceImporter::FindFunction(std::string_view name, std::string_view shown) {
  if (lastFunction_ && lastProject_ == target_.project && name == lastName_) return lastFunction_;
  CMvFctComponent* function = LookUp(name);
  if (function) {
    // The name is copied, because the view points into trace text or an entry that may not outlast
    // this record. The date is stored in the same step, so lastDate_ always belongs to
    // lastFunction_.
    lastName_.assign(name);
    lastFunction_ = function;
    lastProject_ = target_.project;
    lastDate_ = nub::ToUtf8(function->GetDate());
    return function;
  }
  if (!shown.empty()) {
    const std::string text(shown);
    PostImportMessage(target_.messages, kImportError,
                      "Component \"%s\" incorrectly instrumented, coverage not imported.",
                      text.c_str());
  }
  return nullptr;
}

// RecordOf notices a change of test by its address alone. Without this reset, running traces for
// the same test object again would reuse record pointers from before.
void CTestTraceImporter::BeginTest() {
  records_.clear();
  recordTest_ = nullptr;
}

CMvStatementExec* CTestTraceImporter::RecordOf(CMvFctComponent* function, bool make) {
  if (recordTest_ != target_.test) {
    records_.clear();
    recordTest_ = target_.test;
  }
  // Only records that exist are kept. A null from the search without make is not remembered, so a
  // later hit can still create the record and be found.
  if (auto kept = records_.find(function); kept != records_.end()) return kept->second;
  CMvStatementExec* record =
      make ? function->GetStatementExec(target_.test) : function->FindStatementExec(target_.test);
  if (record) records_.emplace(function, record);
  return record;
}

void CTestTraceImporter::CountDdp(CMvFctComponent* function, CMvStatementExec* record, int ddp,
                                  int increment, std::string_view name) {
  SVector<int>& counts = record->GetDDPCounts();
  // DDP numbers start at 1 and the counters at 0: with ten counters, 10 goes to index 9, while 0
  // and 11 are reported and dropped.
  if (ddp < 1 || static_cast<size_t>(ddp) > counts.size()) {
    const std::string text(name);
    PostImportMessage(target_.messages, kImportError,
                      "Ddp <%d> does not exist for component \"%s\".", ddp, text.c_str());
    return;
  }
  const size_t at = static_cast<size_t>(ddp) - 1;
  if (!target_.counting) {
    AddTraceCount(counts[at], increment);
    return;
  }
  // The current test's record is one of the function's: once it counts the DDP, no other test's
  // needs a look.
  bool executed = counts[at] != 0;
  for (MvPosition p = function->GetFirstStatementExecPosition(); p && !executed;)
    executed = function->GetNextStatementExec(p)->GetDDPValue(static_cast<int>(at)) != 0;
  CMvTest* test = target_.test;
  // The gains are settled before the counter is raised, as they depend on it still being zero. If
  // test A hits a DDP first, the project total, A's global gain and A's own total each go up. When
  // B hits it later, only B's own total does, and a second hit by B changes nothing but the
  // counter.
  if (!executed) {
    test->IncDDPGlobalGain();
    target_.project->IncExecDDP();
  }
  if (counts[at] == 0) {
    test->IncExecDDP();
    target_.spyTotals = 0;
  }
  AddTraceCount(counts[at], increment);
}

void CTestTraceImporter::ImportDdpHit(std::string_view component, int ddp, std::string_view date) {
  if (!Ready()) return;
  std::string_view name, when;
  if (!ResolveDdpFields(entries_, target_.messages, component, &date, ddp, name, when)) return;
  CMvFctComponent* function = FindFunction(name, name);
  if (!function) return;
  // Relies on FindFunction having just set lastDate_ for this function. A mismatch only warns; the
  // hit is still counted.
  if (lastDate_ != when) {
    const std::string text(name);
    PostImportMessage(target_.messages, kImportWarning, "Date mismatch for component \"%s\".",
                      text.c_str());
  }
  CountDdp(function, RecordOf(function, true), ddp, 1, name);
}

void CTestTraceImporter::ImportDdpCount(std::string_view component, int ddp, int increment) {
  if (!Ready()) return;
  std::string_view name, when;
  if (!ResolveDdpFields(entries_, target_.messages, component, nullptr, ddp, name, when)) return;
  CMvFctComponent* function = FindFunction(name, component);
  if (!function) return;
  // Only an entry makes the function's record for the test.
  CMvStatementExec* record = RecordOf(function, false);
  if (!record) {
    const std::string text(name);
    PostImportMessage(target_.messages, kImportError,
                      "Ddp <%d> does not exist for component \"%s\".", ddp, text.c_str());
    return;
  }
  CountDdp(function, record, ddp, increment, name);
}

void CTestTraceImporter::ImportCall(std::string_view caller, std::string_view callee,
                                    int increment) {
  if (!Ready()) return;
  std::string_view from, to;
  if (!ResolveCallFields(entries_, target_.messages, caller, callee, from, to)) return;
  CMvFctComponent* function = FindFunction(from, from);
  if (!function) return;
  CMvStatementExec* record = RecordOf(function, true);
  // The callee is looked up apart, so that the caller stays the function kept.
  CMvFctComponent* called = LookUp(to);
  // An unknown callee and one the caller is not known to call both end up as a negative index and
  // share the message below.
  const int at = called ? function->GetCallingIndex(called) : -1;
  SVector<int>& counts = record->GetCallCounts();
  if (at < 0 || static_cast<size_t>(at) >= counts.size()) {
    const std::string source(from), target(to);
    PostImportMessage(target_.messages, kImportError,
                      "Call from component \"%s\" to component \"%s\" ignored.", source.c_str(),
                      target.c_str());
    return;
  }
  AddTraceCount(counts[static_cast<size_t>(at)], increment);
}

void CTestTraceImporter::ImportDecisionVector(std::string_view component, int decision, int outcome,
                                              std::string_view vector) {
  if (!Ready()) return;
  std::string_view name;
  if (!ResolveVectorField(entries_, target_.messages, component, name)) return;
  CMvFctComponent* function = FindFunction(name, component);
  if (!function) return;
  // A reference to the map's slot, so a decision found is stored at once. One not found leaves
  // null there and is searched for again next time. Decisions belong to the function, not to a
  // test, so BeginTest keeps them.
  CMvDecision*& found = decisions_[{function, decision}];
  if (!found) found = function->GetDecision(decision);
  if (!found) {
    // A merge passes over it silently: it only carries what the test produced.
    if (!target_.counting) return;
    const std::string text(name);
    PostImportMessage(target_.messages, kImportError,
                      "Decision <%d> does not exist for component \"%s\".", decision, text.c_str());
    return;
  }
  CMvTest* test = target_.test;
  const bool side = outcome != 0;
  // These values stand for a vector the decision does not list. For a listed one they are replaced
  // below.
  bool newForTest = true;
  bool newForAll = true;
  bool linked = false;
  if (CMvTestVector* known = FindVector(found, side, SString(nub::FromUtf8(vector)))) {
    // The current test first, so that a vector seen twice counts once even for a test that no
    // dynamic file holds yet.
    bool byTest = false;
    bool byProject = false;
    if (side)
      Producers(static_cast<CMvTestVectorTrue*>(known), test, target_.project, byTest, byProject);
    else
      Producers(static_cast<CMvTestVectorFalse*>(known), test, target_.project, byTest, byProject);
    // If test A of this project produced the vector and B now does too, it is new for B but not
    // for all: B is linked and its total rises, while the project's total and B's global gain
    // stay.
    newForTest = !byTest;
    newForAll = !byTest && !byProject;
    if (newForTest) {
      if (side)
        test->LinkTestTrue(static_cast<CMvTestVectorTrue*>(known));
      else
        test->LinkTestFalse(static_cast<CMvTestVectorFalse*>(known));
      linked = true;
    }
  }
  // A merge stops here, with the link made but no totals touched.
  if (!target_.counting) return;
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
