// Dump contexts: stream-style sinks for diagnostic dumps, written with <<, that either write to
// a file at once (as UTF-8) or collect a text.
#pragma once

#include <cstdio>

#include "nubbase/strings.h"

class CDumpCtx {
 public:
  CDumpCtx() = default;
  CDumpCtx(const CDumpCtx&) = default;
  CDumpCtx& operator=(const CDumpCtx&) = default;
  virtual CDumpCtx* operator<<(const char16_t* text) = 0;
  virtual CDumpCtx* operator<<(char16_t c) = 0;
  virtual CDumpCtx* operator<<(bool value) = 0;
  virtual CDumpCtx* operator<<(int value) = 0;
  // An 8-bit text would otherwise be written as a truth value.
  CDumpCtx* operator<<(const char*) = delete;
  virtual ~CDumpCtx() = default;

 protected:
  bool m_bFlag = false;
};

class CFileDumpContext : public CDumpCtx {
 public:
  CFileDumpContext() = default;
  // Opens fileName for writing, replacing its contents; the context closes it.
  explicit CFileDumpContext(const char16_t* fileName);
  // Writes to stream, which stays open when the context dies.
  explicit CFileDumpContext(FILE* stream) : m_pStream(stream) {}
  CFileDumpContext(const CFileDumpContext&) = delete;
  CFileDumpContext& operator=(const CFileDumpContext&) = delete;
  ~CFileDumpContext() override;

  using CDumpCtx::operator<<;
  CDumpCtx* operator<<(const char16_t* text) override;
  CDumpCtx* operator<<(char16_t c) override;
  CDumpCtx* operator<<(bool value) override;
  CDumpCtx* operator<<(int value) override;
  bool IsOpen() const { return m_pStream != nullptr; }

 private:
  SString m_strFileName;
  FILE* m_pStream = nullptr;
};

class CStringDumpContext : public CDumpCtx {
 public:
  CStringDumpContext() : m_buffer(512) {}

  using CDumpCtx::operator<<;
  CDumpCtx* operator<<(const char16_t* text) override;
  CDumpCtx* operator<<(char16_t c) override;
  CDumpCtx* operator<<(bool value) override;
  CDumpCtx* operator<<(int value) override;
  // The text collected so far.
  operator const char16_t*() const { return m_buffer; }

 private:
  CBuffer m_buffer;
};
