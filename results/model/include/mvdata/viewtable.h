// The analyzers' view tables: a "VQL VIEW" header naming the columns, then rows of values. The
// tokenizer also serves the control-graph files, which use more of its keywords.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "mvdata/importentry.h"
#include "nubbase/pathname.h"
#include "nubbase/strings.h"

enum {
  MV_TOK_NUMBER = 130,
  MV_TOK_WORD = 133,
  MV_TOK_OTHER = 137,
  MV_TOK_EOF = 107,
  MV_TOK_VQL = 101,
  MV_TOK_VIEW = 102,
  MV_TOK_APPLICATION = 103,
  MV_TOK_DATE = 104,
  MV_TOK_COLUMNS = 105,
  MV_TOK_DATA = 106,
  MV_TOK_TITLE = 134,
  MV_TOK_STRING = 131,
};

// Column codes of the view tables' vocabulary; 0 for a name outside it.
enum {
  MV_COL_MODULE = 1,
  MV_COL_START,
  MV_COL_STOP,
  MV_COL_LINE,
  MV_COL_NAME,
  MV_COL_CLASS,
  MV_COL_TYPE,
  MV_COL_SCOPE,
  MV_COL_NODE1,
  MV_COL_NODE2,
  MV_COL_ID,
  MV_COL_LANGUAGE,
  MV_COL_OPTIONS,
  MV_COL_RULE,
  MV_COL_LABEL,
  MV_COL_METHOD,
  MV_COL_METHSIG,
  MV_COL_FUNCSIG,
  MV_COL_COMPONENT,
  MV_COL_RULENAME,
  MV_COL_VIOLATION,
  MV_COL_PACKAGE,
  MV_COL_MTIME,
  MV_COL_CALL_LINE,
  MV_COL_MODULE_ID,
};

// Where a token was read, kept so that a later diagnostic can name the row.
struct MvTablePosition {
  int line = -1;
  int column = -1;
};

class CTableLexer {
 public:
  // The stream stays the caller's.
  CTableLexer(FILE* stream, const char16_t* fileName);
  // A copy without token text, for reporting later where a row was read.
  CTableLexer(const CTableLexer& other);
  CTableLexer& operator=(const CTableLexer&) = delete;
  virtual ~CTableLexer() = default;

  // The next token's code; its text (when it has one) stays in the lexer.
  int NextToken();
  bool HasText() const { return m_bHasText; }
  const SString& GetText() const { return m_text; }
  // Hands the token text over and forgets it.
  SString TakeText();
  int GetLine() const { return m_nLine; }
  int GetColumn() const { return m_nColumn; }
  MvTablePosition GetPosition() const { return {m_nLine, m_nColumn}; }
  const SString& GetFileName() const { return m_fileName; }

  // The code of a keyword, or 0 when the word is none.
  static int KeywordCode(const char16_t* word);

 private:
  void Advance();
  bool ReadLine();

  FILE* m_pStream;
  SString m_fileName;
  SString m_text;
  bool m_bHasText = false;
  int m_nLine = 1;
  int m_nColumn = 1;
  int m_nChar = u' ';  // -1 at the end of the file
  SString m_lineBuffer;
  size_t m_nNext = 0;
};

// The current row of the browser and standards readers.
struct CViewRow {
  SString module;
  int start = 0;
  int stop = 0;
  int line = 0;
  SString name;
  SString type;
  SString scope;
  SString rule;
  SString label;
  SString violation;
  SString component;
};

class CCallImportEntry : public CMvImportEntry {
 public:
  using CMvImportEntry::CMvImportEntry;
  bool IsCallEntry() const override { return true; }
  std::vector<int> callLines;
};

class CUseImportEntry : public CMvImportEntry {
 public:
  using CMvImportEntry::CMvImportEntry;
  bool IsUseEntry() const override { return true; }
};

class CImportRecord : public CMvImportEntry {
 public:
  using CMvImportEntry::CMvImportEntry;
  bool IsInheritanceEntry() const override { return true; }
};

// Kinds of the entry registry's queries.
enum { MV_ENTRY_INHERITANCE = 0, MV_ENTRY_USE = 1, MV_ENTRY_CALL = 2 };

// One file being read: its header, its current row and the import entries of its rows, which go
// with it.
class CViewTable {
 public:
  explicit CViewTable(const SPathName& projectPath) : projectBase(projectPath) {}
  CViewTable(const CViewTable&) = delete;
  CViewTable& operator=(const CViewTable&) = delete;
  // The entries go with the view, and the reading positions attached to them.
  virtual ~CViewTable();

  // The code of column i's name (1-based); 0 when out of range or outside the vocabulary.
  int GetColumnCode(int i) const;
  // The first column whose name equals the code's name, ignoring case; -1 when none.
  int GetColumnIndex(int code) const;
  // The current row's value of column i; null when i is out of range.
  const SString* GetValue(int i) const;

  // The registry of the file's import entries. AddEntry takes ownership (of the entry and of
  // its attached position) and answers the length of the entry's key list in its kind's table
  // (0 for an entry of no kind); RemoveEntry destroys it.
  virtual int AddEntry(std::unique_ptr<CMvImportEntry> entry);
  virtual void RemoveEntry(CMvImportEntry* entry);
  CMvImportEntry* FindEntry(int key, int kind) const;
  CMvImportEntry* FindEntryWithTarget(int key, int target, int kind) const;
  bool IsReferenced(int key, int kind) const;
  const std::vector<std::unique_ptr<CMvImportEntry>>& Entries() const { return m_entries; }

  // The code of a column name (case-sensitive), 0 when unknown; the name of a code, null when
  // unknown ("module_id" has none).
  static int ColumnCode(const char16_t* name);
  static const char16_t* ColumnName(int code);

  // Paths read from the table resolve against the project file's directory.
  SPathName projectBase;
  SPathName applicationBase;
  SString date;
  int columnCount = 0;
  SString title;
  std::vector<SString> columnNames{SString()};
  std::vector<SString> columnTypes{SString()};
  std::vector<SString> values{SString()};
  // Whether the row gave column i a value (the file may end inside a row).
  std::vector<bool> present{false};
  std::unique_ptr<CViewRow> row;

 private:
  const std::vector<CMvImportEntry*>* KeyList(int key, int kind) const;

  std::vector<std::unique_ptr<CMvImportEntry>> m_entries;
  // Per kind, the entries of each key in registration order.
  std::map<int, std::vector<CMvImportEntry*>> m_tables[3];
};
