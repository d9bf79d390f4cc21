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
  const plat::ProcessStatus opened = OpenWithDesktop(launcher_, address);
  // A page shown stays; an empty window says where the address went, or why it went nowhere,
  // rather than staying blank.
  if (loaded_) return opened.Ok() ? Shown::kHandedOn : Shown::kFailed;
  const QString shown = url.toString().toHtmlEscaped();
  const QString opener = QString::fromStdString(launcher_.opener).toHtmlEscaped();
  QString why;
  if (!opened.started)
    why = QString("the desktop's opener %1 cannot be started (%2)")
              .arg(opener, QString::fromStdString(opened.error).toHtmlEscaped());
  else if (!opened.Ok())
    why = QString("the desktop's opener %1 ended with status %2").arg(opener).arg(opened.Code());
  setHtml(opened.Ok()
              ? QString("<p>%1 was handed to the desktop's opener %2.</p>").arg(shown, opener)
              : QString("<p>%1 cannot be shown here: %2.</p>").arg(shown, why));
  return opened.Ok() ? Shown::kHandedOn : Shown::kFailed;
}

void HtmlView::Print(QPagedPaintDevice& device) const { document()->print(&device); }

}  // namespace winkit
