// What scripts may ask about the analysis that is running.
#include "engine_internal.h"

namespace {

using plat::audit::Engine;

// The text is copied into one buffer shared by all these queries, so a returned pointer holds only
// until the next query that has an answer; callers that keep it must copy it. Null means there is
// no answer and leaves the buffer as it was.
const char* Answer(const std::string& text, bool known) {
  if (!known) return nullptr;
  Engine().answer = text;
  return Engine().answer.c_str();
}

bool Running() { return !Engine().applicationDir.empty(); }

}  // namespace

const char* Audit_FileName() {
  return Answer(Engine().currentFile, Running() && !Engine().currentFile.empty());
}

const char* Audit_FileFullName() {
  return Answer(
      plat::audit::ModulePath(Engine().applicationDir.c_str(), Engine().currentFile.c_str()),
      Running() && !Engine().currentFile.empty());
}

const char* Audit_Application() { return Answer(Engine().applicationDir, Running()); }

const char* Audit_FirstFile() {
  const auto& files = Engine().files;
  // Arguments are evaluated before Answer looks at its flag, so front() needs its own guard
  // against an empty list.
  return Answer(files.empty() ? "" : files.front(), Running() && !files.empty());
}

const char* Audit_LastFile() {
  const auto& files = Engine().files;
  return Answer(files.empty() ? "" : files.back(), Running() && !files.empty());
}

const char* Audit_Repository() { return Answer(Engine().dataDir, Running()); }

const char* Audit_FunctionList() {
  audit_EnvironmentS* env = audit_Environment;
  if (!Running() || env == nullptr || env->levelItems == nullptr) return nullptr;
  std::string list;
  for (int level = 0; level < env->levelCount; ++level) {
    if (plat::audit::LevelName(level) != "functions") continue;
    TListS* items = env->levelItems(level);
    for (int i = 0; items != nullptr && i < items->count; ++i) {
      const char* name =
          env->measureString != nullptr ? env->measureString(items->items[i]) : nullptr;
      // A function without a name still gets its line, keeping lines in step with items: f, null,
      // g gives "f\n\ng\n".
      list += std::string(name != nullptr ? name : "") + "\n";
    }
  }
  // With no functions found the answer is an empty string, not null.
  return Answer(list, true);
}
