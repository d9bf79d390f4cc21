/*
 * Moves display options between the controls of a property sheet's pages and the display settings.
 * A page fills its controls when first shown and writes them back in SaveControls, which OnOK
 * calls; the dialog's OK and Save buttons do this for the pages shown so far, and only Save also
 * writes the profile. The field pages edit a working list, shown_, through buttons, double clicks
 * and drags, and RebuildShown redraws the tree from it after each change. ChooseDisplayFields runs
 * one field page on a copy of the caller's list, so Cancel leaves that list as it was.
 */
#include "mvshell/option_pages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "mvdata/apibase.h"
#include "mvshell/app.h"
#include "mvshell/cursor_picture.h"
#include "mvshell/document.h"
#include "mvshell/draw_tools.h"
#include "mvshell/editing_dialogs.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"
#include "winkit/controls.h"
#include "winkit/cursors.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"
#include "winkit/form.h"

namespace mvshell {
namespace {

// The page's option buttons (check boxes and radio buttons) in template order, with the
// template's group mark.
template <class F>
void ForEachOptionButton(const winkit::FormControls& controls, F&& visit) {
  for (std::size_t i = 0; i < controls.Size(); ++i) {
    const auto& [entry, widget] = controls.At(i);
    auto* button = dynamic_cast<QAbstractButton*>(widget);
    // Plain push buttons are not checkable and drop out here. The id is tested while still signed:
    // -1 would otherwise become option 4294967295.
    if (!button || !button->isCheckable() || entry.id <= 0) continue;
    visit(static_cast<uint32_t>(entry.id), *button, (entry.states & winkit::kStateGroup) != 0);
  }
}

// Can leave a radio group with no button checked, which saved options may call for. Both kinds of
// exclusivity are put back as they were. Qt emits toggled but not clicked for setChecked, so
// loading does not mark a page modified.
void SetChecked(QAbstractButton& button, bool checked) {
  if (button.isChecked() == checked) return;
  // An exclusive group keeps its checked button unless it lets go first.
  QButtonGroup* group = button.group();
  const bool exclusive = group && group->exclusive();
  const bool autoExclusive = button.autoExclusive();
  if (exclusive) group->setExclusive(false);
  button.setAutoExclusive(false);
  button.setChecked(checked);
  button.setAutoExclusive(autoExclusive);
  if (exclusive) group->setExclusive(true);
}

}  // namespace

void UpdateAllDocumentViews(winkit::Application& app) {
  for (winkit::Document* document : app.AllDocuments()) document->UpdateAllViews(nullptr, 0);
}

void SetDocumentModified(winkit::Document& document, bool modified) {
  document.SetModifiedFlag(modified);
  // The observer is told after the flag is set, so it can read the new state from the document.
  if (auto* observer = dynamic_cast<CModifiedFlagObserver*>(&document))
    observer->OnModifiedFlagChanged(modified);
}

// Documents that are not workspaces count as modified while their views update and end up
// unmodified, whatever their flag was before. Workspace documents keep their flag.
void RefreshAllDocuments(winkit::Application& app) {
  for (winkit::Document* document : app.AllDocuments()) {
    const auto* viewer = dynamic_cast<const CMrvDocument*>(document);
    const bool workspace = viewer && viewer->GetRole() == DocumentRole::kWorkspace;
    if (!workspace) SetDocumentModified(*document, true);
    document->UpdateAllViews(nullptr, 0);
    if (!workspace) SetDocumentModified(*document, false);
  }
}

// ---- The generic page

PropertyPage_GlobalOptions::PropertyPage_GlobalOptions(CViewerApp& app, uint32_t templateId)
    : winkit::PropertyPage(app, templateId), viewer_(app) {}

// Listens to clicked, which comes from the user and not from setChecked. The help button changes
// no option, so it is left out.
void PropertyPage_GlobalOptions::MarkModifiedOnClicks() {
  for (std::size_t i = 0; i < Controls().Size(); ++i) {
    const auto& [entry, widget] = Controls().At(i);
    auto* button = dynamic_cast<QAbstractButton*>(widget);
    if (!button || entry.id == 0 || entry.id == winkit::kIdHelp) continue;
    QObject::connect(button, &QAbstractButton::clicked, this, [this] { SetModifiedState(true); });
  }
}

// Controls are loaded only the first time the page is shown, so edits survive a switch to another
// page and back. created_ also tells ApplyPages which pages hold loaded controls; one never shown
// must not overwrite the settings.
bool PropertyPage_GlobalOptions::OnSetActive() {
  if (created_) return winkit::PropertyPage::OnSetActive();
  created_ = true;
  return OnInitDialog();
}

bool PropertyPage_GlobalOptions::OnInitDialog() {
  MarkModifiedOnClicks();
  const bool done = UpdateData(false);
  LoadControls();
  return done;
}

void PropertyPage_GlobalOptions::LoadControls() {
  const CDisplaySettings& settings = viewer_.GetDisplaySettings();
  ForEachOptionButton(Controls(), [&settings](uint32_t id, QAbstractButton& button, bool group) {
    // A negative value means unset. For three unset radio buttons with the group mark on the
    // first, the values become 1, 0 and 0; an unset check box that bears the mark starts checked
    // in the same way.
    int32_t value = settings.GetOption(id);
    // Unset: the group's first button is the one shown on.
    if (value < 0) value = group ? 1 : 0;
    SetChecked(button, value != 0);
  });
}

void PropertyPage_GlobalOptions::SaveControls() {
  CDisplaySettings& settings = viewer_.GetDisplaySettings();
  ForEachOptionButton(Controls(), [&settings](uint32_t id, QAbstractButton& button, bool) {
    // Each button has an option of its own, so a group of three radio buttons saves one 1 and two
    // 0s. Options that were unset gain a value here.
    settings.SetOption(id, button.isChecked() ? 1 : 0);
  });
}

// modified_ is the page's own flag, read by OnOK; SetModified passes the state to the base page.
// Both have to change together.
void PropertyPage_GlobalOptions::SetModifiedState(bool modified) {
  modified_ = modified;
  SetModified(modified);
}

// The settings are written before the refresh, so that the views redraw with the new values.
// Saving happens even on an unmodified page; only the refresh depends on modified_.
bool PropertyPage_GlobalOptions::OnOK() {
  SaveControls();
  if (modified_) RefreshAllDocuments(viewer_);
  SetModifiedState(false);
  return true;
}

// ---- The dialog

CDisplayOptionsDlg::CDisplayOptionsDlg(CViewerApp& app, QWidget* parent)
    : winkit::PropertySheet(app, Narrow(mvviewer::LoadViewerString(kStringDisplayOptions)), parent),
      viewer_(app) {
  for (const uint32_t page : kPlainOptionPages)
    AddPage(std::make_unique<PropertyPage_GlobalOptions>(app, page));
  CDisplaySettings& settings = app.GetDisplaySettings();
  // The lists belong to the settings and are passed by reference, so a field page's SaveControls
  // writes straight into them. Here 4 is the function list and 2 the class list.
  AddPage(std::make_unique<PropertyPage_FunctionDisplayFields>(app, settings.GetColumnNameList(4)));
  AddPage(std::make_unique<PropertyPage_ClassDisplayFields>(app, settings.GetColumnNameList(2)));
  AddPage(std::make_unique<PropertyPage_ColorOptions>(app));
  AddPage(std::make_unique<PropertyPage_Global>(app));
  SetApplyText(Narrow(mvviewer::LoadViewerString(kStringSave)));
  // OK and "Save" reach every page that was shown, modified or not.
  for (QPushButton* button : {OkButton(), ApplyButton()})
    QObject::disconnect(button, nullptr, this, nullptr);
  // Connected after the disconnect, which drops every connection from these buttons to the dialog
  // and would take these two with it.
  QObject::connect(OkButton(), &QPushButton::clicked, this, [this] { OnOKPressed(); });
  QObject::connect(ApplyButton(), &QPushButton::clicked, this, [this] { OnSave(); });
}

// The active page may refuse first, before anything is saved. After that the pages are applied in
// order and the first failure stops the loop: if the third page fails, the first two have already
// written their settings.
bool CDisplayOptionsDlg::ApplyPages() {
  if (winkit::PropertyPage* current = Page(ActiveIndex()); current && !current->OnKillActive())
    return false;
  for (int index = 0; index < PageCount(); ++index) {
    winkit::PropertyPage* page = Page(index);
    auto* options = dynamic_cast<PropertyPage_GlobalOptions*>(page);
    // An options page counts if it was ever shown, another page only if it is modified.
    if (options ? options->IsCreated() && !options->OnOK() : page->IsModified() && !page->OnApply())
      return false;
  }
  return true;
}

// The dialog stays open, and the options and colors go to the profile. A page that refuses stops
// this before anything is written there.
void CDisplayOptionsDlg::OnSave() {
  if (!ApplyPages()) return;
  CDisplaySettings& settings = viewer_.GetDisplaySettings();
  settings.SaveOptions(viewer_.GetProfile(), CDisplaySettings::kOptionsSection);
  settings.SaveColors(viewer_.GetProfile(), CDisplaySettings::kColorsSection);
  UpdateAllDocumentViews(viewer_);
}

// The settings change in memory only; unlike OnSave, this writes nothing to the profile. The
// dialog closes before the views are redrawn.
void CDisplayOptionsDlg::OnOKPressed() {
  if (!ApplyPages()) return;
  done(1);
  UpdateAllDocumentViews(viewer_);
}

}  // namespace mvshell

// ---- Display fields

namespace mvshell {
namespace {

// Marks the end of the shown fields while they are cleaned of duplicates.
constexpr const char* kCleaningMarker = "!P@C#S$";

// The heading and its fields share one image, which RebuildShown copies to show where a field
// comes from.
template <class Column>
void AddHeading(winkit::TreeCtrl& tree, unsigned title, int image,
                const std::vector<Column*>& columns) {
  const winkit::TreeItem heading =
      tree.InsertItem(Narrow(mvviewer::LoadViewerString(title)), image, image);
  for (const Column* column : columns)
    tree.InsertItem(Narrow(column->GetName()), image, image, heading);
}

// This field gets special treatment: UpdateButton disables the Show or Hide button on it, and Hide
// refuses to remove it.
std::string NumberField() { return Narrow(mvviewer::LoadViewerString(kStringFieldNumber)); }

// The first item bearing the text, depth first.
winkit::TreeItem FindText(const winkit::TreeCtrl& tree, winkit::TreeItem parent,
                          const std::string& text) {
  // kTreeRoot stands for the end of the siblings and for "not found" as well as for the root.
  // Headings are compared too, and a name found under two headings resolves to the first.
  for (winkit::TreeItem item = tree.FirstChild(parent); item != winkit::kTreeRoot;
       item = tree.NextSibling(item)) {
    if (tree.ItemText(item) == text) return item;
    if (const winkit::TreeItem inner = FindText(tree, item, text); inner != winkit::kTreeRoot)
      return inner;
  }
  return winkit::kTreeRoot;
}

}  // namespace

// The page refers to the caller's list, which therefore has to outlive it.
PropertyPage_DisplayFields::PropertyPage_DisplayFields(CViewerApp& app, uint32_t templateId,
                                                       std::vector<std::string>& fields, int kind)
    : PropertyPage_GlobalOptions(app, templateId), fields_(fields), kind_(kind) {}

PropertyPage_DisplayFields::~PropertyPage_DisplayFields() = default;

winkit::TreeCtrl* PropertyPage_DisplayFields::Tree(int32_t id) const {
  return Controls().ControlAs<winkit::TreeCtrl>(id);
}

bool PropertyPage_DisplayFields::OnInitDialog() {
  // The generic OnInitDialog is not called, so clicks alone do not mark this page; the editing
  // methods do so when they go through.
  const bool done = UpdateData(false);
  LoadControls();
  // Duplicates are allowed at first, so a loaded list with repeated names is left as it is.
  if (auto* duplicates = Controls().ControlAs<QAbstractButton>(kCheckDuplicates))
    duplicates->setChecked(true);
  OnButtonClick(Controls(), *this, kButtonShowField, [this] { Show(); });
  OnButtonClick(Controls(), *this, kButtonHideField, [this] { Hide(); });
  OnButtonClick(Controls(), *this, kButtonFieldUp, [this] { Up(); });
  OnButtonClick(Controls(), *this, kButtonFieldDown, [this] { Down(); });
  OnButtonClick(Controls(), *this, kCheckDuplicates, [this] { DuplicatesClicked(); });
  const QImage images =
      winkit::LoadPicture(winkit::PictureKind::kBitmap, kBitmapFieldImages).toImage();
  for (const int32_t id : {kTreeAvailableFields, kTreeShownFields}) {
    winkit::TreeCtrl* tree = Tree(id);
    if (!tree) continue;
    tree->SetImages(images, kWindowColor);
    tree->onBeginDrag = [this, id](winkit::TreeItem item) { BeginDrag(id, item); };
    // Also when the code moves the selection.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this, id] { UpdateButton(id); });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, this,
                     [this, id] { id == kTreeShownFields ? Hide() : Show(); });
    // The trees were filled before the selection signal was connected, so the first button state
    // is set by hand.
    UpdateButton(id);
  }
  return done;
}

// With no caret, or with the caret on a heading, the button keeps its last state. Show tests for a
// heading itself, so it does not depend on the button for that.
void PropertyPage_DisplayFields::UpdateButton(int32_t treeId) {
  const winkit::TreeCtrl* tree = Tree(treeId);
  const bool shownTree = treeId == kTreeShownFields;
  auto* button =
      Controls().ControlAs<QAbstractButton>(shownTree ? kButtonHideField : kButtonShowField);
  if (!tree || !button) return;
  const winkit::TreeItem item = tree->Caret();
  if (item == winkit::kTreeRoot || tree->FirstChild(item) != winkit::kTreeRoot) return;
  button->setEnabled(tree->ItemText(item) != NumberField());
}

void PropertyPage_DisplayFields::LoadControls() {
  CViewerApp& viewer = Viewer();
  const CEnvProject* project =
      viewer.GetEnvironment() ? viewer.GetEnvironment()->GetCurrentProject() : nullptr;
  winkit::TreeCtrl* available = Tree(kTreeAvailableFields);
  if (!project || !available) return;
  // The available tree has to be complete before the saved names are filtered, since both the
  // filter and RebuildShown look names up in it.
  available->DeleteAllItems();
  AddHeading(*available, kStringHeadingProperties, 1, project->GetStaticColumns(kind_));
  AddHeading(*available, kStringHeadingMetric, 2, project->GetMetricColumns(kind_));
  AddHeading(*available, kStringHeadingCriterion, 3, project->GetCriteriaColumns(kind_));
  AddHeading(*available, kStringHeadingReport, 4, project->GetFactorColumns(kind_));
  // A saved name the project no longer has is dropped.
  shown_.clear();
  for (const std::string& field : fields_)
    if (FindText(*available, winkit::kTreeRoot, field) != winkit::kTreeRoot)
      shown_.push_back(field);
  RebuildShown(-1);
}

// The caller's list changes only here; until then all edits live in shown_.
void PropertyPage_DisplayFields::SaveControls() { fields_ = shown_; }

// The tree's top-level items match shown_ place by place, and SelectedShown, EndDrag and MoveShown
// rely on it. All items are made anew, so item handles taken earlier no longer hold. A selected
// value outside the list, such as -1, selects nothing.
void PropertyPage_DisplayFields::RebuildShown(int selected) {
  winkit::TreeCtrl* tree = Tree(kTreeShownFields);
  const winkit::TreeCtrl* available = Tree(kTreeAvailableFields);
  if (!tree || !available) return;
  tree->DeleteAllItems();
  winkit::TreeItem chosen = winkit::kTreeRoot;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const winkit::TreeItem source = FindText(*available, winkit::kTreeRoot, shown_[i]);
    const int image = source != winkit::kTreeRoot ? available->ItemImage(source, false) : -1;
    const winkit::TreeItem item = tree->InsertItem(shown_[i], image, image);
    if (static_cast<int>(i) == selected) chosen = item;
  }
  // Selecting also runs UpdateButton through the selection signal, so the Hide button follows the
  // chosen field.
  if (chosen != winkit::kTreeRoot) tree->SelectItem(chosen);
}

// Compares items and not texts, so that two fields of the same name keep separate places. Returns
// -1 when nothing is selected.
int PropertyPage_DisplayFields::SelectedShown() const {
  const winkit::TreeCtrl* tree = Tree(kTreeShownFields);
  if (!tree) return -1;
  int index = 0;
  for (winkit::TreeItem item = tree->FirstChild(winkit::kTreeRoot); item != winkit::kTreeRoot;
       item = tree->NextSibling(item), ++index)
    if (item == tree->Caret()) return index;
  return -1;
}

void PropertyPage_DisplayFields::Show() {
  const auto* button = Controls().ControlAs<QAbstractButton>(kButtonShowField);
  const winkit::TreeCtrl* available = Tree(kTreeAvailableFields);
  // Double clicks and drops also end up here, so the button's disabled state has to stop them too.
  if (!available || (button && !button->isEnabled())) return;
  const winkit::TreeItem item = available->Caret();
  if (item == winkit::kTreeRoot || available->FirstChild(item) != winkit::kTreeRoot) return;
  const std::string text = available->ItemText(item);
  const auto* duplicates = Controls().ControlAs<QAbstractButton>(kCheckDuplicates);
  if (duplicates && !duplicates->isChecked() &&
      std::find(shown_.begin(), shown_.end(), text) != shown_.end())
    return;
  const int selected = SelectedShown();
  // The field goes just after the selected one, or last without a selection. With A, B, C and A
  // selected, X lands at place 1, giving A, X, B, C. X is then selected, so the next field shown
  // follows it.
  const std::size_t at = selected < 0 ? shown_.size() : static_cast<std::size_t>(selected) + 1;
  shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(at), text);
  RebuildShown(static_cast<int>(at));
  SetModifiedState(true);
}

void PropertyPage_DisplayFields::Hide() {
  const auto* button = Controls().ControlAs<QAbstractButton>(kButtonHideField);
  const int selected = SelectedShown();
  if ((button && !button->isEnabled()) || selected < 0) return;
  // Tested again here because the button can be absent or still carry the state of an earlier
  // selection.
  if (shown_[static_cast<std::size_t>(selected)] == NumberField()) return;
  shown_.erase(shown_.begin() + selected);
  // The selection stays at the same place, or moves to the new last field: hiding place 2 of three
  // gives min(2, 1) = 1. An emptied list gives -1, which selects nothing.
  RebuildShown(std::min(selected, static_cast<int>(shown_.size()) - 1));
  SetModifiedState(true);
}

void PropertyPage_DisplayFields::Up() {
  const int selected = SelectedShown();
  if (selected < 0) return;
  // At the top the target is the field's own place, so the swap changes nothing.
  const int to = std::max(selected - 1, 0);
  std::swap(shown_[static_cast<std::size_t>(selected)], shown_[static_cast<std::size_t>(to)]);
  RebuildShown(to);
  SetModifiedState(true);
}

void PropertyPage_DisplayFields::Down() {
  const int selected = SelectedShown();
  if (selected < 0) return;
  // Stops at the end: with three fields and place 2 selected, min(3, 2) keeps it at 2.
  const int to = std::min(selected + 1, static_cast<int>(shown_.size()) - 1);
  std::swap(shown_[static_cast<std::size_t>(selected)], shown_[static_cast<std::size_t>(to)]);
  RebuildShown(to);
  SetModifiedState(true);
}

void PropertyPage_DisplayFields::DuplicatesClicked() {
  const auto* duplicates = Controls().ControlAs<QAbstractButton>(kCheckDuplicates);
  // Qt changes the state before it emits clicked, so this sees the new one; only clearing the box
  // cleans the list.
  if (!duplicates || duplicates->isChecked()) return;
  const winkit::WaitCursor wait;
  // The last occurrence of each name stays.
  std::vector<std::string> cleaned;
  // Walking from the back keeps the last occurrence, and the reversal restores the order: A, B, A,
  // C is collected as C, A, B and becomes B, A, C.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if (*it != kCleaningMarker && std::find(cleaned.begin(), cleaned.end(), *it) == cleaned.end())
      cleaned.push_back(*it);
  std::reverse(cleaned.begin(), cleaned.end());
  // Equal sizes mean that nothing was dropped, so the selection and the modified state are left
  // alone.
  if (cleaned.size() == shown_.size()) return;
  shown_ = std::move(cleaned);
  RebuildShown(-1);
  SetModifiedState(true);
}

// ---- Dragging fields

namespace {

// The drag cursors: an arrow, its tip the hot spot, over a sign of what a drop would do.
constexpr std::array<std::string_view, 17> kArrowRows = {
    "X",        "XX",        "X.X",       "X..X",       "X...X",       "X....X",
    "X.....X",  "X......X",  "X.......X", "X........X", "X.....XXXXX", "X..X..X",
    "X.X X..X", "XX   X..X", "X    X..X", "      X..X", "       XX",
};
using CursorSign = std::array<std::string_view, 15>;
// A sign fills the rows below the arrow, and the blanks at the start of a row set how far to the
// right it sits.
constexpr CursorSign kNoDropSign = {
    "             XXXXXX",      "           XX......XX",    "          X...XXXX...X",
    "         X...X    XX..X",  "         X..X    XX...X",  "        X...X   XX.X..X",
    "        X..X   XX.X X..X", "        X..X  XX.X  X..X", "        X..X XX.X   X..X",
    "        X...XX.X   X...X", "         X....X    X..X",  "         X...XXXXXX...X",
    "          X..........X",   "           XX......XX",    "             XXXXXX",
};
constexpr CursorSign kMoveSign = {
    "",
    "         XX XX XX XX XX",
    "         X.............X",
    "",
    "         X.............X",
    "",
    "         X.............X",
    "",
    "         X.............X",
    "",
    "         X.............X",
    "         XX XX XX XX XX",
    "",
    "",
    "",
};
constexpr CursorSign kShowSign = {
    "               XXXX",
    "               X..X",
    "               X..X",
    "               X..X",
    "           XXXXX..XXXXX",
    "           X..........X",
    "           X..........X",
    "           XXXXX..XXXXX",
    "               X..X",
    "               X..X",
    "               X..X",
    "               XXXX",
    "",
    "",
    "",
};
constexpr CursorSign kHideSign = {
    "            XX      XX",
    "            X.X    X.X",
    "             X.X  X.X",
    "              X.XX.X",
    "               X..X",
    "               X..X",
    "              X.XX.X",
    "             X.X  X.X",
    "            X.X    X.X",
    "            XX      XX",
    "",
    "",
    "",
    "",
    "",
};

// The 17 arrow rows and 15 sign rows make 32, and the picture must have room for all of them. If
// either array grows, the other has to shrink.
CursorPicture ArrowWith(const CursorSign& sign) {
  CursorPicture picture{};
  std::copy(kArrowRows.begin(), kArrowRows.end(), picture.begin());
  std::copy(sign.begin(), sign.end(), picture.begin() + kArrowRows.size());
  return picture;
}

}  // namespace

void RegisterFieldDragCursors(winkit::CursorTable& cursors) {
  const std::pair<uint32_t, const CursorSign*> signs[] = {
      {kCursorFieldNoDrop, &kNoDropSign},
      {kCursorFieldMove, &kMoveSign},
      {kCursorFieldShow, &kShowSign},
      {kCursorFieldHide, &kHideSign},
  };
  // A cursor that cannot be made is simply not added to the table.
  for (const auto& [id, sign] : signs)
    if (auto cursor = MakePictureCursor(ArrowWith(*sign), {0, 0})) cursors.Add(id, *cursor);
}

// Refuses a second drag while one is running, an item that no longer exists, and headings, which
// are not fields.
bool PropertyPage_DisplayFields::BeginDrag(int32_t treeId, winkit::TreeItem item) {
  const winkit::TreeCtrl* tree = Tree(treeId);
  if (drag_ || !tree || !tree->Exists(item) || tree->FirstChild(item) != winkit::kTreeRoot)
    return false;
  drag_ = FieldDrag{treeId, item};
  // The drag image: the field's picture and name.
  drag_->image = new QLabel(this);
  // The label follows the pointer, so it must let mouse events through to what lies beneath.
  drag_->image->setAttribute(Qt::WA_TransparentForMouseEvents);
  drag_->image->setText(QString::fromStdString(tree->ItemText(item)));
  drag_->image->adjustSize();
  drag_->image->hide();
  // The grab brings moves and the release to this page even when the pointer is over a tree or
  // outside the window. Qt lets only visible widgets grab the mouse.
  if (isVisible()) grabMouse();
  return true;
}

// There are three answers: no value when the point is outside the shown tree, kTreeRoot when it is
// inside but on no field, and otherwise the field. The bounds are tested in the tree's
// coordinates, the hit in those of its viewport, which the frame may offset.
std::optional<winkit::TreeItem> PropertyPage_DisplayFields::TargetAt(QPoint at) const {
  const winkit::TreeCtrl* tree = Tree(kTreeShownFields);
  if (!tree || !tree->rect().contains(tree->mapFrom(this, at))) return std::nullopt;
  return tree->HitTest(tree->viewport()->mapFrom(this, at)).item;
}

// The selection is more than a visual hint: when an available field is dropped, Show inserts it
// after the field selected here.
std::optional<winkit::TreeItem> PropertyPage_DisplayFields::Hover(QPoint at) {
  const std::optional<winkit::TreeItem> target = TargetAt(at);
  if (target) Tree(kTreeShownFields)->SelectItem(*target);
  return target;
}

void PropertyPage_DisplayFields::DragMove(QPoint at) {
  if (!drag_) return;
  // Without a move the press was only a click, and EndDrag then changes nothing.
  drag_->moved = true;
  // The offset keeps the label clear of the pointer: at 100, 50 it appears at 108, 58.
  drag_->image->move(at + QPoint(8, 8));
  drag_->image->show();
  drag_->image->raise();
  const bool fromShown = drag_->tree == kTreeShownFields;
  // Over the shown tree a drop moves or shows the field; elsewhere it hides a shown field and does
  // nothing with an available one.
  if (Hover(at))
    drag_->cursor = fromShown ? kCursorFieldMove : kCursorFieldShow;
  else
    drag_->cursor = fromShown ? kCursorFieldHide : kCursorFieldNoDrop;
  setCursor(App().Cursors().Load(drag_->cursor));
}

void PropertyPage_DisplayFields::EndDrag(QPoint at, bool cancelled) {
  if (!drag_) return;
  // The drag is copied and cleared first, so that code run by the selection changes below finds no
  // drag in progress.
  const FieldDrag drag = *drag_;
  drag_.reset();
  delete drag.image;
  if (mouseGrabber() == this) releaseMouse();
  unsetCursor();
  winkit::TreeCtrl* tree = Tree(drag.tree);
  // The field may have gone from the tree during the drag, so its handle is checked before use.
  if (cancelled || !drag.moved || !tree || !tree->Exists(drag.item)) return;
  const std::optional<winkit::TreeItem> target = Hover(at);
  if (drag.tree == kTreeAvailableFields) {
    // Show takes the field from the caret of the available tree, so the dragged one has to be
    // selected first.
    tree->SelectItem(drag.item);
    if (target) Show();
    return;
  }
  // Within the shown tree: the dragged field and its target by place.
  const auto index = [tree](winkit::TreeItem wanted) {
    int i = 0;
    for (winkit::TreeItem item = tree->FirstChild(winkit::kTreeRoot); item != winkit::kTreeRoot;
         item = tree->NextSibling(item), ++i)
      if (item == wanted) return i;
    return -1;
  };
  const int from = index(drag.item);
  // Empty space in the tree gives -1, which is passed on as no target and sends the field to the
  // end.
  const int after = target && *target != winkit::kTreeRoot ? index(*target) : -1;
  // Hover has moved the selection to the target. It goes back to the dragged field, because Hide
  // removes whatever is selected.
  tree->SelectItem(drag.item);
  if (!target)
    Hide();
  else
    MoveShown(from, after < 0 ? std::nullopt : std::optional<int>(after));
}

void PropertyPage_DisplayFields::MoveShown(int from, std::optional<int> after) {
  const auto size = static_cast<int>(shown_.size());
  // Dropping a field on itself changes nothing and does not mark the page modified.
  if (from < 0 || from >= size || (after && (*after == from || *after >= size))) return;
  const std::string field = shown_[static_cast<std::size_t>(from)];
  shown_.erase(shown_.begin() + from);
  // Just after the target (whose place moved up when the field came from before it), else last.
  int to = static_cast<int>(shown_.size());
  // With A, B, C, D, moving place 0 after place 2 leaves B, C, D and inserts at 2: B, C, A, D.
  // Moving place 3 after place 0 inserts at 1: A, D, B, C.
  if (after) to = *after < from ? *after + 1 : *after;
  shown_.insert(shown_.begin() + to, field);
  RebuildShown(to);
  SetModifiedState(true);
}

void PropertyPage_DisplayFields::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return PropertyPage_GlobalOptions::mouseMoveEvent(event);
  DragMove(event->position().toPoint());
}

void PropertyPage_DisplayFields::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button does not end the drag.
  if (!drag_ || event->button() != Qt::LeftButton)
    return PropertyPage_GlobalOptions::mouseReleaseEvent(event);
  EndDrag(event->position().toPoint(), false);
}

void PropertyPage_DisplayFields::keyPressEvent(QKeyEvent* event) {
  if (!drag_ || event->key() != Qt::Key_Escape)
    return PropertyPage_GlobalOptions::keyPressEvent(event);
  // The event is not passed on and stays accepted, so Escape ends only the drag and does not reach
  // the sheet around the page.
  EndDrag({}, true);
}

// ---- Global options

namespace {

constexpr unsigned kStringReferenceFilter = 5022;  // "Reference Files (*.ref;*.dat)|..."
constexpr unsigned kStringReferenceTitle = 5025;   // "Select Default Reference File"

// The filter's patterns ("*.ref", "*.dat").
std::vector<std::string> ReferencePatterns() {
  // Taken from the same string that ChooseFile gives the file dialog, so the dialog and the check
  // in DoDataExchange go by the same patterns.
  std::vector<std::string> patterns;
  for (const winkit::FileFilter& filter :
       winkit::ParseFileFilter(Narrow(mvviewer::LoadViewerString(kStringReferenceFilter))))
    patterns.insert(patterns.end(), filter.patterns.begin(), filter.patterns.end());
  return patterns;
}

}  // namespace

PropertyPage_Global::PropertyPage_Global(CViewerApp& app)
    : PropertyPage_GlobalOptions(app, kTemplate) {
  // Fills the members before the page is ever shown. The page is not created yet, so LoadControls
  // leaves the controls alone and OnInitDialog fills them later.
  LoadControls();
}

// This page keeps its values in members and moves them through DoDataExchange, so the generic
// initialization by button id is not used.
bool PropertyPage_Global::OnInitDialog() {
  OnButtonClick(Controls(), *this, kButtonChoose, [this] { ChooseFile(); });
  OnButtonClick(Controls(), *this, kCheckStandardSelection, [this] { SetModifiedState(true); });
  OnButtonClick(Controls(), *this, kCheckWarnings, [this] { WarningsClicked(); });
  for (const int32_t id : {kRadioUseGraph, kRadioInheritanceGraph})
    OnButtonClick(Controls(), *this, id, [this] {
      // Reads all controls into the members, not just the radio buttons, so the path check runs as
      // well.
      UpdateData(true);
      SetModifiedState(true);
    });
  // textEdited comes only from the user's typing, so a path set by UpdateData does not mark the
  // page modified.
  if (auto* edit = Controls().ControlAs<QLineEdit>(kEditPath))
    QObject::connect(edit, &QLineEdit::textEdited, this, [this] { SetModifiedState(true); });
  return UpdateData(false);
}

void PropertyPage_Global::LoadControls() {
  const CDisplaySettings& settings = Viewer().GetDisplaySettings();
  path = settings.SuiteConfiguration().QualityModel();
  const int32_t selection = settings.GetOption(kCheckStandardSelection);
  // Unset counts as on here, whereas the warnings box below starts off.
  standardSelection = selection < 0 ? 1 : selection;
  // The index is the place within the radio group: a stored 1 for kRadioUseGraph gives 0, while 0
  // or unset gives 1, the inheritance graph.
  graphIndex = settings.GetOption(kRadioUseGraph) <= 0 ? 1 : 0;
  // Unset shows the box unchecked.
  warnings = std::max(settings.GetOption(kCheckWarnings), 0);
  if (IsCreated()) UpdateData(false);
}

// Writes the members and not the controls, so a change in a control counts only once
// UpdateData(true) has read it.
void PropertyPage_Global::SaveControls() {
  CDisplaySettings& settings = Viewer().GetDisplaySettings();
  settings.SuiteConfiguration().QualityModel() = path;
  settings.SetOption(kCheckStandardSelection, standardSelection);
  // The two radio options mirror each other: index 0 stores 1 and 0, index 1 stores 0 and 1.
  settings.SetOption(kRadioUseGraph, graphIndex == 0 ? 1 : 0);
  settings.SetOption(kRadioInheritanceGraph, graphIndex);
  settings.SetOption(kCheckWarnings, warnings);
}

// Serves both directions, and the path is checked only when controls are read into members. An
// empty path is accepted, and an earlier failure is not followed by a second one.
void PropertyPage_Global::DoDataExchange(winkit::DataExchange& dx) {
  dx.Check(kCheckStandardSelection, standardSelection);
  dx.Check(kCheckWarnings, warnings);
  dx.Text(kEditPath, path);
  dx.Radio(kRadioUseGraph, graphIndex);
  if (!dx.Saving() || dx.Failed() || path.empty()) return;
  // The path stays as typed; a trimmed copy is checked.
  const std::string checked = StripTrailingSeparator(MakeNormalizedPath(path));
  if (!FileExistsAt(checked)) {
    dx.FailAt(kEditPath, checked + "\nThe path does not exist.");
    return;
  }
  const std::string name = GetFileName(checked);
  const std::vector<std::string> patterns = ReferencePatterns();
  // One matching pattern is enough: with "*.ref" and "*.dat", model.ref passes and model.txt
  // fails. If the filter yields no pattern, every name is refused.
  if (std::none_of(patterns.begin(), patterns.end(), [&name](const std::string& pattern) {
        return winkit::MatchesPattern(name, pattern);
      }))
    dx.FailAt(kEditPath, "The file name is not valid.");
}

void PropertyPage_Global::ChooseFile() {
  winkit::Question question = winkit::Question::Of(
      winkit::QuestionKind::kOpenFile, Narrow(mvviewer::LoadViewerString(kStringReferenceTitle)));
  question.text = path;
  question.filter = Narrow(mvviewer::LoadViewerString(kStringReferenceFilter));
  question.mustExist = true;
  const std::optional<std::string> chosen = winkit::AskFile(App().Dialogs(), question);
  // Cancel leaves the path and the modified state as they were.
  if (!chosen) return;
  path = *chosen;
  SetModifiedState(true);
  UpdateData(false);
}

void PropertyPage_Global::WarningsClicked() {
  CEnvironment* environment = Viewer().GetEnvironment();
  const CEnvProject* project = environment ? environment->GetCurrentProject() : nullptr;
  if (project && project->GetApiRoot()) {
    // Brings the new state of the box into warnings before it is used below. Without a loaded
    // model the click only marks the page, and the value waits for SaveControls.
    UpdateData(true);
    // The model's loading progress and diagnostics follow at once.
    CMvApiBase::InitFlags(2, warnings != 0);
  }
  SetModifiedState(true);
}

// Returns true only after OK, and only then is fields replaced. A kind of 4 opens the function
// page, any other value the class page.
bool ChooseDisplayFields(CViewerApp& app, std::vector<std::string>& fields, int kind,
                         QWidget* parent) {
  // Declared before the sheet so that it outlives it, since the page holds a reference to this
  // copy.
  std::vector<std::string> edited = fields;
  winkit::PropertySheet sheet(app, Narrow(mvviewer::LoadViewerString(kStringDisplayOptions)),
                              parent);
  if (kind == 4)
    sheet.AddPage(std::make_unique<PropertyPage_FunctionDisplayFields>(app, edited));
  else
    sheet.AddPage(std::make_unique<PropertyPage_ClassDisplayFields>(app, edited));
  // One page: with Apply hidden, OK takes Cancel's place and Cancel Apply's.
  sheet.ApplyButton()->hide();
  if (sheet.DoModal() != 1) return false;
  fields = std::move(edited);
  return true;
}

}  // namespace mvshell
