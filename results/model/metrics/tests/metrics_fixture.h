// A project built in code for the computed-metric tests: a metric base with the mnemonics a test
// names, an application, a source file, and functions whose statements come from rows.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/values.h"

namespace mrv::test {

// One statement: its kind and code; `to` lists the destinations of its branches (which makes it
// a control statement); `jump` makes it a goto to that row. Line 0 gives no source line; -1
// numbers it from its row.
struct StmtRow {
  int kind;
  const char16_t* code = u"";
  std::vector<int> to = {};
  int jump = -1;
  int line = -1;
};

// Clears the engine switches it set when it goes.
class SwitchGuard {
 public:
  explicit SwitchGuard(int mask) : mask_(mask) { SetMetricSwitches(mask, true); }
  ~SwitchGuard() { SetMetricSwitches(mask_, false); }
  SwitchGuard(const SwitchGuard&) = delete;
  SwitchGuard& operator=(const SwitchGuard&) = delete;

 private:
  int mask_;
};

struct MetricsModel {
  CMvProject project;
  CMvMetricBase* base = new CMvMetricBase;
  CMvApplication* application = new CMvApplication(u"application", 0, -1, -1, u"app", 0, u"");
  CMvSourceFile* source;

  explicit MetricsModel(const std::string& projectPath = "/prj/p.wkp",
                        std::initializer_list<std::pair<const char16_t*, int>> metrics = {})
      : project(SPathName(projectPath.c_str())),
        source(new CMvSourceFile(SPathName(u"/prj/src/a.c"), 0, u"", 10)) {
    project.SetMetricBase(base);
    for (const auto& [mnemonic, scope] : metrics) Define(mnemonic, scope);
    project.LinkSourceFile(source);
    application->LinkProject(&project);
  }

  CMvBasicMetric* Define(const char16_t* mnemonic, int scope) {
    const std::string number = std::to_string(++m_nextId);
    const std::u16string id(number.begin(), number.end());
    CMvBasicMetric* metric = base->NewBasicMetric(id.c_str(), mnemonic, u"", u"", scope);
    metric->SetValueIndex(base->GetBasicMetricIndex(mnemonic, scope, true));
    return metric;
  }

  // A function (a method with an access code when access is not 0), internal unless told.
  template <class F = CMvFunction>
  F* Function(const char16_t* name, const std::vector<StmtRow>& rows = {}, bool internal = true,
              int access = 0) {
    F* f;
    if constexpr (std::is_same_v<F, CMvMethod>)
      f = new CMvMethod(u"method", 1, -1, -1, name, 0, u"", u"", 0, name, access);
    else
      f = new F(u"function", 1, -1, -1, name, 0, u"", u"", 0, name);
    f->LinkProject(&project);
    f->InitQualityArrayValues();
    if (internal) f->LinkSourceFile(source);
    AddStatements(f, rows);
    return f;
  }

  static void AddStatements(CMvFctComponent* f, const std::vector<StmtRow>& rows) {
    int row = 0;
    for (const StmtRow& r : rows) {
      const int line = r.line == -1 ? row + 1 : r.line;
      CMvStatement* s;
      if (r.jump >= 0)
        s = new CMvStmtJump(r.code, line, -1, -1, r.kind, row, u"", u"L", 0);
      else if (!r.to.empty())
        s = new CMvStmtCtrl(r.code, line, -1, -1, r.kind, row, u"");
      else
        s = new CMvStatement(r.code, line, -1, -1, r.kind, row, u"");
      f->LinkStatement(s);
      ++row;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      CMvStatement* s = f->GetStatementAt(static_cast<int>(i));
      int ddp = 1;
      for (int to : rows[i].to) {
        auto* b = new CMvBranch(ddp++);
        b->LinkSrc(static_cast<CMvStmtCtrl*>(s));
        b->LinkDestination(f->GetStatementAt(to));
      }
      if (rows[i].jump >= 0)
        static_cast<CMvStmtJump*>(s)->LinkDestination(f->GetStatementAt(rows[i].jump));
    }
  }

  void Store(CMvComponent* c, const char16_t* mnemonic, int scope, float value) {
    c->GetMetricValues()->AddMetricValueInPosition(
        value, base->GetBasicMetricIndex(mnemonic, scope, false));
  }

 private:
  int m_nextId = 0;
};

inline std::vector<std::vector<int>> Successors(const CMvFctComponent* f) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < f->GetStatementCount(); ++i) {
    const SVector<int>& s = f->GetStatementAt(i)->GetSuccessors();
    out.emplace_back(s.begin(), s.end());
  }
  return out;
}

inline std::vector<std::vector<int>> Predecessors(const CMvFctComponent* f) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < f->GetStatementCount(); ++i) {
    const SVector<int>& s = f->GetStatementAt(i)->GetPredecessors();
    out.emplace_back(s.begin(), s.end());
  }
  return out;
}

// Statement shapes shared by the tests.
namespace shapes {
// entry; if without else; then part; end of if; last statement.
inline const std::vector<StmtRow> kIf = {
    {303}, {304, u":SI", {2, 3}}, {315}, {306, u":FISI"}, {315}};
// entry; if; then; else marker; else part; end of if; last statement.
inline const std::vector<StmtRow> kIfElse = {{303}, {304, u":SI", {2, 4}}, {315}, {305, u":SINON"},
                                             {315}, {306, u":FISI"},       {315}};
// entry; while; body; end of while; last statement.
inline const std::vector<StmtRow> kWhile = {
    {303}, {310, u":TQ", {2, 4}}, {315}, {306, u":FITQ"}, {315}};
}  // namespace shapes

}  // namespace mrv::test
