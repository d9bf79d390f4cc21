// The checker's documents that take part in the broadcasts, and the test-results document: the
// tests of one dynamic file, of the whole project (All Tests) or of a function, with the test
// operations its view and the project bar call (new, delete, reset, merge, copy, cut, paste,
// drop).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cover/broadcast.h"
#include "winkit/clipboard.h"
#include "winkit/document.h"
#include "winkit/runtime.h"

class CFileRef;
class CFolder;
class CProject;
class CProjectBase;
class CMvApiBase;
class CMvDynamicFile;
class CMvMapObject;
class CMvProject;
class CMvTest;

// Model kinds (GetKind) the coverage documents and views tell apart.
inline constexpr int kKindDynamicFile = 28;
inline constexpr int kKindFunction = 35;
inline constexpr int kKindMethod = 46;
inline constexpr int kKindProject = 56;
inline constexpr int kKindSourceFile = 64;
inline constexpr int kKindTest = 71;

// The title cut to its first limit bytes, on a character boundary.
void CutTitle(std::string& title, size_t limit);

// The broadcast kind listing the project bar's tree items of removed objects.
inline constexpr int kBroadcastItemsRemoved = 10;

// The path name under which the test lists of the project or of a function are opened.
inline constexpr const char* kRexShowMarker = "@&@&@ CVWK REX SHOW @&@&@";

// The workbench project's root folder of dynamic files (filter "*.dyn"); null when there is
// none.
CFolder* DynamicFilesFolder(const CProject& project);
// The root folder of dynamic files, made (named "Dynamic Files") when the project has none.
CFolder& MakeDynamicFilesFolder(CProjectBase& workbench);
// Each dynamic file of the project that is not yet registered but has been saved gets a
// reference in the workbench project's folder of dynamic files; the project becomes modified.
// Nothing without a workbench project.
void RegisterNewDynamicFiles(CMvProject& project, CProjectBase* workbench);
// The folder's file reference that matches: by path name, or by name (last path element).
CFileRef* FindFileRef(const CFolder& folder, const std::u16string& text, bool byName);
// The tests among the objects, in order.
std::vector<CMvTest*> TestsOf(const std::vector<CMvMapObject*>& objects);

// The tests behind Copy, Cut and Paste: owned by the list; a refill destroys what it held.
class CTestClipboard {
 public:
  CTestClipboard() = default;
  CTestClipboard(const CTestClipboard&) = delete;
  CTestClipboard& operator=(const CTestClipboard&) = delete;
  ~CTestClipboard();
  void Refill(std::vector<CMvTest*> tests);
  const std::vector<CMvTest*>& Tests() const { return tests_; }
  bool IsEmpty() const { return tests_.empty(); }

 private:
  std::vector<CMvTest*> tests_;
};

// Whether the project's language has MC/DC data ("api::%s::get_mcdc "); false without a project
// or its API.
bool ProjectHasMcdc(const CMvProject* project);

// What the coverage documents need of the application.
class CCvwkHost {
 public:
  virtual ~CCvwkHost() = default;
  virtual CMvProject* GetProject() const = 0;
  virtual std::vector<CMvMapObject*>& Selection() = 0;
  // The project's totals recomputed; the spy bars back to them when no test is current.
  virtual void RefreshProjectCoverage() = 0;
  virtual void RefreshSpyBars() = 0;
  // Sent to every receiver; the answer of the dispatch.
  virtual int BroadcastKvtMsg(int kind, CKvtMsg& message) = 0;
  // A new test in the file with the project's defaults; null when none was made.
  virtual CMvTest* NewTest(CMvDynamicFile* file) = 0;
  virtual CTestClipboard& TestClipboard() = 0;
  // The workbench project the results project belongs to; null without one.
  virtual CProjectBase* GetWorkbenchProject() const = 0;
  // A failure told in a message box with the error icon.
  virtual void ShowError(const SString& text) = 0;
  // A line of the messages pane.
  virtual void AddMessage(const SString& line) = 0;
  virtual void SetWaitCursor(bool on) = 0;
  // The API root the loads go through; null without a project.
  virtual CMvApiBase* GetApiBase() const = 0;
  // Whether a test run or a build is under way (the test commands wait).
  virtual bool IsRunOrBuildGoing() const = 0;
  // The application's help at the context.
  virtual void ShowHelp(int context) = 0;
  // The process's clipboard, which hands its text on to the desktop's.
  virtual winkit::Clipboard& GetClipboard() = 0;
};

// The dynamic file at path read into the project, its diagnostics moved into the messages pane;
// null when it could not be read.
CMvDynamicFile* ReadDynamicFile(CCvwkHost& host, CMvProject& project, const SString& path);

// A broadcast as the hint object of a view update.
class CKvtHint : public winkit::Object {
 public:
  explicit CKvtHint(CKvtMsg& message) : message(message) {}
  CKvtMsg& message;
};

class CCvwkDocument : public winkit::Document, public CKvtReceiver {
  WINKIT_DECLARE_DYNAMIC(CCvwkDocument)
 public:
  // Kind 8 saves a modified document; every kind is then passed on.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;
  // To the views: the kind as hint and the message as hint object.
  int PassOnKvtMsg(int kind, CKvtMsg& message) override;
  // A dynamic file is about itself; a test about itself and its dynamic file.
  virtual bool IsAbout(const CMvMapObject* x) const;
  // Save (saveAs false) and Save As: a default name from the title, the read-only question and
  // the file prompt as needed; true when the document was written.
  bool GuardedSave(bool saveAs);

  CMvMapObject* GetObject() const { return object; }
  // The application the document serves: the one set, else the main frame.
  CCvwkHost* Host() const;
  void SetHost(CCvwkHost* host) { host_ = host; }

 protected:
  CMvMapObject* object = nullptr;  // not owned

 private:
  CCvwkHost* host_ = nullptr;
};

class CRexDoc : public CCvwkDocument {
  WINKIT_DECLARE_DYNAMIC(CRexDoc)
 public:
  static constexpr unsigned kTextTest = 144;
  static constexpr size_t kTitleLimit = 126;

  virtual bool IsAllTests() const;
  virtual void DeleteSelectedTests();
  // Tests dragged here: copied (effect 1) or moved (2); false unless a dynamic file is shown.
  virtual bool DropTests(const std::vector<CMvTest*>& tests, int effect);
  virtual void OnTestsDraggedOut(const std::vector<CMvTest*>& /*tests*/) {}
  virtual void ResetSelectedTests();
  virtual bool HasDynamicFile() const;
  virtual void SetObject(CMvMapObject* x);

  CMvTest* NewTest();
  void MergeSelectedTests();
  void CopyTests(const std::vector<CMvMapObject*>& tests);
  void CutTests(const std::vector<CMvMapObject*>& tests);
  // The list emptied and then given the pasted tests.
  void PasteTests(std::vector<CMvMapObject*>& tests);

  bool OnNewDocument() override;
  // The marker opens nothing; a dynamic file the project has is shown; else the file is loaded,
  // its diagnostics going to the messages pane.
  bool OnOpenDocument(const std::string& path) override;
  // Writes the shown dynamic file; a new one is first recorded in the workbench project's
  // "Dynamic Files" folder. The file's save flags come back when the write fails.
  bool OnSaveDocument(const std::string& path) override;
  void OnCloseDocument() override;
  bool SaveModified() override;
  // Without an object the text as it is; else "Test" and the mode's part, cut before "]".
  void SetTitle(std::string text) override;
  // Kind 7 listing the shown file takes its current name as the path name.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;

  CMvDynamicFile* DynamicFile() const;

 private:
  // The selected tests this document works on: those of its file, or all with the marker.
  std::vector<CMvTest*> SelectedTests(bool anyFile) const;
  bool ShowsMarker() const;
  int newCounter_ = 1;
};
