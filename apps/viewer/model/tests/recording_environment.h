// The shell's environment as a recording double.
#pragma once

#include <string>
#include <vector>

#include "mvviewer/errors.h"
#include "strings_env.h"

// Lets tests drive code that talks to the shell and then see what it said: texts are appended in
// call order, and answers need no user. The version choosers pick opposite ends of the list, or an
// empty string when it is empty.
class RecordingEnvironment : public CEnvironment {
 public:
  std::wstring GetReferenceFile() const override { return reference; }
  std::wstring ChooseResultVersion(const std::vector<std::wstring>& versions) override {
    return versions.empty() ? std::wstring() : versions.back();
  }
  std::wstring ChooseTestSuiteVersion(const std::vector<std::wstring>& versions) override {
    return versions.empty() ? std::wstring() : versions.front();
  }
  void ShowMessageBox(const std::wstring& text) override { boxes.push_back(text); }
  void AddMessageLine(const std::wstring& line) override { lines.push_back(Utf8(line)); }

  std::wstring reference;
  std::vector<std::wstring> boxes;
  std::vector<std::string> lines;
};
