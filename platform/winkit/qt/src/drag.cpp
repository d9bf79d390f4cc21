/*
 * Carries named byte formats through Qt's MIME data, for drag and drop and for the desktop
 * clipboard. Each name travels behind a private prefix, so FormatsOfMime can recover exactly the
 * entries that MimeOfFormats wrote.
 */
#include "winkit/drag.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <string>

#include "winkit/controls.h"

namespace winkit {

namespace {
constexpr const char* kFormatPrefix = "application/x-winkit-";
}

std::unique_ptr<QMimeData> MimeOfFormats(const ClipboardFormats& formats) {
  auto mime = std::make_unique<QMimeData>();
  for (const auto& [name, bytes] : formats) {
    // Text is also stored as plain text, which other programs can read.
    if (name == kUnicodeTextFormat) mime->setText(QString::fromUtf8(bytes));
    mime->setData(QString::fromStdString(kFormatPrefix + name),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  return mime;
}

ClipboardFormats FormatsOfMime(const QMimeData& mime) {
  ClipboardFormats formats;
  const std::string prefix = kFormatPrefix;
  for (const QString& type : mime.formats()) {
    const std::string name = type.toStdString();
    // Skips foreign types, and the bare prefix, which would give an empty name.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const QByteArray bytes = mime.data(type);
    formats[name.substr(prefix.size())] = std::string(bytes.constData(), bytes.size());
  }
  // Plain text from another program stands in only when no entry of our own carries the text.
  if (!formats.count(std::string(kUnicodeTextFormat)) && mime.hasText())
    formats[std::string(kUnicodeTextFormat)] = mime.text().toStdString();
  return formats;
}

int RunDrag(QWidget& source, const ClipboardFormats& formats, int allowed) {
  auto* drag = new QDrag(&source);
  // The drag takes ownership of the data, hence the release.
  drag->setMimeData(MimeOfFormats(formats).release());
  Qt::DropActions actions;
  if (allowed & kDropCopy) actions |= Qt::CopyAction;
  if (allowed & kDropMove) actions |= Qt::MoveAction;
  // Blocks until the drop or cancel; copy is proposed when several actions are allowed.
  const Qt::DropAction done = drag->exec(actions, Qt::CopyAction);
  return done == Qt::MoveAction ? kDropMove : done == Qt::CopyAction ? kDropCopy : kDropNone;
}

void SetDesktopClipboard(const ClipboardFormats& formats) {
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setMimeData(MimeOfFormats(formats).release());
}

}  // namespace winkit
