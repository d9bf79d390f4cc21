// The MC/DC window: a child frame split into the boolean-expression view, which lists every
// decision of the chosen function with its line and MC/DC coverage, and the MC/DC view of the
// chosen decision's vectors.
#pragma once

#include <string>

#include "cover/broadcast.h"
#include "cover/child_frame.h"
#include "cover/coverage_views.h"
#include "cover/list_view.h"
#include "winkit/document.h"
#include "winkit/runtime.h"
#include "winkit/splitter.h"

class CMvFctComponent;
class CExpBoolView;
class CMcdcView;

// The MC/DC window's document: it holds nothing, its views follow the broadcasts.
class CMcdcDocument : public winkit::Document {
  WINKIT_DECLARE_DYNAMIC(CMcdcDocument)
};

class CFullMcdcView : public CChildFrame {
  WINKIT_DECLARE_DYNAMIC(CFullMcdcView)
 public:
  static constexpr unsigned kTextCaption = 185;
  static constexpr int kLeftWidth = 420;
  static constexpr int kLeftHeight = 50;
  static constexpr int kRightWidth = 360;

  ~CFullMcdcView() override;

  // The splitter with the boolean-expression view (the active one) and the MC/DC view, both
  // registered with the application.
  bool OnCreateClient(const winkit::CreateContext& context) override;
  // "Modified Condition/Decision Coverage [name]", cut to 126 characters before "]".
  void SetMcdcCaption(const std::string& name);
  const std::string& GetMcdcCaption() const { return caption_; }

  winkit::Splitter* GetSplitter() const { return splitter_; }
  CExpBoolView* GetExpBoolView() const { return left_; }
  CMcdcView* GetMcdcView() const { return right_; }

 protected:
  // The caption stays when the frame's title follows its document.
  bool event(QEvent* event) override;
  // Both panes at their widths, beside each other.
  QSize OpeningSize() const override { return {kLeftWidth + kRightWidth + 40, 420}; }
  // The panes share the room the frame opened with as their widths do.
  void showEvent(QShowEvent* event) override;

 private:
  CCoverageViewsLink views_;
  winkit::Splitter* splitter_ = nullptr;
  CExpBoolView* left_ = nullptr;
  CMcdcView* right_ = nullptr;
  std::string caption_;
  bool shown_ = false;
};

class CExpBoolView : public CListViewEx, public CKvtReceiver {
  WINKIT_DECLARE_DYNAMIC(CExpBoolView)
 public:
  static constexpr int kHelpContext = 65665;
  enum : unsigned { kTextBooleanExpression = 184, kTextMcdcCoverage = 207 };

  CExpBoolView();

  // Filled for the first selected object when the selection is all methods or all functions.
  void OnInitialUpdate() override;
  // The decisions of the message's first object, a function or method: 1; 0 when ignored.
  int Fill(CKvtMsg& message);
  // 4: filled; 7: filled again for the current function; 0.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;
  // The matching DDP chosen in the DDP view, and the decision shown (kind 14).
  void OnSelectItem(int row) override;
  // The print title names the function.
  CListPageTexts GetPageTexts(int page) const override;

  CMvFctComponent* GetFunction() const { return function_; }
  CMvDecision* RowDecision(int row) const;
  CCoverageViews* Views() const { return views_.Get(); }

 private:
  CCoverageViewsLink views_;
  CMvFctComponent* function_ = nullptr;  // not owned
  winkit::IdTable<CMvDecision> rows_;
  bool initialized_ = false;
};
