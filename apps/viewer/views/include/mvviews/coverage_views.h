// The coverage windows of one function: a table with one row per test of the project's test
// workspace and a "Total" row, one column per coverage item (the calls the function makes, its
// DDPs or the instruction blocks of its control graph) and a rate column. Counts are kept in 64
// bits, so a count or total past 16 or 32 bits is shown whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/list_view.h"
#include "winkit/runtime.h"

class CComponent;
class CControlGraphLCode;
class CFunction;
class CTest;
class CViewerProject;

namespace mvshell {
class CEnvironment;
}

namespace mvviews {

inline constexpr unsigned kStringCoverageTotal = 15011;  // "Total"
inline constexpr unsigned kStringCoverageRate = 15012;   // "Rate"
inline constexpr unsigned kStringPPP = 15013;
inline constexpr unsigned kStringDDP = 15014;
inline constexpr unsigned kStringIB = 15015;

// The table of one function's counts per test: the calls variant. The last row is the total
// over the tests, the last column the rate in percent.
class CCoverageMatrix {
 public:
  virtual ~CCoverageMatrix();

  virtual int GetItemCount(CComponent* component);
  // The function's counts in that test, in item order (may be shorter than the item count).
  virtual std::vector<uint64_t> GetTestCounts(CViewerProject& project, CComponent* component,
                                              CTest* test);
  // Rebuilds the table for the component over the project's test workspace; env shows the
  // messages of a control graph (may be null). Without a project the table is empty.
  virtual void Compute(mvshell::CEnvironment* env, CViewerProject* project, CComponent* component);
  virtual std::wstring GetItemTitle() const;

  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }
  // Row and column -1 are the header and the label column.
  std::string GetCellText(int row, int column) const;
  // The count of an item (column before the rate) in a row; 0 outside the table.
  uint64_t GetCount(int row, int column) const;
  double GetRate(int row) const;

 protected:
  // Empties the table.
  void Reset();

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<CTest*> tests_;
  std::vector<uint64_t> counts_;  // rows x items, row-major
  std::vector<double> rates_;     // one per row
};

class CDDPCoverageMatrix : public CCoverageMatrix {
 public:
  int GetItemCount(CComponent* component) override;
  std::vector<uint64_t> GetTestCounts(CViewerProject& project, CComponent* component,
                                      CTest* test) override;
  std::wstring GetItemTitle() const override;
};

// Instruction blocks: a cell is 1 when the test executed the block, else 0; the total row
// counts the tests that executed it.
class CIBCoverageMatrix : public CCoverageMatrix {
 public:
  CIBCoverageMatrix();
  ~CIBCoverageMatrix() override;

  int GetItemCount(CComponent* component) override;
  std::vector<uint64_t> GetTestCounts(CViewerProject& project, CComponent* component,
                                      CTest* test) override;
  // Loads the function's control graph and its blocks first; when either fails the table stays
  // empty and the graph's messages go to the Messages bar.
  void Compute(mvshell::CEnvironment* env, CViewerProject* project, CComponent* component) override;
  std::wstring GetItemTitle() const override;

 private:
  std::unique_ptr<CControlGraphLCode> graph_;
};

// The common base of the three windows: a report list owning one table.
class CCompCoverageView : public mvshell::CMrvListView {
  WINKIT_DECLARE_DYNAMIC(CCompCoverageView)
 public:
  explicit CCompCoverageView(std::unique_ptr<CCoverageMatrix> matrix = nullptr);
  ~CCompCoverageView() override;

  void OnInitialUpdate() override;
  // The component of the document's current element (none for a group) into the table.
  virtual void RefreshContents();
  void OnContextChanged() override { RefreshContents(); }
  // A refill shows the current element again.
  void Fill() override { RefreshContents(); }
  virtual void Fill(CComponent* component);

  CCoverageMatrix& GetMatrix() const { return *m_pMatrix; }

 private:
  std::unique_ptr<CCoverageMatrix> m_pMatrix;
};

class CCompCoverageDDPView : public CCompCoverageView {
  WINKIT_DECLARE_DYNAMIC(CCompCoverageDDPView)
 public:
  static constexpr int kViewNameId = 31;
  CCompCoverageDDPView();
  void OnInitialUpdate() override;
  const uint32_t* GetOptionPages() const override;
};

class CCompCoverageIBView : public CCompCoverageView {
  WINKIT_DECLARE_DYNAMIC(CCompCoverageIBView)
 public:
  static constexpr int kViewNameId = 159;
  CCompCoverageIBView();
  void OnInitialUpdate() override;
  const uint32_t* GetOptionPages() const override;
};

class CCompCoveragePPPView : public CCompCoverageView {
  WINKIT_DECLARE_DYNAMIC(CCompCoveragePPPView)
 public:
  static constexpr int kViewNameId = 162;
  CCompCoveragePPPView();
  void OnInitialUpdate() override;
  const uint32_t* GetOptionPages() const override;
};

}  // namespace mvviews
