// The "Quality report" of a workspace window: for one factor, the components the factor rates
// as a pie with one slice per category that holds any (its share of the rated components, the
// category's name and percentage as its label). A click on a slice selects or deselects its
// components and makes the last of them current; the slices follow the window's selection and
// current element.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/distribution.h"
#include "mvshell/zoom_view.h"

class CFactorItem;
class CObject;
class CWorkSpace;

namespace mvviews {

class CDomainQualityReportView : public mvshell::CMrvView {
  WINKIT_DECLARE_DYNAMIC(CDomainQualityReportView)
 public:
  static constexpr int kViewNameId = 155;  // "Quality report"
  // The mouse flags of a click.
  static constexpr uint32_t kFlagShift = 0x4;
  static constexpr uint32_t kFlagControl = 0x8;

  CDomainQualityReportView();
  ~CDomainQualityReportView() override;

  winkit::Rect GetDrawingRect() const override { return {0, 0, 5000, 5000}; }
  void OnInitialUpdate() override;
  void OnDraw(winkit::DC& dc) override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  void LinkCompanion(winkit::View& companion) override;
  void UnlinkCompanion() override;

  void OnContextChanged() override { Rebuild(); }
  const uint32_t* GetOptionPages() const override;
  int DependsOnWorkspace() const override { return 0; }
  void GetItemNames(std::wstring& first, std::wstring& second) const override;
  void SelectItemNames(const std::wstring& first, const std::wstring& second) override;
  // One node without name or label, and under it the factors of the workspace's kind.
  void FillSelectorTree(mvshell::CSelectorNode& root) override;

  // The factor shown (none: the first of the kind at the next rebuild).
  void SetFactor(CFactorItem* factor);
  CFactorItem* GetFactor() const;
  const std::wstring& GetFactorName() const { return m_factorName; }
  // The slices again from the factor's categories, in category order from angle 0.
  virtual void Rebuild();
  // Each slice's count of components in the window's selection.
  void UpdateSelectedCounts();
  void MarkSlice(mvshell::CDistPieWin* slice);
  // A click at a point of the drawing (logical units) with the mouse flags.
  void OnSliceClick(uint32_t flags, winkit::Point point);
  // A click at a point of the window (device units).
  void OnLButtonDown(uint32_t flags, winkit::Point point);

  const std::vector<std::unique_ptr<mvshell::CDistPieWin>>& GetSlices() const { return m_slices; }
  mvshell::CDistPieWin* GetMarkedSlice() const { return m_pMarkedSlice; }

  // The saved state: the factor's name; a loaded one that names no factor is emptied.
  std::string SaveState() const override;
  bool LoadState(const std::string& state) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CWorkSpace* Workspace() const;
  int ModelKind() const;
  // The slices holding the object become marked; none for a group, an external component or
  // nothing.
  void MarkElement(CObject* object, bool checked);

  std::wstring m_factorName;
  std::vector<std::unique_ptr<mvshell::CDistPieWin>> m_slices;
  int32_t m_nCenterX = 2500;
  int32_t m_nCenterY = 2500;
  int32_t m_nRadius = 1000;
  mvshell::CDistPieWin* m_pMarkedSlice = nullptr;
  QPointer<winkit::View> m_pLinkedTable;
};

}  // namespace mvviews
