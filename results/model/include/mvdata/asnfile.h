// ASN.1 value-notation files: a module "Entities_Definitions DEFINITIONS ::= BEGIN" ... "END"
// that declares, per kind of record (an entity), its attributes and their types, and then lists
// the records as brace-enclosed value lists. CAsnFile reads such a file through an entity table
// that the caller passes, calling the entity's handler once per record; the writing functions
// produce the same notation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "nubbase/pathname.h"

class CMvDynamicFile;
class CMvProject;

// Type codes of attributes.
enum : int {
  kAsnInteger = 13,
  kAsnReal = 14,
  kAsnBoolean = 15,
  kAsnCharacter = 16,
  kAsnString = 17,   // 16-bit text
  kAsnString8 = 18,  // 8-bit text, declared "string" as well
  kAsnOid = 19,
  kAsnMetaEntity = 20,
  kAsnBits = 21,
};

struct AsnAttribute {
  const char* name;  // lower case
  int type;
  bool list = false;  // "SEQUENCE OF"
};

// One value read. null is set for a null value and for an attribute the file did not declare;
// integer holds integers, booleans (0/1) and characters.
struct AsnValue {
  bool null = true;
  int integer = 0;
  float real = 0;
  SString text;                     // kAsnString
  std::string text8;                // kAsnString8, kAsnOid, kAsnMetaEntity
  std::vector<std::uint32_t> bits;  // kAsnBits: 32-bit words, the last group of digits first
  std::vector<AsnValue> list;
};

// The values of one record, one per attribute of the entity, in the entity's order.
class AsnRecord {
 public:
  explicit AsnRecord(std::size_t count) : values_(count) {}
  const AsnValue& operator[](std::size_t i) const { return values_.at(i); }
  AsnValue& operator[](std::size_t i) { return values_.at(i); }
  int Int(std::size_t i) const { return values_.at(i).integer; }
  // A 16-bit text value; null when the value was null.
  const char16_t* Text(std::size_t i) const {
    return values_.at(i).null ? nullptr : values_.at(i).text.c_str();
  }
  void Clear() { std::fill(values_.begin(), values_.end(), AsnValue{}); }

 private:
  std::vector<AsnValue> values_;
};

struct AsnEntity {
  const char* name;  // lower case
  std::span<const AsnAttribute> attributes;
  // Called once per record read; 0, or the number of an error that stops the read.
  int (*handler)(const AsnRecord& record, void* context);
};

using AsnEntityTable = std::span<const AsnEntity>;

// The text of a reading error number ("unknown error" for a number not in the table).
const char* AsnErrorText(int number);

// How a read goes. The defaults read a file of its own and hand errors to the current error
// context; an archive's part read in place starts at its offset and may report otherwise.
struct AsnReadOptions {
  long offset = 0;                 // where the text starts; lines count from there
  bool reportEntityErrors = true;  // errors of the entity pass are reported, not only returned
  bool noteIgnored = true;       // unknown entities and attributes are noted on the standard error
  bool textKeyword = false;      // "text" declares a string as "string" does
  bool toStandardError = false;  // reports are lines on the standard error
};

class CAsnFile {
 public:
  explicit CAsnFile(const char16_t* path) : m_path(path) {}
  CAsnFile(const CAsnFile&) = delete;
  CAsnFile& operator=(const CAsnFile&) = delete;
  virtual ~CAsnFile() = default;

  void SetOptions(const AsnReadOptions& options) { m_options = options; }

  // Reads the file at the path through table, calling the handlers with context: a pass over the
  // references, then one over the entities. 1 when the file was read to its "END" (or holds no
  // entity part), 0 after an error, which has been reported (one of the entity pass only when
  // the options ask for it).
  int Read(AsnEntityTable table, void* context);

  // One pass over the entities, without the references and without reporting: 0 when the file
  // was read to its "END" (or is empty), 11 when it holds text but no entity part, the error's
  // number (with its line) otherwise, or 100 plus the system's error number when the file cannot
  // be opened.
  int ReadEntities(AsnEntityTable table, void* context, int& line);

  // The logical references of the "extern_references" part of the last read (number, file).
  const std::vector<std::pair<int, std::string>>& GetReferences() const { return m_references; }

  const SPathName& GetPath() const { return m_path; }

  // A part copied out of an archive into a temporary file is reported as that part of the
  // archive: messages name the archive and the entry ("test descriptions"), not the copy.
  void SetShownSource(const SPathName& archive, const char16_t* entry) {
    m_shownPath = archive;
    m_entry = entry ? entry : u"";
  }
  // The file that messages name.
  const SPathName& GetShownPath() const { return m_entry.empty() ? m_path : m_shownPath; }

 protected:
  SPathName m_path;

 private:
  // The reading error's message, for a file of its own or for an archive's part.
  void ReportError(int line, const SString& text) const;
  // The text from the offset on, a carriage return before a line feed dropped; false (errno
  // set) when the file cannot be opened.
  bool LoadText(std::string& text) const;

  AsnReadOptions m_options;
  std::vector<std::pair<int, std::string>> m_references;
  SPathName m_shownPath;
  SString m_entry;
};

// Appends the declarations of every entity of table.
void AsnWriteDefinitions(std::string& out, AsnEntityTable table);
void WriteDefinitions(FILE* file, AsnEntityTable table);
// Appends text as a quoted string (NULL for a null text), with backspace, tab, double quote and
// backslash escaped; a line feed is kept as it is unless escapeLineFeed asks for "\n".
void AsnWriteString(std::string& out, const char16_t* text, bool escapeLineFeed = false);
void WriteString(FILE* file, const char16_t* text);

// The attributes of a test description record ("test_description"), in the order the writers
// write them, and their positions.
std::span<const AsnAttribute> MvTestDescriptionAttributes();
enum {
  kMvTestKey,
  kMvTestName,
  kMvTestCommand,
  kMvTestParameters,
  kMvTestDescription,
  kMvTestWorkingDir,
  kMvTestStatus,
  kMvTestFlag,
};

// The test descriptions that close a dynamic results archive.
class CDynAsnFile : public CAsnFile {
 public:
  CDynAsnFile(const char16_t* path, const char16_t* archivePath)
      : CAsnFile(path), m_archivePath(archivePath) {}

  void SetProject(CMvProject* project) { m_pProject = project; }
  CMvProject* GetProject() const { return m_pProject; }
  const SPathName& GetArchivePath() const { return m_archivePath; }
  // 0 on success, -1 on failure (reported).
  int LoadTests();
  // Appends the test descriptions of file to the file at the path; false when it could not be
  // written whole.
  bool SaveTests(CMvDynamicFile* file);

 private:
  CMvProject* m_pProject = nullptr;
  SPathName m_archivePath;
};
