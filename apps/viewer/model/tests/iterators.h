// Reading the model's iterators in tests.
#pragma once

#include <memory>
#include <vector>

#include "mvviewer/object.h"

// Everything an iterator made by a New...Iterator operation yields (none for null); the
// iterator is deleted.
template <class T>
std::vector<T*> All(CIterator<T*>* raw) {
  std::unique_ptr<CIterator<T*>> it(raw);
  return it ? DrainIterator(*it) : std::vector<T*>{};
}
