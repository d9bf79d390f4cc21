// The dynamic results archive: the tests a coverage run recorded, with per test the functions it
// ran, how often each DDP of each ran, the MC/DC vectors it achieved and how often each function
// called each callee, followed by the tests' descriptions in ASN.1 value notation.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "mvdata/stafile.h"

class CMvDynamicFile;
class CMvFctComponent;
class CMvProject;
class CMvStatementExec;
class CMvTest;

// The functions of one test block of the archive being read, by their index in the block.
class CDynFunctionTable {
 public:
  CDynFunctionTable() = default;
  CDynFunctionTable(const CDynFunctionTable&) = delete;
  CDynFunctionTable& operator=(const CDynFunctionTable&) = delete;
  virtual ~CDynFunctionTable() = default;

  // False when the index has an entry already.
  bool Add(int index, const SString& name, CMvFctComponent* component);
  CMvFctComponent* GetComponent(int index) const;
  SString GetName(int index) const;
  void SetExec(int index, CMvStatementExec* exec) { m_execs[index] = exec; }
  CMvStatementExec* GetExec(int index) const;

 private:
  struct Entry {
    SString name;
    CMvFctComponent* component;
  };
  std::unordered_map<int, Entry> m_entries;
  std::unordered_map<int, CMvStatementExec*> m_execs;
};

class CDynFile : public CResultFile {
 public:
  explicit CDynFile(const SPathName& path) : CResultFile(path) {}
  ~CDynFile() override;

  // Reads the file into the project: 0 when the text part was read to its end, 1 after a syntax
  // error (or a word longer than the reader takes), 506 when the file cannot be opened. The
  // description part, when there is one, is read after.
  int Load() override;
  // Writes the attached dynamic file's tests and their descriptions, whole or not at all; -1
  // without dynamic file or when the file cannot be written. Names and creation times the
  // reader could not take as they stand are written escaped (MvDecodeArchiveWord), an empty
  // creation time as the unknown-date placeholder, which reads back empty.
  int Save() override;

  void LinkToProject(CMvProject* project) { m_pProject = project; }
  void SetDynamicFile(CMvDynamicFile* file);
  CMvDynamicFile* GetDynamicFile() const { return m_pDynamicFile; }

  // The tests by name and creation time, as the reader met them: 514 when the pair is known.
  int AddMapTest(const char16_t* name, const char16_t* creationTime);
  CMvTest* GetMapTest(const char16_t* name, const char16_t* creationTime) const;
  void RemoveMapTest(CMvTest* test);

  // Reads the description part that starts on that logical line of the file.
  void LoadAsn(long line);

  // The reader's hold on the block being read.
  CDynFunctionTable* GetFunctionTable() const { return m_pFunctions.get(); }
  void SetFunctionTable(std::unique_ptr<CDynFunctionTable> table) {
    m_pFunctions = std::move(table);
  }
  CMvProject* GetProject() const { return m_pProject; }

 private:
  std::unordered_map<std::u16string, CMvTest*> m_tests;
  CMvDynamicFile* m_pDynamicFile = nullptr;
  CMvProject* m_pProject = nullptr;
  std::unique_ptr<CDynFunctionTable> m_pFunctions;
};

// The text of an archive's description part for the tests of file (definitions and one record
// per test).
void MvAppendTestDescriptions(std::string& out, CMvDynamicFile* file);

// Words of the archive's test and function lines. A text the reader could not take back as it
// stands (a blank, a '.', a bracket, only digits, a keyword...) is written with '%' and two
// hexadecimal digits for each character in the way, '%' itself included; the word "%" alone
// stands for the empty text. Decoding takes back only what the writer escapes (any character at
// the start of a word, elsewhere those of MvArchiveEscapes and '.', '<', '>'), so that another
// '%' of an older archive reads as it stands.
SString MvDecodeArchiveWord(const SString& word);
// Whether the writer escapes c wherever it stands in a word.
bool MvArchiveEscapes(char16_t c);
// The function name the reader makes of written as the name of a function line; empty when the
// line would not read.
SString MvArchiveNameAsRead(const SString& written);
