#include "mvdata/viewtable.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

// Words of the view tables and of the control-graph files, with their token codes.
struct Keyword {
  const char16_t* word;
  int code;
};
constexpr Keyword kKeywords[] = {
    {u"VQL", 101},       {u"VIEW", 102},    {u"APPLICATION", 103}, {u"TITLE", 134},
    {u"DATE", 104},      {u"COLUMNS", 105}, {u"DATA", 106},        {u"AUDIT", 108},
    {u"CONTROL", 109},   {u"VERSION", 110}, {u"MODULE", 111},      {u"CTRL", 112},
    {u"FUNCTION", 114},  {u"ENTRY", 124},   {u"START", 135},       {u"STOP", 136},
    {u"IF", 304},        {u"ELSE", 305},    {u"SWITCH", 307},      {u"CASE", 308},
    {u"END", 306},       {u"FOR", 309},     {u"DO", 311},          {u"BREAK", 312},
    {u"CONTINUE", 313},  {u"BRANCH", 125},  {u"EXIT", 320},        {u"PPIF", 321},
    {u"PPELSIF", 322},   {u"PPELSE", 323},  {u"PPENDIF", 324},     {u"string", 131},
    {u"number", 132},    {u"ERROR", 325},   {u"STMT", 315},        {u"HANDLER", 126},
    {u"CATCH", 127},     {u"FINALLY", 128}, {u"RAISE", 129},       {u"ACCEPT", 327},
    {u"ELSIF", 331},     {u"CALL", 319},    {u"MCDC", 113},        {u"ENDIF", 119},
    {u"ENDSWITCH", 120}, {u"ENDFOR", 121},  {u"ENDDO", 122},       {u"ENDHANDLER", 123},
    {u"integer", 130},   {u"identif", 133},
};

// The column vocabulary; a name's code is its position here from 1. The codes are stored in
// nothing but are compared with the readers' constants, so the order is fixed.
constexpr const char16_t* kColumns[] = {
    u"module",  u"start",  u"stop",      u"line",      u"name",      u"class",    u"type",
    u"scope",   u"node1",  u"node2",     u"id",        u"language",  u"options",  u"rule",
    u"label",   u"method", u"methsig",   u"funcsig",   u"component", u"rulename", u"violation",
    u"package", u"mtime",  u"call_line", u"module_id",
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

bool IsWordStart(int c) { return c == u'_' || (c >= 0 && std::iswalpha(static_cast<wint_t>(c))); }
bool IsWordChar(int c) { return c == u'_' || (c >= 0 && std::iswalnum(static_cast<wint_t>(c))); }
bool IsDigit(int c) { return c >= u'0' && c <= u'9'; }

bool SameNoCase(const SString& a, const char16_t* b) { return a.CompareNoCase(b) == 0; }

}  // namespace

int CTableLexer::KeywordCode(const char16_t* word) {
  for (const Keyword& k : kKeywords)
    if (std::u16string_view(k.word) == word) return k.code;
  return 0;
}

CTableLexer::CTableLexer(FILE* stream, const char16_t* fileName)
    : m_pStream(stream), m_fileName(fileName) {}

CTableLexer::CTableLexer(const CTableLexer& other)
    : m_pStream(other.m_pStream),
      m_fileName(other.m_fileName),
      m_nLine(other.m_nLine),
      m_nColumn(other.m_nColumn),
      m_nChar(other.m_nChar),
      m_lineBuffer(other.m_lineBuffer),
      m_nNext(other.m_nNext) {}

SString CTableLexer::TakeText() {
  SString text = std::move(m_text);
  m_text.clear();
  m_bHasText = false;
  return text;
}

bool CTableLexer::ReadLine() {
  std::string line;
  char piece[1024];
  while (std::fgets(piece, sizeof piece, m_pStream)) {
    line += piece;
    if (!line.empty() && line.back() == '\n') break;
  }
  if (line.empty()) return false;
  m_lineBuffer = SString(line.c_str());
  m_nNext = 0;
  return true;
}

void CTableLexer::Advance() {
  if (m_nChar == u'\n') {
    ++m_nLine;
    m_nColumn = 1;
  } else if (m_nChar != -1) {
    ++m_nColumn;
  }
  if (m_nNext >= m_lineBuffer.size() && !ReadLine()) {
    m_nChar = -1;
    return;
  }
  m_nChar = m_lineBuffer[m_nNext++];
}

int CTableLexer::NextToken() {
  m_text.clear();
  m_bHasText = false;
  while (m_nChar != -1 && std::iswspace(static_cast<wint_t>(m_nChar))) Advance();
  if (m_nChar == -1) return MV_TOK_EOF;
  auto take = [&] {
    m_text += static_cast<char16_t>(m_nChar);
    Advance();
  };
  if (IsWordStart(m_nChar)) {
    while (IsWordChar(m_nChar)) take();
    m_bHasText = true;
    const int code = KeywordCode(m_text.c_str());
    return code ? code : MV_TOK_WORD;
  }
  if (IsDigit(m_nChar) || m_nChar == u'-') {
    take();
    while (IsDigit(m_nChar)) take();
    if (m_nChar == u'.') {
      take();
      if (m_nChar != -1) take();
      while (IsDigit(m_nChar)) take();
    }
    if (m_nChar == u'e' || m_nChar == u'E') {
      take();
      if (m_nChar == u'+' || m_nChar == u'-') take();
      if (m_nChar != -1) take();
      while (IsDigit(m_nChar)) take();
    }
    m_bHasText = true;
    return MV_TOK_NUMBER;
  }
  if (m_nChar == u'"') {
    Advance();
    m_bHasText = true;
    for (;;) {
      if (m_nChar == -1 || m_nChar == u'\n') return MV_TOK_OTHER;
      if (m_nChar == u'"') {
        Advance();
        if (m_nChar != u'"') return MV_TOK_WORD;
      }
      take();
    }
  }
  Advance();
  return MV_TOK_OTHER;
}

int CViewTable::ColumnCode(const char16_t* name) {
  for (int i = 0; i < kColumnCount; ++i)
    if (std::u16string_view(kColumns[i]) == name) return i + 1;
  return 0;
}

const char16_t* CViewTable::ColumnName(int code) {
  // "module_id" is found by name only.
  return code >= 1 && code < MV_COL_MODULE_ID ? kColumns[code - 1] : nullptr;
}

int CViewTable::GetColumnCode(int i) const {
  if (i < 1 || i >= static_cast<int>(columnNames.size())) return 0;
  return ColumnCode(columnNames[i].c_str());
}

int CViewTable::GetColumnIndex(int code) const {
  const char16_t* name = ColumnName(code);
  if (!name) return -1;
  for (size_t i = 1; i < columnNames.size(); ++i)
    if (SameNoCase(columnNames[i], name)) return static_cast<int>(i);
  return -1;
}

const SString* CViewTable::GetValue(int i) const {
  if (i < 1 || i >= static_cast<int>(values.size())) return nullptr;
  return &values[i];
}

namespace {
int KindOf(const CMvImportEntry& e) {
  if (e.IsInheritanceEntry()) return MV_ENTRY_INHERITANCE;
  if (e.IsCallEntry()) return MV_ENTRY_CALL;
  if (e.IsUseEntry()) return MV_ENTRY_USE;
  return -1;
}
}  // namespace

CViewTable::~CViewTable() {
  for (const auto& e : m_entries) {
    delete e->GetAttachment();
    e->UnsetAttachment();
  }
}

int CViewTable::AddEntry(std::unique_ptr<CMvImportEntry> entry) {
  CMvImportEntry* e = entry.get();
  m_entries.push_back(std::move(entry));
  const int kind = KindOf(*e);
  if (kind < 0) return 0;
  auto& list = m_tables[kind][e->m_nKey];
  list.push_back(e);
  return static_cast<int>(list.size());
}

void CViewTable::RemoveEntry(CMvImportEntry* entry) {
  for (auto& table : m_tables) {
    auto it = table.find(entry->m_nKey);
    if (it == table.end()) continue;
    std::erase(it->second, entry);
    if (it->second.empty()) table.erase(it);
  }
  delete entry->GetAttachment();
  entry->UnsetAttachment();
  std::erase_if(m_entries, [&](const auto& e) { return e.get() == entry; });
}

const std::vector<CMvImportEntry*>* CViewTable::KeyList(int key, int kind) const {
  if (kind < 0 || kind > 2) return nullptr;
  auto it = m_tables[kind].find(key);
  return it == m_tables[kind].end() ? nullptr : &it->second;
}

CMvImportEntry* CViewTable::FindEntry(int key, int kind) const {
  const auto* list = KeyList(key, kind);
  return list ? list->front() : nullptr;
}

CMvImportEntry* CViewTable::FindEntryWithTarget(int key, int target, int kind) const {
  if (const auto* list = KeyList(key, kind))
    for (CMvImportEntry* e : *list)
      if (e->m_nTarget == target) return e;
  return nullptr;
}

bool CViewTable::IsReferenced(int key, int kind) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const auto& e) { return KindOf(*e) == kind && e->m_nTarget == key; });
}
