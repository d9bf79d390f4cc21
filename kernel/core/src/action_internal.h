// Texts of the action records: copies from the default memory space, released by length.
#pragma once

#include <cstring>

#include "vmcore/mem.h"

inline char* Action_CopyText(const char* text) {
  if (!text) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(Mem_AllocUSizeSpace(n, _mem_space));
  std::memcpy(copy, text, n);
  return copy;
}

inline void Action_FreeText(char* text) {
  if (text) Mem_FreeSizeSpace(text, std::strlen(text) + 1, _mem_space);
}

template <class T>
T* Action_New() {
  return static_cast<T*>(Mem_AllocSizeSpace(sizeof(T), _mem_space));
}

template <class T>
void Action_Delete(T* record) {
  if (record) Mem_FreeSizeSpace(record, sizeof(T), _mem_space);
}
