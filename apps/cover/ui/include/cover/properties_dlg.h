// The properties sheet and its floating frame: the sheet shows the pages of the one selected
// object (source file, dynamic file, test, function or method, the project), follows the
// selection through the broadcasts and writes a test's name, comment, parameters and pipe flag
// back. Every page is made once with the sheet and only moved in and out of it.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cover/broadcast.h"
#include "cover/property_pages.h"
#include "winkit/sheet.h"

class CCvwkHost;
class CMvMapObject;

// The sheet's modes, by kind of object shown.
enum CPropertiesMode : int {
  kModeSourceFile = 0,
  kModeDynamicFile = 1,
  kModeTest = 2,
  kModeComponent = 3,
  kModeProject = 4,
  kModeNothing = 5,
};

class CPropertiesDlg : public winkit::PropertySheet, public CKvtReceiver {
 public:
  CPropertiesDlg(winkit::Application& app, CCvwkHost& host, QWidget* parent = nullptr);
  ~CPropertiesDlg() override;

  // Switches the page set when the mode changes, keeping the active page of the mode left.
  virtual void SetMode(int mode);
  // The list's object when it holds exactly one, otherwise nothing.
  virtual void SetSelection(const std::vector<CMvMapObject*>& objects);
  // The caption of the frame the sheet sits in; nothing without one.
  virtual void SetCaption(const std::string& text);
  // The current object's figures and texts into the pages, and the pages into their controls.
  virtual void Fill();
  // Apply, then the message's objects shown; 1.
  virtual int OnSelect(CKvtMsg& message);
  // The answer to a refresh (kind 3): nothing to do; 1.
  virtual int OnRefresh() { return 1; }
  // The controls into the texts, and a test's edited name, comment, parameters and pipe flag
  // into the test; one kind 7 broadcast when anything changed.
  virtual void Apply();
  // The frame's caption: the mode's caption, and for the modes 0 to 3 ": " and the object's name.
  virtual std::string GetTitle(int mode, const CMvMapObject* object) const;

  // Each page in the sheet exchanges its data; false when one failed.
  bool UpdateData(bool save);
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;
  // The frame became active or not: leaving it applies the edits.
  void OnActivate(bool active);

  // Whether the system offers named pipes as probe channels.
  void SetNamedPipes(bool offered);

  int Mode() const { return mode_; }
  CMvMapObject* Current() const { return current_; }
  bool McdcShown() const { return mcdc_; }
  // The active page index kept for each mode's slot.
  const std::array<int, 6>& SavedPages() const { return saved_; }
  // The mode of an object as the sheet shows it.
  int ModeOf(const CMvMapObject* object) const;
  // The pages of the mode in the order the sheet shows them, MC/DC ones only with mcdc.
  std::vector<CCoverPropertyPage*> PagesOf(int mode, bool mcdc) const;

  // The pages, made with the sheet.
  CTestGeneralPage& TestGeneral() const { return *testGeneral_; }
  CTestCommentPage& TestComment() const { return *testComment_; }
  CTestExecutionPage& TestExecution() const { return *testExecution_; }
  CTestDdpPage& TestDdp() const { return *testDdp_; }
  CTestMcdcPage& TestMcdc() const { return *testMcdc_; }
  CTestComponentDDPPage& TestComponentDdp() const { return *testComponentDdp_; }
  CTestComponentMCDCPage& TestComponentMcdc() const { return *testComponentMcdc_; }
  CCompGeneralPage& CompGeneral() const { return *compGeneral_; }
  CCompDdpPage& CompDdp() const { return *compDdp_; }
  CCompMcdcPage& CompMcdc() const { return *compMcdc_; }
  CCompTestDDPPage& CompTestDdp() const { return *compTestDdp_; }
  CCompTestMCDCPage& CompTestMcdc() const { return *compTestMcdc_; }
  CResFileGeneralPage& ResFileGeneral() const { return *resFileGeneral_; }
  CResFileDdpPage& ResFileDdp() const { return *resFileDdp_; }
  CResFileMcdcPage& ResFileMcdc() const { return *resFileMcdc_; }
  CRexFileGeneralPage& RexFileGeneral() const { return *rexFileGeneral_; }
  CRexFileDdpPage& RexFileDdp() const { return *rexFileDdp_; }
  CRexFileMcdcPage& RexFileMcdc() const { return *rexFileMcdc_; }
  CRexFileTestDdpPage& RexFileTestDdp() const { return *rexFileTestDdp_; }
  CRexFileTestMcdcPage& RexFileTestMcdc() const { return *rexFileTestMcdc_; }
  CAppGeneralPage& AppGeneral() const { return *appGeneral_; }
  CAppDdpPage& AppDdp() const { return *appDdp_; }
  CAppMcdcPage& AppMcdc() const { return *appMcdc_; }
  CEmptyPage& Empty() const { return *empty_; }

 private:
  template <class P>
  P* Make();
  // Back into the spare pages, or into the sheet.
  void TakeAllPages();
  void Put(CCoverPropertyPage* page);
  void Clear();
  void FillTest();
  void FillComponent();
  void FillSourceFile();
  void FillDynamicFile();
  void FillProject();

  winkit::Application& app_;
  CCvwkHost& host_;
  int mode_ = kModeNothing;
  CMvMapObject* current_ = nullptr;
  bool mcdc_ = false;
  std::array<int, 6> saved_{};
  std::vector<std::unique_ptr<winkit::PropertyPage>> spare_;  // the pages out of the sheet

  CTestGeneralPage* testGeneral_;
  CTestCommentPage* testComment_;
  CTestExecutionPage* testExecution_;
  CTestDdpPage* testDdp_;
  CTestMcdcPage* testMcdc_;
  CTestComponentDDPPage* testComponentDdp_;
  CTestComponentMCDCPage* testComponentMcdc_;
  CCompGeneralPage* compGeneral_;
  CCompDdpPage* compDdp_;
  CCompMcdcPage* compMcdc_;
  CCompTestDDPPage* compTestDdp_;
  CCompTestMCDCPage* compTestMcdc_;
  CResFileGeneralPage* resFileGeneral_;
  CResFileDdpPage* resFileDdp_;
  CResFileMcdcPage* resFileMcdc_;
  CRexFileGeneralPage* rexFileGeneral_;
  CRexFileDdpPage* rexFileDdp_;
  CRexFileMcdcPage* rexFileMcdc_;
  CRexFileTestDdpPage* rexFileTestDdp_;
  CRexFileTestMcdcPage* rexFileTestMcdc_;
  CAppGeneralPage* appGeneral_;
  CAppDdpPage* appDdp_;
  CAppMcdcPage* appMcdc_;
  CEmptyPage* empty_;
};

// The small floating frame of the properties sheet: sized to the sheet, hidden rather than
// closed; leaving it applies the sheet's edits.
class CPropertyFrame : public QWidget {
 public:
  CPropertyFrame(winkit::Application& app, CCvwkHost& host, const std::string& caption,
                 QWidget* parent);
  CPropertiesDlg& Sheet() const { return *sheet_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CPropertiesDlg* sheet_;  // a child widget
};
