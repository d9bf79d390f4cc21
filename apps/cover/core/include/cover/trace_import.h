// The import of trace records into the current test of a results project: DDP hits raise the
// test's per-DDP counters, calls its per-call counters, and condition vectors are linked to it,
// keeping the counts that coverage and improvement are shown from. Problems are lines of the
// messages pane; nothing stops a run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cover/trace_reader.h"

class CImportMessages;
class CMvDecision;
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
  // Off: only the test's own counters and links change (no executed counts, improvements,
  // project totals or spy flag), as when traces are merged rather than shown; a vector of a
  // decision the function lacks is then passed over without a message.
  bool counting = true;
};

// Adds increment to a count of the import, held at INT_MAX instead of overflowing.
void AddTraceCount(int& counter, int increment);

// The entry resolution every importer does first: a field that is wholly a number becomes the
// entry table's text for it. False, after the warning naming the record's kind, when a number
// has no text; the views stay valid until the next record is read.
bool ResolveDdpFields(const CTraceEntries& entries, CImportMessages* messages,
                      std::string_view component, const std::string_view* date, int ddp,
                      std::string_view& name, std::string_view& when);
bool ResolveCallFields(const CTraceEntries& entries, CImportMessages* messages,
                       std::string_view caller, std::string_view callee, std::string_view& from,
                       std::string_view& to);
bool ResolveVectorField(const CTraceEntries& entries, CImportMessages* messages,
                        std::string_view component, std::string_view& name);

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

  // A test's traces begin: the records kept for the last one are forgotten, as a reset or a
  // deleted test may have freed them while the test keeps its address.
  void BeginTest();

 private:
  // The function of that name; otherwise null, after the error naming shown (none when empty).
  // The last one found is kept, as a run's records mostly follow each other within one function
  // (the project's components and tests must outlive this importer).
  CMvFctComponent* FindFunction(std::string_view name, std::string_view shown);
  CMvFctComponent* LookUp(std::string_view name) const;
  // The function's record for the current test, made when make is set; null otherwise.
  CMvStatementExec* RecordOf(CMvFctComponent* function, bool make);
  void CountDdp(CMvFctComponent* function, CMvStatementExec* record, int ddp, int increment,
                std::string_view name);
  bool Ready() const { return target_.test && target_.project; }

  ImportTarget& target_;
  const CTraceEntries& entries_;
  // The last function found, its name and its date in UTF-8.
  std::string lastName_;
  CMvFctComponent* lastFunction_ = nullptr;
  const CMvProject* lastProject_ = nullptr;
  std::string lastDate_;
  // The records given for recordTest_, by function: a function's list holds every test's
  // records, so finding the current one there grows with the tests.
  std::unordered_map<const CMvFctComponent*, CMvStatementExec*> records_;
  const CMvTest* recordTest_ = nullptr;
  // The decisions found, by function and number (a function's decisions are found by a walk
  // over its statements).
  struct DecisionKey {
    const CMvFctComponent* function;
    int number;
    bool operator==(const DecisionKey&) const = default;
  };
  struct DecisionHash {
    size_t operator()(const DecisionKey& key) const {
      return std::hash<const void*>()(key.function) ^
             (static_cast<size_t>(key.number) * 0x9e3779b97f4a7c15ULL);
    }
  };
  std::unordered_map<DecisionKey, CMvDecision*, DecisionHash> decisions_;
};
