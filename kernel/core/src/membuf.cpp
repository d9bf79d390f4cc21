// Growable text buffers, the kernel's printf-style formatter and byte strings.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "vmcore/mem.h"
#include "vmcore/membuf.h"

namespace {

constexpr std::size_t kDefaultUnit = 256;

// A unit of 0 is accepted and means the default.
std::size_t Unit(const MemBufS* b) { return b->unit ? b->unit : kDefaultUnit; }

// Makes room for needed bytes in all. Capacities stay multiples of the unit; they at least
// double so that long texts are built in amortised linear time.
void Reserve(MemBufS* b, std::size_t needed) {
  std::size_t unit = Unit(b);
  // The result is always greater than needed: with a unit of 256, 255 gives 256 but 256 gives 512.
  std::size_t capacity = (needed / unit + 1) * unit;
  if (capacity <= b->capacity) return;
  // With a unit of 256 and a capacity of 1024, a need of 1100 rounds to 1280 and is then raised to
  // 2048.
  if (b->capacity && capacity < 2 * b->capacity) capacity = 2 * b->capacity;
  if (!b->data || b->capacity == 0) {
    b->data = static_cast<char*>(Mem_AllocSizeSpace(capacity, _mem_space));
  } else {
    // The allocator finds a block's home by its size, so capacity must be exactly the size the
    // block was allocated with.
    b->data = static_cast<char*>(Mem_ReallocSpace(b->data, b->capacity, capacity, _mem_space));
  }
  b->capacity = capacity;
}

// No terminator is written. The extra byte reserved and the zeroed memory that allocation and
// growth deliver leave a zero after the text. The source must not lie in this buffer, as Reserve
// may move it.
void Append(MemBufS* b, const void* bytes, std::size_t n) {
  Reserve(b, b->length + n + 1);
  if (n) std::memcpy(b->data + b->length, bytes, n);
  b->length += n;
}

// Counts of zero or less add nothing, so the formatter can pass a padding width that has gone
// negative.
void Repeat(MemBufS* b, char c, long n) {
  if (n <= 0) return;
  Reserve(b, b->length + static_cast<std::size_t>(n) + 1);
  std::memset(b->data + b->length, c, static_cast<std::size_t>(n));
  b->length += static_cast<std::size_t>(n);
}

}  // namespace

// The size serves as first capacity and as growth step. Earlier contents are overwritten without
// being released.
void MemBuf_Init(MemBufS* buffer, std::size_t size) {
  buffer->unit = size ? size : kDefaultUnit;
  buffer->data = static_cast<char*>(Mem_AllocSizeSpace(buffer->unit, _mem_space));
  buffer->capacity = buffer->unit;
  buffer->length = 0;
}

// The unit survives, so the buffer can be filled again: with capacity 0, the next append allocates
// afresh.
void MemBuf_Free(MemBufS* buffer) {
  if (buffer->capacity) Mem_FreeSizeSpace(buffer->data, buffer->capacity, _mem_space);
  buffer->data = nullptr;
  buffer->capacity = 0;
  buffer->length = 0;
}

void MemBuf_SetSize(MemBufS* buffer, std::size_t size) {
  std::size_t unit = Unit(buffer);
  // The capacity may shrink, but never below the text and one more byte: a size of 0 with length
  // 300 and unit 256 gives 512. Unlike Reserve, this does not double.
  std::size_t capacity = (std::max(size, buffer->length) / unit + 1) * unit;
  if (capacity == buffer->capacity) return;
  if (!buffer->data || buffer->capacity == 0)
    buffer->data = static_cast<char*>(Mem_AllocSizeSpace(capacity, _mem_space));
  else
    buffer->data =
        static_cast<char*>(Mem_ReallocSpace(buffer->data, buffer->capacity, capacity, _mem_space));
  buffer->capacity = capacity;
}

std::size_t MemBuf_Strcat(MemBufS* buffer, const char* text) {
  Append(buffer, text, std::strlen(text));
  return buffer->length;
}

// All n bytes are written, but length grows only by the characters copied: "ab" with n = 5 copies
// 2, zeroes 3 and adds 2. The scan stops at n, so the text needs no terminator within that range.
void MemBuf_Strncat(MemBufS* buffer, const char* text, std::size_t n) {
  std::size_t k = 0;
  while (k < n && text[k]) ++k;
  Reserve(buffer, buffer->length + n + 1);
  std::memcpy(buffer->data + buffer->length, text, k);
  std::memset(buffer->data + buffer->length + k, 0, n - k);
  buffer->length += k;
}

std::size_t MemBuf_Charcat(MemBufS* buffer, int character) {
  char c = static_cast<char>(character);
  // One byte for the character, one for the zero behind it.
  Reserve(buffer, buffer->length + 2);
  buffer->data[buffer->length++] = c;
  return buffer->length;
}

std::size_t MemBuf_Memcat(MemBufS* buffer, const void* bytes, std::size_t n) {
  Append(buffer, bytes, n);
  return buffer->length;
}

void MemBuf_Sprintf(MemBufS* buffer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  MemBuf_Vsprintf(buffer, format, &arguments);
  va_end(arguments);
}

namespace {

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  long width = 0;
  long precision = -1;  // -1: none
  bool hasH = false, hasL = false;
};

// Output order is blanks, sign, 0x prefix, padding zeros, precision zeros, digits, trailing
// blanks. The magnitude comes without its sign so that the most negative long can be printed.
void PutInteger(MemBufS* b, const Spec& f, char conv, unsigned long magnitude, bool negative) {
  const char* digits = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X') ? 16 : 10;
  char text[64];
  int n = 0;
  // Digits come out lowest first and are written back to front below. Zero yields none: the
  // default precision of 1 then supplies its single 0, and an explicit precision of 0 prints no
  // digit.
  for (unsigned long v = magnitude; v; v /= base) text[n++] = digits[v % base];
  long precision = f.precision < 0 ? 1 : f.precision;
  long zeros = precision > n ? precision - n : 0;
  // Octal's alternate form needs one leading zero, unless the precision already provides it.
  if (f.alt && conv == 'o' && zeros == 0) zeros = 1;
  bool hex = f.alt && base == 16;
  bool signedConv = conv == 'd' || conv == 'i';
  char sign = 0;
  if (negative)
    sign = '-';
  else if (signedConv && f.plus)
    sign = '+';
  else if (signedConv && f.space)
    sign = ' ';
  // For "%+6.3d" and 42: 6 - 2 digits - 1 zero - 1 sign leaves 2, giving two blanks and +042.
  long width = f.width - n - zeros - (hex ? 2 : 0) - (sign ? 1 : 0);
  if (!f.left && !f.zero) Repeat(b, ' ', width);
  if (sign) MemBuf_Charcat(b, sign);
  if (hex) {
    MemBuf_Charcat(b, '0');
    MemBuf_Charcat(b, conv);
  }
  // Zero padding goes after the sign, so "%05d" prints -42 as -0042. The left flag overrides it.
  if (!f.left && f.zero) Repeat(b, '0', width);
  Repeat(b, '0', zeros);
  while (n > 0) MemBuf_Charcat(b, text[--n]);
  if (f.left) Repeat(b, ' ', width);
}

void PutPadded(MemBufS* b, const Spec& f, const char* text, std::size_t n) {
  long width = f.width - static_cast<long>(n);
  if (!f.left) Repeat(b, ' ', width);
  Append(b, text, n);
  if (f.left) Repeat(b, ' ', width);
}

long ReadNumber(const char*& p) {
  long n = 0;
  while (*p >= '0' && *p <= '9') {
    // Once the value reaches nine digits, further ones are skipped without being added, so it
    // cannot exceed 999999999 or overflow.
    if (n < 100000000) n = n * 10 + (*p - '0');
    ++p;
  }
  return n;
}

}  // namespace

// Literal runs are copied whole and each specification is parsed into a Spec. The list is passed
// by pointer, so the arguments read here are also consumed for the caller.
void MemBuf_Vsprintf(MemBufS* buffer, const char* format, va_list* arguments) {
  const char* p = format;
  while (*p) {
    const char* run = p;
    while (*p && *p != '%') ++p;
    Append(buffer, run, static_cast<std::size_t>(p - run));
    if (!*p) break;
    const char* start = p++;
    if (!*p) {
      MemBuf_Charcat(buffer, '%');
      break;
    }
    if (*p == '%') {
      MemBuf_Charcat(buffer, '%');
      ++p;
      continue;
    }
    Spec f;
    // Flags may come in any order and repeat. Leading zeros are taken here, so a width read
    // afterwards starts with another digit.
    for (;; ++p) {
      if (*p == '-')
        f.left = true;
      else if (*p == '+')
        f.plus = true;
      else if (*p == ' ')
        f.space = true;
      else if (*p == '#')
        f.alt = true;
      else if (*p == '0')
        f.zero = true;
      else
        break;
    }
    if (*p == '*') {
      int w = va_arg(*arguments, int);
      // A negative width argument means left alignment: -8 acts as the left flag with width 8.
      if (w < 0) {
        f.left = true;
        f.width = -static_cast<long>(w);
      } else {
        f.width = w;
      }
      ++p;
    } else {
      f.width = ReadNumber(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        int pr = va_arg(*arguments, int);
        f.precision = pr < 0 ? -1 : pr;
        ++p;
      } else if (*p >= '0' && *p <= '9') {
        f.precision = ReadNumber(p);
      }
    }
    while (*p == 'h' || *p == 'l') {
      if (*p == 'h')
        f.hasH = true;
      else
        f.hasL = true;
      ++p;
    }
    char conv = *p;
    if (!conv) {
      // A specification cut short by the end of the format is written back as it stands.
      Append(buffer, start, static_cast<std::size_t>(p - start));
      break;
    }
    ++p;
    switch (conv) {
      case 'd':
      case 'i': {
        long v;
        // A short arrives promoted to int and is cut back after reading, so "%hd" prints 65537 as
        // 1. If both h and l are given, l wins.
        if (f.hasL)
          v = va_arg(*arguments, long);
        else if (f.hasH)
          v = static_cast<short>(va_arg(*arguments, int));
        else
          v = va_arg(*arguments, int);
        // Subtracting in unsigned arithmetic avoids the overflow that negating the most negative
        // long would cause.
        unsigned long m =
            v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        PutInteger(buffer, f, conv, m, v < 0);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        unsigned long v;
        if (f.hasL)
          v = va_arg(*arguments, unsigned long);
        else if (f.hasH)
          v = static_cast<unsigned short>(va_arg(*arguments, unsigned int));
        else
          v = va_arg(*arguments, unsigned int);
        PutInteger(buffer, f, conv, v, false);
        break;
      }
      case 'p': {
        void* ptr = va_arg(*arguments, void*);
        if (!ptr) {
          PutPadded(buffer, f, "(nil)", 5);
        } else {
          Spec g = f;
          g.alt = true;
          g.plus = g.space = false;
          PutInteger(buffer, g, 'x', reinterpret_cast<unsigned long>(ptr), false);
        }
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(*arguments, int));
        PutPadded(buffer, f, &c, 1);
        break;
      }
      case 's': {
        const char* s = va_arg(*arguments, const char*);
        if (!s) {
          // A precision too short for the whole "(null)" prints nothing of it rather than a
          // fragment.
          if (f.precision >= 0 && f.precision < 6)
            s = "";
          else
            s = "(null)";
        }
        // With a precision the scan stops there, so the text need not be terminated within that
        // length.
        std::size_t n = 0;
        while (s[n] && (f.precision < 0 || static_cast<long>(n) < f.precision)) ++n;
        PutPadded(buffer, f, s, n);
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': {
        double v = va_arg(*arguments, double);
        std::size_t specLength = static_cast<std::size_t>(p - start);
        char spec[128];
        if (specLength >= sizeof spec) specLength = sizeof spec - 1;
        std::memcpy(spec, start, specLength);
        spec[specLength] = 0;
        // The specification is passed on without 'h'/'l', which do not apply to a double.
        char clean[128];
        std::size_t k = 0;
        for (std::size_t i = 0; i < specLength; ++i)
          if (spec[i] != 'h' && spec[i] != 'l') clean[k++] = spec[i];
        clean[k] = 0;
        // The first call only measures. The second needs one byte more for its terminator, which
        // length does not count.
        int need = std::snprintf(nullptr, 0, clean, v);
        if (need > 0) {
          Reserve(buffer, buffer->length + static_cast<std::size_t>(need) + 1);
          std::snprintf(buffer->data + buffer->length, static_cast<std::size_t>(need) + 1, clean,
                        v);
          buffer->length += static_cast<std::size_t>(need);
        }
        break;
      }
      default: {
        // An unknown conversion is rebuilt from its parsed parts with flags in a fixed order and
        // without h or l: "%-+5y" comes out as %+-5y. No value is read for it.
        MemBuf_Charcat(buffer, '%');
        if (f.alt) MemBuf_Charcat(buffer, '#');
        if (f.plus) MemBuf_Charcat(buffer, '+');
        if (f.space) MemBuf_Charcat(buffer, ' ');
        if (f.left) MemBuf_Charcat(buffer, '-');
        if (f.zero) MemBuf_Charcat(buffer, '0');
        // The nested call uses only a plain "%ld", so it cannot come back to this branch.
        if (f.width > 0) MemBuf_Sprintf(buffer, "%ld", f.width);
        if (f.precision >= 0) {
          MemBuf_Charcat(buffer, '.');
          if (f.precision > 0) MemBuf_Sprintf(buffer, "%ld", f.precision);
        }
        MemBuf_Charcat(buffer, conv);
        break;
      }
    }
  }
}

// ---- byte strings ----

char* ByteString_FromAnything(ByteStringS* bytes, const void* data, std::size_t n) {
  bytes->length = n;
  // The memory need not be cleared, as the copy fills it all. For n = 0 the allocator returns
  // null, so an empty byte string has null data. Any earlier data is not released.
  bytes->data = static_cast<char*>(Mem_AllocUSizeSpace(n, _mem_space));
  if (n) std::memcpy(bytes->data, data, n);
  return bytes->data;
}

char* ByteString_FromString(ByteStringS* bytes, const char* text) {
  // The terminator is neither copied nor counted.
  return ByteString_FromAnything(bytes, text, std::strlen(text));
}

// The copy has its own header and data, both from the current space; ByteString_Delete releases
// them.
ByteStringP ByteString_Copy(const ByteStringS* bytes) {
  auto* copy = static_cast<ByteStringP>(Mem_AllocSizeSpace(sizeof(ByteStringS), _mem_space));
  ByteString_FromAnything(copy, bytes->data, bytes->length);
  return copy;
}

// Returns 1 for equal and 0 for different, not an ordering as memcmp does.
int ByteString_Compare(const ByteStringS* a, const ByteStringS* b) {
  if (a->length != b->length) return 0;
  // Lengths match here; null data, as empty strings have, skips memcmp and counts as equal.
  if (!a->data || !b->data) return 1;
  return std::memcmp(a->data, b->data, a->length) == 0;
}

void ByteString_Delete(ByteStringP bytes) {
  if (!bytes) return;
  // The data goes first, while the header holding its pointer and length is still readable. The
  // length must be unchanged since allocation, because it selects the pool the block returns to.
  Mem_FreeSizeSpace(bytes->data, bytes->length, _mem_space);
  Mem_FreeSizeSpace(bytes, sizeof(ByteStringS), _mem_space);
}
