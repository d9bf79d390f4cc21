#include "nubbase/error.h"

#include <cstdio>

CErrorContext* _VgxCurrentErrorCtx = nullptr;

namespace {

void WriteText(FILE* stream, const std::u16string& text) {
  if (!stream) return;
  const std::string bytes = nub::ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

}  // namespace

void CError::Flush() {
  if (_VgxCurrentErrorCtx) _VgxCurrentErrorCtx->FlushError(this);
}

CFileErrorContext::CFileErrorContext(const char16_t* fileName) : m_strFileName(fileName) {
  if (!m_strFileName.empty()) m_pStream = std::fopen(AString(m_strFileName).c_str(), "we");
}

CFileErrorContext::~CFileErrorContext() {
  if (!m_strFileName.empty() && m_pStream) std::fclose(m_pStream);
}

void CFileErrorContext::FlushError(CError* error) {
  if (error) WriteText(m_pStream, error->GetText());
  ++m_nErrors;
}

void CFileErrorContext::FlushMessage(const char16_t* text) { WriteText(m_pStream, SString(text)); }

CBufferErrorContext::~CBufferErrorContext() {
  for (void* pos = m_listErrors.GetHeadPosition(); pos;) delete m_listErrors.GetNext(pos);
}

void CBufferErrorContext::FlushError(CError* error) {
  LinkError(new CError(error ? error->GetText().c_str() : u""));
  ++m_nErrors;
}

void CBufferErrorContext::FlushMessage(const char16_t* text) { LinkError(new CError(text)); }

void CBufferErrorContext::AddError(CError* error) {
  if (error) m_listErrors.AddTail(error);
}

void CBufferErrorContext::RemoveError(CError* error) { m_listErrors.Remove(error); }

long CBufferErrorContext::MapErrors(long (*callback)(CError*, void*), void* data) const {
  for (void* pos = m_listErrors.GetHeadPosition(); pos;) {
    if (const long result = callback(m_listErrors.GetNext(pos), data)) return result;
  }
  return 0;
}
