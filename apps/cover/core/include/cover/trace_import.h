// The import of trace records into the current test of a results project: DDP hits raise the
// test's per-DDP counters, calls its per-call counters, and condition vectors are linked to it,
// keeping the counts that coverage and improvement are shown from. Problems are lines of the
// messages pane; nothing stops a run.
#pragma once

#include <string>
#include <string_view>

#include "cover/trace_reader.h"

class CImportMessages;
class CMvFctComponent;
class CMvProject;
class CMvStatementExec;
class CMvTest;

// What the records go into. Nothing is imported while there is no current test.
struct ImportTarget {
  CMvTest* test = nullptr;
  CMvProject* project = nullptr;
  CImportMessages* messages = nullptr;
  // 1 while the spy bars show the project's totals only; 0 once the current test covers
  // something new.
  int spyTotals = 1;
};

class CTestTraceImporter : public CTraceImporter {
 public:
  // entries: the table of the reader whose records this importer takes.
  CTestTraceImporter(ImportTarget& target, const CTraceEntries& entries)
      : target_(target), entries_(entries) {}

  void ImportDdpHit(std::string_view component, int ddp, std::string_view date) override;
  void ImportDdpCount(std::string_view component, int ddp, int increment) override;
  void ImportCall(std::string_view caller, std::string_view callee, int increment) override;
  void ImportDecisionVector(std::string_view component, int decision, int outcome,
                            std::string_view vector) override;

 private:
  // A field that is wholly a number becomes the entry table's text for it; false when there is
  // none.
  bool Resolve(std::string_view field, std::string& out) const;
  // The function of that name; otherwise null, after the error naming shown (none when empty).
  CMvFctComponent* FindFunction(const std::string& name, std::string_view shown) const;
  void CountDdp(CMvFctComponent* function, CMvStatementExec* record, int ddp, int increment,
                const std::string& name);
  bool Ready() const { return target_.test && target_.project; }

  ImportTarget& target_;
  const CTraceEntries& entries_;
};
