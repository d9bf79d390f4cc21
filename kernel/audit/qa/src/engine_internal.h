// State and helpers shared by the engine's sources.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qa/audit.h"

namespace plat::audit {

struct EngineState {
  AuditExtension_StandardF userStandard = nullptr;
  AuditExtension_MetricF userMetric = nullptr;
  AuditExtension_ContextF userContext = nullptr;
  std::vector<std::string> history;
  std::unordered_set<const void*> parameterized;  // records that had their first reading
  // Contexts that a standard's or metric's parameter callback selected, by record, and those a
  // CONTEXT line selected: a CLEAR takes back the first ones with the records that wanted them.
  std::unordered_map<const void*, std::vector<AuditContextS*>> contextsWanted;
  std::unordered_set<const AuditContextS*> contextsNamed;
  int verbosity = 0;
  // The analysis that is running, for the file queries; empty between analyses.
  std::string applicationDir, dataDir, currentFile;
  std::vector<std::string> files;
  std::string answer;    // the text a file query returned last
  std::string language;  // of the last list file read: "c", "cpp", "java", "ada" or empty
  int failures = 0;      // of the analysis running or last run
};

// The engine's one state record: the callback record and the declaration lists are the
// process-wide interface that language libraries and drivers share.
EngineState& Engine();

// Runs a callback under a kernel exception frame; an exception becomes a history message
// naming what was running, and false. The name is made into a string only then.
template <typename What, typename F>
bool Guarded(const What& what, F&& body);

// Joins a module name to the application directory unless it is absolute.
std::string ModulePath(const char* applicationDir, const char* module);

// The level's name through the callback record, or its number.
std::string LevelName(int level);

// A message of the run: kept for audit.log, and shown on the standard error output at verbosity
// 1 and above, or always when the user must see it (a refused selection, a failed run).
void AddHistory(const std::string& text, bool show = false);
// A message that makes the run a failed one: always shown, and counted.
void AddFailure(const std::string& text);

// The least number of violations whose rows of standards.chk are written on a worker thread,
// beside the last module's end. Tests move it to compare the two ways.
std::size_t& ConcurrentViolationRows();

}  // namespace plat::audit

#include "engine_guard.h"
