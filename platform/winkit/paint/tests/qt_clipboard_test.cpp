/*
 * Checks what a Clipboard's sink hands to Qt: one test runs a session from Open to Close and reads
 * the desktop clipboard back, the other calls ToMime directly on a hand-built format map.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "qt_env.h"
#include "winkit/qt_clipboard.h"

namespace winkit {
namespace {

using test::QtEnv;

TEST(QtClipboardMirror, ClosingPublishesEveryFormatToTheDesktop) {
  WINKIT_NEED_DEJAVU();
  QtClipboardMirror mirror(QtEnv::Get().Fonts(), QtEnv::Get().Metrics());
  Clipboard clipboard;
  clipboard.SetSink(&mirror);

  FixedFontMetrics metrics;
  PictureDC dc(DeviceInfo{}, metrics);
  dc.Ellipse(Rect{0, 0, 100, 50});
  ASSERT_TRUE(clipboard.Open(7));
  ASSERT_TRUE(clipboard.Empty(7));
  ASSERT_TRUE(clipboard.Set(7, kUnicodeTextFormat, "Morvane \xe2\x9c\x93"));
  ASSERT_TRUE(clipboard.Set(7, "MORVANE", "element list"));
  ASSERT_TRUE(clipboard.Set(7, kPictureFormat, EncodeClipboardPicture(dc.Finish(), Size{100, 50})));
  ASSERT_TRUE(clipboard.Close(7));

  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  // The last three bytes are one UTF-8 character, so text decoded byte by byte would fail here.
  EXPECT_EQ(mime->text(), QString::fromUtf8("Morvane \xe2\x9c\x93"));
  // A custom format's MIME name ends in its own name in lower case: "MORVANE" gives
  // application/x-morvane-morvane.
  EXPECT_EQ(mime->data(QStringLiteral("application/x-morvane-morvane")),
            QByteArray("element list"));
  const QByteArray svg = mime->data(QStringLiteral("image/svg+xml"));
  EXPECT_TRUE(svg.contains("<ellipse")) << svg.toStdString();
}

TEST(QtClipboardMirror, AnUnreadablePictureIsLeftOut) {
  WINKIT_NEED_DEJAVU();
  QtClipboardMirror mirror(QtEnv::Get().Fonts(), QtEnv::Get().Metrics());
  ClipboardFormats formats;
  // NotACall stands where a drawing call belongs, so no SVG may be offered, yet the other format
  // must still come through.
  formats[std::string(kPictureFormat)] = "# extent 10 10\nNotACall 1\n";
  formats["Object"] = "bytes";
  const std::unique_ptr<QMimeData> mime = mirror.ToMime(formats);
  EXPECT_FALSE(mime->hasFormat(QStringLiteral("image/svg+xml")));
  EXPECT_EQ(mime->data(QStringLiteral("application/x-morvane-object")), QByteArray("bytes"));
}

}  // namespace
}  // namespace winkit
