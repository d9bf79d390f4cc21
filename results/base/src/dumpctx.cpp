#include "nubbase/dumpctx.h"

#include <string>

CFileDumpContext::CFileDumpContext(const char16_t* fileName) : m_strFileName(fileName) {
  if (!m_strFileName.empty()) m_pStream = std::fopen(AString(m_strFileName).c_str(), "we");
}

CFileDumpContext::~CFileDumpContext() {
  if (!m_strFileName.empty() && m_pStream) std::fclose(m_pStream);
}

void CFileDumpContext::Write(const std::u16string& text) {
  if (!m_pStream) return;
  const std::string bytes = nub::ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), m_pStream);
}

CDumpCtx* CFileDumpContext::operator<<(const char16_t* text) {
  Write(SString(text));
  return this;
}

CDumpCtx* CFileDumpContext::operator<<(char16_t c) {
  Write(std::u16string(1, c));
  return this;
}

CDumpCtx* CFileDumpContext::operator<<(bool value) {
  Write(value ? u"true" : u"false");
  return this;
}

CDumpCtx* CFileDumpContext::operator<<(int value) {
  Write(SString(std::to_string(value).c_str()));
  return this;
}

CDumpCtx* CStringDumpContext::operator<<(const char16_t* text) {
  m_buffer += text;
  return this;
}

CDumpCtx* CStringDumpContext::operator<<(char16_t c) {
  m_buffer += c;
  return this;
}

CDumpCtx* CStringDumpContext::operator<<(bool value) {
  m_buffer += value;
  return this;
}

CDumpCtx* CStringDumpContext::operator<<(int value) {
  m_buffer += value;
  return this;
}
