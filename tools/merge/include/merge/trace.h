// Execution traces merged: read with the coverage checker's reader, imported either into a test
// of a loaded results project (without the checker's coverage counters) or, without a project,
// into a table of the functions the trace names, from which an archive of the merger's own
// model is built.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cover/import_messages.h"
#include "cover/trace_reader.h"
#include "nubbase/pathname.h"
#include "nubbase/strings.h"

class CMergeArchive;
class CMvDecision;
class CMvFctComponent;
class CMvProject;
class CMvStatementExec;
class CMvTest;
class CMvTestVector;

// Where the import's diagnostics go on a console: each line on the standard error; the one
// message of an old trace ("Wrong library version") on the standard output, once for the
// object's life (the run).
class CMergeImportLog : public CImportMessages {
 public:
  void AddMessageText(const SString& line) override;
  void ShowErrorBox(int id, const SString& text) override;

 private:
  bool versionShown_ = false;
};

// The functions of one trace read without a results project, numbered from 1 in the order the
// trace names them. Each is a function of no project, with its date, its record for the current
// test (DDP and call counts grown on demand; a call count is indexed by the callee's position)
// and its decisions by index.
class CTraceComponentTable {
 public:
  struct Entry {
    std::unique_ptr<CMvFctComponent> component;
    CMvStatementExec* record = nullptr;  // for the current test; owned by test and function
    std::map<int, std::unique_ptr<CMvDecision>> decisions;
  };

  CTraceComponentTable();
  ~CTraceComponentTable();
  CTraceComponentTable(const CTraceComponentTable&) = delete;
  CTraceComponentTable& operator=(const CTraceComponentTable&) = delete;

  // The position of the function of that name (exact comparison), appended when missing.
  int FindOrAddComponent(std::string_view name);
  // The decision of that index of the function at position, made when missing, with a vector
  // of that outcome and text made and linked to it when it has none; the vector is returned.
  CMvTestVector* FindOrAddDecision(int position, int index, bool outcome, const SString& vector);
  Entry& At(int position) { return entries_[static_cast<size_t>(position) - 1]; }
  const Entry& At(int position) const { return entries_[static_cast<size_t>(position) - 1]; }
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // The function's record for test, made when it has none.
  CMvStatementExec* RecordOf(int position, CMvTest* test);
  // Empties the table; the records must be gone with their test first.
  void Clear();

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, int> positions_;
};

// The import into the table: entry resolution and its warnings as in the checker, every
// function found or added (none is "incorrectly instrumented"), no date compared.
class CTableTraceImporter : public CTraceImporter {
 public:
  CTableTraceImporter(CTraceComponentTable& table, CMvTest& test, const CTraceEntries& entries,
                      CImportMessages* messages)
      : table_(table), test_(test), entries_(entries), messages_(messages) {}

  void ImportDdpHit(std::string_view component, int ddp, std::string_view date) override;
  void ImportDdpCount(std::string_view component, int ddp, int increment) override;
  void ImportCall(std::string_view caller, std::string_view callee, int increment) override;
  void ImportDecisionVector(std::string_view component, int decision, int outcome,
                            std::string_view vector) override;

  // A DDP number above this is refused like one below 1: the counts grow to the number.
  static constexpr int kMaxDdp = 1000000;

 private:
  void Count(int position, int ddp, int increment, std::string_view name);

  CTraceComponentTable& table_;
  CMvTest& test_;
  const CTraceEntries& entries_;
  CImportMessages* messages_;
};

// The one trace of a run being read: a fresh reader per file, so that a record cut at a file's
// end does not join the next file, and the entry table and version start anew.
//
// With a project: the records go into test, counted against project's functions.
// Without one (project null): they go into table, emptied first.
void ReadTraceRecords(std::string_view text, CMvTest& test, CMvProject* project,
                      CTraceComponentTable& table, CMergeImportLog& log);

// The archive of one trace read without a project: the test (named as test, dated with its
// date, status 0) in the suite "CURRENT_SUITE", with one NM line per function, CC lines of the
// functions with a record, the call triples and the MC lines of the decisions with vectors.
std::unique_ptr<CMergeArchive> BuildArchiveFromTrace(const SPathName& path, const CMvTest& test,
                                                     const CTraceComponentTable& table);

// A CC or MC line as the archive holds it: cut while longer than 80 characters, each piece but
// the last ending at the last blank of its first 79 characters (at the first blank after them
// when they hold none) and followed by two blanks and a backslash; a piece after the first
// starts at its first non-blank character.
std::vector<SString> CutArchiveLine(const SString& line);
