// Dumps of the editor's views for golden files: the form's controls, then each tree's items and
// each list's rows; images as offsets from the extension's strip ("marker" for the list's mark).
#pragma once

#include <string>

#include "winkit/controls.h"

class CRefEdView;

namespace mvqmodel_test {

// One line an item, two blanks deeper per level: its text and, when it has one, its image.
std::string DumpTree(const winkit::TreeCtrl& tree);
std::string DumpView(const CRefEdView& view);
// The view's picture as <name>.png in $WINKIT_ARTIFACTS, when that is set.
void SavePicture(CRefEdView& view, const std::string& name);

}  // namespace mvqmodel_test
