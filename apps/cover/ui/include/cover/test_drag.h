// The tests carried by a drag or a copy inside one checker process: the "CvwkTest" format holds
// the process's token and ids of the tests in a table of live tests, never their addresses, so
// that data from another process or a test deleted in between resolves to nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/clipboard.h"

class CMvProject;
class CMvTest;

// Which tests a drag or copy carries, by id.
class CLiveTests {
 public:
  // The process's table.
  static CLiveTests& Process();
  uint64_t Token() const { return token_; }
  // The test's id (the same while it is listed).
  uint64_t Add(CMvTest* test);
  // A test about to be destroyed: its id resolves to nothing afterwards.
  void Forget(const CMvTest* test);
  // The test of the id when it is still one of the project's tests; null otherwise.
  CMvTest* Resolve(uint64_t id, const CMvProject& project) const;

 private:
  CLiveTests();
  uint64_t token_;
  uint64_t next_ = 1;
  std::vector<std::pair<uint64_t, CMvTest*>> tests_;
};

// A drag's data: "CvwkTest" when tests go with it, the rows' text beside it as Unicode text.
winkit::ClipboardFormats MakeTestData(const std::vector<CMvTest*>& tests, const std::string& text);
bool HasTestFormat(const winkit::ClipboardFormats& data);
// The carried tests that still live in the project, in order; none when the data was made by
// another process.
std::vector<CMvTest*> TestsOfData(const winkit::ClipboardFormats& data, const CMvProject& project);
