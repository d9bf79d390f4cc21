/*
 * Formats one import message behind the prefix of its kind and hands it to the given messages as
 * one line; null messages are ignored.
 */
#include "cover/import_messages.h"

#include <cstdarg>
#include <cstdio>

#include "nubbase/format.h"

void PostImportMessage(CImportMessages* messages, int kind, const char* format, ...) {
  if (!messages) return;
  // The pane's lines are at most 1,023 bytes, prefix included.
  char line[1024];
  const char* prefix = kind == kImportWarning ? "WARNING: " : kind == kImportError ? "ERROR: " : "";
  int used = std::snprintf(line, sizeof line, "%s", prefix);
  va_list args;
  va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // Writes right behind the prefix and cuts what doesn't fit.
  std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
#pragma GCC diagnostic pop
  va_end(args);
  messages->AddMessageText(SString(nub::FromUtf8(line)));
}
