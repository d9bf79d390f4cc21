/*
 * Turns error records into display lines, removes single records from a list and passes a sequence
 * of records on for display.
 */
#include "mvviewer/errors.h"

#include "mvviewer/text.h"
#include "platform/path.h"

std::wstring FormatErrorRecord(const CErrorRecord& record) {
  std::wstring line = mvviewer::LoadViewerString(
      record.GetKind() == CErrorRecord::kWarning ? kWarningPrefixId : kErrorPrefixId);
  line += L' ';
  // Code 0 adds no string, so only the record's own text follows the prefix.
  if (record.GetCode() != 0)
    line += mvviewer::LoadViewerString(static_cast<unsigned>(record.GetCode()));
  line += record.GetText();
  return line;
}

bool RemoveErrorRecord(CErrorList& list, const CErrorRecord* record) {
  for (auto at = list.begin(); at != list.end(); ++at) {
    // Matches by address, so an equal copy is not taken for the record.
    if (&*at == record) {
      list.erase(at);
      return true;
    }
  }
  return false;
}

void CEnvironment::DisplayErrors(CIterator<const CErrorRecord*>& records) {
  records.Reset();
  while (records.HasNext()) {
    if (const CErrorRecord* record = records.Next()) DisplayError(*record);
  }
}

std::string CEnvironment::GetProgramDirectory() const {
  return plat::path::DirName(plat::path::ExecutablePath());
}
