// The text type and kernel-space texts.
#include <cstring>

#include <vmcore/mem.h>

#include "vql_internal.h"

// Carries texts through VQL_ValueU as NUL-terminated copies in _mem_space, a null pointer meaning
// undefined; VQL_stringType offers testing, printing and freeing through function pointers, and
// ToValue and FromValue convert from and to Text.
VQL_ValueU vql_valueUnion{};

char* VQL_StrDup(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(Mem_AllocUSizeSpace(size, _mem_space));
  std::memcpy(copy, text, size);
  return copy;
}

void VQL_StrFree(char* text) {
  // The size is measured again, not stored, so a text must keep its allocated length: "abc" takes
  // and returns 4 bytes, but cut to "a" it would return 2.
  if (text != nullptr) Mem_FreeSizeSpace(text, std::strlen(text) + 1, _mem_space);
}

namespace {

int IsUndefined(VQL_ValueU value) { return value.string == nullptr ? 1 : 0; }

VQL_ValueU Undefined() { return VQL_ValueU{nullptr}; }

void Print(FILE* stream, VQL_ValueU value) {
  if (value.string == nullptr) {
    std::fputs("undefined", stream);
    return;
  }
  std::fputc('"', stream);
  for (const char* p = value.string; *p != '\0'; ++p) {
    switch (*p) {
      case '"':
      case '\\':
        std::fputc('\\', stream);
        std::fputc(*p, stream);
        break;
      case '\n': std::fputs("\\n", stream); break;
      case '\t': std::fputs("\\t", stream); break;
      case '\r': std::fputs("\\r", stream); break;
      default: std::fputc(*p, stream);
    }
  }
  std::fputc('"', stream);
}

void Free(VQL_ValueU value) { VQL_StrFree(value.string); }

const VQL_TypeS stringType = {"string", IsUndefined, Undefined, Print, Free};

}  // namespace

const VQL_TypeP VQL_stringType = &stringType;

namespace vql {

VQL_ValueU ToValue(const Text& text) {
  // The copy is the receiver's to free. An empty text becomes one NUL byte, distinct from
  // undefined; a text holding a NUL is cut there.
  return VQL_ValueU{text ? VQL_StrDup(text->c_str()) : nullptr};
}

Text FromValue(VQL_ValueU value) {
  if (value.string == nullptr) return std::nullopt;
  // Copies the characters; value still owns its own.
  return std::string(value.string);
}

}  // namespace vql
