/*
 * Builds one QMimeData out of all the kit's formats, so the desktop sees them as alternatives of a
 * single copy, and hands it to QClipboard. Pictures are decoded and repainted as SVG at their
 * extent.
 */
#include "winkit/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace winkit {

std::unique_ptr<QMimeData> QtClipboardMirror::ToMime(const ClipboardFormats& formats) const {
  auto mime = std::make_unique<QMimeData>();
  for (const auto& [name, bytes] : formats) {
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (name == kUnicodeTextFormat) {
      mime->setText(QString::fromUtf8(data));
    } else if (name == kPictureFormat) {
      Picture picture;
      Size extent;
      std::string error;
      // A picture that cannot be read is left out rather than shown half.
      if (DecodeClipboardPicture(bytes, picture, extent, error) && extent.cx > 0 && extent.cy > 0)
        mime->setData(QStringLiteral("image/svg+xml"),
                      PictureToSvg(picture, extent, fonts_, metrics_));
    } else {
      mime->setData(
          QStringLiteral("application/x-morvane-") +
              QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower(),
          data);
    }
  }
  return mime;
}

void QtClipboardMirror::Publish(const ClipboardFormats& formats) {
  // The cast also gives null when no application object exists, so a process without a desktop can
  // still call this.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  // setMimeData takes ownership, hence release().
  QGuiApplication::clipboard()->setMimeData(ToMime(formats).release());
}

}  // namespace winkit
