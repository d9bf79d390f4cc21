// The embedded document's server item: the picture and text of the viewer's active view, the
// document's stored form as the object's native data, and the reopening of a stored object.
#pragma once

#include <string>

#include "winkit/clipboard.h"
#include "winkit/dc.h"

namespace mvshell {
class CEnvironment;
}
namespace winkit {
class View;
}

namespace mvauto {

class CEmbeddedDocument;

// An object on the viewer's clipboard is the stored form's bytes under winkit::kObjectFormat
// ("Object"), beside its picture (winkit::kPictureFormat) and, for a list, its text
// (winkit::kUnicodeTextFormat).
class CMrvViewerSrvrItem {
 public:
  explicit CMrvViewerSrvrItem(CEmbeddedDocument& document) : document_(document) {}
  CEmbeddedDocument& GetDocument() const { return document_; }

  // The item extent: the active view's rectangle with its larger side made 10000.
  bool OnGetExtent(winkit::Size& size) const;
  // Draws the active view at the item extent shrunk by 0.07 (a list in a fixed-pitch font);
  // false for another kind of view and for a view of no extent.
  bool OnDraw(winkit::DC& dc, winkit::Size& size) const;
  // The list text, the stored form and the picture, by clipboard format.
  winkit::ClipboardFormats OnGetClipboardData() const;
  // Reopens the stored project or workspace, view and state, then the current element and the
  // selection; false where it stopped before the view (nothing is reported beyond what the
  // session reports).
  bool OnOpen() const;

 private:
  winkit::View* ActiveView() const;
  CEmbeddedDocument& document_;
};

// The active view of the main window's active child frame, or null; an embedded document's own
// frame, never shown, counts as none.
winkit::View* ActiveViewerView(mvshell::CEnvironment& env);

// Copy View as an object: a hidden embedded document's item on the viewer's clipboard (emptied
// first) under the view's owner; false when the clipboard could not be had.
bool CopyViewAsEmbeddedObject(mvshell::CEnvironment& env, winkit::View& view);
// The session's Copy View makes objects from now on.
void InstallCopyAsObject(mvshell::CEnvironment& env);
// "/Embedding file": the stored object in the file is read and reopened. False with error set,
// nothing opened, when the file cannot be read or holds no stored object whole.
bool OpenEmbeddedObjectFile(mvshell::CEnvironment& env, const std::string& path,
                            std::string& error);

}  // namespace mvauto
