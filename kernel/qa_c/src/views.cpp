// View tables of the contexts, written through the engine's table writer so that every text is
// quoted the way the readers expect and a failed write leaves no half-written file.
#include "views.h"

#include <ctime>

#include <qa/audit.h>

#include "qa_c/qa_c.h"
#include "qa_c_internal.h"

namespace qa_c {

plat::audit::ViewTable NewView(const char* title,
                               std::initializer_list<std::pair<const char*, const char*>> columns) {
  const AuditC_ContentsS& c = auditC_contents;
  plat::audit::ViewTable table;
  table.date = Audit_TimeString(std::time(nullptr));
  table.application = c.applicationDir != nullptr ? c.applicationDir : "";
  if (title != nullptr) table.title = std::string(title) + " " + table.application;
  if (c.configuration != nullptr) table.config = c.configuration;
  for (const auto& [name, type] : columns) table.columns.push_back({name, type});
  return table;
}

plat::audit::ViewTable NewGraphView(const char* title) {
  return NewView(title, {{"node1", "integer"},
                         {"name", "string"},
                         {"type", "integer"},
                         {"module", "string"},
                         {"start", "integer"},
                         {"stop", "integer"},
                         {"node2", "integer"}});
}

namespace {

std::string ViewPath(const char* fileName) {
  const char* dataDir = auditC_contents.dataDir;
  return std::string(dataDir != nullptr ? dataDir : ".") + "/" + fileName;
}

// A table that could not be written leaves the old one in place, stale: the run fails, shown.
void WriteFailed(const std::string& path) {
  const char* arguments[] = {path.c_str()};
  AuditHistory_AddFailure("audit_c:OpenFileError", 1, arguments);
}

}  // namespace

bool WriteView(const char* fileName, const plat::audit::ViewTable& table) {
  std::string path = ViewPath(fileName);
  if (plat::audit::WriteViewTable(path, table)) return true;
  WriteFailed(path);
  return false;
}

bool WriteViewRows(const char* fileName, const plat::audit::ViewTable& header,
                   const std::function<void(plat::audit::ViewTableWriter&)>& rows) {
  std::string path = ViewPath(fileName);
  plat::audit::ViewTableWriter out(path, header);
  rows(out);
  if (out.Finish()) return true;
  WriteFailed(path);
  return false;
}

}  // namespace qa_c
