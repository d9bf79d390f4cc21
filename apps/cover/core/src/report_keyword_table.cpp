// The report keywords, as one table: name, kind and the keyword's function. The table is
// registered once, at the registry's first use. Each function reads the project of the report
// and the cursors of its context; a value that needs a current object yields the empty text
// ("NA" for the component figures) when there is none, and a table fills no row.
#include <algorithm>
#include <string>

#include "cover/app.h"
#include "cover/decisions.h"
#include "cover/report_keyword.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"
#include "nubbase/format.h"

namespace {

// Texts of the string table: the project title's fall-back and the name of a project without
// a file.
constexpr unsigned kTextApplication = 160;
constexpr unsigned kTextUnnamed = 167;

constexpr const char* kNotAvailable = "NA";

// The project data holds 16-bit text, while the report is written as UTF-8 bytes.
std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

// A path as a report shows it: each backslash doubled, before the kind's escaping.
std::string DoubledBackslashes(const SString& text) {
  std::string out;
  // Going byte by byte is enough: in UTF-8 a backslash byte never occurs inside a longer
  // character. "C:\a" comes out as "C:\\a".
  for (char c : Utf8(text)) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out;
}

// Handed out by reference, so the start functions below move the run's own cursors and the value
// functions after them see the result.
ReportContext& Context(ReportRun& run) { return run.Context(); }

// executed x 100 / total, 0 without a total.
float Share(int executed, int total) {
  // Multiplies as double, since executed * 100 could overflow an int; 3 of 8 gives 37.5.
  return total > 0 ? static_cast<float>(static_cast<double>(executed) * 100.0 / total) : 0.0f;
}

// The " - NONE - - - -" row of a suite without a test and of a test without a record.
void NoneRow(ReportRun& run) {
  static constexpr const char* kCells[] = {"-", "NONE", "-", "-", "-", "-"};
  for (int column = 0; column < 6; ++column) run.Table().SetCell(0, column, kCells[column]);
}

// ---- document and titles

AString StartDocument(ReportRun& run, ReportWords) {
  // Returns the empty text, so the keyword works only through the context: titles count from 0
  // again, and no object is current until a start keyword sets one.
  Context(run).StartDocument();
  return {};
}

AString Title1(ReportRun& run, ReportWords) {
  int* t = Context(run).titles;
  // A new first-level title restarts both lower levels: after "1.2.3." comes "2.", and the next
  // second-level title is "2.1.".
  ++t[0];
  t[1] = t[2] = 0;
  return ReportNumber(t[0]) + ".";
}

AString Title2(ReportRun& run, ReportWords) {
  int* t = Context(run).titles;
  // The first level is only read here, so without an earlier first-level title the text begins
  // with "0.".
  ++t[1];
  t[2] = 0;
  return ReportNumber(t[0]) + "." + ReportNumber(t[1]) + ".";
}

AString Title3(ReportRun& run, ReportWords) {
  int* t = Context(run).titles;
  // Only the third number moves: "2.1.1." is followed by "2.1.2.".
  ++t[2];
  return ReportNumber(t[0]) + "." + ReportNumber(t[1]) + "." + ReportNumber(t[2]) + ".";
}

// ---- project

AString ProjectName(ReportRun& run, ReportWords) {
  CMvProject* project = run.Project();
  SString title = project ? ProjectTitleOf(project, kTextApplication) : SString();
  // Only the part from the last dot on goes, so "a.b.avp" becomes "A.B" after the upper-casing
  // below.
  if (const size_t dot = title.rfind(u'.'); dot != SString::npos) title.resize(dot);
  // Tested after the cut, so a missing project, an empty title and a title such as ".avp" all end
  // up with the unnamed text.
  if (title.empty()) title = LoadCoverText(kTextUnnamed);
  title.MakeUpper();
  return Utf8(title);
}

AString ProjectPathName(ReportRun& run, ReportWords) {
  return run.Project() ? DoubledBackslashes(run.Project()->pathName) : AString();
}

AString ProjectDate(ReportRun& run, ReportWords) {
  CMvProject* project = run.Project();
  if (!project) return {};
  // Walks backwards, so the date is that of the last component in the project's order that is not
  // external and has one, which need not be the latest date. GetPrevComponent moves the position
  // itself, hence the loop without a step.
  for (MvPosition p = project->GetLastComponentPosition(); p;) {
    const CMvComponent* c = project->GetPrevComponent(p);
    if (!c->IsExternal() && !c->GetDate().empty()) return Utf8(c->GetDate());
  }
  return {};
}

AString ProjectRef(ReportRun& run, ReportWords) {
  CMvProject* project = run.Project();
  if (!project) return {};
  // Base name and creation date joined by a slash; a project that has no file yet shows the
  // unnamed text in front of it.
  const SString name =
      project->pathName.empty() ? LoadCoverText(kTextUnnamed) : project->pathName.GetBaseName();
  return Utf8(name) + "/" + Utf8(project->creationDate);
}

AString ProjectCoverage(ReportRun& run, ReportWords) {
  CMvProject* p = run.Project();
  // A percentage is written even without a project, as zero, whereas the plain counts below leave
  // their place empty.
  return ReportPercent(p ? Share(p->GetExecDDP(), p->GetStaticDDP()) : 0.0f);
}

AString ProjectDDP(ReportRun& run, ReportWords) {
  // Tells a missing project, shown as nothing, from a project with no DDP, shown as 0.
  return run.Project() ? ReportNumber(run.Project()->GetStaticDDP()) : AString();
}

AString ProjectExecDDP(ReportRun& run, ReportWords) {
  return run.Project() ? ReportNumber(run.Project()->GetExecDDP()) : AString();
}

AString ProjectMcDcCoverage(ReportRun& run, ReportWords) {
  CMvProject* p = run.Project();
  // The total is the minimum MC/DC count, the same figure that ProjectMCDC shows, so the three
  // keywords agree in one report.
  return ReportPercent(p ? Share(p->GetExecMCDC(), p->GetMinMCDC()) : 0.0f);
}

AString ProjectMCDC(ReportRun& run, ReportWords) {
  return run.Project() ? ReportNumber(run.Project()->GetMinMCDC()) : AString();
}

AString ProjectExecMCDC(ReportRun& run, ReportWords) {
  return run.Project() ? ReportNumber(run.Project()->GetExecMCDC()) : AString();
}

AString ProjectNbComponent(ReportRun& run, ReportWords) {
  CMvProject* project = run.Project();
  if (!project) return {};
  // Adds up over every source file; files without functions add 0, so the filter of the source
  // file loop isn't needed here.
  int count = 0;
  for (MvPosition p = project->GetFirstSourceFilePosition(); p;)
    count += project->GetNextSourceFile(p)->GetFctComponentCount();
  return ReportNumber(count);
}

// ---- source files

bool HoldsFunctions(const CMvSourceFile* file) { return file->GetFctComponentCount() > 0; }

// Counts with the filter that StartSourceFile uses. The two must stay alike: with five files, two
// of them without functions, the loop makes three rounds and the cursor has to find exactly three
// files.
int SourceFileCount(ReportRun& run) {
  CMvProject* project = run.Project();
  if (!project) return 0;
  int count = 0;
  for (MvPosition p = project->GetFirstSourceFilePosition(); p;)
    count += HoldsFunctions(project->GetNextSourceFile(p));
  return count;
}

// Meant to run once in each round of the SourceFile loop, before the other source keywords, which
// all read the file it leaves in the context. The name given to StartsAgain has to be the loop's
// name in the keyword table. Without a project the context isn't touched.
AString StartSourceFile(ReportRun& run, ReportWords) {
  ReportContext& c = Context(run);
  CMvProject* project = run.Project();
  if (!project) return {};
  c.sourceFile = AdvanceReportCursor<CMvSourceFile>(
      run.StartsAgain("SourceFile"), c.sourceFilePosition,
      [&] { return project->GetFirstSourceFilePosition(); },
      [&](MvPosition& p) { return project->GetNextSourceFile(p); }, HoldsFunctions);
  return {};
}

// The value of the current source file, or the empty text without one.
template <class F>
AString OfSourceFile(ReportRun& run, F value) {
  const CMvSourceFile* file = Context(run).sourceFile;
  return file ? AString(value(*file)) : AString();
}

// Shows the last part of the path only; SourcePathName gives the whole.
AString SourceName(ReportRun& run, ReportWords) {
  return OfSourceFile(run, [](const CMvSourceFile& f) {
    return DoubledBackslashes(SString(f.pathName.GetTail()));
  });
}

AString SourcePathName(ReportRun& run, ReportWords) {
  return OfSourceFile(run, [](const CMvSourceFile& f) { return DoubledBackslashes(f.pathName); });
}

AString SourceDDP(ReportRun& run, ReportWords) {
  return OfSourceFile(run, [](const CMvSourceFile& f) { return ReportNumber(f.GetStaticDDP()); });
}

AString SourceExecDDP(ReportRun& run, ReportWords) {
  return OfSourceFile(run, [](const CMvSourceFile& f) { return ReportNumber(f.GetExecDDP()); });
}

// Takes the percentage from the file itself instead of working it out with Share, as the project
// keywords do.
AString SourceCoverage(ReportRun& run, ReportWords) {
  return OfSourceFile(run,
                      [](const CMvSourceFile& f) { return ReportPercent(f.GetDDPCoverage()); });
}

AString SourceMCDC(ReportRun& run, ReportWords) {
  return OfSourceFile(run, [](const CMvSourceFile& f) { return ReportNumber(f.GetMinMCDC()); });
}

AString SourceExecMCDC(ReportRun& run, ReportWords) {
  return OfSourceFile(run, [](const CMvSourceFile& f) { return ReportNumber(f.GetExecMCDC()); });
}

AString SourceMcDcCoverage(ReportRun& run, ReportWords) {
  return OfSourceFile(run,
                      [](const CMvSourceFile& f) { return ReportPercent(f.GetMCDCCoverage()); });
}

AString SourceNbComponent(ReportRun& run, ReportWords) {
  return OfSourceFile(
      run, [](const CMvSourceFile& f) { return ReportNumber(f.GetFctComponentCount()); });
}

// Calls f on each function-like component of the current source file, in the file's order.
template <class F>
void ForEachFunction(ReportRun& run, F f) {
  // Without a current file f is not called at all, so a table built on this gets no row and a
  // condition stays false.
  const CMvSourceFile* file = Context(run).sourceFile;
  if (!file) return;
  for (MvPosition p = file->GetFirstComponentPosition(); p;) {
    CMvComponent* c = file->GetNextComponent(p);
    // The cast is valid only because IsFctComponent() has answered yes; other kinds of component
    // are passed over.
    if (c->IsFctComponent()) f(*static_cast<CMvFctComponent*>(c));
  }
}

// A function counts as untested when it has no execution record at all; one that ran with poor
// coverage is not.
bool Untested(const CMvFctComponent& function) { return function.GetStatementExecCount() == 0; }

// Fills one row per function: number, name, executed DDPs, all DDPs and the percentage. Rows are
// stored from 0 and numbered from 1.
void SourceArray(ReportRun& run, ReportWords) {
  ReportCell cell(run.Table());
  int row = 0;
  ForEachFunction(run, [&](CMvFctComponent& f) {
    cell.At(row, 0).Format("%d", row + 1);
    cell.At(row, 1).Set(Utf8(f.GetName()));
    cell.At(row, 2).Format("%d", f.GetExecDDP());
    cell.At(row, 3).Format("%d", f.GetDDPsCount());
    cell.At(row, 4).Format(kReportTablePercentFormat, f.GetDDPCoverage(nullptr));
    ++row;
  });
}

int UntestedComponentExist(ReportRun& run) {
  bool found = false;
  // ForEachFunction can't be left early, so found holds on to the first hit while the rest are
  // visited.
  ForEachFunction(run, [&](const CMvFctComponent& f) { found = found || Untested(f); });
  return found ? 1 : 0;
}

void UntestedComponentArray(ReportRun& run, ReportWords) {
  ReportCell cell(run.Table());
  int row = 0;
  ForEachFunction(run, [&](const CMvFctComponent& f) {
    // Leaves before the row is counted, so the listed functions are numbered 1, 2, 3 without gaps,
    // whatever their place in the file.
    if (!Untested(f)) return;
    cell.At(row, 0).Format("%d", row + 1);
    cell.At(row, 1).Set(Utf8(f.GetName()));
    cell.At(row, 2).Format("%d", f.GetLine());
    ++row;
  });
}

// ---- components

int ComponentCount(ReportRun& run) {
  // Counts function components only, which matches the filter in StartComponent; the loop's rounds
  // and the cursor's steps depend on that.
  const CMvSourceFile* file = Context(run).sourceFile;
  return file ? file->GetFctComponentCount() : 0;
}

AString StartComponent(ReportRun& run, ReportWords) {
  ReportContext& c = Context(run);
  const CMvSourceFile* file = c.sourceFile;
  // Drops the component of an earlier file, which the component keywords would otherwise go on
  // showing.
  if (!file) {
    c.component = nullptr;
    return {};
  }
  // The walk goes over components of every kind and the filter lets only functions through, which
  // is what makes the cast to CMvFctComponent valid; a null result stays null.
  c.component = static_cast<CMvFctComponent*>(AdvanceReportCursor<CMvComponent>(
      run.StartsAgain("Component"), c.componentPosition,
      [&] { return file->GetFirstComponentPosition(); },
      [&](MvPosition& p) { return file->GetNextComponent(p); },
      [](const CMvComponent* component) { return component->IsFctComponent(); }));
  return {};
}

// The value of the current component; without one, the text given.
template <class F>
AString OfComponent(ReportRun& run, F value, const char* without = "") {
  // The value function is called only with a component at hand, so it needs no null test; the text
  // for the other case is empty unless the caller names one.
  CMvFctComponent* component = Context(run).component;
  return component ? AString(value(*component)) : AString(without);
}

AString ComponentName(ReportRun& run, ReportWords) {
  return OfComponent(run, [](CMvFctComponent& f) { return Utf8(f.GetName()); });
}

AString ComponentParsingDate(ReportRun& run, ReportWords) {
  return OfComponent(run, [](CMvFctComponent& f) { return Utf8(f.GetDate()); });
}

// A figure shows "NA" without a component, where the name and the date show nothing.
AString ComponentLine(ReportRun& run, ReportWords) {
  return OfComponent(
      run, [](CMvFctComponent& f) { return ReportNumber(f.GetLine()); }, kNotAvailable);
}

AString ComponentCdd(ReportRun& run, ReportWords) {
  return OfComponent(
      run, [](CMvFctComponent& f) { return ReportNumber(f.GetDDPsCount()); }, kNotAvailable);
}

AString ComponentExecCdd(ReportRun& run, ReportWords) {
  return OfComponent(
      run, [](CMvFctComponent& f) { return ReportNumber(f.GetExecDDP()); }, kNotAvailable);
}

AString ComponentCoverage(ReportRun& run, ReportWords) {
  return OfComponent(
      run,
      [](CMvFctComponent& f) {
        // Narrowed by hand because ReportPercent takes a float.
        return ReportPercent(static_cast<float>(f.GetDDPCoverage(nullptr)));
      },
      kNotAvailable);
}

// The current component when it is one of the project's source files' components.
CMvFctComponent* ProjectComponent(ReportRun& run) {
  CMvFctComponent* component = Context(run).component;
  if (!component || !run.Project()) return nullptr;
  // Three links are tested: a component, its source file, and that file's project being the one of
  // this report. A component that fails any of them is treated as absent.
  const CMvSourceFile* file = component->GetSourceFile();
  return file && file->GetProject() == run.Project() ? component : nullptr;
}

int ComponentTested(ReportRun& run) {
  const CMvFctComponent* component = ProjectComponent(run);
  // A missing component also answers 0, so the condition can't tell it from an untested one.
  return component && !Untested(*component) ? 1 : 0;
}

void ComponentArray(ReportRun& run, ReportWords) {
  CMvFctComponent* component = ProjectComponent(run);
  if (!component) return;
  SVector<SString> names, descriptions;
  SVector<float> coverage, improvement;
  SVector<int> statuses;
  SVector<CMvTest*> tests;
  // Fills parallel lists with one entry per test, so index i means the same test in each;
  // statuses, descriptions and tests are fetched only because the call returns them together.
  component->GetTestsDDP(names, coverage, improvement, statuses, descriptions, tests);
  ReportCell cell(run.Table());
  for (size_t i = 0; i < names.size(); ++i) {
    const int row = static_cast<int>(i);
    cell.At(row, 0).Format("%d", row + 1);
    cell.At(row, 1).Set(Utf8(names[i]));
    cell.At(row, 2).Format(kReportTablePercentFormat, static_cast<double>(coverage[i]));
    cell.At(row, 3).Format(kReportTablePercentFormat, static_cast<double>(improvement[i]));
  }
}

// ---- DDPs of the current component

// The DDP list, entry i for DDP i + 1; the Ada variant in an Ada project.
struct DdpList {
  // Where each DDP starts, as text; may be shorter than Size(), so test the index before reading.
  SVector<SString> sources;
  // The source line of each DDP.
  SVector<int> lines;
  // Where each DDP leads, as text, with the same caution about its length as sources.
  SVector<SString> destinations;
  // Zero marks a DDP that is not satisfied; any other number counts as satisfied.
  SVector<int> counts;

  // The shorter of the two number lists, so an index below it can be used in both without a test.
  int Size() const { return static_cast<int>(std::min(lines.size(), counts.size())); }
};

// Answers false only when there is no current component, and then leaves the list as it was; a
// component without DDPs answers true with empty lists.
bool ReadDdps(ReportRun& run, DdpList& list) {
  CMvFctComponent* component = Context(run).component;
  if (!component) return false;
  // The language is answered by the project's API root; a project without one is no Ada project.
  SString language;
  if (run.Project() && run.Project()->GetApiBase()) run.Project()->GetLanguageString(language);
  // Compares with the lower-case name; the language left empty above falls through to the general
  // variant.
  if (language == u"ada")
    component->GetDDP4TAVI(list.sources, list.lines, list.destinations, list.counts);
  else
    component->GetDDP(list.sources, list.lines, list.destinations, list.counts);
  return true;
}

// Lists every DDP with its line and a "*" when it is satisfied; UnsatisfiedDdpArray picks out the
// others.
void DdpArray(ReportRun& run, ReportWords) {
  DdpList ddps;
  if (!ReadDdps(run, ddps)) return;
  ReportCell cell(run.Table());
  for (int i = 0; i < ddps.Size(); ++i) {
    const auto at = static_cast<size_t>(i);
    cell.At(i, 0).Format("%d", i + 1);
    cell.At(i, 1).Format("%d", ddps.lines[at]);
    cell.At(i, 2).Set(ddps.counts[at] != 0 ? "*" : " ");
  }
}

void UnsatisfiedDdpArray(ReportRun& run, ReportWords) {
  DdpList ddps;
  if (!ReadDdps(run, ddps)) return;
  ReportCell cell(run.Table());
  int row = 0;
  for (int i = 0; i < ddps.Size(); ++i) {
    const auto at = static_cast<size_t>(i);
    // Skipped DDPs take up no row but keep their number: counts 1, 0, 2, 0 give two rows, numbered
    // 2 and 4, so a reader can find them again in the full list.
    if (ddps.counts[at] != 0) continue;
    // Gives the empty text where a list is too short, so the row still shows its number and line.
    const auto text = [&](const SVector<SString>& texts) {
      return at < texts.size() ? Utf8(texts[at]) : AString();
    };
    cell.At(row, 0).Format("%d", i + 1);
    cell.At(row, 1).Format("%d", ddps.lines[at]);
    cell.At(row, 2).Format("%s %s", text(ddps.sources).c_str(), text(ddps.destinations).c_str());
    ++row;
  }
}

int ExistUnsatisfiedDdp(ReportRun& run) {
  DdpList ddps;
  if (!ReadDdps(run, ddps)) return 0;
  // Stops at Size(), like the table, so the condition is true exactly when UnsatisfiedDdpArray has
  // a row to fill.
  return std::any_of(ddps.counts.begin(), ddps.counts.begin() + ddps.Size(),
                     [](int count) { return count == 0; })
             ? 1
             : 0;
}

// ---- MC/DC of the current component

int McdcExist(ReportRun& run) {
  const CMvFctComponent* component = Context(run).component;
  return component && component->HasMcdc() ? 1 : 0;
}

// Adds up the decisions of all statements, which gives the Mcdc loop one round for each decision
// that StartMcdc can reach.
int DecisionCount(ReportRun& run) {
  const CMvFctComponent* component = Context(run).component;
  if (!component) return 0;
  int count = 0;
  for (MvPosition p = component->GetFirstStatementPosition(); p;)
    count += component->GetNextStatement(p)->GetDecisionCount();
  return count;
}

// The statement cursor stands on statementIndex; a null decision position there means the
// statement's list has not been entered yet.
AString StartMcdc(ReportRun& run, ReportWords) {
  // Steps to the next decision across statement borders. With statements holding 2, 0 and 1
  // decisions, the first two calls take both of statement 0, and the third passes over statement 1
  // to the one in statement 2. A fourth finds none.
  ReportContext& c = Context(run);
  // Cleared before the search, so that a call past the last decision leaves none current instead
  // of repeating it.
  c.decision = nullptr;
  const CMvFctComponent* component = c.component;
  if (!component) return {};
  // Only the first round resets the place; later rounds go on from where the last call stopped.
  if (run.StartsAgain("Mcdc")) {
    c.statementIndex = 0;
    c.decisionPosition = nullptr;
  }
  for (; c.statementIndex < component->GetStatementCount(); ++c.statementIndex) {
    const CMvStatement* s = component->GetStatementAt(c.statementIndex);
    if (!s) continue;
    if (!c.decisionPosition) c.decisionPosition = s->GetFirstDecisionPosition();
    // A statement without decisions: the loop's own step moves on while the position is still
    // null, as the next statement needs it.
    if (!c.decisionPosition) continue;
    c.decision = s->GetNextDecision(c.decisionPosition);
    // The list is used up, so the index has to move now; otherwise the next call would take the
    // null position for a list not yet entered and start the same one again.
    if (!c.decisionPosition) ++c.statementIndex;
    return {};
  }
  return {};
}

AString McdcNumber(ReportRun& run, ReportWords) {
  const CMvDecision* d = Context(run).decision;
  return d ? ReportNumber(d->GetDecisionNumber()) : AString();
}

// Among the component's statements with decisions that begin on the statement's line, its
// place from 1; 0 when it is alone there.
int Occurrence(const CMvFctComponent& component, const CMvStatement& statement) {
  int place = 0, same = 0;
  for (MvPosition p = component.GetFirstStatementPosition(); p;) {
    const CMvStatement* s = component.GetNextStatement(p);
    if (s->GetLine() != statement.GetLine() || s->GetDecisionCount() == 0) continue;
    ++same;
    // The walk goes on after the statement is found, because only the full count tells whether it
    // is alone on its line.
    if (s == &statement) place = same;
  }
  return same > 1 ? place : 0;
}

// Covers all decisions of the component in one table, so it needs no StartMcdc and leaves the
// decision cursor alone.
void McdcArray(ReportRun& run, ReportWords) {
  const CMvFctComponent* component = Context(run).component;
  if (!component || !component->HasMcdc()) return;
  ReportCell cell(run.Table());
  int row = 0;
  ForEachDecision(*component, [&](const CMvStatement& s, const CMvDecision& d) {
    // Vectors of the true list and of the false list add to the same two counters, which belong to
    // one decision and start at 0 for each.
    int executed = 0, kept = 0;
    const auto count = [&](const CMvTestVector* v) {
      executed += v->IsExec();
      kept += v->IsKept();
    };
    for (MvPosition p = d.GetFirstTestTruePosition(); p;) count(d.GetNextTestTrue(p));
    for (MvPosition p = d.GetFirstTestFalsePosition(); p;) count(d.GetNextTestFalse(p));
    cell.At(row, 0).Format("%d", d.GetDecisionNumber());
    cell.At(row, 1).Format("%d", s.GetLine());
    // Zero means that the statement has the line to itself, shown as "-"; a number appears only
    // where the line alone would be ambiguous.
    if (const int occurrence = Occurrence(*component, s))
      cell.At(row, 2).Format("%d", occurrence);
    else
      cell.At(row, 2).Set("-");
    cell.At(row, 3).Set(Utf8(d.GetText()));
    // Share answers 0 when no vector is kept, so such a decision shows zero instead of dividing by
    // it.
    cell.At(row, 4).Format(kReportMcdcPercentFormat, static_cast<double>(Share(executed, kept)));
    ++row;
  });
}

void ConditionListArray(ReportRun& run, ReportWords) {
  const CMvDecision* decision = Context(run).decision;
  if (!decision) return;
  // Uses the same list as the heading of ConditionTableArray, so number n here names column n
  // there.
  const SVector<SString> conditions = DecisionConditions(*decision);
  ReportCell cell(run.Table());
  for (size_t i = 0; i < conditions.size(); ++i) {
    const int row = static_cast<int>(i);
    cell.At(row, 0).Format("%d", row + 1);
    cell.At(row, 1).Set(Utf8(conditions[i]));
  }
}

// Row 0 is the heading and the vectors follow from row 1, those with a true outcome before those
// with a false one. Each row has three cells: tested, the values of the conditions, and the
// result.
void ConditionTableArray(ReportRun& run, ReportWords) {
  const CMvDecision* decision = Context(run).decision;
  if (!decision) return;
  ReportCell cell(run.Table());
  const int conditions = static_cast<int>(DecisionConditions(*decision).size());
  // Two conditions give " . 1 . 2 . ", built in the same pattern as the values below, so the
  // columns line up while the numbers have one digit.
  std::string heading = " . ";
  for (int k = 1; k <= conditions; ++k) heading += ReportNumber(k) + " . ";
  cell.At(0, 0).Set("Tested");
  cell.At(0, 1).Set(heading);
  cell.At(0, 2).Set("Result");
  int row = 1;
  const auto vectorRow = [&](const CMvTestVector* v, const char* outcome) {
    if (v->IsKept()) {
      // A vector "10-" becomes " . T . F . - . "; a character other than these three adds nothing.
      std::string values = " . ";
      for (char16_t c : v->vector) {
        const char* shown = c == u'1' ? "T" : c == u'0' ? "F" : c == u'-' ? "-" : nullptr;
        if (shown) values += std::string(shown) + " . ";
      }
      // The outcome appears here only when the vector was executed, so "-" beside a result marks a
      // case still to be tested.
      cell.At(row, 0).Set(v->IsExec() ? outcome : "-");
      cell.At(row, 1).Set(values);
      cell.At(row, 2).Set(outcome);
    }
    ++row;
  };
  for (MvPosition p = decision->GetFirstTestTruePosition(); p;)
    vectorRow(decision->GetNextTestTrue(p), "T");
  for (MvPosition p = decision->GetFirstTestFalsePosition(); p;)
    vectorRow(decision->GetNextTestFalse(p), "F");
}

// ---- test suites

int TestSuiteCount(ReportRun& run) {
  // Takes every test suite, as StartTestSuites does with a filter that always answers true.
  return run.Project() ? run.Project()->GetDynamicFileCount() : 0;
}

AString StartTestSuites(ReportRun& run, ReportWords) {
  ReportContext& c = Context(run);
  CMvProject* project = run.Project();
  if (!project) return {};
  // Leaves the suite that the suite keywords, the Tests loop and StartTests work on, so it has to
  // run before them in each round.
  c.testSuite = AdvanceReportCursor<CMvDynamicFile>(
      run.StartsAgain("TestSuites"), c.testSuitePosition,
      [&] { return project->GetFirstDynamicFilePosition(); },
      [&](MvPosition& p) { return project->GetNextDynamicFile(p); },
      [](const CMvDynamicFile*) { return true; });
  return {};
}

template <class F>
AString OfTestSuite(ReportRun& run, F value) {
  // The one null test for all suite values; without a suite they write nothing.
  const CMvDynamicFile* suite = Context(run).testSuite;
  return suite ? AString(value(*suite)) : AString();
}

AString TestSuiteName(ReportRun& run, ReportWords) {
  return OfTestSuite(run,
                     [](const CMvDynamicFile& s) { return Utf8(SString(s.pathName.GetTail())); });
}

// Passes the path on with single backslashes, unlike the source file paths.
AString TestSuitePathName(ReportRun& run, ReportWords) {
  return OfTestSuite(run, [](const CMvDynamicFile& s) { return Utf8(s.pathName); });
}

AString TestSuiteDate(ReportRun& run, ReportWords) {
  return OfTestSuite(run, [](const CMvDynamicFile& s) { return Utf8(s.date); });
}

AString TestSuiteDDP(ReportRun& run, ReportWords) {
  // The total is the project's and thus the same for each suite, but it is shown only when a suite
  // is current.
  const int total = run.Project() ? run.Project()->GetStaticDDP() : 0;
  return OfTestSuite(run, [&](const CMvDynamicFile&) { return ReportNumber(total); });
}

AString TestSuiteExecDDP(ReportRun& run, ReportWords) {
  return OfTestSuite(run, [](const CMvDynamicFile& s) { return ReportNumber(s.GetExecDDP()); });
}

AString TestSuiteCoverage(ReportRun& run, ReportWords) {
  return OfTestSuite(run,
                     [](const CMvDynamicFile& s) { return ReportPercent(s.GetDDPCoverage()); });
}

AString TestSuiteImprovement(ReportRun& run, ReportWords) {
  return OfTestSuite(run, [](const CMvDynamicFile& s) { return ReportPercent(s.GetDDPGain()); });
}

AString TestSuiteExecMCDC(ReportRun& run, ReportWords) {
  return OfTestSuite(run, [](const CMvDynamicFile& s) { return ReportNumber(s.GetExecMCDC()); });
}

AString TestSuiteMcDcCoverage(ReportRun& run, ReportWords) {
  return OfTestSuite(run,
                     [](const CMvDynamicFile& s) { return ReportPercent(s.GetMCDCCoverage()); });
}

AString TestSuiteMcDcImprovement(ReportRun& run, ReportWords) {
  return OfTestSuite(run, [](const CMvDynamicFile& s) { return ReportPercent(s.GetMCDCGain()); });
}

void TestSuiteArray(ReportRun& run, ReportWords) {
  const CMvDynamicFile* suite = Context(run).testSuite;
  if (!suite) return;
  // NoneRow fills six cells where the rows below have five; the padding that follows a fill brings
  // either to the published number of columns.
  if (suite->GetTestCount() == 0) return NoneRow(run);
  ReportCell cell(run.Table());
  int row = 0;
  // GetNextTest moves the position, so the loop's own step is free to count the rows.
  for (MvPosition p = suite->GetFirstTestPosition(); p; ++row) {
    const CMvTest* t = suite->GetNextTest(p);
    cell.At(row, 0).Format("%d", row + 1);
    cell.At(row, 1).Set(Utf8(t->name));
    cell.At(row, 2).Format("%d", t->GetExecDDP());
    cell.At(row, 3).Format(kReportTablePercentFormat, t->GetDDPCoverage());
    cell.At(row, 4).Format(kReportTablePercentFormat, static_cast<double>(t->GetDDPImprovement(0)));
  }
}

// ---- tests

int TestCount(ReportRun& run) {
  // Depends on the current suite, so the Tests loop belongs inside a round of TestSuites; without
  // a suite it makes no round.
  const CMvDynamicFile* suite = Context(run).testSuite;
  return suite ? suite->GetTestCount() : 0;
}

AString StartTests(ReportRun& run, ReportWords) {
  ReportContext& c = Context(run);
  const CMvDynamicFile* suite = c.testSuite;
  // Forgets the test of an earlier suite, so the test keywords write nothing instead of stale
  // values.
  if (!suite) {
    c.test = nullptr;
    return {};
  }
  c.test = AdvanceReportCursor<CMvTest>(
      run.StartsAgain("Tests"), c.testPosition, [&] { return suite->GetFirstTestPosition(); },
      [&](MvPosition& p) { return suite->GetNextTest(p); }, [](const CMvTest*) { return true; });
  return {};
}

template <class F>
AString OfTest(ReportRun& run, F value) {
  // Serves the test values as OfTestSuite serves the suite's: one null test, and the empty text
  // without a test.
  const CMvTest* test = Context(run).test;
  return test ? AString(value(*test)) : AString();
}

AString TestName(ReportRun& run, ReportWords) {
  return OfTest(run, [](const CMvTest& t) { return Utf8(t.name); });
}

AString TestDescription(ReportRun& run, ReportWords) {
  return OfTest(run, [](const CMvTest& t) { return Utf8(t.comment); });
}

AString TestDate(ReportRun& run, ReportWords) {
  return OfTest(run, [](const CMvTest& t) { return Utf8(t.execDate); });
}

AString TestCommand(ReportRun& run, ReportWords) {
  return OfTest(run, [](const CMvTest& t) { return Utf8(t.execCmd); });
}

AString TestParameters(ReportRun& run, ReportWords) {
  return OfTest(run, [](const CMvTest& t) { return Utf8(t.execParam); });
}

AString TestWorkingDir(ReportRun& run, ReportWords) {
  return OfTest(run, [](const CMvTest& t) { return Utf8(t.workingDirectory); });
}

AString TestCoverage(ReportRun& run, ReportWords) {
  // The test's coverage is narrowed to the float that ReportPercent takes.
  return OfTest(
      run, [](const CMvTest& t) { return ReportPercent(static_cast<float>(t.GetDDPCoverage())); });
}

AString TestImprovement(ReportRun& run, ReportWords) {
  return OfTest(run, [](const CMvTest& t) { return ReportPercent(t.GetDDPImprovement(0)); });
}

// Lists the functions that the current test ran, one row per execution record: number, name,
// executed DDPs, all DDPs, coverage and improvement.
void TestArray(ReportRun& run, ReportWords) {
  CMvTest* test = Context(run).test;
  if (!test) return;
  if (test->GetStatementExecCount() == 0) return NoneRow(run);
  ReportCell cell(run.Table());
  int row = 0;
  // The row advances in the loop header, so the two continues below still leave their partly
  // filled row in place.
  for (MvPosition p = test->GetFirstStatementExecPosition(); p; ++row) {
    const CMvStatementExec* record = test->GetNextStatementExec(p);
    CMvFctComponent* function = record->GetFctComponent();
    cell.At(row, 0).Format("%d", row + 1);
    // Such a record keeps its number, and its other cells stay empty.
    if (!function) continue;
    cell.At(row, 1).Set(Utf8(function->GetName()));
    SVector<SString> names, descriptions;
    SVector<float> coverage, improvement;
    SVector<int> statuses;
    SVector<CMvTest*> tests;
    // The lists cover all tests of the function, so the figures of this one have to be looked up
    // by its place among them.
    function->GetTestsDDP(names, coverage, improvement, statuses, descriptions, tests);
    const auto mine = std::find(tests.begin(), tests.end(), test);
    // Not among the function's tests: the row ends after the name, since there is no valid index
    // into coverage and improvement.
    if (mine == tests.end()) continue;
    const auto at = static_cast<size_t>(mine - tests.begin());
    const SVector<int>& counts = record->GetDDPCounts();
    // Counts the DDPs this record reached, not how often: counts 2, 0, 5 give 2.
    cell.At(row, 2).Format("%d", static_cast<int>(std::count_if(counts.begin(), counts.end(),
                                                                [](int n) { return n != 0; })));
    cell.At(row, 3).Format("%d", function->GetDDPsCount());
    cell.At(row, 4).Format(kReportTablePercentFormat, static_cast<double>(coverage[at]));
    cell.At(row, 5).Format(kReportTablePercentFormat, static_cast<double>(improvement[at]));
  }
}

// The keywords; a later entry of a name would hide an earlier one, so every name is here once.
constexpr ReportKeywordEntry kReportKeywordTable[] = {
    // document and titles
    ReportValue("start_document", StartDocument),
    ReportValue("get_nb_title1", Title1),
    ReportValue("get_nb_title2", Title2),
    ReportValue("get_nb_title3", Title3),
    // project
    ReportValue("ProjectName", ProjectName),
    ReportValue("ProjectPathName", ProjectPathName),
    ReportValue("ProjectDate", ProjectDate),
    ReportValue("ProjectRef", ProjectRef),
    ReportValue("ProjectCoverage", ProjectCoverage),
    ReportValue("ProjectDDP", ProjectDDP),
    ReportValue("ProjectExecDDP", ProjectExecDDP),
    ReportValue("ProjectMcDcCoverage", ProjectMcDcCoverage),
    ReportValue("ProjectMCDC", ProjectMCDC),
    ReportValue("ProjectExecMCDC", ProjectExecMCDC),
    ReportValue("ProjectNbComponent", ProjectNbComponent),
    // source files
    ReportLoop("SourceFile", SourceFileCount),
    ReportValue("StartSourceFile", StartSourceFile),
    ReportValue("SourceName", SourceName),
    ReportValue("SourcePathName", SourcePathName),
    ReportValue("SourceDDP", SourceDDP),
    ReportValue("SourceExecDDP", SourceExecDDP),
    ReportValue("SourceCoverage", SourceCoverage),
    ReportValue("SourceMCDC", SourceMCDC),
    ReportValue("SourceExecMCDC", SourceExecMCDC),
    ReportValue("SourceMcDcCoverage", SourceMcDcCoverage),
    ReportValue("SourceNbComponent", SourceNbComponent),
    ReportTable("SourceArray", SourceArray),
    ReportCondition("UntestedComponentExist", UntestedComponentExist),
    ReportTable("UntestedComponentArray", UntestedComponentArray),
    // components
    ReportLoop("Component", ComponentCount),
    ReportValue("StartComponent", StartComponent),
    ReportValue("ComponentName", ComponentName),
    ReportValue("ComponentParsingDate", ComponentParsingDate),
    ReportValue("ComponentLine", ComponentLine),
    ReportValue("ComponentCdd", ComponentCdd),
    ReportValue("ComponentExecCdd", ComponentExecCdd),
    ReportValue("ComponentCoverage", ComponentCoverage),
    ReportCondition("ComponentTested", ComponentTested),
    ReportTable("ComponentArray", ComponentArray),
    // DDPs
    ReportTable("DdpArray", DdpArray),
    ReportTable("UnsatisfiedDdpArray", UnsatisfiedDdpArray),
    ReportCondition("ExistUnsatisfiedDdp", ExistUnsatisfiedDdp),
    // MC/DC
    ReportCondition("McdcExist", McdcExist),
    ReportLoop("Mcdc", DecisionCount),
    ReportValue("StartMcdc", StartMcdc),
    ReportValue("McdcNumber", McdcNumber),
    ReportTable("McdcArray", McdcArray),
    ReportTable("ConditionListArray", ConditionListArray),
    ReportTable("ConditionTableArray", ConditionTableArray),
    // test suites
    ReportLoop("TestSuites", TestSuiteCount),
    ReportValue("StartTestSuites", StartTestSuites),
    ReportValue("TestSuiteName", TestSuiteName),
    ReportValue("TestSuitePathName", TestSuitePathName),
    ReportValue("TestSuiteDate", TestSuiteDate),
    ReportValue("TestSuiteDDP", TestSuiteDDP),
    ReportValue("TestSuiteExecDDP", TestSuiteExecDDP),
    ReportValue("TestSuiteCoverage", TestSuiteCoverage),
    ReportValue("TestSuiteImprovement", TestSuiteImprovement),
    ReportValue("TestSuiteExecMCDC", TestSuiteExecMCDC),
    ReportValue("TestSuiteMcDcCoverage", TestSuiteMcDcCoverage),
    ReportValue("TestSuiteMcDcImprovement", TestSuiteMcDcImprovement),
    ReportTable("TestSuiteArray", TestSuiteArray),
    // tests
    ReportLoop("Tests", TestCount),
    ReportValue("StartTests", StartTests),
    ReportValue("TestName", TestName),
    ReportValue("TestDescription", TestDescription),
    ReportValue("TestDate", TestDate),
    ReportValue("TestCommand", TestCommand),
    ReportValue("TestParameters", TestParameters),
    ReportValue("TestWorkingDir", TestWorkingDir),
    ReportValue("TestCoverage", TestCoverage),
    ReportValue("TestImprovement", TestImprovement),
    ReportTable("TestArray", TestArray),
};

}  // namespace

// Called by ReportKeywords() while it builds the shared registry. A new keyword needs only its
// function and a row in the table; renaming a loop there also means changing the name its start
// function passes to StartsAgain.
void RegisterReportKeywords(ReportKeywordRegistry& registry) {
  registry.RegisterTable(kReportKeywordTable);
}
