// Traces merged: the console log of the import, the function table of a trace read without a
// project, its importer, and the archive built from the table.
#include "merge/trace.h"

#include <cstdio>
#include <string>

#include "cover/trace_import.h"
#include "merge/archive.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"
#include "nubbase/format.h"

namespace {

// Fills the date field of a name line when a function has no date, so that each such line still
// has number, name and date.
constexpr const char16_t* kNoDate = u"JJ/MM/AA-HH:MM:SS";
constexpr size_t kLineWidth = 80;

SString Number(long value) { return SString(nub::FromUtf8(std::to_string(value))); }

// Whether test is among the tests that produced vector.
template <class Vector>
bool Produced(const Vector* vector, const CMvTest* test) {
  for (MvPosition p = vector->GetFirstTestPosition(); p;)
    if (vector->GetNextTest(p) == test) return true;
  return false;
}

// The walk has no way to stop early, so the visitor keeps running after a match and the test on
// found makes the first match win. The result is null when no text is equal.
template <class Vector, class Walk>
Vector* FindText(const SString& text, Walk&& walk) {
  Vector* found = nullptr;
  walk([&](Vector* v) {
    if (!found && v->vector == text) found = v;
  });
  return found;
}

// The count, a blank and the texts, each after the other, then a blank when there are any.
template <class Walk>
void AppendVectors(SString& line, int count, Walk&& walk) {
  // With a count of 0 only "0 " is written, with no second blank for the missing texts.
  line += Number(count) + u" ";
  if (count == 0) return;
  walk([&](const CMvTestVector* v) { line += v->vector; });
  line += u" ";
}

// Each piece becomes an entry of its own, whereas the archive reader keeps a folded line as one
// string with its line ends inside.
void AppendCut(std::vector<SString>& lines, const SString& line) {
  for (SString& piece : CutArchiveLine(line)) lines.push_back(std::move(piece));
}

}  // namespace

void CMergeImportLog::AddMessageText(const SString& line) {
  std::fputs((nub::ToUtf8(line) + "\n").c_str(), stderr);
}

void CMergeImportLog::ShowErrorBox(int /*id*/, const SString& /*text*/) {
  // The flag holds for the life of the log, so repeated requests print the message once, whatever
  // their id and text.
  if (versionShown_) return;
  versionShown_ = true;
  std::fputs("Wrong library version\n", stdout);
  std::fflush(stdout);
}

CTraceComponentTable::CTraceComponentTable() = default;

// Goes through Clear so that the order of release kept there also holds on destruction.
CTraceComponentTable::~CTraceComponentTable() { Clear(); }

void CTraceComponentTable::Clear() {
  // A function's decisions go before it; its records go with it (and leave their test).
  for (Entry& entry : entries_) entry.decisions.clear();
  entries_.clear();
  // The positions point into entries_, so both must be emptied together; a name left behind would
  // lead to an entry that is gone.
  positions_.clear();
}

int CTraceComponentTable::FindOrAddComponent(std::string_view name) {
  // Positions count from 1 and are taken before the entry is pushed: with two entries, a new name
  // gets 3 and its entry becomes the third. For a known name the offered number is ignored and the
  // old one returned.
  const auto [at, added] = positions_.try_emplace(std::string(name), GetCount() + 1);
  if (added) {
    Entry entry;
    entry.component = std::make_unique<CMvFctComponent>();
    entry.component->SetName(SString(nub::FromUtf8(name)).c_str());
    entries_.push_back(std::move(entry));
  }
  return at->second;
}

CMvStatementExec* CTraceComponentTable::RecordOf(int position, CMvTest* test) {
  Entry& entry = At(position);
  // The test matters only on the first call for a function; afterwards the kept record is returned
  // whichever test is passed.
  if (!entry.record) entry.record = entry.component->GetStatementExec(test);
  return entry.record;
}

CMvTestVector* CTraceComponentTable::FindOrAddDecision(int position, int index, bool outcome,
                                                       const SString& vector) {
  std::unique_ptr<CMvDecision>& slot = At(position).decisions[index];
  if (!slot) {
    slot = std::make_unique<CMvDecision>();
    slot->decisionNumber = index;
  }
  CMvDecision* decision = slot.get();
  // The two outcomes have separate lists, so one text may stand in both. The object returned is of
  // the true or false kind according to outcome, and callers rely on that when they cast it.
  if (outcome) {
    auto* found = FindText<CMvTestVectorTrue>(vector, [&](auto&& visit) {
      for (MvPosition p = decision->GetFirstTestTruePosition(); p;)
        visit(decision->GetNextTestTrue(p));
    });
    if (found) return found;
    auto* made = new CMvTestVectorTrue(vector.c_str());
    decision->LinkTestTrue(made);
    return made;
  }
  auto* found = FindText<CMvTestVectorFalse>(vector, [&](auto&& visit) {
    for (MvPosition p = decision->GetFirstTestFalsePosition(); p;)
      visit(decision->GetNextTestFalse(p));
  });
  if (found) return found;
  auto* made = new CMvTestVectorFalse(vector.c_str());
  decision->LinkTestFalse(made);
  return made;
}

void CTableTraceImporter::Count(int position, int ddp, int increment, std::string_view name) {
  // Checked before the record is fetched, so a bad number neither creates a record nor reaches the
  // index below. The caller has already entered the function in the table, so it still gets its
  // name line.
  if (ddp < 1 || ddp > kMaxDdp) {
    const std::string text(name);
    PostImportMessage(messages_, kImportError, "Ddp <%d> does not exist for component \"%s\".", ddp,
                      text.c_str());
    return;
  }
  SVector<int>& counts = table_.RecordOf(position, &test_)->GetDDPCounts();
  // The list grows only as far as the highest number seen: with two counts, ddp 5 extends it to
  // five, the gap filled with zeros, and raises index 4.
  if (counts.size() < static_cast<size_t>(ddp)) counts.resize(static_cast<size_t>(ddp), 0);
  AddTraceCount(counts[static_cast<size_t>(ddp) - 1], increment);
}

void CTableTraceImporter::ImportDdpHit(std::string_view component, int ddp, std::string_view date) {
  std::string_view name, when;
  if (!ResolveDdpFields(entries_, messages_, component, &date, ddp, name, when)) return;
  const int position = table_.FindOrAddComponent(name);
  Count(position, ddp, 1, name);
  // Count does not tell whether it refused the number, so the range is tested again; a refused hit
  // leaves the date alone. Otherwise the latest hit read sets it.
  if (ddp >= 1 && ddp <= kMaxDdp)
    table_.At(position).component->SetDate(SString(nub::FromUtf8(when)).c_str());
}

void CTableTraceImporter::ImportDdpCount(std::string_view component, int ddp, int increment) {
  std::string_view name, when;
  if (!ResolveDdpFields(entries_, messages_, component, nullptr, ddp, name, when)) return;
  Count(table_.FindOrAddComponent(name), ddp, increment, name);
}

void CTableTraceImporter::ImportCall(std::string_view caller, std::string_view callee,
                                     int increment) {
  std::string_view from, to;
  if (!ResolveCallFields(entries_, messages_, caller, callee, from, to)) return;
  // Positions are kept rather than references, as they stay right when adding the callee grows the
  // table. A function calling itself gets the same position twice.
  const int position = table_.FindOrAddComponent(from);
  const int called = table_.FindOrAddComponent(to);
  // The caller's record is indexed by the callee's position less one: a call from 1 to 4 raises
  // index 3 in the record of function 1.
  SVector<int>& counts = table_.RecordOf(position, &test_)->GetCallCounts();
  if (counts.size() < static_cast<size_t>(called)) counts.resize(static_cast<size_t>(called), 0);
  AddTraceCount(counts[static_cast<size_t>(called) - 1], increment);
}

void CTableTraceImporter::ImportDecisionVector(std::string_view component, int decision,
                                               int outcome, std::string_view vector) {
  std::string_view name;
  if (!ResolveVectorField(entries_, messages_, component, name)) return;
  const bool side = outcome != 0;
  CMvTestVector* found = table_.FindOrAddDecision(table_.FindOrAddComponent(name), decision, side,
                                                  SString(nub::FromUtf8(vector)));
  if (side) {
    auto* v = static_cast<CMvTestVectorTrue*>(found);
    // A vector repeated in the trace comes back as the same object, so the link is made only if
    // this test does not have it yet.
    if (!Produced(v, &test_)) test_.LinkTestTrue(v);
  } else {
    auto* v = static_cast<CMvTestVectorFalse*>(found);
    if (!Produced(v, &test_)) test_.LinkTestFalse(v);
  }
}

void ReadTraceRecords(std::string_view text, CMvTest& test, CMvProject* project,
                      CTraceComponentTable& table, CMergeImportLog& log) {
  // The importers take the reader's entries, so the reader is declared first and outlives them.
  CTraceReader reader(&log);
  if (project) {
    ImportTarget target;
    target.test = &test;
    target.project = project;
    target.messages = &log;
    target.counting = false;
    CTestTraceImporter importer(target, reader.Entries());
    reader.SetImporter(&importer);
    reader.ReadTraceStream(text);
    return;
  }
  // Positions start again from 1 for each trace read this way; with a project the table is left
  // untouched.
  table.Clear();
  CTableTraceImporter importer(table, test, reader.Entries(), &log);
  reader.SetImporter(&importer);
  reader.ReadTraceStream(text);
}

std::vector<SString> CutArchiveLine(const SString& line) {
  std::vector<SString> pieces;
  SString rest = line;
  while (rest.size() > kLineWidth) {
    // A line of exactly 80 characters stays whole. With 100 characters and the last usable blank
    // at index 75, the first piece is the 75 characters before it plus the continuation, and the
    // remaining 24 start at index 76.
    size_t cut = rest.rfind(u' ', kLineWidth - 2);
    // A run of vector texts may leave no blank there: the first blank after it, so that no
    // token is split.
    if (cut == SString::npos || cut == 0) cut = rest.find(u' ', kLineWidth - 1);
    // Without a later blank the rest stays in one piece, however long.
    if (cut == SString::npos) break;
    pieces.push_back(SString(rest.substr(0, cut)) + u"  \\");
    const size_t next = rest.find_first_not_of(u' ', cut);
    if (next == SString::npos) {
      rest.clear();
      break;
    }
    rest.erase(0, next);
  }
  // An empty line still gives one empty piece, so the result always has at least one entry.
  if (!rest.empty() || pieces.empty()) pieces.push_back(rest);
  return pieces;
}

std::unique_ptr<CMergeArchive> BuildArchiveFromTrace(const SPathName& path, const CMvTest& test,
                                                     const CTraceComponentTable& table) {
  auto archive = std::make_unique<CMergeArchive>(path);
  archive->m_version = u"VD2.0";
  archive->m_application = u"Application_courante";
  auto made = std::make_unique<CMergeTest>(SString(test.name + u" " + test.execDate));
  made->m_execStatus = 0;
  // Every function gets a name line, even without counts, because the other sections refer to it
  // by this number.
  for (int i = 1; i <= table.GetCount(); ++i) {
    const CMvFctComponent& component = *table.At(i).component;
    const SString& date = component.GetDate();
    made->m_nmLines.push_back(Number(i) + u" " + component.GetName() + u" " +
                              (date.empty() ? SString(kNoDate) : date));
  }
  for (int i = 1; i <= table.GetCount(); ++i) {
    const CMvStatementExec* record = table.At(i).record;
    // A function known only as a callee or from decision vectors has no record, and so no line
    // here.
    if (!record) continue;
    SString line = Number(i);
    for (int count : record->GetDDPCounts()) line += u" " + Number(count);
    AppendCut(made->m_ccLines, line);
  }
  for (int i = 1; i <= table.GetCount(); ++i) {
    const CMvStatementExec* record = table.At(i).record;
    if (!record) continue;
    const SVector<int>& calls = record->GetCallCounts();
    // Zeros are mostly gaps left by growing the list, so they are dropped. Each triple is caller,
    // callee and count, the order in which the archive reader takes its three integers.
    for (size_t j = 0; j < calls.size(); ++j)
      if (calls[j] != 0) made->m_calls.push_back({i, static_cast<int>(j) + 1, calls[j]});
  }
  for (int i = 1; i <= table.GetCount(); ++i) {
    for (const auto& slot : table.At(i).decisions) {
      const CMvDecision* decision = slot.second.get();
      const int trues = decision->GetTestTrueCount();
      const int falses = decision->GetTestFalseCount();
      if (trues == 0 && falses == 0) continue;
      // For function 3, decision 5, with true texts "TF" and "TT" and no false ones, the line
      // becomes "3 2 TFTT 0 5".
      SString line = Number(i) + u" ";
      AppendVectors(line, trues, [&](auto&& visit) {
        for (MvPosition p = decision->GetFirstTestTruePosition(); p;)
          visit(decision->GetNextTestTrue(p));
      });
      AppendVectors(line, falses, [&](auto&& visit) {
        for (MvPosition p = decision->GetFirstTestFalsePosition(); p;)
          visit(decision->GetNextTestFalse(p));
      });
      AppendCut(made->m_mcLines, line + Number(decision->decisionNumber));
    }
  }
  // The pointer made is empty after the move, so the adopted pointer is used from here; the
  // archive's list and the suite's list share that one test.
  CMergeTest* adopted = archive->Adopt(std::move(made));
  archive->m_tests.SetAt(adopted->m_name, adopted);
  archive->AddSuite(u"CURRENT_SUITE")->m_tests.SetAt(adopted->m_name, adopted);
  return archive;
}
