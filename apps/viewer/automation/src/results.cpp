#include "mvauto/results.h"

#include <cstdlib>
#include <utility>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvshell/zoom_view.h"
#include "platform/file.h"

namespace mvauto {

namespace {

// Automation copies with no window of its own: the clipboard owner it opens as.
constexpr winkit::Clipboard::Owner kAutomationClipboardOwner = 2;

// A text as 16-bit little-endian characters (surrogate pairs beyond the basic plane).
std::string Utf16LeBytes(const std::wstring& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  const auto put = [&bytes](uint32_t unit) {
    bytes.push_back(static_cast<char>(unit & 0xffu));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xffu));
  };
  for (const wchar_t c : text) {
    const auto code = static_cast<uint32_t>(c);
    if (code >= 0x10000u) {
      put(0xd800u + ((code - 0x10000u) >> 10));
      put(0xdc00u + ((code - 0x10000u) & 0x3ffu));
    } else {
      put(code);
    }
  }
  return bytes;
}

}  // namespace

CAutoGraph::CAutoGraph(mvshell::CEnvironment& env, winkit::Picture picture, int32_t width,
                       int32_t height)
    : env_(env), picture_(std::move(picture)), width_(width), height_(height) {}

void CAutoGraph::CopyView() {
  mvshell::CopyMetafileToClipboard(env_.App().GetClipboard(), kAutomationClipboardOwner, picture_,
                                   {width_, std::abs(height_)});
}

void CAutoGraph::SaveToFile(const std::wstring& path) {
  plat::FileReplacer file(mvshell::Narrow(path));
  // A file that cannot be made is passed over in silence; a failed write says so.
  if (!file.IsOpen()) return;
  const std::vector<uint8_t> bytes = winkit::WritePlaceableMetafile(picture_, {});
  if (!file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ||
      !file.Commit())
    env_.ShowMessageBox(L"Can't Save Metafile");
}

CAutoTable::CAutoTable(mvshell::CEnvironment& env, std::wstring text)
    : env_(env), text_(std::move(text)) {}

void CAutoTable::Copy() {
  winkit::Clipboard& clipboard = env_.App().GetClipboard();
  if (!clipboard.Open(kAutomationClipboardOwner)) return;
  clipboard.Empty(kAutomationClipboardOwner);
  clipboard.Set(kAutomationClipboardOwner, winkit::kUnicodeTextFormat, mvshell::Narrow(text_));
  clipboard.Close(kAutomationClipboardOwner);
}

void CAutoTable::SaveToFile(const std::wstring& path) {
  plat::FileReplacer file(mvshell::Narrow(path));
  // No byte-order mark and no terminating zero: the characters alone.
  if (!file.IsOpen() || !file.Write(Utf16LeBytes(text_)) || !file.Commit())
    env_.ShowMessageBox(L"Can't Save Table Contents");
}

}  // namespace mvauto
