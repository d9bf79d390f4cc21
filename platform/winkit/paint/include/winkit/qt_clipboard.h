// Mirrors the kit's clipboard into the desktop's (QClipboard) when a QGuiApplication runs:
// Unicode text as text/plain, a picture as image/svg+xml, every other format (private formats,
// objects) as application/x-morvane-<format name in lower case>.
#pragma once

#include <QMimeData>
#include <memory>

#include "winkit/clipboard.h"
#include "winkit/qt_dc.h"

namespace winkit {

class QtClipboardMirror : public ClipboardSink {
 public:
  QtClipboardMirror(const QtFonts& fonts, const FontMetrics& metrics)
      : fonts_(fonts), metrics_(metrics) {}
  void Publish(const ClipboardFormats& formats) override;

  // The MIME form of the formats (what Publish hands to the desktop).
  std::unique_ptr<QMimeData> ToMime(const ClipboardFormats& formats) const;

 private:
  const QtFonts& fonts_;
  const FontMetrics& metrics_;
};

}  // namespace winkit
