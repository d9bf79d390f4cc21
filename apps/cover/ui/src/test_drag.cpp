/*
 * Carries tests through drag and drop or the clipboard as numbers instead of pointers.
 * MakeTestData lists the tests in a process-wide table and writes the table's token and the tests'
 * ids. TestsOfData accepts the data only if the token matches, looks the ids up and keeps the
 * tests still in the project. The token is what turns away data written by another process.
 */
#include "cover/test_drag.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>
#include <algorithm>
#include <random>
#include <sstream>
#include <unordered_set>

#include "cover/app.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "winkit/app.h"
#include "winkit/qt_clipboard.h"

namespace {

constexpr std::string_view kTextFormat = winkit::kUnicodeTextFormat;

std::unordered_set<const CMvTest*> LiveSetOf(const CMvProject& project) {
  std::unordered_set<const CMvTest*> live;
  for (MvPosition f = project.GetFirstDynamicFilePosition(); f;) {
    const CMvDynamicFile* file = project.GetNextDynamicFile(f);
    for (MvPosition t = file->GetFirstTestPosition(); t;) live.insert(file->GetNextTest(t));
  }
  return live;
}

}  // namespace

CLiveTests& CLiveTests::Process() {
  static CLiveTests table;
  return table;
}

CLiveTests::CLiveTests() {
  // Two draws fill the upper and lower 32 bits, so a match with another process's token is very
  // unlikely.
  std::random_device random;
  token_ = (static_cast<uint64_t>(random()) << 32) ^ random();
}

// A test already listed keeps its id, so one pointer never gets two entries.
uint64_t CLiveTests::Add(CMvTest* test) {
  for (const auto& [id, listed] : tests_)
    if (listed == test) return id;
  tests_.emplace_back(next_, test);
  return next_++;
}

void CLiveTests::Forget(const CMvTest* test) {
  std::erase_if(tests_, [test](const auto& entry) { return entry.second == test; });
}

CMvTest* CLiveTests::Find(uint64_t id) const {
  const auto hit =
      std::find_if(tests_.begin(), tests_.end(), [id](const auto& e) { return e.first == id; });
  return hit == tests_.end() ? nullptr : hit->second;
}

winkit::ClipboardFormats MakeTestData(const std::vector<CMvTest*>& tests, const std::string& text) {
  winkit::ClipboardFormats data;
  if (!tests.empty()) {
    CLiveTests& live = CLiveTests::Process();
    // The table is emptied first, so it then lists only the tests of this call; a call without
    // tests leaves it untouched. Tests with ids 4 and 5 are written as the token followed by 4 5.
    live.Clear();
    std::ostringstream bytes;
    bytes << live.Token();
    for (CMvTest* test : tests) bytes << ' ' << live.Add(test);
    data.emplace(kTestClipboardFormat, bytes.str());
  }
  if (!text.empty()) data.emplace(kTextFormat, text);
  return data;
}

bool HasTestFormat(const winkit::ClipboardFormats& data) {
  return data.find(kTestClipboardFormat) != data.end();
}

std::vector<CMvTest*> LiveTestsIn(const std::vector<CMvTest*>& tests, const CMvProject& project) {
  const std::unordered_set<const CMvTest*> live = LiveSetOf(project);
  std::vector<CMvTest*> kept;
  // Only the address is looked up, never followed, so a pointer to a deleted test can be passed
  // in.
  for (CMvTest* test : tests)
    if (live.count(test) != 0) kept.push_back(test);
  return kept;
}

std::vector<CMvTest*> TestsOfData(const winkit::ClipboardFormats& data, const CMvProject& project) {
  const auto format = data.find(kTestClipboardFormat);
  if (format == data.end()) return {};
  const CLiveTests& table = CLiveTests::Process();
  std::istringstream bytes(format->second);
  uint64_t token = 0;
  if (!(bytes >> token) || token != table.Token()) return {};
  std::vector<CMvTest*> tests;
  // Reading ends at the first thing that isn't a number; ids found before it still count.
  for (uint64_t id = 0; bytes >> id;)
    if (CMvTest* test = table.Find(id)) tests.push_back(test);
  return LiveTestsIn(tests, project);
}

winkit::ClipboardFormats FromMimeData(const QMimeData& mime) {
  winkit::ClipboardFormats data;
  const QString tests =
      QStringLiteral("application/x-morvane-") + QString(kTestClipboardFormat).toLower();
  if (mime.hasFormat(tests)) data.emplace(kTestClipboardFormat, mime.data(tests).toStdString());
  if (mime.hasText()) data.emplace(kTextFormat, mime.text().toStdString());
  return data;
}

int RunDesktopDrag(QWidget& source, const winkit::Application& app,
                   const winkit::ClipboardFormats& data, int allowed) {
  auto* drag = new QDrag(&source);
  // QDrag takes ownership of the mime data, hence release().
  drag->setMimeData(winkit::QtClipboardMirror(app.Fonts(), app.Metrics()).ToMime(data).release());
  // Copy is offered in every case, move only if allowed has kDropMove; a drag that ends with
  // neither returns kDropNone.
  Qt::DropActions actions = Qt::CopyAction;
  if ((allowed & kDropMove) != 0) actions |= Qt::MoveAction;
  switch (drag->exec(actions, Qt::CopyAction)) {
    case Qt::CopyAction: return kDropCopy;
    case Qt::MoveAction: return kDropMove;
    default: return kDropNone;
  }
}

bool PutTextOnClipboard(winkit::Clipboard& clipboard, const void* owner, const std::string& text) {
  // The owner's address serves only as an id and is not followed here.
  const auto id = static_cast<winkit::Clipboard::Owner>(reinterpret_cast<uintptr_t>(owner));
  if (!clipboard.Open(id)) return false;
  clipboard.Empty(id);
  clipboard.Set(id, winkit::kUnicodeTextFormat, text);
  return clipboard.Close(id);
}
