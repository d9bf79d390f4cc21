/*
 * Shows the properties of the one selected coverage object on a sheet of pages, and writes edits
 * of a test back to it. A broadcast message brings the selection in; the object's kind gives a
 * mode, and the mode decides which pages the sheet carries. The pages are made once and then move
 * between a spare list and the sheet, so a change of mode creates and destroys none. Texts travel
 * from the object to the pages in the fill methods and come back in Apply, which has to run before
 * another object becomes current. A tool window holds the sheet, passes it the loss of activation,
 * and hides instead of closing.
 */
#include "cover/properties_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <string_view>
#include <utility>

#include "cover/app.h"
#include "cover/kvt_list_view.h"
#include "cover/rex_doc.h"
#include "mvdata/component.h"
#include "mvdata/coverage_summaries.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/test.h"
#include "nubbase/format.h"

namespace {

// The captions of the modes 0 to 5.
constexpr std::array<unsigned, 6> kModeCaptions = {152, 164, 154, 153, 171, 155};
// The slot of the saved page of the modes 0 to 5.
constexpr std::array<size_t, 6> kModeSlots = {1, 2, 4, 3, 0, 5};
// The same text as the last entry of kModeCaptions, so a title asked for without an object equals
// the caption of mode 5.
constexpr unsigned kTextNoObject = 155;
// A kind the documents send among themselves; the sheet answers it and does nothing.
constexpr int kBroadcastDocumentsOwn = 3;

// The objects keep UTF-16 text while the pages take UTF-8, so each text crosses through these
// helpers in both directions.
std::string Utf8(const std::u16string& text) { return nub::ToUtf8(text); }
SString Utf16(const std::string& text) { return SString(nub::FromUtf8(text)); }
std::string Decimal(int value) { return std::to_string(value); }

// Multi-line edit boxes end their lines with "\r\n": a line feed without its carriage return
// gets one.
std::string WithCrLf(std::string_view text) {
  // Text that already ends its lines with "\r\n" passes through unchanged, so applying this twice
  // gives the same as once. Apply relies on that when it compares comments.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Looks back in the input, not in the output; the test for i == 0 keeps a leading line feed
    // from reading before the text. "a\nb\r\n" becomes "a\r\nb\r\n": the first feed gains a
    // return, the second has one.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// A test's name holds no backspace, tab, blank or double quote: each becomes "_".
std::string TestNameOf(std::string name) {
  // Replacing byte by byte is sound in UTF-8, because these four are ASCII and never occur inside
  // a longer sequence. The length stays the same: "unit test 1" becomes "unit_test_1".
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return c == '\b' || c == '\t' || c == ' ' || c == '"'; }, '_');
  return name;
}

// Shared by every sheet: a selection shown while one is being shown is dropped.
bool settingSelection = false;

}  // namespace

// ---- CPropertiesDlg

template <class P>
P* CPropertiesDlg::Make() {
  // Ownership goes to spare_ and the caller keeps a plain pointer for good. That pointer stays
  // valid while the page moves between spare_ and the sheet, since only the unique_ptr moves and
  // not the page.
  auto page = std::make_unique<P>(app_);
  P* made = page.get();
  spare_.push_back(std::move(page));
  return made;
}

// The initialisers call Make, which uses app_ and spare_. Members are initialised in the order of
// their declaration, so both must be declared ahead of the page pointers.
CPropertiesDlg::CPropertiesDlg(winkit::Application& app, CCvwkHost& host, QWidget* parent)
    : winkit::PropertySheet(app, nub::ToUtf8(LoadCoverText(104)), parent, Mode::kChild),
      app_(app),
      host_(host),
      testGeneral_(Make<CTestGeneralPage>()),
      testComment_(Make<CTestCommentPage>()),
      testExecution_(Make<CTestExecutionPage>()),
      testDdp_(Make<CTestDdpPage>()),
      testMcdc_(Make<CTestMcdcPage>()),
      testComponentDdp_(Make<CTestComponentDDPPage>()),
      testComponentMcdc_(Make<CTestComponentMCDCPage>()),
      compGeneral_(Make<CCompGeneralPage>()),
      compDdp_(Make<CCompDdpPage>()),
      compMcdc_(Make<CCompMcdcPage>()),
      compTestDdp_(Make<CCompTestDDPPage>()),
      compTestMcdc_(Make<CCompTestMCDCPage>()),
      resFileGeneral_(Make<CResFileGeneralPage>()),
      resFileDdp_(Make<CResFileDdpPage>()),
      resFileMcdc_(Make<CResFileMcdcPage>()),
      rexFileGeneral_(Make<CRexFileGeneralPage>()),
      rexFileDdp_(Make<CRexFileDdpPage>()),
      rexFileMcdc_(Make<CRexFileMcdcPage>()),
      rexFileTestDdp_(Make<CRexFileTestDdpPage>()),
      rexFileTestMcdc_(Make<CRexFileTestMcdcPage>()),
      appGeneral_(Make<CAppGeneralPage>()),
      appDdp_(Make<CAppDdpPage>()),
      appMcdc_(Make<CAppMcdcPage>()),
      empty_(Make<CEmptyPage>()) {
  // Made in mode 5, with the empty page.
  Put(empty_);
}

CPropertiesDlg::~CPropertiesDlg() = default;

int CPropertiesDlg::ModeOf(const CMvMapObject* object) const {
  // Tested before the project: if the host has no project and returns null, a null object must not
  // pass for it.
  if (!object) return kModeNothing;
  // The project is recognised by identity, ahead of its kind, so no case below needs to handle it.
  if (object == host_.GetProject()) return kModeProject;
  switch (object->GetKind()) {
    case kKindDynamicFile: return kModeDynamicFile;
    case kKindFunction:
    case kKindMethod: return kModeComponent;
    case kKindSourceFile: return kModeSourceFile;
    case kKindTest: return kModeTest;
    default: return kModeNothing;
  }
}

std::vector<CCoverPropertyPage*> CPropertiesDlg::PagesOf(int mode, bool mcdc) const {
  // The pages in the order the sheet shows them; the MC/DC ones are passed over without mcdc.
  struct Entry {
    CCoverPropertyPage* page;
    // Marks a page that is left out when the project has no MC/DC. A source file gives two pages
    // without it and three with it.
    bool mcdcOnly;
  };
  std::vector<Entry> entries;
  switch (mode) {
    case kModeSourceFile:
      entries = {{resFileGeneral_, false}, {resFileDdp_, false}, {resFileMcdc_, true}};
      break;
    case kModeDynamicFile:
      entries = {{rexFileGeneral_, false},
                 {rexFileDdp_, false},
                 {rexFileMcdc_, true},
                 {rexFileTestDdp_, false},
                 {rexFileTestMcdc_, true}};
      break;
    case kModeTest:
      entries = {{testGeneral_, false},     {testComment_, false}, {testExecution_, false},
                 {testDdp_, false},         {testMcdc_, true},     {testComponentDdp_, false},
                 {testComponentMcdc_, true}};
      break;
    case kModeComponent:
      entries = {{compGeneral_, false},
                 {compDdp_, false},
                 {compMcdc_, true},
                 {compTestDdp_, false},
                 {compTestMcdc_, true}};
      break;
    case kModeProject: entries = {{appGeneral_, false}, {appDdp_, false}, {appMcdc_, true}}; break;
    default: entries = {{empty_, false}}; break;
  }
  std::vector<CCoverPropertyPage*> pages;
  for (const Entry& e : entries)
    if (mcdc || !e.mcdcOnly) pages.push_back(e.page);
  return pages;
}

// Hands each page on the sheet back to spare_, where Put looks for it later.
void CPropertiesDlg::TakeAllPages() {
  // From the last page back: the earlier pages keep their indexes.
  for (int i = PageCount() - 1; i >= 0; --i)
    if (std::unique_ptr<winkit::PropertyPage> page = TakePage(i)) spare_.push_back(std::move(page));
}

void CPropertiesDlg::Put(CCoverPropertyPage* page) {
  // Only a page waiting in spare_ can be added. One that is on the sheet already is not found, and
  // the call does nothing.
  auto held = std::find_if(spare_.begin(), spare_.end(),
                           [page](const auto& spare) { return spare.get() == page; });
  if (held == spare_.end()) return;
  // The page is moved out before its slot is erased; erasing first would destroy it and leave the
  // member pointer dangling.
  std::unique_ptr<winkit::PropertyPage> moved = std::move(*held);
  spare_.erase(held);
  AddPage(std::move(moved));
}

void CPropertiesDlg::SetMode(int mode) {
  // An unchanged mode leaves the pages, the active page and the caption as they are. The range
  // check also protects the lookups in the two six-entry tables below.
  if (mode == mode_ || mode < kModeSourceFile || mode > kModeNothing) return;
  mcdc_ = ProjectHasMcdc(host_.GetProject());
  // isHidden() speaks of the sheet itself, not of its frame. In a hidden frame the sheet still
  // counts as shown, so it is shown again below and is ready when the frame reappears.
  const bool shown = !isHidden();
  if (shown) hide();
  // Has to come before mode_ changes and the pages are taken off, as both the slot and the index
  // belong to the old mode. Leaving mode 2 with its third page active stores 2 in slot 4. A
  // negative index, with no page active, is stored as 0.
  saved_[kModeSlots[static_cast<size_t>(mode_)]] = std::max(ActiveIndex(), 0);
  mode_ = mode;
  TakeAllPages();
  SetCaption(nub::ToUtf8(LoadCoverText(kModeCaptions[static_cast<size_t>(mode)])));
  for (CCoverPropertyPage* page : PagesOf(mode, mcdc_)) Put(page);
  SetActivePage(saved_[kModeSlots[static_cast<size_t>(mode)]]);
  if (shown) {
    // Without this, showing the sheet again could activate the window and take the keyboard from
    // the view where the user is selecting.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
  }
}

void CPropertiesDlg::SetSelection(const std::vector<CMvMapObject*>& objects) {
  if (settingSelection) return;
  settingSelection = true;
  // Switching pages can move the focus, so it is given back at the end. The QPointer turns null if
  // that widget is destroyed in the meantime.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  // Properties are shown for exactly one object: an empty selection and one of two or more both
  // end in the mode for nothing.
  current_ = objects.size() == 1 ? objects.front() : nullptr;
  SetMode(ModeOf(current_));
  if (current_) {
    Fill();
    // SetMode sets a caption without a name, and none at all if the mode is unchanged. Going from
    // one test to another therefore needs the title set here.
    SetCaption(GetTitle(mode_, current_));
  }
  if (focus) focus->setFocus();
  settingSelection = false;
}

void CPropertiesDlg::SetCaption(const std::string& text) {
  if (QWidget* frame = parentWidget()) frame->setWindowTitle(QString::fromStdString(text));
}

std::string CPropertiesDlg::GetTitle(int mode, const CMvMapObject* object) const {
  if (!object || mode < kModeSourceFile || mode > kModeNothing)
    return nub::ToUtf8(LoadCoverText(kTextNoObject));
  // The range check above makes this index valid. For a named object the result reads as caption,
  // colon, blank, name.
  std::string title = nub::ToUtf8(LoadCoverText(kModeCaptions[static_cast<size_t>(mode)]));
  if (mode == kModeProject || mode == kModeNothing) return title;
  // The name by the object's own class, whatever mode was asked for.
  std::string name;
  if (const auto* test = dynamic_cast<const CMvTest*>(object))
    name = Utf8(test->name);
  else if (const auto* function = dynamic_cast<const CMvFctComponent*>(object))
    name = Utf8(function->GetName());
  else if (const auto* file = dynamic_cast<const CMvFile*>(object))
    name = Utf8(file->GetFileName());
  return title + ": " + name;
}

void CPropertiesDlg::SetNamedPipes(bool offered) { testExecution_->SetNamedPipes(offered); }

void CPropertiesDlg::Fill() {
  // Read again at each fill, because SetMode returns early when the mode stays the same and would
  // leave an old value.
  mcdc_ = ProjectHasMcdc(host_.GetProject());
  // The mode is taken from the object itself, which is what makes the static_casts in the fill
  // methods valid. Without an object none of them runs.
  switch (ModeOf(current_)) {
    case kModeTest: FillTest(); break;
    case kModeComponent: FillComponent(); break;
    case kModeSourceFile: FillSourceFile(); break;
    case kModeDynamicFile: FillDynamicFile(); break;
    case kModeProject: FillProject(); break;
    default: break;
  }
  // Comes last, so that the pages on the sheet are updated after their texts have been set.
  UpdateData(false);
}

void CPropertiesDlg::FillTest() {
  auto* test = static_cast<CMvTest*>(current_);
  const CMvDynamicFile* file = test->GetDynamicFile();
  testGeneral_->SetText(kFieldName, Utf8(test->name));
  // A test without a dynamic file shows an empty path.
  testGeneral_->SetText(kFieldFile, file ? Utf8(file->GetPathName()) : std::string());
  testGeneral_->SetText(kFieldDate, Utf8(test->execDate));
  testComment_->SetText(kFieldComment, Utf8(test->comment));
  testExecution_->SetText(kFieldCommand, Utf8(test->execCmd));
  testExecution_->SetText(kFieldParameters, Utf8(test->execParam));
  testExecution_->SetText(kFieldWorkingDir, Utf8(test->workingDirectory));
  testExecution_->SetText(kFieldStatus, Decimal(test->execStatus));
  testExecution_->pipeFlag = test->mode ? 1 : 0;
  testDdp_->SetText(1012, Decimal(test->GetExecDDP()));
  testDdp_->SetText(1010, PercentText(test->GetDDPCoverage()));
  testDdp_->SetText(1005, PercentText(test->GetDDPImprovement(0)));
  testDdp_->SetText(1006, PercentText(test->GetDDPImprovement(1)));
  testComponentDdp_->SetText(1020, TestDdpSummary(*test));
  if (mcdc_) {
    testMcdc_->SetText(1120, Decimal(test->GetExecMCDC()));
    testMcdc_->SetText(1113, PercentText(test->GetMCDCCoverage()));
    testMcdc_->SetText(1119, PercentText(test->GetMCDCImprovement(0)));
    testMcdc_->SetText(1121, PercentText(test->GetMCDCImprovement(1)));
    testComponentMcdc_->SetText(1122, TestMcdcSummary(*test));
  }
  if (Page(ActiveIndex()) == testExecution_) testExecution_->ApplyStatusRule();
}

void CPropertiesDlg::FillComponent() {
  auto* function = static_cast<CMvFctComponent*>(current_);
  const CMvSourceFile* source = function->GetSourceFile();
  compGeneral_->SetText(kFieldName, Utf8(function->GetName()));
  // A function without a source file shows an empty path.
  compGeneral_->SetText(kFieldFile, source ? Utf8(source->GetPathName()) : std::string());
  compDdp_->SetText(1010, PercentText(function->GetDDPCoverage(nullptr)));
  compDdp_->SetText(1012, Decimal(function->GetDDPsCount()));
  compDdp_->SetText(1013, Decimal(function->GetExecDDP()));
  compTestDdp_->SetText(1123, FunctionDdpSummary(*function));
  if (mcdc_) {
    compMcdc_->SetText(1113, PercentText(function->GetMCDCCoverage(nullptr)));
    compMcdc_->SetText(1111, Decimal(function->GetMinMCDC()));
    compMcdc_->SetText(1112, Decimal(function->GetExecMCDC()));
    compTestMcdc_->SetText(1124, FunctionMcdcSummary(*function));
  }
}

void CPropertiesDlg::FillSourceFile() {
  const auto* file = static_cast<const CMvSourceFile*>(current_);
  resFileGeneral_->SetText(kFieldName, Utf8(file->GetFileName()));
  resFileGeneral_->SetText(kFieldFile, Utf8(file->GetPathName()));
  resFileDdp_->SetText(1010, PercentText(file->GetDDPCoverage()));
  resFileDdp_->SetText(1019, Decimal(file->GetStaticDDP()));
  resFileDdp_->SetText(1013, Decimal(file->GetExecDDP()));
  if (mcdc_) {
    resFileMcdc_->SetText(1113, PercentText(file->GetMCDCCoverage()));
    resFileMcdc_->SetText(1117, Decimal(file->GetMinMCDC()));
    resFileMcdc_->SetText(1112, Decimal(file->GetExecMCDC()));
  }
}

void CPropertiesDlg::FillDynamicFile() {
  const auto* file = static_cast<const CMvDynamicFile*>(current_);
  rexFileGeneral_->SetText(kFieldName, Utf8(file->GetFileName()));
  rexFileGeneral_->SetText(kFieldFile, Utf8(file->GetPathName()));
  rexFileGeneral_->SetText(kFieldDate, Utf8(file->date));
  rexFileDdp_->SetText(1010, PercentText(file->GetDDPCoverage()));
  rexFileDdp_->SetText(1005, PercentText(file->GetDDPGain()));
  rexFileTestDdp_->SetText(1123, SuiteDdpSummary(*file));
  if (mcdc_) {
    rexFileMcdc_->SetText(1113, PercentText(file->GetMCDCCoverage()));
    rexFileMcdc_->SetText(1119, PercentText(file->GetMCDCGain()));
    rexFileTestMcdc_->SetText(1124, SuiteMcdcSummary(*file));
  }
}

void CPropertiesDlg::FillProject() {
  const auto* project = static_cast<const CMvProject*>(current_);
  appGeneral_->SetText(kFieldName, Utf8(project->GetFileName()));
  appGeneral_->SetText(kFieldFile, Utf8(project->GetPathName()));
  appGeneral_->SetText(kFieldDate, Utf8(project->creationDate));
  const int ddps = project->GetStaticDDP();
  // Without any DDPs the coverage is 0.0 instead of a division by zero. The factor 100.0 makes the
  // division a floating-point one: 45 executed of 60 give 75.0.
  appDdp_->SetText(1010, PercentText(ddps ? project->GetExecDDP() * 100.0 / ddps : 0.0));
  appDdp_->SetText(1012, Decimal(ddps));
  appDdp_->SetText(1013, Decimal(project->GetExecDDP()));
  if (mcdc_) {
    const int vectors = project->GetMinMCDC();
    appMcdc_->SetText(1113, PercentText(vectors ? project->GetExecMCDC() * 100.0 / vectors : 0.0));
    appMcdc_->SetText(1111, Decimal(vectors));
    appMcdc_->SetText(1112, Decimal(project->GetExecMCDC()));
  }
}

bool CPropertiesDlg::UpdateData(bool save) {
  bool ok = true;
  // The call stands left of &&, so every page is updated even after one has returned false; the
  // other way round, the first false would skip the rest.
  for (int i = 0; i < PageCount(); ++i) ok = Page(i)->UpdateData(save) && ok;
  return ok;
}

// Writes the edited pages back into the current object. Only a test takes edits, and of its fields
// only name, comment, parameters and the pipe setting are stored.
void CPropertiesDlg::Apply() {
  // Must precede the reads of Text() and pipeFlag below, which would otherwise miss what was typed
  // since the last update.
  UpdateData(true);
  if (ModeOf(current_) != kModeTest) return;
  auto* test = static_cast<CMvTest*>(current_);
  bool changed = false;
  // Assigns only on a difference, so calling Apply again without new edits sends no message and
  // does not mark the file as modified.
  const auto store = [&changed](SString& value, const SString& edited) {
    if (edited == value) return;
    value = edited;
    changed = true;
  };
  store(test->name, Utf16(TestNameOf(testGeneral_->Text(kFieldName))));
  // The box gives its lines back with "\r\n"; a comment kept with bare line feeds is unchanged.
  const std::string comment = WithCrLf(testComment_->Text(kFieldComment));
  // Both sides are compared with "\r\n" line ends. A stored "a\nb" shown as "a\r\nb" is equal and
  // keeps its bare line feed; once really edited, the comment is stored with "\r\n".
  if (comment != WithCrLf(Utf8(test->comment))) store(test->comment, Utf16(comment));
  store(test->execParam, Utf16(testExecution_->Text(kFieldParameters)));
  if ((testExecution_->pipeFlag != 0) != test->mode) {
    test->mode = testExecution_->pipeFlag != 0;
    changed = true;
  }
  if (!changed) return;
  // Naming this sheet as the sender lets ReceiveKvtMsg pass over the message when it comes back,
  // so the sheet does not refill itself from its own change.
  CKvtMsg message(kBroadcastRefresh, KvtSender{this});
  message.objects.push_back(test);
  host_.BroadcastKvtMsg(kBroadcastRefresh, message);
  if (CMvDynamicFile* file = test->GetDynamicFile()) file->SetModified();
}

int CPropertiesDlg::OnSelect(CKvtMsg& message) {
  // The pages still hold the texts of the old object and current_ still points to it. After
  // SetSelection the edits would be lost.
  Apply();
  SetSelection(message.objects);
  return 1;
}

// Does not call Apply, so pending edits are dropped and the old object is not touched again.
void CPropertiesDlg::Clear() {
  current_ = nullptr;
  SetMode(kModeNothing);
}

int CPropertiesDlg::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  switch (kind) {
    case kBroadcastProjectLoaded:
      // A message whose first object is another one than the current clears the sheet; one with no
      // objects, or with the current one first, refills it.
      if (current_ && message.sender != this) {
        if (!message.objects.empty() && message.objects.front() != current_)
          Clear();
        else
          Fill();
      }
      return 0;
    case kBroadcastProjectClosed:
    case kBroadcastItemsRemoved: Clear(); return 0;
    case kBroadcastDocumentsOwn: OnRefresh(); return 0;
    case kBroadcastSelection: OnSelect(message); return 0;
    case kBroadcastRefresh:
      // Refills without a look at the message's objects, since a change elsewhere may alter the
      // figures shown here.
      if (current_ && message.sender != this) Fill();
      return 0;
    default: return CKvtReceiver::ReceiveKvtMsg(kind, message);
  }
}

void CPropertiesDlg::OnActivate(bool active) {
  // Edits are stored when the window loses activation, so other windows work with the new values
  // without an explicit confirmation.
  if (!active) Apply();
}

// ---- CPropertyFrame

CPropertyFrame::CPropertyFrame(winkit::Application& app, CCvwkHost& host,
                               const std::string& caption, QWidget* parent)
    : QWidget(parent, Qt::Tool), sheet_(new CPropertiesDlg(app, host, this)) {
  // Only the first title: the sheet reaches this frame through parentWidget() and replaces the
  // title with each caption it sets.
  setWindowTitle(QString::fromStdString(caption));
  // The sheet needs its final size before the frame fixes its own to match.
  sheet_->adjustSize();
  sheet_->move(0, 0);
  sheet_->show();
  // The frame's client area is the sheet; the window system adds the borders and caption.
  setFixedSize(sheet_->size());
}

void CPropertyFrame::closeEvent(QCloseEvent* event) {
  // Stores pending edits while the sheet still shows them. If hiding then also reports a loss of
  // activation, the second Apply finds nothing changed.
  sheet_->Apply();
  // Hidden, never destroyed.
  hide();
  // Refusing the event stops Qt from going on with the close, so the sheet lives on with its pages
  // and saved page indexes.
  event->ignore();
}

void CPropertyFrame::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends this event both on gaining and on losing activation, so the present state has to be
  // asked for.
  if (event->type() == QEvent::ActivationChange) sheet_->OnActivate(isActiveWindow());
}
