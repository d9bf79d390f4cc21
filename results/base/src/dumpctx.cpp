#include "nubbase/dumpctx.h"

#include <string>

#include "text_output.h"

CFileDumpContext::CFileDumpContext(const char16_t* fileName) : m_strFileName(fileName) {
  m_pStream = nub::OpenForWriting(m_strFileName);
}

CFileDumpContext::~CFileDumpContext() {
  if (!m_strFileName.empty() && m_pStream) std::fclose(m_pStream);
}

CDumpCtx* CFileDumpContext::operator<<(const char16_t* text) {
  nub::WriteUtf8(m_pStream, SString(text));
  return this;
}

CDumpCtx* CFileDumpContext::operator<<(char16_t c) {
  nub::WriteUtf8(m_pStream, std::u16string(1, c));
  return this;
}

CDumpCtx* CFileDumpContext::operator<<(bool value) {
  nub::WriteUtf8(m_pStream, value ? u"true" : u"false");
  return this;
}

CDumpCtx* CFileDumpContext::operator<<(int value) {
  nub::WriteUtf8(m_pStream, SString(std::to_string(value).c_str()));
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
