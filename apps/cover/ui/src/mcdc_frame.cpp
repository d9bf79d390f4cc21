/*
 * Shows a function's MC/DC coverage in a child frame split in two: a list of the function's
 * decisions on the left and the view for the chosen decision on the right. The frame creates both
 * panes and enters itself and them in the shared CCoverageViews object, which also carries the
 * broadcasts. A selection broadcast refills the list and retitles the frame, and picking a row
 * sends its decision on as kBroadcastShowDecision. The list remembers its last function so that a
 * refresh can fill it again.
 */
#include "cover/mcdc_frame.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QShowEvent>
#include <QSplitter>
#include <algorithm>

#include "cover/app.h"
#include "cover/decision_view.h"
#include "cover/decisions.h"
#include "cover/kvt_list_view.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "nubbase/format.h"
#include "winkit/app.h"

WINKIT_IMPLEMENT_DYNCREATE(CMcdcDocument, winkit::Document)
WINKIT_IMPLEMENT_DYNCREATE(CFullMcdcView, CChildFrame)
WINKIT_IMPLEMENT_DYNCREATE(CExpBoolView, CListViewEx)

namespace {

enum : unsigned { kTextTested = 168, kTextLine = 169 };
enum Column { kColTested = 0, kColLine = 1, kColExpression = 2, kColCoverage = 3 };

std::string Text(unsigned id) { return nub::ToUtf8(LoadCoverText(id)); }

}  // namespace

// ---- CFullMcdcView

CFullMcdcView::~CFullMcdcView() {
  if (CCoverageViews* views = views_.Get()) {
    // Each shared pointer is cleared only while it still names this frame or its panes, so the
    // entries of a frame registered later are left alone.
    if (views->mcdcFrame == this) views->mcdcFrame = nullptr;
    if (left_ && views->expBoolView == left_) views->expBoolView = nullptr;
    if (right_ && views->mcdcView == right_) views->mcdcView = nullptr;
  }
}

bool CFullMcdcView::OnCreateClient(const winkit::CreateContext& context) {
  if (!context.document) return false;
  splitter_ = new winkit::Splitter(*this, this);
  setWidget(splitter_);
  left_ = dynamic_cast<CExpBoolView*>(
      splitter_->CreateView(0, CExpBoolView::kClass, *context.document, kLeftWidth));
  right_ = dynamic_cast<CMcdcView*>(
      splitter_->CreateView(1, CMcdcView::kClass, *context.document, kRightWidth));
  // Registration comes after this test, so a frame whose panes could not be made never enters the
  // shared pointers.
  if (!left_ || !right_) return false;
  left_->setMinimumHeight(kLeftHeight);
  SetActiveView(left_, false);
  if (context.docTemplate)
    views_.Set(dynamic_cast<CCoverageViews*>(context.docTemplate->App().MainFrame()));
  if (CCoverageViews* views = views_.Get()) {
    views->mcdcFrame = this;
    views->expBoolView = left_;
    views->mcdcView = right_;
  }
  return true;
}

void CFullMcdcView::showEvent(QShowEvent* event) {
  // The widths are applied on the first show only, so a splitter the user has moved keeps its
  // place when the frame is hidden and shown again.
  const bool first = !shown_;
  shown_ = true;
  CChildFrame::showEvent(event);
  // Made before the frame had its size, the panes split what their contents asked for.
  if (first && splitter_) splitter_->Columns().setSizes({kLeftWidth, kRightWidth});
}

void CFullMcdcView::SetMcdcCaption(const std::string& name) {
  // The caption is stored before the title is set, because the title change comes back through
  // event(), which compares the title with caption_.
  caption_ = CvwkBracketTitle(Text(kTextCaption), name);
  setWindowTitle(QString::fromStdString(caption_));
}

bool CFullMcdcView::event(QEvent* event) {
  // Puts the caption back when something else changes the window title. Setting it raises a second
  // WindowTitleChange, but by then the title equals caption_ and the recursion ends. An empty
  // caption_ forces nothing.
  const bool handled = CChildFrame::event(event);
  if (event->type() == QEvent::WindowTitleChange && !caption_.empty() &&
      windowTitle().toStdString() != caption_)
    setWindowTitle(QString::fromStdString(caption_));
  return handled;
}

// ---- CExpBoolView

CExpBoolView::CExpBoolView() = default;

void CExpBoolView::OnInitialUpdate() {
  // A repeated call stops here, since the columns would otherwise be inserted again.
  if (initialized_) return;
  initialized_ = true;
  winkit::ReportList& list = GetListCtrl();
  list.setSelectionBehavior(QAbstractItemView::SelectRows);
  SetShowSelectionAlways(true);
  SetClientWidthSelection(true);
  SetStateImageList(CoverageStateImages());
  list.InsertColumn(kColTested, Text(kTextTested), winkit::ReportList::kRight, 60);
  list.InsertColumn(kColLine, Text(kTextLine), winkit::ReportList::kRight, 40);
  list.InsertColumn(kColExpression, Text(kTextBooleanExpression), winkit::ReportList::kLeft, 250);
  list.InsertColumn(kColCoverage, Text(kTextMcdcCoverage), winkit::ReportList::kRight, 70);
  CListViewEx::OnInitialUpdate();
  if (!views_.Get()) views_.Set(CoverageViewsOf(*this));
  CCoverageViews* views = Views();
  if (!views) return;
  // A function may already be selected when the list opens, so the current selection is used at
  // once instead of waiting for the next broadcast. Fill reads only the message's objects, not its
  // kind.
  CMvMapObject* first =
      FirstOfUniformSelection(views->GetSelection(), {mvkind::kMethod, mvkind::kFunction});
  if (!first) return;
  CKvtMsg message(kBroadcastShowDdp);
  message.objects = {first};
  Fill(message);
}

CMvDecision* CExpBoolView::RowDecision(int row) const {
  // Item data is a key into rows_, not a pointer. Fill empties the list and rows_ together, so
  // that the keys of the rows match the table.
  return row < 0 ? nullptr : rows_.Find(GetListCtrl().ItemData(row));
}

int CExpBoolView::Fill(CKvtMsg& message) {
  // Only the first object counts. If it is missing or no function, the list, function_ and the
  // caption stay as they were.
  if (message.objects.empty() || !IsFunctionOrMethod(message.objects.front())) return 0;
  function_ = static_cast<CMvFctComponent*>(message.objects.front());
  if (auto* frame = dynamic_cast<CFullMcdcView*>(GetParentFrame()))
    frame->SetMcdcCaption(nub::ToUtf8(function_->GetName()));
  winkit::ReportList& list = GetListCtrl();
  list.DeleteAllItems();
  rows_.Clear();
  if (function_->HasMcdc()) {
    ForEachDecision(*function_, [&](const CMvStatement& /*statement*/, const CMvDecision& d) {
      auto* decision = const_cast<CMvDecision*>(&d);
      const int row = list.InsertItem(list.ItemCount(), " ", rows_.Add(decision));
      const double c = d.GetMCDCCoverage();
      // A coverage of 0 gives kStateNotTested and true, 50 gives kStateTested and true, 100 gives
      // kStateTested and false, so the last argument tells partial from full coverage.
      SetRowCoverageState(*this, row, c > 0 ? kStateTested : kStateNotTested, c < 100);
      list.SetItemText(row, kColLine, std::to_string(d.GetLine()));
      list.SetItemText(row, kColExpression, nub::ToUtf8(d.GetText()));
      list.SetItemText(row, kColCoverage, PercentText(c));
    });
  }
  // No decision chosen yet: the MC/DC view shows none.
  CKvtMsg none(kBroadcastShowDecision);
  if (CCoverageViews* views = Views()) views->BroadcastKvtMsg(kBroadcastShowDecision, none);
  return 1;
}

int CExpBoolView::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  if (kind == kBroadcastSelection) {
    Fill(message);
  } else if (kind == kBroadcastRefresh) {
    // Before the first successful Fill there is no function, and a refresh does nothing.
    if (function_) {
      CKvtMsg again(kBroadcastSelection);
      again.objects = {function_};
      Fill(again);
    }
  } else {
    CKvtReceiver::ReceiveKvtMsg(kind, message);
  }
  return 0;
}

void CExpBoolView::OnSelectItem(int row) {
  CKvtMsg message(kBroadcastShowDecision, KvtSender{this});
  CMvDecision* decision = RowDecision(row);
  CCoverageViews* views = Views();
  CDecisionView* ddps = views ? views->decisionView : nullptr;
  if (decision && decision->GetDDPNumber() != 0 && ddps && ddps->GetDdpCount() > 0) {
    const winkit::ReportList& list = ddps->GetListCtrl();
    // The list may hold fewer rows than the DDP count, so the smaller number bounds the loop. The
    // number column is text: a row reading "7" matches a decision whose DDP number is 7.
    const int rows = std::min(ddps->GetDdpCount(), list.ItemCount());
    for (int r = 0; r < rows; ++r) {
      if (std::atoi(list.ItemText(r, CDecisionView::kColNumber).c_str()) ==
          decision->GetDDPNumber()) {
        ddps->SelectItem(r);
        break;
      }
    }
  }
  // A row without a decision sends the message with no objects, the same form Fill uses to show
  // none.
  if (decision) message.objects = {decision};
  if (views) views->BroadcastKvtMsg(kBroadcastShowDecision, message);
}

CListPageTexts CExpBoolView::GetPageTexts(int page) const {
  CListPageTexts texts = CListViewEx::GetPageTexts(page);
  texts.title =
      "MC/DC Coverage [" + (function_ ? nub::ToUtf8(function_->GetName()) : std::string()) + "]";
  return texts;
}
