// The tree widgets of Tcl pages: Tree (items are texts in columns under a header), ObjTree (the
// same tree whose items are workbench models) and TreeCheck (one column, a check box on every
// item, items named by their path of texts from the top). Item specifications that scripts give
// are read as Tcl lists, never evaluated; answers are proper Tcl lists. Searches walk the tree
// children first (an item's children in order, then the item); answers list every item before
// its descendants and later siblings before earlier ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mvplugin/tclwidgets.h"
#include "winkit/controls.h"

class IStdModel;
class QImage;

// The workbench's shared images as one strip of 16 x 16 images (transparent where the images
// are), for trees that show the workbench's images.
QImage MrvWorkbenchImageStrip();

// Kit list styles of the multi-column tree.
namespace mrvstyle {
inline constexpr uint32_t kTreeLinesAtRoot = 0x4;
inline constexpr uint32_t kTreeLinesBetweenItems = 0x400000;
inline constexpr uint32_t kTreeLinesBetweenColumns = 0x800000;
}  // namespace mrvstyle

// A list element that reads back as the text, in braces whenever braces can hold it ("A" gives
// "{A}"), else with backslashes.
std::string MrvBracedWord(const std::string& text);

// One column of a -headers element: "-col", "-name", "-w", "-align" pairs (numbers as atoi
// reads them; width 50 and alignment 0 when absent).
struct CTclTreeColumn {
  int col = 0;
  std::string name;
  int width = 50;
  int align = 0;
};
// The column that element number `index` of -headers gives; false when it is no Tcl list.
bool MrvReadTreeColumn(Tcl_Obj* element, int index, CTclTreeColumn& column);

// The items of a tree in answer order: every item before its descendants, later siblings before
// earlier ones (the children-first walk, each visit put at the front).
std::vector<winkit::TreeItem> MrvTreeAnswerOrder(const winkit::TreeCtrl& tree);
// The first item of the children-first walk that `match` accepts; kTreeRoot for none.
template <class Match>
winkit::TreeItem MrvTreeFind(const winkit::TreeCtrl& tree, winkit::TreeItem below, Match match) {
  for (winkit::TreeItem c = tree.FirstChild(below); c != winkit::kTreeRoot;
       c = tree.NextSibling(c)) {
    winkit::TreeItem found = MrvTreeFind(tree, c, match);
    if (found != winkit::kTreeRoot) return found;
    if (match(c)) return c;
  }
  return winkit::kTreeRoot;
}

// Visits the items below `below` depth first, each before its children, siblings in order.
template <class Visit>
void MrvTreePreOrder(const winkit::TreeCtrl& tree, winkit::TreeItem below, Visit visit) {
  for (winkit::TreeItem c = tree.FirstChild(below); c != winkit::kTreeRoot;
       c = tree.NextSibling(c)) {
    visit(c);
    MrvTreePreOrder(tree, c, visit);
  }
}

// Tree: a multi-column tree of texts.
class CTclTree : public CTclWnd {
 public:
  explicit CTclTree(IStdTclEnv* env);
  const char* GetWndClass() const override { return "SECTreeCtrl"; }
  std::string GetKindName() const override { return "Tree"; }

  // Each element a column (element 0 is column 0, which switches the header on).
  void SetHeaders(Tcl_Interp* interp, Tcl_Obj* list);
  // One {-name N -w W -align A} per column; none while the tree is hidden.
  std::vector<std::string> GetHeaders() const;
  // Words "linesatroot", "linesbetweenitems", "linesbetweencolumns" switch those styles on.
  void SetType(Tcl_Interp* interp, Tcl_Obj* words);
  std::string GetType() const;
  // Each element inserts an item: [-parentitem TEXT] [-imageindex N] -text TEXT COLUMN...; an
  // empty list removes every item.
  void SetInsert(Tcl_Interp* interp, Tcl_Obj* list);
  std::vector<std::string> GetInsert() const;
  // Selects the first item whose first column is the text.
  void SetSelected(const std::string& text);
  std::string GetSelected() const;
  // The images of the items: each file a 16 x 16 picture, pure green transparent.
  void SetImageList(const std::vector<std::string>& files);
  std::vector<std::string> GetImageList() const { return {}; }
  // "true": later insertions are sorted among their siblings.
  void SetSort(const std::string& value) { m_bSort = value == "true"; }
  std::string GetSort() const { return m_bSort ? "true" : "false"; }
  void SetSelChangeCmd(const std::string& script) { m_selChangeCmd = script; }
  const std::string& GetSelChangeCmd() const { return m_selChangeCmd; }

  winkit::TreeCtrl* GetTree() const { return dynamic_cast<winkit::TreeCtrl*>(GetWnd()); }
  // The kit list styles set (lines between items and columns).
  uint32_t GetListStyle() const { return m_listStyle; }

 protected:
  CTclTree(IStdTclEnv* env, uint32_t style);
  QWidget* MakeControl(QWidget* parent) override;
  void ApplyStyle() override;
  void DescribeOwn(std::string& out) const override;
  winkit::TreeItem InsertText(const std::string& text, int image, winkit::TreeItem parent);
  virtual void OnSelChanged();

 private:
  void ShowColumns();
  bool m_bSort = false;
  uint32_t m_listStyle = 0;
  std::string m_selChangeCmd;
  std::vector<CTclTreeColumn> m_columns;
};

// ObjTree: the tree's items are workbench models (each held with a reference while shown),
// several may be selected, images from the workbench's shared list.
class CTclObjTree : public CTclTree {
 public:
  explicit CTclObjTree(IStdTclEnv* env);
  std::string GetKindName() const override { return "ObjTree"; }
  // Each element: [-parentmodel HANDLE] -modelitem HANDLE.
  void SetInsertModel(Tcl_Interp* interp, Tcl_Obj* list);
  // {-parent ID -modelitem ID} or {-modelitem ID} per item.
  std::vector<std::string> GetInsertModel() const;
  // Adds every item of each model to the selection.
  void SetSelectedModels(const std::vector<IStdModel*>& models);
  // The models of the selected items, in selection order.
  std::vector<IStdModel*> GetSelectedModels() const;
  // The model an item shows; null for none.
  IStdModel* ModelOf(winkit::TreeItem item) const;

 protected:
  QWidget* MakeControl(QWidget* parent) override;
  void DescribeOwn(std::string& out) const override;

 private:
  void UpdateFolderImage(winkit::TreeItem item);
  CTclModelList m_models;  // item data is the position + 1
};

// TreeCheck: one column of items with check boxes.
class CTclTreeCheck : public CTclWnd {
 public:
  explicit CTclTreeCheck(IStdTclEnv* env);
  const char* GetWndClass() const override { return "SysTreeView32"; }
  std::string GetKindName() const override { return "TreeCheck"; }

  // {STATE PATH... TEXT}: "check" is checked; the item goes last under the path's item (top
  // level when the path is not found); an empty list removes every item.
  void Insert(const std::vector<std::string>& words);
  // {MODE PATH...}: "node" flips the item; anything else gives its descendants its state.
  void Toggle(const std::vector<std::string>& words);
  // {MODE PATH...}: "expand" expands the item, anything else collapses it.
  void ExpandPath(const std::vector<std::string>& words);
  // "checked {A} {B}" or "unchecked ..." per item, each before its children.
  std::vector<std::string> GetCheckStates() const;
  void SetCheckCmd(const std::string& prefix) { m_checkCmd = prefix; }
  const std::string& GetCheckCmd() const { return m_checkCmd; }
  void SetSelChangeCmd(const std::string& prefix) { m_selChangeCmd = prefix; }
  const std::string& GetSelChangeCmd() const { return m_selChangeCmd; }

  winkit::TreeCtrl* GetTree() const { return dynamic_cast<winkit::TreeCtrl*>(GetWnd()); }
  // The item of a path of texts from the top; kTreeRoot when a text is not found.
  winkit::TreeItem FindPath(const std::vector<std::string>& path) const;
  bool IsChecked(winkit::TreeItem item) const;
  // What the user's click on the item's box or label and the space key do: flip it and run the
  // check script.
  void UserToggle(winkit::TreeItem item);

 protected:
  QWidget* MakeControl(QWidget* parent) override;
  void ApplyStyle() override;
  void DescribeOwn(std::string& out) const override;

 private:
  void SetChecked(winkit::TreeItem item, bool checked);
  // The item of the path after a mode word ({MODE PATH...}); kTreeRoot for none.
  winkit::TreeItem ItemAfterMode(const std::vector<std::string>& words) const;
  std::vector<std::string> PathOf(winkit::TreeItem item) const;
  void OnSelChanged();
  std::string m_checkCmd;
  std::string m_selChangeCmd;
};
