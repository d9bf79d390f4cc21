// Error records, the coded exception of the viewer model and the environment that shows them.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "mvviewer/object.h"

class CEnvProject;
class CMvApiBase;
class CMvProject;
class CProjectBase;

// String ids of the Messages bar prefixes.
inline constexpr unsigned kErrorPrefixId = 17080;
inline constexpr unsigned kWarningPrefixId = 17081;

// One message: a kind letter ('E' error, 'W' warning), the id of a string of the viewer's
// string table (0 when the record carries only text) and an additional text.
class CErrorRecord {
 public:
  static constexpr char16_t kError = u'E';
  static constexpr char16_t kWarning = u'W';

  CErrorRecord(char16_t kind, int code, std::wstring text)
      : kind_(kind), code_(code), text_(std::move(text)) {}

  char16_t GetKind() const { return kind_; }
  int GetCode() const { return code_; }
  const std::wstring& GetText() const { return text_; }

 private:
  char16_t kind_;
  int code_;
  std::wstring text_;
};

// A list of records that owns them.
using CErrorList = std::vector<CErrorRecord>;
// Takes the record held at that place out of the list; false when the list does not hold it.
bool RemoveErrorRecord(CErrorList& list, const CErrorRecord* record);

// The exception model and file code throw when an operation cannot go on. Thrown and caught by
// value; it carries its record of kind 'E'.
class CMrvException : public std::exception {
 public:
  explicit CMrvException(int code, std::wstring text = {})
      : record_(CErrorRecord::kError, code, std::move(text)),
        what_("viewer error " + std::to_string(code)) {}

  const CErrorRecord& GetRecord() const { return record_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  CErrorRecord record_;
  std::string what_;
};

// The line of the Messages bar for a record: the prefix of its kind, a blank, the string of its
// code (when not 0) and its text. Strings are loaded now, so the line follows the string table.
std::wstring FormatErrorRecord(const CErrorRecord& record);

// The viewer's environment as the model sees it; the shell implements it.
class CEnvironment {
 public:
  virtual ~CEnvironment() = default;

  // The path of the quality-model (".ref") file of the global options; empty when none is set.
  virtual std::wstring GetReferenceFile() const = 0;
  // Modal choices among versions of results and of test suites; the chosen text.
  virtual std::wstring ChooseResultVersion(const std::vector<std::wstring>& versions) = 0;
  virtual std::wstring ChooseTestSuiteVersion(const std::vector<std::wstring>& versions) = 0;
  virtual void ShowMessageBox(const std::wstring& text) = 0;
  // The directory of the program's files (the pseudo-code configuration); by default the
  // running program's.
  virtual std::string GetProgramDirectory() const;
  // Appends a line to the Messages bar.
  virtual void AddMessageLine(const std::wstring& line) = 0;

  void DisplayError(const CErrorRecord& record) { AddMessageLine(FormatErrorRecord(record)); }
  void DisplayErrors(CIterator<const CErrorRecord*>& records);

  // Makes the viewer project of the project file at path over the results project (taken over
  // by the viewer project), the API root and the host project, opens it and shows its messages,
  // and a coded exception's record when the opening raised one. The opened project, or null
  // (the project deleted) when it could not be opened.
  std::unique_ptr<CEnvProject> OpenProject(std::wstring path, CMvProject* results, CMvApiBase* api,
                                           std::unique_ptr<CProjectBase> host);
};
