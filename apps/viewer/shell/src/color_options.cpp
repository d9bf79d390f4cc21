/*
 * Lets the user edit the pens and brushes that the views draw with, one element kind at a time.
 * OnInitDialog fills a tree and gives each kind an item holding its live record and a working
 * copy. Selecting a kind makes its item current, and the style lists and colour buttons change
 * only the copy. SaveControls writes the copies to the live records, and LoadControls throws the
 * edits away by copying back. The lists and buttons are owner-drawn, and all of them go through
 * DrawControl.
 */
#include "mvshell/option_pages.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>

#include <cstdio>

#include "mvshell/app.h"
#include "mvshell/display_settings.h"
#include "mvshell/draw_tools.h"
#include "mvshell/editing_dialogs.h"
#include "mvshell/paths.h"
#include "mvviewer/text.h"
#include "winkit/dialog_driver.h"

namespace mvshell {

// An element kind of the tree: its live record and the copy the page edits.
struct PropertyPage_ColorOptions::Item {
  // A reference into the display settings, so the settings must outlive the page. Only
  // SaveControls writes through it.
  CDrawAttribute& live;
  CDrawAttribute copy;
};

namespace {

// The background the owner-drawn controls set while they draw.
constexpr winkit::Color kOwnerDrawBack = winkit::Rgb(150, 150, 150);

// Rows in list order: the list's own key search picks the first row a key begins with.
const std::vector<PenStyleRow> kPenRows = {
    {winkit::kPenNull, 0},       {winkit::kPenSolid, 0},   {winkit::kPenSolid, 50},
    {winkit::kPenSolid, 100},    {winkit::kPenSolid, 150}, {winkit::kPenSolid, 200},
    {winkit::kPenDash, 0},       {winkit::kPenDot, 0},     {winkit::kPenDashDot, 0},
    {winkit::kPenDashDotDot, 0},
};
// The row number links three places: the list built in OnInitDialog, the style taken in
// BrushStyleChanged and the sample drawn in DrawControl. All of them index this table, so the list
// must be filled from it in this order. The pen table works the same way.
const std::vector<BrushStyleRow> kBrushRows = {
    {winkit::kBrushHollow, winkit::kHatchCross},
    {winkit::kBrushSolid, winkit::kHatchCross},
    {winkit::kBrushHatched, winkit::kHatchBDiagonal},
    {winkit::kBrushHatched, winkit::kHatchCross},
    {winkit::kBrushHatched, winkit::kHatchDiagCross},
    {winkit::kBrushHatched, winkit::kHatchFDiagonal},
    {winkit::kBrushHatched, winkit::kHatchHorizontal},
    {winkit::kBrushHatched, winkit::kHatchVertical},
};

// Selects the first row whose text begins with key; no such row leaves the selection as it was.
void SelectRowStartingWith(QListWidget& list, const std::string& key) {
  const QString prefix = QString::fromStdString(key);
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->text().startsWith(prefix)) {
      list.setCurrentRow(row);
      return;
    }
}

// A push button's frame: raised, or sunken while pressed.
void DrawButtonFrame(winkit::DC& dc, const winkit::Rect& rect, bool pressed) {
  if (pressed) {
    dc.DrawSunkenEdge(rect);
    return;
  }
  // The sunken edge's bands with light above and dark below: outer ring, then inner ring.
  constexpr winkit::Color kAbove[] = {winkit::Rgb(255, 255, 255), winkit::Rgb(192, 192, 192)};
  constexpr winkit::Color kBelow[] = {winkit::Rgb(64, 64, 64), winkit::Rgb(128, 128, 128)};
  const std::vector<winkit::EdgeBand> bands = winkit::SunkenEdgeBands(rect);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    // Each ring has four bands, the first two light and the last two dark. Band 5 is in ring 1
    // with 5 % 4 = 1 and gets the 192 grey; band 7 gets the 128 grey. The colour tables cover two
    // rings, that is eight bands.
    const std::size_t ring = i / 4;
    dc.FillSolidRect(bands[i].rect, i % 4 < 2 ? kAbove[ring] : kBelow[ring]);
  }
}

// Moves each edge inwards without a check, so the rectangle must be wider and higher than twice
// the amount.
winkit::Rect Shrunk(const winkit::Rect& r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

const std::vector<PenStyleRow>& PenStyleRows() { return kPenRows; }
const std::vector<BrushStyleRow>& BrushStyleRows() { return kBrushRows; }

// Only a solid pen's width goes into the key. Other styles use 0, so a dashed pen of width 100
// still finds the single dashed row.
std::string PenKey(uint32_t style, int32_t width) {
  char key[32];
  std::snprintf(key, sizeof key, "%u,%u", style,
                static_cast<unsigned>(style == winkit::kPenSolid ? width : 0));
  return key;
}

// A solid brush ignores its hatch, so a fixed value stands in for it. Solid records with different
// hatches then give the same key and find the one solid row.
std::string BrushKey(uint32_t style, int32_t hatch) {
  char key[32];
  std::snprintf(key, sizeof key, "%u,%u", style,
                static_cast<unsigned>(style != winkit::kBrushSolid ? hatch : 4));
  return key;
}

// The order matters: an id without a draw attribute starts a new heading, and the ids that follow
// are placed under it until the next one.
const std::vector<uint32_t>& ColorTreeIds() {
  // Tree order: each heading (no record) and the element kinds under it.
  static const std::vector<uint32_t> kIds = {40, 41, 42, 43, 44, 70, 45, 46, 47, 48, 55, 56,
                                             52, 57, 58, 59, 60, 61, 62, 63, 64, 53, 54};
  return kIds;
}

PropertyPage_ColorOptions::PropertyPage_ColorOptions(CViewerApp& app)
    : PropertyPage_GlobalOptions(app, kTemplate) {}

PropertyPage_ColorOptions::~PropertyPage_ColorOptions() = default;

bool PropertyPage_ColorOptions::OnInitDialog() {
  const bool done = UpdateData(false);
  auto* lines = Controls().ControlAs<winkit::ListBox>(kListLines);
  auto* brushes = Controls().ControlAs<winkit::ListBox>(kListBrushes);
  auto* tree = Controls().ControlAs<winkit::TreeCtrl>(kTreeAttributes);
  // Without these controls the page stays empty: items_ is not filled and no handlers are
  // connected.
  if (!lines || !brushes || !tree) return done;
  const auto draw = [this](int32_t id) {
    return [this, id](winkit::DC& dc, const winkit::DrawItem& item) { DrawControl(id, dc, item); };
  };
  lines->clear();
  // The text is never seen, since the rows are owner-drawn. It holds the key that
  // SelectRowStartingWith looks for.
  for (const PenStyleRow& row : kPenRows)
    lines->addItem(QString::fromStdString(PenKey(row.style, row.width)));
  brushes->clear();
  for (const BrushStyleRow& row : kBrushRows)
    brushes->addItem(QString::fromStdString(BrushKey(row.style, row.hatch)));
  lines->SetOwnerDraw(App().Fonts(), App().Metrics(), draw(kListLines));
  brushes->SetOwnerDraw(App().Fonts(), App().Metrics(), draw(kListBrushes));
  for (const int32_t id : {kButtonLineColor, kButtonBrushColor, kButtonDemo})
    if (auto* button = Controls().ControlAs<winkit::OwnerDrawButton>(id))
      button->SetOwnerDraw(App().Fonts(), App().Metrics(), draw(id));

  CDisplaySettings& settings = Viewer().GetDisplaySettings();
  tree->DeleteAllItems();
  // The items are rebuilt from the live records, so edits not yet saved do not survive this.
  // SelectionChanged at the end gives current_ a new value.
  items_.clear();
  winkit::TreeItem heading = winkit::kTreeRoot;
  for (const uint32_t id : ColorTreeIds()) {
    const std::string text = Narrow(mvviewer::LoadViewerString(id));
    CDrawAttribute* live = settings.FindDrawAttribute(id);
    if (!live) {
      heading = tree->InsertItem(text);
      continue;
    }
    // The first *live binds the reference and the second makes the copy. Items are held by pointer
    // so that current_ stays valid when the vector grows.
    items_.push_back(std::make_unique<Item>(Item{*live, *live}));
    const winkit::TreeItem item = tree->InsertItem(text, -1, -1, heading);
    // The item's place in the page's list, counted from 1 (0 is a heading).
    tree->SetItemData(item, items_.size());
  }

  // Connected after the tree and lists are filled, so that filling them is not taken for a choice
  // by the user.
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this] { SelectionChanged(); });
  QObject::connect(lines, &QListWidget::currentRowChanged, this, [this] {
    if (!syncing_) LineStyleChanged();
  });
  QObject::connect(brushes, &QListWidget::currentRowChanged, this, [this] {
    if (!syncing_) BrushStyleChanged();
  });
  OnButtonClick(Controls(), *this, kButtonLineColor, [this] { ChooseLineColor(); });
  OnButtonClick(Controls(), *this, kButtonBrushColor, [this] { ChooseBrushColor(); });
  // Called by hand once, to show or hide the controls for the state the tree starts in.
  SelectionChanged();
  return done;
}

const CDrawAttribute* PropertyPage_ColorOptions::CurrentCopy() const {
  return current_ ? &current_->copy : nullptr;
}

void PropertyPage_ColorOptions::SelectionChanged() {
  const auto* tree = Controls().ControlAs<winkit::TreeCtrl>(kTreeAttributes);
  current_ = nullptr;
  if (tree && tree->Caret() != winkit::kTreeRoot) {
    const uint64_t index = tree->ItemData(tree->Caret());
    // Item data counts from 1, so 1 means items_[0]. A heading carries 0 and leaves current_ null,
    // which hides all the editing controls.
    if (index > 0 && index <= items_.size()) current_ = items_[index - 1].get();
  }
  const bool pen = current_ && current_->copy.m_bHasPen;
  const bool brush = current_ && current_->copy.m_bHasBrush;
  const auto show = [this](int32_t id, bool on) {
    if (QWidget* control = Controls().Control(id)) control->setVisible(on);
  };
  for (const int32_t id : {kListLines, kButtonLineColor, kLabelLine}) show(id, pen);
  for (const int32_t id : {kListBrushes, kButtonBrushColor, kLabelBrush}) show(id, brush);
  show(kButtonDemo, pen || brush);
  if (current_) {
    // The lists follow the copy without taking it as the user's choice.
    syncing_ = true;
    const CDrawAttribute& copy = current_->copy;
    if (auto* lines = Controls().ControlAs<QListWidget>(kListLines))
      SelectRowStartingWith(*lines, PenKey(copy.m_logPen.style, copy.m_logPen.widthX));
    if (auto* brushes = Controls().ControlAs<QListWidget>(kListBrushes))
      SelectRowStartingWith(*brushes, BrushKey(copy.m_logBrush.style, copy.m_logBrush.hatch));
    // Without the flag, selecting a row would run LineStyleChanged or BrushStyleChanged, which
    // could overwrite the copy and mark the page as modified just because another kind was
    // clicked.
    syncing_ = false;
  }
  Redraw({kButtonLineColor, kButtonBrushColor, kButtonDemo, kListLines, kListBrushes});
}

void PropertyPage_ColorOptions::LineStyleChanged() {
  const auto* lines = Controls().ControlAs<QListWidget>(kListLines);
  const int row = lines ? lines->currentRow() : -1;
  // No row is selected while a list is empty or has lost its selection; row is then -1 and the
  // copy stays as it is.
  if (!current_ || row < 0 || row >= static_cast<int>(kPenRows.size())) return;
  // Starts from the present pen so that its colour is kept; only the style and width come from the
  // row.
  CDrawAttribute::LogPen pen = current_->copy.m_logPen;
  pen.style = kPenRows[static_cast<std::size_t>(row)].style;
  pen.widthX = kPenRows[static_cast<std::size_t>(row)].width;
  pen.widthY = 0;
  // When the copy refuses the pen, nothing is redrawn and the page is not marked as modified.
  if (!current_->copy.ReplacePen(pen)) return;
  Redraw({kButtonLineColor, kButtonDemo});
  SetModifiedState(true);
}

void PropertyPage_ColorOptions::BrushStyleChanged() {
  const auto* brushes = Controls().ControlAs<QListWidget>(kListBrushes);
  const int row = brushes ? brushes->currentRow() : -1;
  if (!current_ || row < 0 || row >= static_cast<int>(kBrushRows.size())) return;
  // As with the pen, the colour is carried over and the row supplies only the style and hatch.
  CDrawAttribute::LogBrush brush = current_->copy.m_logBrush;
  brush.style = kBrushRows[static_cast<std::size_t>(row)].style;
  brush.hatch = kBrushRows[static_cast<std::size_t>(row)].hatch;
  if (!current_->copy.ReplaceBrush(brush)) return;
  Redraw({kButtonBrushColor, kButtonDemo});
  SetModifiedState(true);
}

// Asks with the present colour as the starting value. The reference is written only when the user
// confirms, so a cancelled dialog leaves the record alone.
bool PropertyPage_ColorOptions::AskColor(winkit::Color& color) const {
  winkit::Question question = winkit::Question::Of(winkit::QuestionKind::kColor, "Color");
  question.color = color;
  const winkit::Answer answer = App().Dialogs().Ask(question);
  if (answer.button != winkit::kIdOk) return false;
  color = answer.color;
  return true;
}

void PropertyPage_ColorOptions::ChooseLineColor() {
  // The tests run from left to right, so the dialog opens only for a kind that has a pen. AskColor
  // writes straight into the copy, which is why nothing is assigned here.
  if (!current_ || !current_->copy.m_bHasPen || !AskColor(current_->copy.m_logPen.color)) return;
  Redraw({kButtonLineColor, kButtonDemo, kListLines});
  SetModifiedState(true);
}

void PropertyPage_ColorOptions::ChooseBrushColor() {
  if (!current_ || !current_->copy.m_bHasBrush || !AskColor(current_->copy.m_logBrush.color))
    return;
  Redraw({kButtonBrushColor, kButtonDemo, kListBrushes});
  SetModifiedState(true);
}

void PropertyPage_ColorOptions::Redraw(std::initializer_list<int32_t> ids) const {
  for (const int32_t id : ids) {
    QWidget* control = Controls().Control(id);
    // A list paints its rows on its viewport, so updating the list widget itself would not redraw
    // them.
    if (auto* list = dynamic_cast<QListWidget*>(control))
      list->viewport()->update();
    else if (control)
      control->update();
  }
}

void PropertyPage_ColorOptions::LoadControls() {
  // Assigns into the existing items and does not replace them, so current_ stays valid. The
  // controls are not redrawn here.
  for (const std::unique_ptr<Item>& item : items_) item->copy = item->live;
}

void PropertyPage_ColorOptions::SaveControls() {
  // The views see the new records at their next drawing.
  for (const std::unique_ptr<Item>& item : items_) item->live = item->copy;
}

// Draws the buttons as well as single list rows; id tells which. The background is filled first,
// so a control whose pen or brush is missing ends up blank.
void PropertyPage_ColorOptions::DrawControl(int32_t id, winkit::DC& dc,
                                            const winkit::DrawItem& item) const {
  const bool selected = (item.state & winkit::ListBox::kSelected) != 0;
  const bool focused = (item.state & winkit::ListBox::kFocused) != 0;
  const bool pen = current_ && current_->copy.m_bHasPen;
  const bool brush = current_ && current_->copy.m_bHasBrush;
  dc.SetBkMode(winkit::kOpaque);
  // The colour that was set before is kept here and put back after the switch, since each call
  // changes it for its own drawing.
  const winkit::Color back = dc.SetBkColor(kOwnerDrawBack);
  dc.FillSolidRect(item.rect, selected ? kHighlightColor : kWindowColor);
  const winkit::Color ink = selected ? kHighlightTextColor : kWindowTextColor;
  const winkit::Rect& r = item.rect;
  switch (id) {
    case kButtonDemo:
      if (pen || brush) DrawDemo(dc, r);
      break;
    case kListLines:
      if (pen && item.row >= 0 && item.row < static_cast<int>(kPenRows.size())) {
        const PenStyleRow& row = kPenRows[static_cast<std::size_t>(item.row)];
        // The row shows only the style and width. Its colour is the list's text colour, so that it
        // stays readable on the highlight; the element's own colour appears on the button and in
        // the demo.
        const CDrawTools tools(dc, CDrawAttribute::PenOnly(row.style, row.width, 0, ink));
        const CDrawTools before = tools.Select();
        const int32_t middle = static_cast<int32_t>(r.top + r.Height() / 2);
        dc.MoveTo({r.left, middle});
        dc.LineTo({r.right, middle});
        // Selects the tools that were in use before, so the row's pen does not stay in the
        // context.
        before.Select();
      }
      break;
    case kListBrushes:
      if (brush && item.row >= 0 && item.row < static_cast<int>(kBrushRows.size())) {
        const BrushStyleRow& row = kBrushRows[static_cast<std::size_t>(item.row)];
        // A thin outline in the normal text colour, so that the sample has a border even when its
        // brush is hollow.
        const winkit::Pen oldPen = dc.SelectPen({winkit::kPenSolid, 0, kWindowTextColor});
        const winkit::Brush oldBrush =
            dc.SelectBrush({static_cast<int32_t>(row.style), ink, row.hatch});
        dc.Rectangle(Shrunk(r, 1));
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
      }
      break;
    case kButtonLineColor:
    case kButtonBrushColor:
      if (id == kButtonLineColor ? pen : brush) {
        // For a button, the selected state means that it is pressed.
        DrawButtonFrame(dc, r, selected);
        // Inside the frame's two rings, less one pixel.
        dc.FillSolidRect(Shrunk(r, 3), id == kButtonLineColor ? current_->copy.m_logPen.color
                                                              : current_->copy.m_logBrush.color);
      }
      break;
    default: break;
  }
  dc.SetBkColor(back);
  if (focused) dc.DrawFocusRect(r);
}

// Shows the copy with its edits, not the live record. The caller must make sure that there is a
// current item with a pen or a brush, because current_ is used without a test.
void PropertyPage_ColorOptions::DrawDemo(winkit::DC& dc, winkit::Rect rect) const {
  const CDrawAttribute& copy = current_->copy;
  const CDrawTools tools(dc, copy);
  const CDrawTools before = tools.Select();
  dc.DrawSunkenEdge(rect);
  // Keeps the sample clear of the sunken edge: a button of 100 by 40 leaves the area from 5,5 to
  // 95,35.
  rect = Shrunk(rect, 5);
  // The shape shows just what the record has: a rectangle for pen and brush, a diagonal line for a
  // pen alone and an ellipse for a brush alone.
  if (copy.m_bHasPen && copy.m_bHasBrush) {
    dc.Rectangle(rect);
  } else if (copy.m_bHasPen) {
    dc.MoveTo({rect.left, rect.top});
    dc.LineTo({rect.right, rect.bottom});
  } else {
    dc.Ellipse(rect);
  }
  before.Select();
}

}  // namespace mvshell
