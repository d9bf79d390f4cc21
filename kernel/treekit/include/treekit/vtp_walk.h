// Walking the elements of a list node while a visitor may change that list.
#pragma once

#include <treekit/vtp.h>

// Visits each element of a list (or each child of a fixed node) from the first to the last. A
// visitor may remove the element it was given from the list or insert elements into it: after
// a change of length the walk goes on after the visited element's present position (after the
// position it had, when it was removed), so no element is skipped or visited twice; elements
// inserted before the visited one are not visited, those inserted after it are.
template <class Visit>
void VTP_EachListElement(VTP_TreeP list, Visit&& visit) {
  if (list == nullptr || VTP_OperatorIsAtom(VTP_TreeOperator(list))) return;
  int count = VTP_TreeLength(list);
  int seen = count;
  for (int pos = 0; pos < count; ++pos) {
    VTP_TreeP element = VTP_TreeDown(list, pos);
    visit(element);
    const int length = VTP_TreeLength(list);
    if (length != seen) {
      pos = (element != nullptr && element->parent == list) ? VTP_TreeRank(element) : pos - 1;
      count += length - seen;
      seen = length;
    }
  }
}
