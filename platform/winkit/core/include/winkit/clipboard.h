// The clipboard: an in-process store of formats that one owner at a time opens, empties, fills,
// reads and closes. With a desktop behind it, a sink mirrors what is closed into its clipboard
// (winkit_paint's QtClipboardMirror).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winkit/picture.h"

namespace winkit {

// Standard formats; any other name is a private format (such as "MORVANE").
inline constexpr std::string_view kUnicodeTextFormat = "UnicodeText";  // UTF-8 text
inline constexpr std::string_view kPictureFormat = "Picture";          // EncodeClipboardPicture
inline constexpr std::string_view kObjectFormat = "Object";            // an object's bytes

using ClipboardFormats = std::map<std::string, std::string, std::less<>>;

class ClipboardSink {
 public:
  virtual ~ClipboardSink() = default;
  // The whole content after an owner closed the clipboard having changed it.
  virtual void Publish(const ClipboardFormats& formats) = 0;
};

class Clipboard {
 public:
  using Owner = uint64_t;  // a window, usually; 0 is no owner and cannot open

  // False when another owner has it open (busy): nothing changes then.
  bool Open(Owner owner);
  // The calls below fail (false, nothing changed) unless owner has the clipboard open.
  bool Empty(Owner owner);
  bool Set(Owner owner, std::string_view format, std::string bytes);
  std::optional<std::string> Get(Owner owner, std::string_view format) const;
  std::vector<std::string> Formats(Owner owner) const;
  // Closes; when the content changed since opening, the sink (if any) is told.
  bool Close(Owner owner);

  bool IsOpen() const { return holder_ != 0; }
  void SetSink(ClipboardSink* sink) { sink_ = sink; }

 private:
  ClipboardFormats formats_;
  Owner holder_ = 0;
  bool changed_ = false;
  ClipboardSink* sink_ = nullptr;
};

// A picture with its extent (what it is shown at) as clipboard bytes: a "# extent cx cy" note,
// then the picture's dump.
std::string EncodeClipboardPicture(const Picture& picture, Size extent);
bool DecodeClipboardPicture(std::string_view bytes, Picture& picture, Size& extent,
                            std::string& error);

}  // namespace winkit
