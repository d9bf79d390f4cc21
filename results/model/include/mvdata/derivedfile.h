// The derived-file loader: reads the view tables and graph files that the analyzers leave beside
// a project file and builds the project's components, relations, metric values and rule
// violations from them.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mvdata/readerhelpers.h"
#include "mvdata/viewtable.h"

class CMvMetricBase;
class CMvProject;
class CMvSourceFile;
class CMvComponent;

class CDerivedFileLoader {
 public:
  // path: the project file; relative paths are taken against the project's own path.
  CDerivedFileLoader(const SPathName& path, CMvProject* project);
  CDerivedFileLoader(const CDerivedFileLoader&) = delete;
  CDerivedFileLoader& operator=(const CDerivedFileLoader&) = delete;
  virtual ~CDerivedFileLoader();

  // The "audit" results: the table file, the browser file (unless loadedBefore), then the file
  // of each kind the project names. 0 when every file that should be there was read, else the
  // number of the first failure.
  int LoadAudit(bool loadedBefore);
  // The "rule" results: the browser file (unless loadedBefore), then "standards.chk" and
  // "standards.drg" when readable.
  int LoadRules(bool loadedBefore);
  // The browser file and, for Ada projects with the "test" module, the functions' graph.
  int LoadBrowser() { return BrowserStep(); }
  // A rule checker's result table (module, component, line, rulename, violation); derogation
  // marks the violations read as accepted ones.
  int LoadCheckerResults(const SPathName& file, bool derogation);

  // The header up to and with the column names and types.
  int ReadHeader(CTableLexer& lexer);
  // Opens the current file, reads its header and hands the rest to reader. 1021 (reported
  // unless silent) when the file cannot be opened, else 0.
  int ReadViewFile(const std::function<void(CTableLexer&)>& reader, bool silent = false);

  void GetUnqualifiedName(const SString& name, SString& out) const;
  static void ReplaceVoidParameters(SString& text);

  // The loader's numbered import messages, naming the current file and, with a position, its
  // line and column. Always 0.
  int ReportImportMessage(int number, const MvTablePosition* position, const char16_t* argument);

  // The file being read.
  SPathName currentFile;

  // The readers of each kind, run inside ReadViewFile.
  void ReadBrowser(CTableLexer& lexer);
  void ReadApplicationTable(CTableLexer& lexer);
  void ReadFunctionTable(CTableLexer& lexer);
  void ReadClassTable(CTableLexer& lexer);
  void ReadDependencyGraph(CTableLexer& lexer);
  void ReadStandards(CTableLexer& lexer, bool derogation);
  void ReadCheckerResults(CTableLexer& lexer, bool derogation);
  void ReadGraph(CTableLexer& lexer);
  void ReadModuleTable(CTableLexer& lexer);
  void ReadOtherTable(CTableLexer& lexer);
  void ReadTableFile(CTableLexer& lexer);

  struct ModuleRecord {
    SString path;
    SString language;
    SString options;
    int number = 0;
  };
  const std::vector<ModuleRecord>& GetModules() const { return m_modules; }
  const std::vector<std::pair<SString, SString>>& GetPackages() const { return m_packages; }

 private:
  // The project's language text; empty without an API root.
  SString ProjectLanguage() const;
  // The language text or the analysis language is that one.
  bool ProjectLanguageIs(const char16_t* language) const;
  bool ExpectData(CTableLexer& lexer);
  // Reads up to n values into the view's current row (index 1 to n); false when the file
  // ended before the first of them.
  // copy: a copy of the lexer taken when column copyColumn is read, for the row's entry.
  bool ReadRow(CTableLexer& lexer, const char16_t* fill,
               std::vector<MvTablePosition>* positions = nullptr, int copyColumn = 0,
               std::unique_ptr<CTableLexer>* copy = nullptr);
  int NameColumn() const;
  SString Cell(int code) const;
  SString FileDate(const SPathName& path);
  CMvSourceFile* SourceFileFor(const SPathName& path, bool giveLanguage, bool warnNew,
                               const MvTablePosition* position);
  // The source file a row's "module" cell names, made when the project has none.
  CMvSourceFile* RowSourceFile(const SString& module);
  void NoteUndefined(std::vector<SString>& list, const SString& name);
  void ReportUndefined(std::vector<SString>& list);
  void StoreValue(CMvComponent* component, int index, const SString& cell);
  void ReadFunctionOrClassTable(CTableLexer& lexer, bool classes);
  void ReadModuleOrOther(CTableLexer& lexer, bool other);
  void ReadRuleRows(CTableLexer& lexer, bool derogation, bool checker);
  void BuildGraphComponents();
  void BuildGraphRelations();
  CMvSourceFile* EntrySourceFile(const CMvImportEntry& entry);
  // Reads the file of that name beside the project file; onlyReadable: skip it when it cannot
  // be read.
  int ReadBeside(const char16_t* name, const std::function<void(CTableLexer&)>& reader,
                 bool onlyReadable);
  int BrowserStep();
  int ReadKind(const char16_t* kind);

  // The component built for each graph entry of the file being read.
  std::unordered_map<const CMvImportEntry*, CMvComponent*> m_entryComponents;
  CMvProject* m_pProject;
  SPathName m_basePath;
  CMvMetricBase* m_pMetricBase;
  std::unique_ptr<CViewTable> m_pView;
  // A token read where "DATA" was expected: the first value of the rows.
  int m_nPending = 0;
  SString m_pendingText;
  std::vector<ModuleRecord> m_modules;
  std::vector<std::pair<SString, SString>> m_packages;
  std::vector<SString> m_undefinedApplication;
  std::vector<SString> m_undefinedFunction;
  std::vector<SString> m_undefinedClass;
  std::vector<SString> m_undefinedModule;
};
