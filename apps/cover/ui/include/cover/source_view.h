// The source window: a project's source file shown read-only, its text from the installation's
// encoding script, with the line of the chosen function, DDP or decision selected and named in
// the title; printed as numbered lines inside the checker's page frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cover/broadcast.h"
#include "cover/coverage_views.h"
#include "cover/source_pager.h"
#include "winkit/document.h"
#include "winkit/print.h"
#include "winkit/runtime.h"
#include "winkit/text_view.h"

class CMvFctComponent;
class CMvProject;
class CMvSourceFile;

// The path name of a source document that shows no file.
inline constexpr const char* kSourceShowMarker = "@&@&@ CVWK SOURCE SHOW @&@&@";

// The file's text as the installation's script Scripts/environment/encoding.tcl (beside the
// program's directory) decodes it with get_content; "" when the script fails.
std::string LoadSourceText(const std::string& programPath, const std::string& path);

// Where the source file's text is: its name in the project directory; else, when the archive
// named it relative to the folder it was analysed in, the file of the project's file references
// whose path ends with that name. Empty when neither exists.
std::string FindSourcePath(const CMvSourceFile& file, const CMvProject* project);

class CSourceDocument : public winkit::Document {
  WINKIT_DECLARE_DYNAMIC(CSourceDocument)
 public:
  static constexpr unsigned kTextCode = 162;

  virtual void SetSourceFile(CMvSourceFile* file) { file_ = file; }
  CMvSourceFile* GetSourceFile() const { return file_; }
  bool ShowsMarker() const { return GetPathName() == kSourceShowMarker; }

  // A relative path is taken in the project's directory. The same path again does nothing;
  // another one is loaded into the views (the marker loads nothing). False when the file cannot
  // be read.
  bool OnOpenDocument(const std::string& path) override;
  // "Code [text]", cut to 126 characters before "]"; "Code []" for the marker.
  void SetTitle(std::string text) override;
  // The application is told first.
  void OnCloseDocument() override;
  // The text emptied and the marker opened.
  void ShowNothing();

 private:
  CMvSourceFile* file_ = nullptr;  // not owned
};

class CSourceView : public winkit::TextView, public CKvtReceiver, public CSourceLines {
  WINKIT_DECLARE_DYNAMIC(CSourceView)
 public:
  static constexpr int kHelpContext = 65662;
  static constexpr unsigned kTextDdp = 170;
  static constexpr unsigned kTextMcdc = 186;
  // The chosen line is shown as the fourth one from the top.
  static constexpr int kLinesAbove = 3;

  CSourceView();
  ~CSourceView() override;

  // The face from the user's profile (section "Font", entry "name"), "courier" without one;
  // registered with the application; the selection shown when it is all methods, all functions
  // or all source files.
  void OnInitialUpdate() override;
  // 4: the selection followed; 11: a DDP shown; 14: a decision shown.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;
  virtual void FollowSelection(CKvtMsg& message);
  // False for a test or a dynamic file (nothing changes) and when the file cannot be opened.
  virtual bool ShowObject(CMvMapObject* object);

  // The document's load: the text replaced by the file's; false when it cannot be read.
  bool LoadFile(const std::string& path);

  // CSourceLines
  int GetLineCount() const override { return winkit::TextView::GetLineCount(); }
  std::string GetLine(int k) const override { return winkit::TextView::GetLine(k); }

  // Printing (57607, 57608) on the default printer; the pages preview (57609) shows.
  void Print();
  std::vector<winkit::PreviewPage> PrintPreview();
  bool OnPreparePrinting(winkit::PrintInfo& info) override;
  void OnBeginPrinting(winkit::DC& dc, winkit::PrintInfo& info) override;
  void OnPrint(winkit::DC& dc, winkit::PrintInfo& info) override;
  void OnEndPrinting(winkit::DC& dc, winkit::PrintInfo& info) override;
  const CSourcePager* GetPager() const { return pager_.get(); }

  CSourceDocument* GetSourceDocument() const;
  CCoverageViews* Views() const { return views_.Get(); }

 private:
  // Opens the file unless the document shows it; false (the view emptied) when it fails.
  bool OpenFile(CMvSourceFile* file);
  // Line (from 1) selected unless the selection starts on it, and shown fourth from the top.
  void ShowLine(int line);
  void SetDocumentTitle(const std::string& title);
  std::string FileTail() const;
  void ShowComponentPart(CMvFctComponent* function, int line, const std::string& part);

  CCoverageViewsLink views_;
  std::unique_ptr<CSourcePager> pager_;
  std::vector<int> pageStarts_;
};
