// The batch entries' argument checks and messages.
#include <cstdio>
#include <string>

#include <vmcore/exception.h>
#include <vmcore/msg.h>
#include <vmcore/path.h>

#include "qa_c/batch.h"

void AuditC_ShowMessage(const char* catalogue, const char* name, const char* argument) {
  if (argument == nullptr) argument = "";
  // A message is looked up as "catalogue:name". When the lookup raises, the empty handler swallows
  // the exception and the key with the argument is shown instead.
  const std::string key = std::string(catalogue) + ":" + name;
  std::string text;
  if (!Exception_Protect([&] { text = Msg_VGet(key.c_str(), 1, argument); }, [] {}))
    text = key + " " + argument + "\n";
  Msg_Display(text.c_str());
}

bool AuditC_IsDirectory(const char* path) {
  return path != nullptr && Path_FileType(path) == S_IFDIR;
}

bool AuditC_CanWriteIn(const char* directory) {
  const std::string probe = Path_Append(directory, "audit.lck");
  // Writing is tried for real instead of reading permission bits; mode "w" creates the probe,
  // which is closed and then removed.
  FILE* lock = utffopen(probe.c_str(), "w");
  if (lock == nullptr) return false;
  std::fclose(lock);
  utfunlink(probe.c_str());
  return true;
}
