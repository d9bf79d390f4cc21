// A view of HTML pages on QTextBrowser: local files (and the links between them) are shown in
// place; an address it cannot show is handed to the desktop's opener.
#pragma once

#include <QTextBrowser>
#include <functional>
#include <string>

#include "winkit/launcher.h"

class QPagedPaintDevice;

namespace winkit {

class HtmlView : public QTextBrowser {
 public:
  explicit HtmlView(Launcher launcher, QWidget* parent = nullptr);

  enum class Shown { kInPlace, kHandedOn, kFailed };
  // A local file (a path or a file: address) is shown here; any other address is handed to the
  // launcher; a view that shows no page yet says so, or why the launcher could not take it.
  Shown Navigate(const std::string& target);
  // The page's title ("" before a page is shown).
  std::string Title() const { return documentTitle().toStdString(); }
  bool PageLoaded() const { return loaded_; }
  // Copy needs a selection on a shown page; select all a shown page.
  bool CanCopy() const { return loaded_ && textCursor().hasSelection(); }
  bool CanSelectAll() const { return loaded_; }
  // Prints the page on device (a printer or a PDF writer).
  void Print(QPagedPaintDevice& device) const;

  // The page's title when a page is shown.
  std::function<void(const std::string&)> onTitleChange;

 private:
  Shown Show(const QUrl& url);

  Launcher launcher_;
  bool loaded_ = false;
};

}  // namespace winkit
