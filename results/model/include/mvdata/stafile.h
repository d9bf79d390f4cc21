// The static results archive: the text file in which the analyzers leave, per module, its
// statements in pseudo-code form, its decision-to-decision paths, its calls and its metric lines,
// followed by a description part in ASN.1 value notation. CStaFile reads one archive into a
// project (every module is read before the first one is built) and writes one back.
#pragma once

#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "nubbase/containers.h"
#include "nubbase/pathname.h"

class CMvApplication;
class CMvBranch;
class CMvComponent;
class CMvFctComponent;
class CMvProject;
class CMvSourceFile;
class CMvStatement;
class CMvStaticFile;

// The next logical line of an archive: physical lines ending in a backslash are joined with the
// next one (backslash and line end dropped); a carriage return before the line feed is not part
// of the line. Lines have any length. physicalLines counts every physical line read. False at the
// end of the file, also when it ends while a continuation is pending (that partial line is
// dropped).
bool ReadArchiveLine(FILE* file, SString& line, int& physicalLines);
// Appends text to out as archive lines of at most width characters: trailing blanks dropped,
// each full piece followed by a backslash, every line ended by a line feed; UTF-8.
void WriteArchiveLine(std::string& out, const char16_t* text, int width);

// A file's last-write time as local time, "dd/mm/yy-hh:mm:ss"; "JJ/MM/AA-HH:MM:SS" when the file
// cannot be examined.
SString MvFileDateText(const SPathName& path);

// What the static and the dynamic archive readers share.
class CResultFile {
 public:
  explicit CResultFile(const SPathName& path) : m_path(path) {}
  CResultFile(const CResultFile&) = delete;
  CResultFile& operator=(const CResultFile&) = delete;
  virtual ~CResultFile() = default;
  // 0 on success.
  virtual int Load() = 0;
  virtual int Save() = 0;

  const SPathName& GetPath() const { return m_path; }
  // Physical lines read so far; diagnostics quote it.
  int GetLineCount() const { return m_nLines; }

 protected:
  bool ReadLine(FILE* file, SString& line) { return ReadArchiveLine(file, line, m_nLines); }

  SPathName m_path;
  int m_nLines = 0;
};

struct CStaStatementRecord {
  SString label;
  SString code;  // ":SI", ":RIEN", "!*SD*:"...
  SString argument;
  int line = 0;
};

struct CStaDdpRecord {
  int number = 0;
  SString word;  // "If", "Else"...; empty when none
  int line = 0;
  SString text;
};

struct CStaCallRecord {
  SString callee;
  int line = 0;
};

// One module section of an archive.
struct CStaModule {
  SString name;
  SString date;
  SString archiveDate;
  SPathName archivePath;
  SString language;
  SVector<SString> entries;
  std::map<SString, int> metrics;  // read and kept; building does not use them
  SVector<SString> sourcePaths;
  int firstLine = 0;
  int lastLine = 0;
  std::vector<CStaStatementRecord> statements;  // statement index i is position i - 1
  std::unordered_map<int, std::vector<CStaCallRecord>> calls;  // by statement index
  std::list<CStaDdpRecord> ddps;                               // consumed as statements take them
};

// What an archive's header and module sections hold once read.
struct CStaHeader {
  SString version;                  // "V3.0"
  SString kind;                     // "ARCHIVE" or "SOURCE"
  SString language;                 // the archive's, not used for building
  SVector<SString> componentNames;  // file order
  // By name; a later section of the same name replaces an earlier one.
  std::unordered_map<std::u16string, std::unique_ptr<CStaModule>> modules;
};

class CStaFile : public CResultFile {
 public:
  explicit CStaFile(const SPathName& path) : CResultFile(path) {}
  ~CStaFile() override;

  void SetProject(CMvProject* project) { m_pProject = project; }
  CMvProject* GetProject() const { return m_pProject; }

  // Reads the archive and, when the whole text was read, builds its modules into the project.
  // 0 on success; 201 the archive cannot be opened; -1 a bad banner, a malformed statement line
  // or a description part that cannot be set aside; 203..213 a missing section or blank. A
  // reading error builds nothing.
  int Load() override;
  // Writes the archive of the source files listed in the source files to save; -1 when the file
  // cannot be written. Written whole or not at all.
  int Save() override;

  // The private temporary file that holds the description part once Load has set it aside;
  // empty when the archive has none. The caller removes the file (RemoveAsnFile).
  const SPathName& GetAsnPath() const { return m_asnPath; }
  void RemoveAsnFile();

  // The source files Save writes, in order; not owned.
  void AddSourceFileToSave(CMvSourceFile* file) { m_sourceFiles.push_back(file); }

  // The header of the last successful read, for inspection; null otherwise.
  const CStaHeader* GetHeader() const { return m_pHeader.get(); }

 private:
  struct BuildState;

  int ReadHeader(FILE* file);
  int ReadModule(FILE* file, bool& last);
  int ReadStatementLine(const SString& line, CStaModule& module);
  int CopyAsnPart(FILE* file, const SString& first);
  void Warn(int number, const char16_t* text) const;

  void BuildModules();
  int BuildModule(CStaModule& module, CMvApplication* application);
  CMvSourceFile* FindOrCreateSourceFile(const CStaModule& module, const SString& path);
  CMvFctComponent* FindOrCreateComponent(const CStaModule& module, CMvSourceFile* file,
                                         CMvApplication* application);
  void BuildStatement(BuildState& state, const CStaStatementRecord& record, int index,
                      bool synthetic);
  CMvBranch* MakeDdpBranch(BuildState& state, CMvStatement* statement, int kind, int number);
  void BuildCalls(BuildState& state, CMvStatement* statement, int index);
  void ResolveJumps(CMvFctComponent* function);

  CMvProject* m_pProject = nullptr;
  std::unique_ptr<CStaHeader> m_pHeader;
  SPathName m_asnPath;
  std::vector<CMvSourceFile*> m_sourceFiles;
};

// The base against which the paths of an archive's description and statement parts are made
// absolute: the project's path when it has no project directory; otherwise that directory (made
// absolute against the data directory's directory when relative) with a last element "D".
SPathName MvArchiveSourceBase(const CMvProject& project);
// A source path of an archive as the model keeps it: absolute against that base, long form.
SPathName MvArchiveSourcePath(const CMvProject& project, const SString& path);

// The static loader of the API root: loads the archive into the project, reads its description
// part as MC/DC descriptions and removes that part's file. Answers the description read's result
// (0 or -1) when the archive had one, else the load's.
int MvLoadStaticArchive(const SPathName& path, CMvProject* project);
