// Dynamic results archives held as text, for merging them without a results project: per
// archive its header fields and suites, per test its description and the raw lines of each
// coverage section. The coverage lines are carried through as they stand, never interpreted.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nubbase/containers.h"
#include "nubbase/pathname.h"

class AsnRecord;

// One test of an archive.
class CMergeTest {
 public:
  // A test with that test line (its name, a blank and the date of its run), its name taken
  // from the line's first word, no lines, empty descriptions, execution status -1.
  explicit CMergeTest(const SString& line);

  // Appends "_" and number to the name and puts the new name in place of the old one at the
  // head of the test line.
  void Rename(int number);

  SString m_line;
  SString m_name;
  std::vector<SString> m_nmLines;
  std::vector<SString> m_ccLines;
  std::vector<SString> m_scLines;
  std::vector<SString> m_mcLines;
  // Calling component number, called component number, call count.
  std::vector<std::array<int, 3>> m_calls;
  SString m_command;
  SString m_parameters;
  SString m_description;
  SString m_workingDir;
  int m_execStatus = -1;
  bool m_merged = false;  // the merge has taken the test over
};

// Tables of 31 buckets, walked bucket by bucket and each bucket in insertion order: the order
// in which the writer puts suites and tests into the file.
using CMergeTestMap = MMap<SString, CMergeTest*>;

class CMergeSuite {
 public:
  explicit CMergeSuite(const SString& name) : m_name(name) {}

  SString m_name;
  // The suite's tests by name. The archive owns them.
  CMergeTestMap m_tests;
};

class CMergeArchive {
 public:
  // An empty archive for the path: no version, no application, empty tables.
  explicit CMergeArchive(const SPathName& path) : m_path(path) {}
  CMergeArchive(const CMergeArchive&) = delete;
  CMergeArchive& operator=(const CMergeArchive&) = delete;
  virtual ~CMergeArchive();

  // Merges archives, in order, into this one, taking their tests' lines over (the inputs are
  // left with empty tests); 0.
  int Merge(const std::vector<CMergeArchive*>& archives);
  // Writes the archive as a dynamic results archive, whole or not at all: 0, or -1 when the
  // file cannot be written (an old file stays as it was).
  int Write(const SPathName& path) const;
  // The text Write writes.
  std::string Text() const;
  // The handler of a test description record read from the archive's file: describes the test
  // of that name, or makes a never-run test for a record of status -1; drops the others. 0.
  int ApplyDescription(const AsnRecord& record);

  // The suite of that name, made when there is none.
  CMergeSuite* AddSuite(const SString& name);
  CMergeSuite* FindSuite(const SString& name) const;
  // Takes test over; the archive owns it from then on.
  CMergeTest* Adopt(std::unique_ptr<CMergeTest> test);

  SPathName m_path;
  SString m_version;
  SString m_application;
  MMap<SString, CMergeSuite*> m_suites;
  // The tests by key: the whole test line in an archive read from a file, the name in the
  // output of a merge.
  CMergeTestMap m_tests;

 private:
  // The text, in chunks handed to flush.
  void Emit(const std::function<void(std::string&)>& flush) const;

  std::vector<std::unique_ptr<CMergeSuite>> m_ownedSuites;
  std::vector<std::unique_ptr<CMergeTest>> m_ownedTests;
};

// Reads the dynamic results archive at the archive's path into it: its text part, then its
// description part read in place. 0, or -1 after an error reported on the standard output.
int LoadArchive(CMergeArchive& archive);

// Reads the test descriptions of the file from offset on (lines counted from there) into
// target through ApplyDescription; errors of the references are reported on the standard
// error. False when the part could not be read.
bool ReadEntityText(const SPathName& file, long offset, CMergeArchive& target);
// Appends the declaration of the test description entity.
void WriteEntityDefinitions(std::string& out);
