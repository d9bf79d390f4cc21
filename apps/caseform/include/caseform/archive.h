// The request's archive: the files the attachment items name, packed into one zip file. The
// files are read when the archive is closed, so a file that vanished or cannot be read fails the
// close, and then no archive is left.
#pragma once

#include <memory>
#include <string>

struct zip;

namespace caseform {

class CArchive {
 public:
  CArchive();
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  // A new archive at path (an older file there is replaced when the archive is closed).
  bool Create(const std::string& path, std::string& error);
  // Adds the files that name names: a file, or a pattern in its last part ("*.*": every file of
  // the folder, hidden ones too, not its subfolders). A relative name is read from baseDir; each
  // file is stored under its name as given, less a leading "/".
  bool Add(const std::string& name, const std::string& baseDir, std::string& error);
  // Writes the archive; false, with the archive removed, when a file could not be read.
  bool Close(std::string& error);
  int Entries() const { return m_entries; }

 private:
  zip* m_zip = nullptr;
  std::string m_path;
  int m_entries = 0;
};

}  // namespace caseform
