/*
 * Turns the trees and lists of a view into text that tests can compare, and saves pictures of
 * views on request. DumpView starts from the window kit's dump of the controls and then appends
 * the contents of each tree and list in the form's order, with trees going through the same
 * recursive walk as DumpTree.
 */
#include "view_dump.h"

#include <cstdlib>

#include "mvplugin/dataserver.h"
#include "mvqmodel/refeditor.h"
#include "mvqmodel/refedview.h"

namespace mvqmodel_test {
namespace {

// A negative image adds nothing and the help owner's image reads as marker. Others are written
// relative to the base image, so 45 on a base of 40 gives +5; with a negative base the number
// stays as it is.
std::string ImageText(int image) {
  if (image < 0) return "";
  if (image == HelpOwnerInfo().image) return " marker";
  const int base = MrvState().baseImage;
  return " +" + std::to_string(base >= 0 ? image - base : image);
}

void DumpItems(const winkit::TreeCtrl& tree, winkit::TreeItem parent, int depth, std::string& out) {
  // kTreeRoot is both the parent of the top items and the end mark of a row of siblings.
  for (winkit::TreeItem item = tree.FirstChild(parent); item != winkit::kTreeRoot;
       item = tree.NextSibling(item)) {
    out += std::string(2 * static_cast<size_t>(depth), ' ') + tree.ItemText(item) +
           ImageText(tree.ItemImage(item, false)) + "\n";
    DumpItems(tree, item, depth + 1, out);
  }
}

}  // namespace

std::string DumpTree(const winkit::TreeCtrl& tree) {
  std::string out;
  DumpItems(tree, winkit::kTreeRoot, 0, out);
  return out;
}

std::string DumpView(const CRefEdView& view) {
  const winkit::FormControls& controls = *view.Controls();
  std::string out = winkit::DumpControls(view, controls);
  for (size_t i = 0; i < controls.Size(); ++i) {
    const int32_t id = controls.At(i).first.id;
    if (const auto* tree = dynamic_cast<const winkit::TreeCtrl*>(controls.At(i).second)) {
      out += "tree " + std::to_string(id) + ":\n" + DumpTree(*tree);
    } else if (const auto* list = dynamic_cast<const winkit::ReportList*>(controls.At(i).second)) {
      out += "list " + std::to_string(id) + ":";
      for (int c = 0; c < list->ColumnCount(); ++c)
        out += " " + list->ColumnText(c) + " " + std::to_string(list->columnWidth(c));
      out += "\n";
      for (int row = 0; row < list->ItemCount(); ++row) {
        std::string line;
        for (int c = 0; c < list->ColumnCount(); ++c)
          line += (c ? " | " : "") + list->ItemText(row, c);
        out += "  " + line + ImageText(list->ItemImage(row)) + "\n";
      }
    }
  }
  return out;
}

void SavePicture(CRefEdView& view, const std::string& name) {
  const char* artifacts = std::getenv("WINKIT_ARTIFACTS");
  // Without the variable, or with an empty one, no picture is written.
  if (!artifacts || !*artifacts) return;
  view.grab().save(QString::fromStdString(std::string(artifacts) + "/mvqmodel_" + name + ".png"));
}

}  // namespace mvqmodel_test
