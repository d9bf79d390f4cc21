// The model's display sort: each node's entry is compared with every later node's entry and
// the two are exchanged when the earlier key is greater. Nodes stay where they are.
#pragma once

#include "nubbase/containers.h"

template <class T, class Key>
void ExchangeSort(MList<T*>& list, Key key) {
  for (void* i = list.GetHeadPosition(); i;) {
    void* j = i;
    list.GetNext(j);
    for (void* k = j; k;) {
      void* here = k;
      list.GetNext(k);
      T*& a = list.GetAt(i);
      T*& b = list.GetAt(here);
      if (key(a).compare(key(b)) > 0) std::swap(a, b);
    }
    i = j;
  }
}
