// The process-wide Tcl list builder and paragraph filling.
#include <tcl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vmcore/mem.h"
#include "vmcore/membuf.h"

namespace {

Tcl_DString g_tclString;
bool g_tclStringInited = false;

MemBufS g_justify = {0, nullptr, 0, 0};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void EmitPiece(const char* piece, std::size_t k, std::size_t indent, std::size_t available,
               int mode) {
  for (std::size_t i = 0; i < indent; ++i) MemBuf_Charcat(&g_justify, ' ');
  std::string text(piece, k);
  if (mode == 1 && k < available && text.find(' ') != std::string::npos) {
    std::size_t from = 0;
    for (std::size_t extra = available - k; extra > 0; --extra) {
      std::size_t at = from;
      int gaps = std::rand() % 3 + 3;
      for (int g = 0; g < gaps; ++g) {
        std::size_t space = text.find(' ', at);
        if (space == std::string::npos) space = text.find(' ');
        at = space;
        while (at < text.size() && IsSpace(text[at])) ++at;
      }
      text.insert(at, 1, ' ');
      from = at + 1;
    }
  }
  MemBuf_Strncat(&g_justify, text.c_str(), available);
}

void FillLine(const char* line, std::size_t n, int width, int mode) {
  std::size_t indent = 0;
  while (indent < n && IsSpace(line[indent])) ++indent;
  const char* p = line + indent;
  std::size_t rest = n - indent;
  // An indent not smaller than the width leaves one column so that the line still advances.
  std::size_t available = static_cast<long>(indent) < width ? width - indent : 1;
  while (rest > available) {
    std::size_t end = available;
    std::size_t i = available - 1;
    while (i >= 1 && !IsSpace(p[i])) --i;
    if (i >= 1) {
      while (i > 0 && IsSpace(p[i - 1])) --i;
      if (i > 0) end = i;
    }
    EmitPiece(p, end, indent, available, mode);
    p += end;
    rest -= end;
    while (rest > 0 && IsSpace(*p)) {
      ++p;
      --rest;
    }
    if (rest > 0) MemBuf_Charcat(&g_justify, '\n');
  }
  EmitPiece(p, rest, indent, available, 0);
}

}  // namespace

void InitTclString() {
  Tcl_DStringInit(&g_tclString);
  g_tclStringInited = true;
}

const char* GetTclString(const char* text) {
  if (!g_tclStringInited) InitTclString();
  Tcl_DStringAppendElement(&g_tclString, text);
  return Tcl_DStringValue(&g_tclString);
}

void EndTclString() {
  if (g_tclStringInited) Tcl_DStringFree(&g_tclString);
  g_tclStringInited = false;
}

const char* VmStr_JustifyText(const char* text, int width, int mode) {
  if (!g_justify.data) MemBuf_Init(&g_justify, 0);
  g_justify.length = 0;
  std::size_t n = std::strlen(text);
  if (n > 0 && text[n - 1] == '\n') --n;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < n && text[end] != '\n') ++end;
    FillLine(text + start, end - start, width, mode);
    if (end >= n) break;
    MemBuf_Charcat(&g_justify, '\n');
    start = end + 1;
  }
  MemBuf_Charcat(&g_justify, 0);
  g_justify.length--;
  return g_justify.data;
}
