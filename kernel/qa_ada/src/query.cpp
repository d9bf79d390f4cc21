// Query functions for scripts over an Ada analysis: file names made full, the current module,
// and the covered and uncovered items of the loaded coverage data as temporary view tables.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/language.h>
#include <vql/vql.h>

#include "qa_ada/qa_ada.h"

namespace {

AuditAda_CurrentModuleF currentModule = nullptr;

using Queries = AuditC_FileQueries<auditAda_contents, currentModule>;

// The temporary tables, removed when the process ends.
std::vector<std::string>& Tables() {
  static std::vector<std::string> paths;
  return paths;
}

void RemoveTables() {
  for (const std::string& path : Tables()) std::remove(path.c_str());
}

// A table file of the process's own, made at its first use (empty when none could be made):
// created exclusively under a name no other process can guess.
std::string NewTable() {
  const char* directory = std::getenv("TMPDIR");
  std::string name = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
                     "/audit_cov_XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) return "";
  close(fd);
  if (Tables().empty()) std::atexit(RemoveTables);
  Tables().push_back(name);
  return name;
}

template <int (*fill)(const char* coverageFile, const char* path)>
VQL_ValueU Table(VQL_ExprP*) {
  static const std::string path = NewTable();
  const char* coverage = AuditCover_GetFile();
  if (coverage == nullptr || path.empty() || fill(coverage, path.c_str()) != 0)
    return VQL_stringType->undefined();
  return AuditC_TextValue(path.c_str());
}

int Covered(const char* coverageFile, const char* path) {
  return AuditCover_CoverToVQL(coverageFile, path);
}
int Uncovered(const char* coverageFile, const char* path) {
  return AuditAda_CoverToVQL(nullptr, coverageFile, nullptr, path);
}

}  // namespace

void AuditAda_VQLInit() {
  Queries::Declare("AuditAdaViewFile", "AuditAdaApplicationFile", "AuditAdaCurrentModule");
  VQL_DeclareFunction(Table<Covered>, "AuditAdaCoverFile", VQL_stringType, 0, nullptr);
  VQL_DeclareFunction(Table<Uncovered>, "AuditAdaUncoverFile", VQL_stringType, 0, nullptr);
}

void AuditAda_SetCurrentModuleFct(AuditAda_CurrentModuleF function) { currentModule = function; }
