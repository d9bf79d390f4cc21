#include "nubbase/error.h"

#include <cstdio>

#include "text_output.h"

CErrorContext* _VgxCurrentErrorCtx = nullptr;

void CError::Flush() {
  if (_VgxCurrentErrorCtx) _VgxCurrentErrorCtx->FlushError(this);
}

CFileErrorContext::CFileErrorContext(const char16_t* fileName) : m_strFileName(fileName) {
  m_pStream = nub::OpenForWriting(m_strFileName);
}

CFileErrorContext::~CFileErrorContext() {
  if (!m_strFileName.empty() && m_pStream) std::fclose(m_pStream);
}

void CFileErrorContext::FlushError(CError* error) {
  // Readers of the file see each error at once.
  if (error) nub::WriteUtf8(m_pStream, error->GetText());
  if (m_pStream) std::fflush(m_pStream);
  ++m_nErrors;
}

void CFileErrorContext::FlushMessage(const char16_t* text) {
  nub::WriteUtf8(m_pStream, SString(text));
  if (m_pStream) std::fflush(m_pStream);
}

void CBufferErrorContext::FlushError(CError* error) {
  LinkError(new CError(error ? error->GetText().c_str() : u""));
  ++m_nErrors;
}

void CBufferErrorContext::FlushMessage(const char16_t* text) { LinkError(new CError(text)); }

void CBufferErrorContext::AddError(CError* error) {
  if (error) m_listErrors.AddTail(error);
}

void CBufferErrorContext::RemoveError(CError* error) { m_listErrors.Release(error); }

long CBufferErrorContext::MapErrors(long (*callback)(CError*, void*), void* data) const {
  for (void* pos = m_listErrors.GetHeadPosition(); pos;) {
    if (const long result = callback(m_listErrors.GetNext(pos), data)) return result;
  }
  return 0;
}
