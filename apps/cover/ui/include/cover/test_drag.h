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
class QMimeData;
class QWidget;

namespace winkit {
class Application;
}

// Drop effects.
inline constexpr int kDropNone = 0;
inline constexpr int kDropCopy = 1;
inline constexpr int kDropMove = 2;

// Which tests a drag or copy carries, by id.
class CLiveTests {
 public:
  // The process's table.
  static CLiveTests& Process();
  uint64_t Token() const { return token_; }
  // The test's id (the same while it is listed).
  uint64_t Add(CMvTest* test);
  // A test about to be destroyed: its id finds nothing afterwards.
  void Forget(const CMvTest* test);
  // The listed test of the id; null once forgotten or cleared. Whether it still lives is the
  // caller's question (TestsOfData asks the project).
  CMvTest* Find(uint64_t id) const;
  // A new drag: the ids given so far find nothing any more (ids are never reused).
  void Clear() { tests_.clear(); }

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

// The tests that still live in the project, in order.
std::vector<CMvTest*> LiveTestsIn(const std::vector<CMvTest*>& tests, const CMvProject& project);
// What a drag from the desktop (QtClipboardMirror's form) carries: the tests' format and text.
winkit::ClipboardFormats FromMimeData(const QMimeData& mime);
// The text as the clipboard's only content, the owner a window of the caller's; false when the
// clipboard is busy.
bool PutTextOnClipboard(winkit::Clipboard& clipboard, const void* owner, const std::string& text);

// The desktop's drag of the data from source with the allowed effects; the effect it ended with.
int RunDesktopDrag(QWidget& source, const winkit::Application& app,
                   const winkit::ClipboardFormats& data, int allowed);
