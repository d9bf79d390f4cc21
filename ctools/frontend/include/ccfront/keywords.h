// Keyword sets of the dialects. Each set answers, for a word, its token code and attribute.
#pragma once

#include <cstddef>

// Type-specifier and storage-class attributes of keywords.
enum {
  KW_CHAR = 1,
  KW_INT = 2,
  KW_LONG = 4,
  KW_SHORT = 8,
  KW_SIGNED = 16,
  KW_UNSIGNED = 32,
  KW_FLOAT = 64,
  KW_DOUBLE = 128,
  KW_VOID = 256,
  KW_EXTERN = 2048,
  KW_STATIC = 4096,
  KW_TYPEDEF = 8192,
  KW_BOOL = 16384,
  KW_COMPLEX = 32768,
  KW_IMAGINARY = 65536,
  KW_INLINE = 131072,
};

struct kw_entry {
  const char* word;
  int token;
  int attribute;
};

using kw_lookup_fn = const kw_entry* (*)(const char* word, size_t length);

// The entry of a word in the selected dialect's set, or none.
const kw_entry* kw_lookup(const char* word, size_t length);
// The lookup of a set by name ("ANSI", "C99", "KR78", "SUN", "HP_ANSI", "HP", "MCC", "MCC_STD",
// "GNU", "MICROSOFT", "MICROSOFT_15", "IAR"); none for another name.
kw_lookup_fn kw_set_lookup(const char* set_name);
// Installs the lookup that kw_lookup uses (the dialect selection does this).
void kw_select(kw_lookup_fn lookup);
// Number of words of a set (0 for an unknown name).
int kw_set_size(const char* set_name);
