// The category list of the criterion and factor views: one row per category, highest interval on
// top, renamed in place, bounds (and a criterion category's weight) chosen from drop-down lists,
// rows inserted and deleted with the Insert and Delete keys, rows whose bounds do not join the row
// below marked, gaps and overlaps reported, and the whole list written back to the object as one
// undoable command after every change.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "winkit/controls.h"

class CMvQualityObject;
class CRefListCtrl;

// The kinds of category lists.
inline constexpr int kRefCriteriaList = 1;
inline constexpr int kRefFactorList = 2;
// The drop-down list's control number.
inline constexpr int kRefInPlaceListId = 1003;

// The drop-down list over a number cell. Losing the focus ends the edit: the list hears the
// chosen text (none when Escape cancelled it), and the drop-down goes.
class CInPlaceList : public QComboBox {
 public:
  CInPlaceList(CRefListCtrl& owner, int row, int column, std::vector<std::string> choices,
               int selected);
  int Row() const { return m_nRow; }
  int Column() const { return m_nColumn; }
  bool Cancelled() const { return m_bCancel; }
  // Ends the edit as losing the focus does.
  void Finish();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hidePopup() override;

 private:
  CRefListCtrl& m_owner;
  std::vector<std::string> m_choices;
  int m_nRow;
  int m_nColumn;
  int m_nSelected;
  bool m_bCancel = false;
  bool m_bDone = false;
};

class CRefListCtrl : public QObject {
 public:
  CRefListCtrl();
  ~CRefListCtrl() override;
  CRefListCtrl(const CRefListCtrl&) = delete;
  CRefListCtrl& operator=(const CRefListCtrl&) = delete;

  // Takes over the form's report list: its keys, clicks, header and colours.
  void Attach(winkit::ReportList& list);
  winkit::ReportList* List() const { return m_pList; }

  void SetKind(int kind) { m_nKind = kind; }
  int GetKind() const { return m_nKind; }
  void SetNextCategoryNumber(int number) { m_nNextCategory = number; }

  // A left-aligned column; width -1 is the width of the column added last.
  void AddColumn(const std::string& heading, int width);
  // Records the criterion or factor (or none); with one, the upper bound is computed anew.
  void SetCategoryOwner(CMvQualityObject* object);
  CMvQualityObject* GetCategoryOwner() const { return m_pObject; }

  // The rows of the object's categories (a refresh of the owning view); a newly shown object's
  // markers are dropped and its first high and last low kept. Then the row check.
  void Fill(CMvQualityObject* object);

  // Marks the rows whose low is not the high below plus one or whose high is below their low.
  void MarkInvalidRows();
  // Writes gaps, overlaps and inverted rows to the output window.
  void ReportCategoryProblems();
  // One write command that gives the object the rows as its categories.
  void CommitCategories();
  // The largest value offered: the object's formula on a scratch component whose metrics sit
  // at the middle of their limits, capped by the list limit.
  int ComputeUpperBound();

  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }

  // The values offered for a number cell and the index selected at start; empty for none.
  std::vector<int> Choices(int row, int column, int* selected) const;
  // A left click at a point of the list's viewport, after the list's own handling.
  void OnLeftButtonDown(QPoint point);
  // The drop-down list shown, or null.
  CInPlaceList* InPlaceList() const { return m_pInPlace; }
  // The label editor of the name cell; false while read-only.
  bool BeginLabelEdit(int row);
  QLineEdit* LabelEditor() const { return m_pLabelEdit; }
  // The end of an edit of a cell, with the text given back (none when cancelled).
  void EndLabelEdit(int row, int column, const std::optional<std::string>& text);
  void OnInsertKey();
  void OnDeleteKey();

  // What the owning views read and write.
  std::vector<int> markers;
  std::string lowestLow;
  std::string highestHigh;
  int upperBound = 0;
  bool checkRequest = false;

  // A number of a cell, as the standard conversion reads it (0 without a leading number).
  int CellNumber(int row, int column) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int CategoryImage() const;
  void Select(int row, int unselect);
  void FinishInPlace(CInPlaceList& list);
  friend class CInPlaceList;

  winkit::ReportList* m_pList = nullptr;
  int m_nNextCategory = 1;
  int m_nKind = 0;
  std::string m_strSavedName;
  CMvQualityObject* m_pObject = nullptr;
  bool m_bReadOnly = false;
  int m_nLastWidth = 0;
  CInPlaceList* m_pInPlace = nullptr;
  QLineEdit* m_pLabelEdit = nullptr;
  int m_nLabelRow = -1;
};
