#include "winkit/html_view.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QTextDocument>
#include <QUrl>

namespace winkit {

HtmlView::HtmlView(Launcher launcher, QWidget* parent)
    : QTextBrowser(parent), launcher_(std::move(launcher)) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& url) { Show(url.isRelative() ? source().resolved(url) : url); });
}

HtmlView::Shown HtmlView::Navigate(const std::string& target) {
  const QString text = QString::fromStdString(target);
  if (QFileInfo(text).isFile())
    return Show(QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()));
  return Show(QUrl(text));
}

HtmlView::Shown HtmlView::Show(const QUrl& url) {
  if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
    setSource(url);
    loaded_ = true;
    if (onTitleChange) onTitleChange(Title());
    return Shown::kInPlace;
  }
  const std::string address = url.toString().toStdString();
  if (address.empty()) return Shown::kFailed;
  return OpenWithDesktop(launcher_, address).Ok() ? Shown::kHandedOn : Shown::kFailed;
}

void HtmlView::Print(QPagedPaintDevice& device) const { document()->print(&device); }

}  // namespace winkit
