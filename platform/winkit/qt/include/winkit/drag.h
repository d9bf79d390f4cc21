// The kit's clipboard formats carried by a drag or the desktop's clipboard: each format under
// its own MIME type ("application/x-winkit-" and the format's name), Unicode text also as plain
// text, so that other programs see the text and a drop inside the program reads the formats.
#pragma once

#include <QMimeData>
#include <QWidget>
#include <memory>

#include "winkit/clipboard.h"

namespace winkit {

std::unique_ptr<QMimeData> MimeOfFormats(const ClipboardFormats& formats);
// The kit's formats of dragged data; plain text from elsewhere as Unicode text.
ClipboardFormats FormatsOfMime(const QMimeData& mime);
// Runs a drag of the formats from the source allowing the effects (kDropCopy, kDropMove of
// controls.h); the effect it ended with.
int RunDrag(QWidget& source, const ClipboardFormats& formats, int allowed);
// The formats as the desktop's clipboard content.
void SetDesktopClipboard(const ClipboardFormats& formats);

}  // namespace winkit
