/*
 * Builds the viewer's picture of a results-model project and keeps it up to date. Open obtains the
 * project and calls Load, which clears earlier state, makes viewer classes, functions and
 * relations, numbers them, wraps the tests, attaches configuration and quality model, then
 * computes graph values and metrics. These steps share the project's component lists and language
 * patterns, so their order matters, and a failure on the way unloads what was built.
 * ComputeCoverage later replaces the coverage marks set while loading with those of the active
 * tests. Numbers given to functions, calls and tests start at 1, while the arrays behind them
 * start at 0.
 */
#include <algorithm>
#include <vector>

#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvviewer/builtin_metrics.h"
#include "mvviewer/control_graph.h"
#include "mvviewer/lcode_graph_engine.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"

using mvviewer::FromModel;
using mvviewer::ToModel;

namespace {

inline constexpr int kNoQualityModel = 7507;
inline constexpr int kEmptyProject = 10007;

// The cast gives null both for a component without viewer object and for one whose viewer object
// is a class, so callers need a single null check.
CFunction* ViewerFunction(const CMvComponent* component) {
  return dynamic_cast<CFunction*>(GetViewerComponent(component));
}

// The statement executions of a results-model function, in list order.
template <class Visit>
void ForEachExecution(CMvFctComponent* function, Visit visit) {
  for (MvPosition p = function->GetFirstStatementExecPosition(); p;) {
    if (CMvStatementExec* exec = function->GetNextStatementExec(p)) visit(*exec);
  }
}

// Every test of every dynamic file of the project, in list order.
template <class Visit>
void ForEachTest(CMvProject* project, Visit visit) {
  if (!project) return;
  for (MvPosition f = project->GetFirstDynamicFilePosition(); f;) {
    CMvDynamicFile* file = project->GetNextDynamicFile(f);
    if (!file) continue;
    for (MvPosition t = file->GetFirstTestPosition(); t;) {
      if (CMvTest* test = file->GetNextTest(t)) visit(test);
    }
  }
}

// The directory part of a path, without its last separator.
std::wstring DirectoryOf(const std::wstring& path) {
  // "/a.x" gives "/", because the root keeps its separator; "C:\p\a.x" gives "C:\p"; a bare file
  // name gives an empty string.
  const std::size_t at = path.find_last_of(L"/\\");
  if (at == std::wstring::npos) return {};
  return path.substr(0, at == 0 ? 1 : at);
}

}  // namespace

CLoadedProject::~CLoadedProject() {
  Unload();
  reader_.reset();
  ClearMessages();
}

// ---- loading

int CLoadedProject::Load() {
  // Returns before Unload, so a call without a reader leaves the objects and messages of an
  // earlier load in place.
  if (!reader_) return 0;
  Unload();
  ClearMessages();
  // NumberCalls walks the functions and relations that BuildComponents makes, so it must come
  // after it.
  const int built = BuildComponents();
  NumberCalls();
  MakeTests();
  bool failed = built == 0;
  // AttachQualityModel uses the project without a null check; a nonzero result of BuildComponents
  // is what guarantees there is one. The short circuit also leaves the quality model alone when
  // the configuration fails.
  if (!failed) {
    // A coded exception of the configuration leaves Load with what was built so far.
    failed = LoadPseudoCodeConfiguration(*reader_) == 0 || AttachQualityModel() == 0;
  }
  // Comes before both failure returns, so what the reader reported is handed over even when the
  // load fails.
  TakeReaderMessages(*reader_);
  // Tested before the general failure, so a project with neither functions nor classes gets its
  // own message whatever else went wrong.
  if (GetFunctionCount() == 0 && GetClassCount() == 0) {
    AddMessage(CErrorRecord(CErrorRecord::kError, kEmptyProject, {}));
    Unload();
    return 0;
  }
  if (failed) {
    Unload();
    return 0;
  }
  // Graph values come from structure-code graphs unless an engine was given.
  if (!GetControlGraphEngine()) SetControlGraphEngine(std::make_unique<CLCodeGraphEngine>(*this));
  // One exception of this kind, from any function, undoes the whole load; no partly computed
  // project is kept. The quality model exists here, since a failed attach has already returned.
  try {
    for (CFunction* function : Functions()) {
      // Stops at the first external function instead of skipping it, so it relies on Functions()
      // listing external ones after all others. ComputeCoverage relies on the same order.
      if (function->IsExternal()) break;
      FillGraphValues(*function);
      function->ComputeMetrics(*GetQualityModel());
    }
  } catch (const CMrvException&) {
    Unload();
    return 0;
  }
  return 1;
}

void CLoadedProject::FillGraphValues(CFunction& function) {
  CMetricValueTable* table = function.GetValueTable();
  if (!table) return;
  std::vector<int> indexes;
  for (int index = 0; index < kBuiltinValueCount; ++index)
    if (GetBuiltinFamily(index) == kFamilyControlGraph) indexes.push_back(index);
  std::vector<float> values;
  // Without a graph the values stay unwritten, hence undefined.
  if (!ComputeGraphMetrics(&function, indexes, values) || values.size() < indexes.size()) return;
  // The two vectors run in parallel: with indexes {4, 9}, values[1] goes to table entry 9. The
  // size check above keeps this loop inside values.
  for (std::size_t i = 0; i < indexes.size(); ++i) table->Set(indexes[i], values[i]);
}

// The two passes cannot be merged: a relation may lead to a component that comes later in the list
// and would have no viewer object yet. Returns 0 only when there is no project.
int CLoadedProject::BuildComponents() {
  CMvProject* project = GetMvProject();
  if (!project) return 0;
  // First pass: a viewer object per class and function.
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    CMvComponent* c = project->GetNextComponent(p);
    if (!c) continue;
    if (c->IsApplication()) {
      SetApplication(c);
      continue;
    }
    if (!c->IsClass() && !c->IsFctComponent()) continue;
    CComponent* made = nullptr;
    CFunction* function = nullptr;
    if (c->IsClass()) {
      auto* k = new CClass;
      k->SetMvComponent(c);
      made = k;
    } else {
      function = new CFunction;
      function->SetMvComponent(static_cast<CMvFctComponent*>(c));
      made = function;
    }
    made->SetLongName(FromModel(c->GetDate()));
    made->SetValueTable(std::make_unique<CMetricValueTable>());
    // Having a source file is what makes a component internal; one without gets no language
    // pattern, source item or line.
    if (CMvSourceFile* file = c->GetSourceFile()) {
      const char16_t* language = c->GetLanguageName();
      made->SetLanguagePattern(GetLanguagePatterns().FindOrCreate(FromModel(language)));
      const std::wstring path = FromModel(file->GetPathName());
      // Components of the same path share one item, so a new one is made only when the lookup
      // finds none.
      CViewerSourceFile* item = GetSourceFiles().FindSourceFile(path);
      if (!item) item = new CViewerSourceFile(GetSourceFiles(), path);
      made->SetSourceFile(item);
      made->SetLine(c->GetLine());
      made->SetExternal(0);
    } else {
      made->SetExternal(1);
    }
    if (function) {
      auto* mv = static_cast<CMvFctComponent*>(c);
      // A negative count becomes 0 here; cast to unsigned as it is, it would ask for a huge set.
      const int ddps = std::max(mv->GetDDPsCount(), 0);
      function->CreateDDPSet(static_cast<unsigned>(ddps));
      ForEachExecution(mv, [&](const CMvStatementExec& exec) {
        const auto& counts = exec.GetDDPCounts();
        // Marks add up over all executions, and counts beyond the declared number are ignored.
        // With ddps 2 and counts {3, 0, 1}, only number 1 is marked.
        for (std::size_t i = 0; i < counts.size() && i < static_cast<std::size_t>(ddps); ++i) {
          if (counts[i] != 0) function->SetDDPCovered(static_cast<unsigned>(i) + 1);
        }
      });
      AddFunction(function);
    } else {
      AddClass(static_cast<CClass*>(made));
    }
  }
  // Second pass: the relations. Both ends are the viewer objects of the relation's own ends,
  // so two components of one name keep their own relations.
  int inheritances = 0;
  int uses = 0;
  int calls = 0;
  // The upper end must exist; the lower one may be null, and the relation is then reachable from
  // its upper end only.
  auto relate = [](CComponentRelation* relation, CComponent* upper, CComponent* lower, int number) {
    relation->SetNumber(number);
    upper->AddOutgoingRelation(relation);
    if (lower) lower->AddIncomingRelation(relation);
  };
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    CMvComponent* c = project->GetNextComponent(p);
    if (!c) continue;
    CComponent* self = GetViewerComponent(c);
    if (!self) continue;
    if (c->IsClass()) {
      // Inheritances first, then uses; the class the relation goes to owns it.
      for (int walk = 0; walk < 2; ++walk) {
        for (MvPosition r = c->GetFirstToPosition(); r;) {
          CMvRelation* relation = c->GetNextTo(r);
          if (!relation || !(walk == 0 ? relation->IsInheritance() : relation->IsUse())) continue;
          CComponent* upper = GetViewerComponent(relation->GetTo());
          // Without the class it goes to, nothing would own the relation.
          if (!upper) continue;
          CComponentRelation* made =
              walk == 0 ? static_cast<CComponentRelation*>(new CInheritanceRelation)
                        : new CUseRelation;
          // The class walked is the lower end and the one it leads to the upper end. Inheritances
          // and uses have separate counters that run through the whole project.
          relate(made, upper, self, walk == 0 ? ++inheritances : ++uses);
        }
      }
    } else if (c->IsFctComponent()) {
      for (MvPosition r = c->GetFirstToPosition(); r;) {
        CMvRelation* relation = c->GetNextTo(r);
        if (!relation || !relation->IsCall()) continue;
        // Here the function walked is the upper end, the reverse of the class relations. A callee
        // without viewer object still gives a relation, with a null lower end, so the call keeps
        // its place in the caller's list.
        relate(new CCallRelation, self, GetViewerComponent(relation->GetTo()), ++calls);
      }
    }
  }
  int number = 0;
  for (CClass* k : Classes()) k->SetNumber(++number);
  return 1;
}

// Calls carry two numberings: one through the whole project, and a position within the caller that
// the PPP set uses. If the first function has 2 calls and the second 3, the second's calls are
// numbered 3 to 5 but use PPP positions 1 to 3.
void CLoadedProject::NumberCalls() {
  int count = 0;
  int number = 0;
  for (CFunction* function : Functions()) {
    function->SetNumber(++number);
    std::vector<CComponentRelation*> calls;
    {
      std::unique_ptr<CIterator<CComponentRelation*>> it(function->NewOutgoingRelationIterator());
      calls = DrainIterator(*it);
    }
    function->CreatePPPSet(static_cast<unsigned>(calls.size()));
    for (CComponentRelation* call : calls) call->SetNumber(++count);
    CMvFctComponent* mv = function->GetMvFunction();
    if (!mv) continue;
    ForEachExecution(mv, [&](const CMvStatementExec& exec) {
      const auto& counts = exec.GetCallCounts();
      // counts[j] belongs to the results model's callee j, which need not be the viewer's relation
      // j, so the position is found by comparing callee objects.
      for (std::size_t j = 0; j < counts.size(); ++j) {
        if (counts[j] == 0) continue;
        // A count beyond the callees, or a callee without viewer object, marks nothing.
        CFunction* callee = ViewerFunction(mv->GetCallingAt(static_cast<int>(j)));
        if (!callee) continue;
        for (std::size_t k = 0; k < calls.size(); ++k) {
          if (calls[k]->GetLower() == callee) {
            function->SetPPPCovered(static_cast<unsigned>(k) + 1);
            break;
          }
        }
      }
    });
  }
  SetCallRelationCount(count);
}

void CLoadedProject::MakeTests() {
  ForEachTest(GetMvProject(), [&](CMvTest* mv) {
    // The number is taken before the test is added, so the first one gets 1. Each new test starts
    // out active.
    auto* test = new CTest(mv, static_cast<int>(Tests().size()) + 1);
    AddTest(test);
    ActiveTests().Add(test);
  });
}

// Needs a project. The reference file is read only when the project brings no quality model of its
// own; a result of 0 means it was read, and the project is then asked again.
int CLoadedProject::AttachQualityModel() {
  CMvProject* project = GetMvProject();
  CMvQualityModel* model = project->GetQualityModel();
  if (!model) {
    const int read = LoadReferenceFile(GetReferenceFile());
    model = read == 0 ? project->GetQualityModel() : nullptr;
  }
  if (!model) {
    AddMessage(CErrorRecord(CErrorRecord::kError, kNoQualityModel, {}));
    return 0;
  }
  // The built-ins are initialised from the model first, because the viewer's quality model is
  // constructed with them.
  GetBuiltins().Init(model);
  SetQualityModel(std::make_unique<CViewerQualityModel>(model, GetBuiltins()));
  return 1;
}

// The reader works on the same pattern registry that BuildComponents has filled with the languages
// of the internal components.
int CLoadedProject::LoadPseudoCodeConfiguration(CPseudoCodeReader& reader) {
  return reader.LoadPseudoCodeConfiguration(GetLanguagePatterns());
}

int CLoadedProject::LoadReferenceFile(const std::wstring& path) {
  return CMvApiBase::LoadMrvRef(ToModel(path).c_str(), GetMvProject());
}

void CLoadedProject::Unload() {
  DeleteViewerObjects();
  // The items that hold functions, then those that hold classes; each leaves the registry
  // when deleted, so one holding both goes once. Items of no component belong to others.
  for (int kind : {kComponentKindFunction, kComponentKindClass}) {
    // The list is requested anew for each kind, after the deletions of the previous round, so it
    // cannot hand out an item already deleted.
    std::unique_ptr<CIterator<CViewerSourceFile*>> items(GetSourceFiles().NewSourceFileList(kind));
    while (items && items->HasNext()) delete items->Next();
  }
  GetLanguagePatterns().DeleteAll();
}

// ---- coverage

int CLoadedProject::ComputeCoverage() {
  // Stays 1 when no test is active: coverage is then just cleared. It drops to 0 when a function
  // has no results-model function to count from.
  int complete = 1;
  std::vector<CTest*> active;
  {
    std::unique_ptr<CIterator<CObject*>> it(NewActiveTestIterator());
    while (it->HasNext()) {
      if (auto* test = dynamic_cast<CTest*>(it->Next())) active.push_back(test);
    }
  }
  for (CFunction* function : Functions()) {
    if (function->IsExternal()) break;
    // Loading marked coverage from every execution; clearing first leaves only what the active
    // tests reach.
    function->ClearCoverage();
    for (CTest* test : active) {
      std::unique_ptr<CExecutedCounts> ddp(NewExecutedDDPCounts(function, test));
      std::unique_ptr<CExecutedCounts> ppp(NewExecutedPPPCounts(function, test));
      if (!ddp || !ppp) {
        complete = 0;
        continue;
      }
      const auto& d = ddp->GetCounts();
      for (std::size_t k = 0; k < d.size(); ++k) {
        if (d[k] != 0) function->SetDDPCovered(static_cast<unsigned>(k) + 1);
      }
      const auto& c = ppp->GetCounts();
      for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k] != 0) function->SetPPPCovered(static_cast<unsigned>(k) + 1);
      }
    }
  }
  return complete;
}

// A null test sums over all tests. Records of different length are added by position: {1, 0} and
// {2, 1, 4} give {3, 1, 4}. The result is null without a results-model function, empty when no
// record matches, and owned by the caller.
CExecutedCounts* CLoadedProject::NewExecutedCounts(const CFunction* function, const CTest* test,
                                                   bool calls) {
  CMvFctComponent* mv = function ? function->GetMvFunction() : nullptr;
  if (!mv) return nullptr;
  CMvTest* only = test ? test->GetMvTest() : nullptr;
  std::vector<unsigned> sums;
  // The function's own records, each of a test of one of the project's dynamic files.
  ForEachExecution(mv, [&](const CMvStatementExec& exec) {
    CMvTest* by = exec.GetTest();
    // Checks test rather than only, so a given test that has no results-model counterpart selects
    // no record instead of all of them.
    if (!by || (test && by != only)) return;
    CMvDynamicFile* file = by->GetDynamicFile();
    if (!file || file->GetProject() != GetMvProject()) return;
    const auto& counts = calls ? exec.GetCallCounts() : exec.GetDDPCounts();
    if (sums.size() < counts.size()) sums.resize(counts.size(), 0u);
    for (std::size_t i = 0; i < counts.size(); ++i) sums[i] += static_cast<unsigned>(counts[i]);
  });
  return new CExecutedCounts(std::move(sums));
}

CExecutedCounts* CLoadedProject::NewExecutedDDPCounts(const CFunction* function,
                                                      const CTest* test) {
  return NewExecutedCounts(function, test, false);
}

CExecutedCounts* CLoadedProject::NewExecutedPPPCounts(const CFunction* function,
                                                      const CTest* test) {
  return NewExecutedCounts(function, test, true);
}

// ---- the rest

int CLoadedProject::PrepareControlGraph(CComponent* component, CControlGraph& graph) {
  // Null and components that are not functions both end here with 0.
  auto* function = dynamic_cast<CFunction*>(component);
  if (!function) return 0;
  CControlGraphEngine* engine = GetControlGraphEngine();
  // A graph built with another function still selected would show that one.
  if (engine && !engine->SelectFunction(*function)) return 0;
  graph.SetElement(function);
  // An engine graph builds from the working set it holds: the function's instructions are
  // loaded first (with the whole-function metrics, which the reductions cannot give).
  if (auto* lcode = dynamic_cast<CControlGraphLCode*>(&graph); lcode && lcode->ComputeAll() == 0)
    return 0;
  return graph.Build();
}

int CLoadedProject::Open() {
  // A project that is already set is kept and loaded again into viewer objects; the file is read
  // only when there is none.
  if (!GetMvProject() && GetApiRoot()) {
    SetMvProject(GetApiRoot()->LoadProject(ToModel(GetPath()).c_str()));
  }
  if (!GetMvProject()) return 0;
  SetDirectory(DirectoryOf(FromModel(GetMvProject()->GetPathName())));
  return Load() != 0 ? 1 : 0;
}

int CLoadedProject::SaveHostProject() {
  if (!GetHostProject()) return 0;
  // A file that could not be written is no success.
  return GetHostProject()->Save(ToModel(GetPath()).c_str()) == 0 ? 1 : 0;
}

void CLoadedProject::SetFunctionValue(const CFunction* function, std::int32_t value) {
  if (!function) return;
  const int number = function->GetNumber();
  auto& values = FunctionValues();
  // Function numbers start at 1, so with 3 values number 3 writes index 2, while 0 and 4 are
  // ignored.
  if (number < 1 || static_cast<std::size_t>(number) > values.size()) return;
  values[static_cast<std::size_t>(number - 1)] = value;
}

// Returns 0 for a null function or a number out of range, which a caller cannot tell from a stored
// 0.
std::int32_t CLoadedProject::GetFunctionValue(const CFunction* function) const {
  if (!function) return 0;
  const int number = function->GetNumber();
  // FunctionValues() is not callable on a const object, hence the cast; the values are only read
  // here.
  const auto& values = const_cast<CLoadedProject*>(this)->FunctionValues();
  if (number < 1 || static_cast<std::size_t>(number) > values.size()) return 0;
  return values[static_cast<std::size_t>(number - 1)];
}

void CLoadedProject::TakeReaderMessages(CParagraphReader& reader) {
  for (CErrorRecord& record : reader.TakeMessages()) AddMessage(std::move(record));
}
