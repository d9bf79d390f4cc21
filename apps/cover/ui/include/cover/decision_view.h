// One function's coverage in detail: the DDP coverage view lists its decision-to-decision paths
// (tested, line, number, source and destination) and makes the source window show the chosen
// one; the MC/DC view lists the kept test vectors of one decision, a column per condition.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cover/broadcast.h"
#include "cover/coverage_views.h"
#include "cover/list_view.h"
#include "cover/rex_doc.h"
#include "winkit/runtime.h"

class CMvDecision;
class CMvFctComponent;

// The path name of the DDP coverage document.
inline constexpr const char* kDecisionShowMarker = "@&@&@ CVWK DECISION SHOW @&@&@";

// The state images of both lists (bitmap 142, 16 wide): 1 not tested, 2 tested.
inline constexpr uint32_t kStateNotTested = 1;
inline constexpr uint32_t kStateTested = 2;
CListImageList CoverageStateImages();
// A row's state image, with the flag that draws it red.
void SetRowCoverageState(CListViewEx& view, int row, uint32_t image, bool flagged);

class CDecisionDocument : public CCvwkDocument {
  WINKIT_DECLARE_DYNAMIC(CDecisionDocument)
 public:
  static constexpr unsigned kTextDdpCoverage = 163;

  CMvFctComponent* GetFunction() const { return function_; }
  void SetFunction(CMvFctComponent* function) { function_ = function; }

  // The path becomes the path name; nothing is read.
  bool OnOpenDocument(const std::string& path) override;
  // "DDP Coverage [text]", cut to 126 characters before "]"; "DDP Coverage []" for the marker.
  void SetTitle(std::string text) override;
  // The application is told first.
  void OnCloseDocument() override;

 private:
  CMvFctComponent* function_ = nullptr;  // not owned
};

class CDecisionView : public CListViewEx, public CKvtReceiver {
  WINKIT_DECLARE_DYNAMIC(CDecisionView)
 public:
  static constexpr int kHelpContext = 65661;
  enum Column { kColTested = 0, kColLine = 1, kColNumber = 2, kColDdp = 3 };
  static constexpr size_t kNumberTextLimit = 127;

  CDecisionView();
  ~CDecisionView() override;

  void OnInitialUpdate() override;
  // Kind 4: the object listed (not the project) shown; kind 7: the function shown again.
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;
  // A function or method shown (others only sort again); unless forced, the shown one stays.
  void ShowFunction(CMvMapObject* object, bool forced);
  // The source window shows the row's DDP (kind 11).
  void OnSelectItem(int row) override;
  // Line and # of DDP sort, reversing on the sort column; other headers do nothing.
  void OnHeaderClick(int column);
  void SortBy(int column, bool reverse);

  CDecisionDocument* GetDecisionDocument() const;
  int GetSortColumn() const { return sortColumn_; }  // 1-based; 0 none yet
  int GetSortDirection(int column) const;
  int GetLastSelected() const { return lastSelected_; }
  // The DDP count of the shown function.
  int GetDdpCount() const { return static_cast<int>(lines_.size()); }
  CCoverageViews* Views() const { return views_.Get(); }

 protected:
  int CompareItems(uint64_t data1, uint64_t data2, int column) override;

 private:
  CCoverageViewsLink views_;
  std::vector<int> lines_;  // by DDP number - 1
  int lastSelected_ = -1;
  int sortColumn_ = 0;
  std::array<int, 4> directions_{};
  int sorting_ = 1;
};

class CMcdcView : public CListViewEx, public CKvtReceiver {
  WINKIT_DECLARE_DYNAMIC(CMcdcView)
 public:
  static constexpr int kHelpContext = 65663;
  static constexpr unsigned kTextResult = 183;

  CMcdcView();
  ~CMcdcView() override;

  void OnInitialUpdate() override;
  // Kind 14: the decision listed shown, none without one; other kinds are ignored.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;
  void Refill();
  CMvDecision* GetDecision() const { return decision_; }
  CCoverageViews* Views() const { return views_.Get(); }

 private:
  CCoverageViewsLink views_;
  CMvDecision* decision_ = nullptr;  // not owned
  int columns_ = 1;
  bool initialized_ = false;  // a splitter's pane is brought up twice
};
