// View tables of the contexts, written through the engine's table writer so that every text is
// quoted the way the readers expect and a failed write leaves no half-written file.
#include "views.h"

#include <ctime>

#include <qa/audit.h>

#include "qa_c/language.h"
#include "qa_c/qa_c.h"
#include "qa_c/view_files.h"
#include "qa_c_internal.h"

namespace qa_c {

namespace {

// Builds the header shared by all the views, with no rows yet; the date is the moment of this
// call, not of the write. A missing application becomes an empty text, while a missing
// configuration leaves the table's own initial value.
plat::audit::ViewTable ViewWith(
    const char* application, const char* configuration, const std::string& title,
    std::initializer_list<std::pair<const char*, const char*>> columns) {
  plat::audit::ViewTable table;
  table.date = Audit_TimeString(std::time(nullptr));
  table.application = application != nullptr ? application : "";
  table.title = title;
  if (configuration != nullptr) table.config = configuration;
  for (const auto& [name, type] : columns) table.columns.push_back({name, type});
  return table;
}

// Without a data directory the file goes to the current one: "a.v" becomes "./a.v".
std::string PathIn(const char* dataDir, const char* fileName) {
  return std::string(dataDir != nullptr ? dataDir : ".") + "/" + fileName;
}

// A table that could not be written leaves the old one in place, stale: the run fails, shown.
void WriteFailed(const char* catalogue, const std::string& path) {
  // The catalogue chooses whose message text is used, so "audit_c" gives the key
  // "audit_c:OpenFileError".
  const std::string key = std::string(catalogue) + ":OpenFileError";
  const char* arguments[] = {path.c_str()};
  AuditHistory_AddFailure(key.c_str(), 1, arguments);
}

}  // namespace

// The title is followed by the application directory: "Calls" with "/app" gives "Calls /app". A
// null title leaves the whole title empty.
plat::audit::ViewTable NewViewFor(
    const char* applicationDir, const char* configuration, const char* title,
    std::initializer_list<std::pair<const char*, const char*>> columns) {
  const std::string application = applicationDir != nullptr ? applicationDir : "";
  return ViewWith(applicationDir, configuration,
                  title != nullptr ? std::string(title) + " " + application : std::string(),
                  columns);
}

// An initializer_list only refers to its array. Being static, the list keeps that array alive for
// the whole process, so the returned copy stays valid.
std::initializer_list<std::pair<const char*, const char*>> GraphViewColumns() {
  static const std::initializer_list<std::pair<const char*, const char*>> columns = {
      {"node1", "integer"}, {"name", "string"},  {"type", "integer"}, {"module", "string"},
      {"start", "integer"}, {"stop", "integer"}, {"node2", "integer"}};
  return columns;
}

// Reads the application and configuration of the default run at the time of the call, so the run
// must be set up before.
plat::audit::ViewTable NewView(const char* title,
                               std::initializer_list<std::pair<const char*, const char*>> columns) {
  const AuditC_ContentsS& c = auditC_contents;
  return NewViewFor(c.applicationDir, c.configuration, title, columns);
}

plat::audit::ViewTable NewGraphView(const char* title) {
  return NewView(title, GraphViewColumns());
}

// For a table already complete in memory. A failure is put in the history here, so a caller that
// gets false need not report it again.
bool WriteView(const char* fileName, const plat::audit::ViewTable& table) {
  const std::string path = PathIn(auditC_contents.dataDir, fileName);
  if (plat::audit::WriteViewTable(path, table)) return true;
  WriteFailed("audit_c", path);
  return false;
}

// For tables too large to build first: the header opens the writer and the callback adds the rows
// one at a time. The callback returns nothing, so an error in the middle shows up only in the
// result of Finish, which must come after the last row.
bool WriteViewRowsIn(const char* catalogue, const char* dataDir, const char* fileName,
                     const plat::audit::ViewTable& header,
                     const std::function<void(plat::audit::ViewTableWriter&)>& rows) {
  const std::string path = PathIn(dataDir, fileName);
  plat::audit::ViewTableWriter out(path, header);
  rows(out);
  if (out.Finish()) return true;
  WriteFailed(catalogue, path);
  return false;
}

// The form for this library's own views, using its catalogue and data directory.
bool WriteViewRows(const char* fileName, const plat::audit::ViewTable& header,
                   const std::function<void(plat::audit::ViewTableWriter&)>& rows) {
  return WriteViewRowsIn("audit_c", auditC_contents.dataDir, fileName, header, rows);
}

}  // namespace qa_c

// The module holds addresses of its settings, which are read at each call and so follow later
// changes. The addresses must not be null, though the texts behind them may be.
plat::audit::ViewTable AuditC_LanguageView(
    const AuditC_LanguageModuleS& m, const std::string& title,
    std::initializer_list<std::pair<const char*, const char*>> columns) {
  return qa_c::ViewWith(*m.applicationDirectory, *m.configuration, title, columns);
}

// Failures are reported under the language module's own catalogue, and the file goes to its own
// data directory, not to those of the default run.
bool AuditC_WriteLanguageView(const AuditC_LanguageModuleS& m, const char* fileName,
                              const plat::audit::ViewTable& header,
                              const std::function<void(plat::audit::ViewTableWriter&)>& rows) {
  return qa_c::WriteViewRowsIn(m.catalogue, *m.dataDirectory, fileName, header, rows);
}
