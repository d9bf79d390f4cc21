// Errors of the results-side libraries: a CError holds a finished message and Flush hands it to
// the error context the program installed in _VgxCurrentErrorCtx (nowhere when none is).
#pragma once

#include <cstdio>

#include "nubbase/containers.h"
#include "nubbase/strings.h"

class CError {
 public:
  CError() = default;
  explicit CError(const char16_t* text) : m_strText(text) {}
  CError(const CError&) = default;
  CError& operator=(const CError&) = default;
  // Hands the error to the current context; the error stays the caller's.
  virtual void Flush();
  virtual ~CError() = default;

  const SString& GetText() const { return m_strText; }

 protected:
  SString m_strText;
};

class CErrorContext {
 public:
  CErrorContext() = default;
  CErrorContext(const CErrorContext&) = default;
  CErrorContext& operator=(const CErrorContext&) = default;
  virtual void FlushError(CError* error) = 0;
  virtual void FlushMessage(const char16_t* text) = 0;
  virtual ~CErrorContext() = default;

  CErrorContext* operator<<(CError* error) {
    FlushError(error);
    return this;
  }
  CErrorContext* operator<<(const char16_t* text) {
    FlushMessage(text);
    return this;
  }
  // The number of errors flushed into the context (messages do not count).
  int GetFlushedCount() const { return m_nErrors; }

 protected:
  int m_nErrors = 0;
};

// The context that receives every flushed error; programs save, set and restore it.
extern CErrorContext* _VgxCurrentErrorCtx;

// Writes each error and message to a file or stream at once, as UTF-8 with nothing added.
class CFileErrorContext : public CErrorContext {
 public:
  CFileErrorContext() = default;
  // Opens fileName for writing, replacing its contents; the context closes it.
  explicit CFileErrorContext(const char16_t* fileName);
  // Writes to stream, which stays open when the context dies.
  explicit CFileErrorContext(FILE* stream) : m_pStream(stream) {}
  CFileErrorContext(const CFileErrorContext&) = delete;
  CFileErrorContext& operator=(const CFileErrorContext&) = delete;
  ~CFileErrorContext() override;

  void FlushError(CError* error) override;
  void FlushMessage(const char16_t* text) override;
  bool IsOpen() const { return m_pStream != nullptr; }

 private:
  SString m_strFileName;
  FILE* m_pStream = nullptr;
};

// Keeps copies of what it receives, in arrival order, until the program collects them.
class CBufferErrorContext : public CErrorContext {
 public:
  CBufferErrorContext() = default;
  CBufferErrorContext(const CBufferErrorContext&) = delete;
  CBufferErrorContext& operator=(const CBufferErrorContext&) = delete;
  ~CBufferErrorContext() override = default;

  void FlushError(CError* error) override;
  void FlushMessage(const char16_t* text) override;
  // Appends error, which the context owns from then on.
  virtual void AddError(CError* error);
  // Takes error out of the list without destroying it; the caller owns it again.
  virtual void RemoveError(CError* error);

  void LinkError(CError* error) { AddError(error); }
  void UnlinkError(CError* error) { RemoveError(error); }
  bool ErrorPresent(CError* error) const { return m_listErrors.IsPresent(error); }
  // Entries in the list, errors and messages.
  int GetErrorCount() const { return m_listErrors.GetCount(); }
  void* GetFirstErrorPosition() const { return m_listErrors.GetHeadPosition(); }
  CError* GetNextError(void*& position) const { return m_listErrors.GetNext(position); }
  // Calls callback on the entries in order up to the first non-zero result, which it returns.
  long MapErrors(long (*callback)(CError*, void*), void* data) const;

 private:
  MOwningList<CError> m_listErrors;
};
