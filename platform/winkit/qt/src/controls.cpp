/*
 * Builds list box, button, tree and report controls on Qt widgets, with callbacks that can draw
 * rows and, in the tree and the report list, refuse changes of selection. A control describes a
 * row as a DrawItem, OwnerDraw has the callback paint it into an image, and a delegate or paint
 * event puts the image on screen. The tree and the report list swap Qt's selection model for one
 * that asks first. They cast selectionModel() back to that class, so no other model may be set on
 * them.
 */
#include "winkit/controls.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <set>

#include "winkit/qt_dc.h"
#include "winkit/recording.h"

namespace winkit {

namespace {

// Roles under which a tree item carries its id, caller data and two image indexes, so IdOf() gets
// from a Qt item to its id without a search.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;
constexpr int kSelectedImageRole = Qt::UserRole + 4;

// Asks before any change of the current index or of the selection is made; a refused change
// leaves both as they were.
class VetoSelectionModel : public QItemSelectionModel {
 public:
  // currentChange: the current index is to become `current` (with the selection command given);
  // else the selection is to change while `current` stays.
  using Allow = std::function<bool(bool currentChange, const QModelIndex& current,
                                   const QItemSelection& selection, SelectionFlags command)>;
  VetoSelectionModel(QAbstractItemModel* model, QObject* parent, Allow allow)
      : QItemSelectionModel(model, parent), allow_(std::move(allow)) {}

  using QItemSelectionModel::select;
  // Asks once for the new current index together with the selection change that comes with it. The
  // base class makes that selection change through the virtual select(), which lands in this class
  // again; inCurrent_ marks it as already allowed.
  void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override {
    if (inCurrent_) return QItemSelectionModel::setCurrentIndex(index, command);
    QItemSelection selection;
    if (index.isValid() && (command & (Select | Deselect | Toggle))) selection.select(index, index);
    if (allow_ && !allow_(true, index, selection, command)) return;
    inCurrent_ = true;
    QItemSelectionModel::setCurrentIndex(index, command);
    inCurrent_ = false;
  }
  void select(const QModelIndex& index, SelectionFlags command) override {
    QItemSelection selection;
    if (index.isValid()) selection.select(index, index);
    select(selection, command);
  }
  void select(const QItemSelection& selection, SelectionFlags command) override {
    // A change made within a move of the current index or within Unchecked() has been settled
    // already. A refusal returns before the base class is called, so no signal goes out.
    if (!inCurrent_ && !unchecked_ && allow_ && !allow_(false, currentIndex(), selection, command))
      return;
    QItemSelectionModel::select(selection, command);
  }
  // The owner is going: changes from then on are made without asking.
  void Detach() { allow_ = nullptr; }
  // Changes made by the list itself (already asked for, or restoring after a sort).
  void Unchecked(const std::function<void()>& change) {
    // Only select() looks at this flag. To move the current index inside change() without asking,
    // call QItemSelectionModel::setCurrentIndex by its qualified name.
    unchecked_ = true;
    change();
    unchecked_ = false;
  }

 private:
  Allow allow_;
  bool inCurrent_ = false;
  bool unchecked_ = false;
};

Color ColorOf(const QColor& c) {
  return Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
             static_cast<uint8_t>(c.blue()));
}

}  // namespace

// ---- Owner drawing

void OwnerDraw::Set(const QtFonts& fonts, const FontMetrics& metrics, DrawFunction draw) {
  // Only the addresses of fonts and metrics are kept, so both must live as long as anything is
  // painted with them.
  fonts_ = &fonts;
  metrics_ = &metrics;
  draw_ = std::move(draw);
}

// Fills the item from the control's palette and font. highlighted alone picks the color pair: a
// button passes false even while its state says pressed.
DrawItem OwnerDraw::Item(const QWidget& control, int row, Rect rect, uint32_t state,
                         bool highlighted) {
  DrawItem d;
  d.row = row;
  d.rect = rect;
  d.state = state;
  const QPalette& p = control.palette();
  d.textColor = ColorOf(p.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
  d.backColor = ColorOf(p.color(highlighted ? QPalette::Highlight : QPalette::Base));
  const QFont& f = control.font();
  d.font.face = f.family().toStdString();
  // The font size in pixels, as a negative number. pixelSize() is -1 for a font set in points,
  // which is converted at 96 dots per inch with 36 added for rounding: 10 points give 996 / 72 =
  // 13, and 8 points give 804 / 72 = 11.
  d.font.height = -(f.pixelSize() > 0 ? f.pixelSize() : (f.pointSize() * 96 + 36) / 72);
  d.font.weight = f.bold() ? 700 : 400;
  return d;
}

void OwnerDraw::Draw(DC& dc, const DrawItem& item) const {
  if (draw_) draw_(dc, item);
}

// Draws the item into an image whose top left corner is the item's own. The image is null until
// Set() has provided fonts, metrics and a callback. minWidth can make it wider than the item,
// never narrower.
QImage OwnerDraw::Paint(DrawItem item, int minWidth) const {
  if (!draw_ || !fonts_ || !metrics_) return {};
  // An empty or inverted rectangle still gives one pixel. The cap of 16384 also keeps the lower
  // bound of the clamp for the image width from passing its upper bound, which std::clamp does not
  // allow.
  const auto width = static_cast<int>(std::clamp<int64_t>(item.rect.Width(), 1, 1 << 14));
  const auto height = static_cast<int>(std::clamp<int64_t>(item.rect.Height(), 1, 1 << 14));
  QImage image(std::clamp(minWidth, width, 1 << 14), height, QImage::Format_RGB32);
  image.fill(Qt::white);
  item.rect = {0, 0, width, height};
  std::unique_ptr<QtDC> dc = QtDC::OnImage(image, *fonts_, *metrics_);
  draw_(*dc, item);
  dc.reset();
  return image;
}

QIcon MaskedIcon(const QImage& source, Color mask) {
  // The copy needs an alpha channel, or the pixels set to 0 below would turn black instead of
  // transparent.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  // Color has red in its lowest byte and QRgb in its third, so a mask of 0x0000ff becomes the key
  // 0xff0000. The alpha byte is cut off on both sides and has no part in the match.
  const QRgb key = qRgb(mask & 0xff, (mask >> 8) & 0xff, (mask >> 16) & 0xff) & 0xffffff;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xffffff) == key) image.setPixel(x, y, 0);
  return QIcon(QPixmap::fromImage(image));
}

// ---- ListBox

class ListRowDelegate : public QStyledItemDelegate {
 public:
  explicit ListRowDelegate(ListBox& list) : QStyledItemDelegate(&list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    if (list_.ownerDraw_.Active()) {
      // QRect::right() is the last pixel inside, while Rect ends one past it: a row 100 wide from
      // 0 has right() 99 and is passed as 0 to 100.
      painter->drawImage(r.topLeft(),
                         list_.ownerDraw_.Paint(list_.ItemOf(
                             index.row(), {r.left(), r.top(), r.right() + 1, r.bottom() + 1})));
      return;
    }
    if (list_.tabStops_.empty()) return QStyledItemDelegate::paint(painter, option, index);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QStringList cells = index.data().toString().split('\t');
    for (qsizetype i = 0; i < cells.size(); ++i) {
      const size_t stop = static_cast<size_t>(i);
      // The first cell starts at the left edge and cell i at stop i - 1. With stops 40 and 90,
      // three cells land at 0, 40 and 90; a fourth finds no stop, gets -1 and ends the loop.
      int x = i == 0 ? 0 : stop - 1 < list_.tabStops_.size() ? list_.tabStops_[stop - 1] : -1;
      if (x < 0) break;  // more cells than stops: the rest is not shown
      painter->drawText(r.adjusted(x + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, cells[i]);
    }
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {std::max(size.width(), list_.extent_), size.height()};
  }

 private:
  ListBox& list_;
};

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new ListRowDelegate(*this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ListBox::SetOwnerDraw(const QtFonts& fonts, const FontMetrics& metrics, DrawFunction draw) {
  ownerDraw_.Set(fonts, metrics, std::move(draw));
  viewport()->update();
}

DrawItem ListBox::ItemOf(int row, Rect rect) const {
  const QListWidgetItem* it = item(row);
  uint32_t state = 0;
  if (it && it->isSelected()) state |= kSelected;
  // The focused bit needs the keyboard focus as well, so it goes away when another control takes
  // over.
  if (row == currentRow() && hasFocus()) state |= kFocused;
  return OwnerDraw::Item(*this, row, rect, state, (state & kSelected) != 0);
}

void ListBox::DrawRow(DC& dc, int row) const {
  const QListWidgetItem* it = item(row);
  if (!it) return;
  const QRect r = visualItemRect(it);
  ownerDraw_.Draw(dc, ItemOf(row, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}));
}

void ListBox::SetTabStops(std::vector<int> stops) {
  tabStops_ = std::move(stops);
  std::sort(tabStops_.begin(), tabStops_.end());
  viewport()->update();
}

// Turns the measured text from logical units into pixels. Both corners are converted and
// subtracted, so a shifted origin cancels out: if 0 maps to 10 and the end to 110, the extent is
// 100.
void SetListBoxExtent(ListBox& listBox, const DC& dc, std::string_view text) {
  const Size extent = dc.GetTextExtent(text);
  const Point origin = dc.LPtoDP(Point{0, 0});
  const Point end = dc.LPtoDP(Point{extent.cx, extent.cy});
  listBox.SetHorizontalExtent(end.x - origin.x);
}

// Measures on a recording DC with the font an item of this list starts with. The row, rectangle
// and state given to Item() have no effect on that font.
void SetListBoxExtent(ListBox& listBox, const FontMetrics& metrics, std::string_view text) {
  RecordingDC dc(DeviceInfo{}, metrics);
  dc.SelectFont(OwnerDraw::Item(listBox, 0, {}, 0, false).font);
  SetListBoxExtent(listBox, dc, text);
}

void ListBox::SetHorizontalExtent(int pixels) {
  pixels = std::max(pixels, 0);
  if (pixels == extent_) return;
  extent_ = pixels;
  scheduleDelayedItemsLayout();
}

// Scrolls when control is back in the event loop, so rows added meanwhile count too. Calls before
// that share one timer, and the last onTop wins.
void ListBox::ShowLastRowLater(bool onTop) {
  lastRowOnTop_ = onTop;
  if (lastRowPending_) return;
  lastRowPending_ = true;
  // With this as context, Qt drops the call if the list is destroyed first. The list may have been
  // emptied by then, so count() is read inside.
  QTimer::singleShot(0, this, [this] {
    lastRowPending_ = false;
    if (count() == 0) return;
    if (lastRowOnTop_)
      scrollToItem(item(count() - 1), QAbstractItemView::PositionAtTop);
    else
      scrollToBottom();
  });
}

// ---- OwnerDrawButton

void OwnerDrawButton::SetOwnerDraw(const QtFonts& fonts, const FontMetrics& metrics,
                                   DrawFunction draw) {
  ownerDraw_.Set(fonts, metrics, std::move(draw));
  update();
}

DrawItem OwnerDrawButton::Item(Rect rect) const {
  uint32_t state = 0;
  // A checked button reports the same bit as one held down, so state does not tell them apart.
  if (isDown() || isChecked()) state |= kPressed;
  if (hasFocus()) state |= kFocused;
  if (!isEnabled()) state |= kDisabled;
  return OwnerDraw::Item(*this, 0, rect, state, false);
}

void OwnerDrawButton::DrawButton(DC& dc) const {
  ownerDraw_.Draw(dc, Item({0, 0, width(), height()}));
}

void OwnerDrawButton::paintEvent(QPaintEvent* event) {
  if (!ownerDraw_.Active()) return QPushButton::paintEvent(event);
  QPainter painter(this);
  painter.drawImage(0, 0, ownerDraw_.Paint(Item({0, 0, width(), height()})));
}

// ---- TreeCtrl

TreeCtrl::TreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  // Item texts are never shortened: each column is as wide as its widest text, and a tree
  // narrower than them scrolls sideways.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(16, 16));
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  QItemSelectionModel* old = selectionModel();
  setSelectionModel(new VetoSelectionModel(
      model(), this,
      [this](bool currentChange, const QModelIndex& current, const QItemSelection& selection,
             QItemSelectionModel::SelectionFlags) {
        // Moves of the caret are put to onSelChanging. With multiple selection on, the selection
        // itself changes without asking.
        if (currentChange) return AllowCurrent(current);
        if (multiple_) return true;
        // The selection follows the caret: a selection of another item is the tail of a
        // refused change.
        for (const QModelIndex& index : selection.indexes())
          if (index.row() != currentIndex().row() || index.parent() != currentIndex().parent())
            return false;
        return true;
      }));
  delete old;
  // The tree widget's own current-item signal stays with the model it was made with.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            // An item shows its selected image only while it is the caret, so both the item left
            // and the one entered get a new icon, before onSelChanged is told. Either may be null
            // and is then reported as kTreeRoot.
            QTreeWidgetItem* now = itemFromIndex(current);
            QTreeWidgetItem* before = itemFromIndex(previous);
            if (before) UpdateIcon(before);
            if (now) UpdateIcon(now);
            if (onSelChanged) onSelChanged(IdOf(before), IdOf(now));
          });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (onExpanded) onExpanded(IdOf(item), true);
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (onExpanded) onExpanded(IdOf(item), false);
  });
}

TreeCtrl::~TreeCtrl() {
  // What the base classes do while they go must not reach this part of the object.
  QObject::disconnect(this, nullptr, this, nullptr);
  // The selection model is a child object and is deleted only by the base classes, when the
  // members its callback uses are gone.
  static_cast<VetoSelectionModel*>(selectionModel())->Detach();
}

bool TreeCtrl::IsSelected(TreeItem item) const {
  QTreeWidgetItem* i = Find(item);
  return i && selectionModel()->isSelected(indexFromItem(i));
}

// Nothing is asked if the caret stays on the same item, as when only the column changes. A move to
// no item has kTreeRoot as its target.
bool TreeCtrl::AllowCurrent(const QModelIndex& to) {
  TreeItem from = Caret();
  TreeItem target = IdOf(itemFromIndex(to));
  return from == target || !onSelChanging || onSelChanging(from, target);
}

void TreeCtrl::SetImages(const QImage& strip, Color mask) {
  images_.clear();
  // Cuts the strip into squares of 16 pixels and drops a narrower rest: a strip 40 wide gives
  // images 0 and 1.
  for (int x = 0; x + 16 <= strip.width(); x += 16)
    images_.push_back(MaskedIcon(strip.copy(x, 0, 16, 16), mask));
  for (const auto& [id, item] : items_) UpdateIcon(item);
}

void TreeCtrl::UpdateIcon(QTreeWidgetItem* item) {
  // An index outside the list, such as -1, leaves the item without an icon. It may be set before
  // its image exists, as SetImages() comes back to all items.
  int index = item->data(0, item == currentItem() ? kSelectedImageRole : kImageRole).toInt();
  item->setIcon(0,
                index >= 0 && index < ImageCount() ? images_[static_cast<size_t>(index)] : QIcon());
}

TreeItem TreeCtrl::InsertItem(const std::string& text, int image, int selectedImage,
                              TreeItem parent) {
  QTreeWidgetItem* owner = parent == kTreeRoot ? nullptr : Find(parent);
  // An unknown parent adds nothing, and kTreeRoot comes back as the sign of failure.
  if (parent != kTreeRoot && !owner) return kTreeRoot;
  auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
  // Deletions do not set the counter back, so the id of a deleted item fails in Find() instead of
  // reaching a newer one.
  TreeItem id = next_++;
  item->setData(0, kIdRole, id);
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedImageRole, selectedImage < 0 ? image : selectedImage);
  // The item is registered, with its roles filled in, before it joins the tree, so handlers called
  // during the insertion can look it up.
  items_[id] = item;
  if (owner)
    owner->addChild(item);
  else
    addTopLevelItem(item);
  UpdateIcon(item);
  return id;
}

// Appends the item, then moves it ahead of the first sibling with a greater text, ignoring case.
// The siblings must be in order already, and equal texts stay ahead of the new one. For banana
// among Apple and Cherry the loop stops at place 1, and the item moves from 2 to 1.
TreeItem TreeCtrl::InsertItemSorted(const std::string& text, int image, int selectedImage,
                                    TreeItem parent) {
  TreeItem id = InsertItem(text, image, selectedImage, parent);
  QTreeWidgetItem* item = Find(id);
  if (!item) return id;
  QTreeWidgetItem* owner = item->parent();
  const int count = owner ? owner->childCount() : topLevelItemCount();
  const QString key = item->text(0);
  int place = 0;
  for (; place < count - 1; ++place) {
    QTreeWidgetItem* sibling = owner ? owner->child(place) : topLevelItem(place);
    if (key.compare(sibling->text(0), Qt::CaseInsensitive) < 0) break;
  }
  if (place == count - 1) return id;
  if (owner) {
    owner->removeChild(item);
    owner->insertChild(place, item);
  } else {
    takeTopLevelItem(count - 1);
    insertTopLevelItem(place, item);
  }
  return id;
}

void TreeCtrl::Forget(QTreeWidgetItem* item) {
  // Deleting a Qt item deletes its children too, so the whole branch must leave the map. The ids
  // are read from the items, which therefore still have to exist.
  items_.erase(IdOf(item));
  for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
}

bool TreeCtrl::DeleteItem(TreeItem id) {
  QTreeWidgetItem* item = Find(id);
  if (!item) return false;
  Forget(item);
  delete item;
  return true;
}

QTreeWidgetItem* TreeCtrl::Find(TreeItem item) const {
  auto it = items_.find(item);
  return it == items_.end() ? nullptr : it->second;
}

TreeItem TreeCtrl::IdOf(const QTreeWidgetItem* item) const {
  // Null becomes kTreeRoot, so the functions that walk the tree can pass on Qt's null results as
  // they are.
  return item ? item->data(0, kIdRole).toUInt() : kTreeRoot;
}

std::string TreeCtrl::ItemText(TreeItem item) const {
  QTreeWidgetItem* i = Find(item);
  return i ? i->text(0).toStdString() : "";
}

bool TreeCtrl::SetItemText(TreeItem item, const std::string& text) {
  QTreeWidgetItem* i = Find(item);
  if (i) i->setText(0, QString::fromStdString(text));
  return i != nullptr;
}

std::string TreeCtrl::ItemText(TreeItem item, int column) const {
  QTreeWidgetItem* i = Find(item);
  return i && column >= 0 ? i->text(column).toStdString() : "";
}

bool TreeCtrl::SetItemText(TreeItem item, int column, const std::string& text) {
  QTreeWidgetItem* i = Find(item);
  if (!i || column < 0) return false;
  if (column >= columnCount()) setColumnCount(column + 1);
  i->setText(column, QString::fromStdString(text));
  return true;
}

bool TreeCtrl::SetItemImage(TreeItem item, int image, int selectedImage) {
  QTreeWidgetItem* i = Find(item);
  if (!i) return false;
  i->setData(0, kImageRole, image);
  i->setData(0, kSelectedImageRole, selectedImage);
  UpdateIcon(i);
  return true;
}

uint64_t TreeCtrl::ItemData(TreeItem item) const {
  QTreeWidgetItem* i = Find(item);
  return i ? i->data(0, kDataRole).toULongLong() : 0;
}

bool TreeCtrl::SetItemData(TreeItem item, uint64_t data) {
  QTreeWidgetItem* i = Find(item);
  if (i) i->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  return i != nullptr;
}

int TreeCtrl::ItemImage(TreeItem item, bool selected) const {
  QTreeWidgetItem* i = Find(item);
  return i ? i->data(0, selected ? kSelectedImageRole : kImageRole).toInt() : -1;
}

TreeItem TreeCtrl::Parent(TreeItem item) const {
  QTreeWidgetItem* i = Find(item);
  return i ? IdOf(i->parent()) : kTreeRoot;
}

TreeItem TreeCtrl::FirstChild(TreeItem item) const {
  // A walk over the top level starts here with kTreeRoot and goes on with NextSibling() until
  // kTreeRoot comes back, which in an empty tree is at once.
  if (item == kTreeRoot) return IdOf(topLevelItem(0));
  QTreeWidgetItem* i = Find(item);
  return i && i->childCount() ? IdOf(i->child(0)) : kTreeRoot;
}

TreeItem TreeCtrl::NextSibling(TreeItem item) const {
  QTreeWidgetItem* i = Find(item);
  if (!i) return kTreeRoot;
  QTreeWidgetItem* parent = i->parent();
  int index = parent ? parent->indexOfChild(i) : indexOfTopLevelItem(i);
  return IdOf(parent ? parent->child(index + 1) : topLevelItem(index + 1));
}

TreeItem TreeCtrl::Caret() const { return IdOf(currentItem()); }

bool TreeCtrl::SelectItem(TreeItem item) {
  QTreeWidgetItem* i = item == kTreeRoot ? nullptr : Find(item);
  if (item != kTreeRoot && !i) return false;
  setCurrentItem(i);
  // onSelChanging may refuse the move, so success is read from where the caret ended up.
  return currentItem() == i;
}

bool TreeCtrl::Expand(TreeItem item, bool expand) {
  QTreeWidgetItem* i = Find(item);
  if (i) i->setExpanded(expand);
  return i != nullptr;
}

bool TreeCtrl::IsExpanded(TreeItem item) const {
  QTreeWidgetItem* i = Find(item);
  return i && i->isExpanded();
}

void TreeCtrl::SetMultipleSelection(bool on) {
  multiple_ = on;
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TreeCtrl::SetSelected(TreeItem item, bool selected) {
  QTreeWidgetItem* i = Find(item);
  if (!i) return false;
  // Leaves the caret alone and adds to what is selected. In single selection the model refuses any
  // item but the caret, and the comparison below then gives false for selected = true.
  selectionModel()->select(indexFromItem(i),
                           selected ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                    : QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  return IsSelected(item) == selected;
}

void TreeCtrl::ClearSelection() {
  static_cast<VetoSelectionModel*>(selectionModel())->Unchecked([this] {
    selectionModel()->clearSelection();
  });
}

std::vector<TreeItem> TreeCtrl::SelectedItems() const {
  std::vector<TreeItem> out;
  // A selected row has an index for each column, so only column 0 counts. The order is that of the
  // selection ranges, which need not be the order in the tree.
  for (const QModelIndex& index : selectionModel()->selection().indexes())
    if (index.column() == 0) out.push_back(IdOf(itemFromIndex(index)));
  return out;
}

void TreeCtrl::DeleteAllItems() {
  items_.clear();
  clear();
}

TreeItem TreeCtrl::NextVisible(TreeItem item) const {
  QTreeWidgetItem* i = Find(item);
  return i ? IdOf(itemBelow(i)) : kTreeRoot;
}

TreeItem TreeCtrl::PrevVisible(TreeItem item) const {
  QTreeWidgetItem* i = Find(item);
  return i ? IdOf(itemAbove(i)) : kTreeRoot;
}

// pos is in viewport coordinates, and the zones run from left to right. With the item at 40, an
// indentation of 20, an icon 16 wide and a text of 30 pixels, 25 is the button, 45 the icon, 70
// the label, which ends before 96, and 120 the space right of it.
TreeCtrl::Hit TreeCtrl::HitTest(QPoint pos) const {
  QTreeWidgetItem* item = itemAt(pos);
  // Right of the column, which is as wide as its widest text: still the row's item.
  const int columnEnd = columnViewportPosition(0) + columnWidth(0);
  if (!item && pos.x() >= columnEnd && pos.x() < viewport()->width())
    item = itemAt(QPoint(columnEnd - 1, pos.y()));
  if (!item) return {};
  const QRect rect = visualItemRect(item);
  Hit hit{IdOf(item), HitWhere::kNowhere};
  // Only the last indentation step before the item is its button. Farther left, or on an item
  // without children, the hit names the item but stays kNowhere.
  if (pos.x() < rect.left()) {
    if (item->childCount() > 0 && pos.x() >= rect.left() - indentation())
      hit.where = HitWhere::kButton;
    return hit;
  }
  int x = rect.left();
  if (!item->icon(0).isNull()) {
    x += iconSize().width() + 4;
    if (pos.x() < x) return {hit.item, HitWhere::kIcon};
  }
  x += fontMetrics().horizontalAdvance(item->text(0)) + 6;
  hit.where = pos.x() < x ? HitWhere::kLabel : HitWhere::kRight;
  return hit;
}

// Moves an item with its branch to the end of the target's children. The same Qt item is taken out
// and put back, so ids and data stay valid.
bool TreeCtrl::DropOn(TreeItem dragged, TreeItem target) {
  QTreeWidgetItem* item = Find(dragged);
  QTreeWidgetItem* onto = Find(target);
  if (!item || !onto) return false;
  // Walking up from the target finds a drop on the item itself or on something below it, which
  // would cut the branch off from the tree.
  for (QTreeWidgetItem* up = onto; up; up = up->parent())
    if (up == item) return false;
  if (onDrop && !onDrop(dragged, target)) return false;
  QTreeWidgetItem* parent = item->parent();
  if (parent)
    parent->removeChild(item);
  else
    takeTopLevelItem(indexOfTopLevelItem(item));
  onto->addChild(item);
  return true;
}

bool TreeCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip && toolTipText) {
    auto* help = static_cast<QHelpEvent*>(event);
    TreeItem item = IdOf(itemAt(help->pos()));
    std::string text = item ? toolTipText(item) : std::string();
    // Hiding also removes a tip left from another item. The event counts as handled either way, so
    // Qt's own tips stay out.
    if (text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(text), viewport());
    return true;
  }
  return QTreeWidget::viewportEvent(event);
}

void TreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (onDblClk) onDblClk(IdOf(itemAt(event->position().toPoint())));
}

void TreeCtrl::startDrag(Qt::DropActions actions) {
  if (!onBeginDrag) return QTreeWidget::startDrag(actions);
  onBeginDrag(Caret());
}

namespace {
Qt::DropAction ActionOf(int effect) {
  return effect == kDropMove   ? Qt::MoveAction
         : effect == kDropCopy ? Qt::CopyAction
                               : Qt::IgnoreAction;
}
}  // namespace

void TreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
  if (!dropTarget_) return QTreeWidget::dragEnterEvent(event);
  // Kept between the events, as dropEvent() hands the last answer to OnDrop() without asking
  // again.
  dropEffect_ =
      dropTarget_->OnDragEnter(*event->mimeData(), event->modifiers(), event->position().toPoint());
  // Entered whatever the effect, so that moves over other items are asked too.
  event->setDropAction(ActionOf(dropEffect_));
  event->accept();
}

void TreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
  if (!dropTarget_) return QTreeWidget::dragMoveEvent(event);
  dropEffect_ =
      dropTarget_->OnDragOver(*event->mimeData(), event->modifiers(), event->position().toPoint());
  if (dropEffect_ == kDropNone) {
    event->ignore();
    return;
  }
  event->setDropAction(ActionOf(dropEffect_));
  event->accept();
}

void TreeCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
  if (!dropTarget_) return QTreeWidget::dragLeaveEvent(event);
  dropEffect_ = kDropNone;
  dropTarget_->OnDragLeave();
  event->accept();
}

void TreeCtrl::dropEvent(QDropEvent* event) {
  if (dropTarget_) {
    const int effect = dropEffect_;
    dropEffect_ = kDropNone;
    if (effect != kDropNone &&
        dropTarget_->OnDrop(*event->mimeData(), effect, event->position().toPoint())) {
      event->setDropAction(ActionOf(effect));
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  TreeItem target = IdOf(itemAt(event->position().toPoint()));
  if (event->source() == this && DropOn(Caret(), target))
    event->acceptProposedAction();
  else
    event->ignore();
}

// ---- ReportList

// The rows and columns of a report list as plain records.
class ReportModel : public QAbstractTableModel {
 public:
  struct Column {
    std::string text;
    ReportList::Format format = ReportList::kLeft;
  };
  struct Row {
    // May be shorter than the list of columns; Text() reads a missing entry as empty.
    std::vector<std::string> texts;
    uint64_t data = 0;
    uint32_t state = 0;  // the state bits the selection does not hold
    int image = -1;      // the row's image in the owner's image list
  };
  std::vector<QIcon> images;  // the owner's image list, drawn before a row's first column

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(Text(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) return static_cast<int>(AlignOf(index.column()));
    if (role == Qt::DecorationRole && index.column() == 0) {
      const int image = rows[Index(index.row())].image;
      if (image >= 0 && Index(image) < images.size()) return images[Index(image)];
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
      return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(columns[Index(section)].text);
    if (role == Qt::TextAlignmentRole) return static_cast<int>(AlignOf(section));
    return {};
  }

  static size_t Index(int i) { return static_cast<size_t>(i); }
  // row must be valid, while column may lie past the row's texts. The empty string is static
  // because a reference to it is returned.
  const std::string& Text(int row, int column) const {
    static const std::string kNone;
    const Row& r = rows[Index(row)];
    return column >= 0 && Index(column) < r.texts.size() ? r.texts[Index(column)] : kNone;
  }
  Qt::Alignment AlignOf(int column) const {
    const ReportList::Format f = column >= 0 && Index(column) < columns.size()
                                     ? columns[Index(column)].format
                                     : ReportList::kLeft;
    return (f == ReportList::kRight    ? Qt::AlignRight
            : f == ReportList::kCenter ? Qt::AlignHCenter
                                       : Qt::AlignLeft) |
           Qt::AlignVCenter;
  }
  // A cell changed: announced now, or once when redrawing comes back.
  void Changed(int row, int column) {
    if (quiet) {
      pending = true;
      return;
    }
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at);
  }
  void SetQuiet(bool on) {
    quiet = on;
    // All changes made while quiet go out as one signal for the whole table. An empty table has no
    // corner cells to name, so it sends none.
    if (!on && pending && !rows.empty() && !columns.empty()) {
      pending = false;
      emit dataChanged(index(0, 0), index(static_cast<int>(rows.size()) - 1,
                                          static_cast<int>(columns.size()) - 1));
    }
  }
  // Qt needs the begin call before rows or columns change and the matching end call after it, so
  // that views and persistent indexes can follow. ReportList makes the change in between.
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void BeginInsertRow(int row) { beginInsertRows({}, row, row); }
  void EndInsertRow() { endInsertRows(); }
  void BeginRemoveRow(int row) { beginRemoveRows({}, row, row); }
  void EndRemoveRow() { endRemoveRows(); }
  void BeginInsertColumn(int column) { beginInsertColumns({}, column, column); }
  void EndInsertColumn() { endInsertColumns(); }
  void BeginRemoveColumn(int column) { beginRemoveColumns({}, column, column); }
  void EndRemoveColumn() { endRemoveColumns(); }
  void HeaderChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }

  std::vector<Column> columns;
  std::vector<Row> rows;
  bool quiet = false;
  bool pending = false;
};

class ReportRowDelegate : public QStyledItemDelegate {
 public:
  explicit ReportRowDelegate(ReportList& list) : QStyledItemDelegate(&list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!list_.ownerDraw_.Active()) return QStyledItemDelegate::paint(painter, option, index);
    // The whole row is drawn once, through the first column shown: a column of width 0 (as
    // the number column of a listing without numbers) is never painted.
    if (index.column() != list_.FirstShownColumn()) return;
    painter->drawImage(list_.RowRect(index.row()).topLeft(), list_.PaintRow(index.row()));
  }

 private:
  ReportList& list_;
};

ReportList::ReportList(QWidget* parent) : QTreeView(parent), model_(new ReportModel(this)) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setModel(model_);
  // Columns keep the widths they are given, however narrow, and the last one does not stretch.
  header()->setMinimumSectionSize(0);
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(false);
  // setModel() creates a selection model of its own, so this exchange has to come after it. Qt
  // leaves the replaced model to its caller to delete.
  QItemSelectionModel* old = selectionModel();
  setSelectionModel(new VetoSelectionModel(
      model_, this,
      [this](bool currentChange, const QModelIndex& current, const QItemSelection& selection,
             QItemSelectionModel::SelectionFlags command) {
        return AllowSelection(currentChange ? current : QModelIndex(), selection,
                              static_cast<int>(command));
      }));
  delete old;
  setItemDelegate(new ReportRowDelegate(*this));
}

ReportList::~ReportList() { static_cast<VetoSelectionModel*>(selectionModel())->Detach(); }

// Works out the state each affected row would have and puts each difference to onItemChanging. If
// row 2 is selected and focused, a plain click on row 5 touches both: 2 loses both bits and 5 gets
// them.
bool ReportList::AllowSelection(const QModelIndex& newCurrent, const QItemSelection& selection,
                                int commandBits) {
  if (!onItemChanging) return true;
  auto command = QItemSelectionModel::SelectionFlags(commandBits);
  std::set<int> touched;
  std::set<int> picked;
  for (const QItemSelectionRange& range : selection)
    for (int r = range.top(); r <= range.bottom(); ++r) picked.insert(r);
  std::vector<int> selected = SelectedRows();
  // Clear also changes rows outside the new selection, so those selected now are looked at too.
  if (command & QItemSelectionModel::Clear) touched.insert(selected.begin(), selected.end());
  touched.insert(picked.begin(), picked.end());
  const int oldCurrent = currentIndex().isValid() ? currentIndex().row() : -1;
  const int focus = newCurrent.isValid() ? newCurrent.row() : oldCurrent;
  if (newCurrent.isValid()) {
    touched.insert(focus);
    if (oldCurrent >= 0) touched.insert(oldCurrent);
  }
  bool allowed = true;
  for (int r : touched) {
    uint32_t before = ItemState(r, ~0u);
    bool isSelected = (before & kSelected) != 0;
    if (command & QItemSelectionModel::Clear) isSelected = false;
    if (picked.count(r)) {
      if (command & QItemSelectionModel::Select) isSelected = true;
      if (command & QItemSelectionModel::Deselect) isSelected = false;
      if (command & QItemSelectionModel::Toggle) isSelected = !((before & kSelected) != 0);
    }
    // The row's other state bits pass through unchanged, and a row whose value comes out the same
    // is not asked about.
    uint32_t after = (before & ~(kSelected | kFocused)) | (isSelected ? uint32_t{kSelected} : 0u) |
                     (r == focus ? uint32_t{kFocused} : 0u);
    // Every row is asked, as each would be told of its own change; one refusal refuses all.
    if (after != before && !onItemChanging(r, before, after)) allowed = false;
  }
  return allowed;
}

int ReportList::ColumnCount() const { return static_cast<int>(model_->columns.size()); }

int ReportList::InsertColumn(int column, const std::string& text, Format format, int width) {
  const int count = ColumnCount();
  column = std::clamp(column, 0, count);
  std::vector<int> widths;
  // The widths are read before the insertion and set again after it, so each column keeps its own
  // width under its new number.
  for (int c = 0; c < count; ++c) widths.push_back(columnWidth(c));
  model_->BeginInsertColumn(column);
  model_->columns.insert(model_->columns.begin() + column, {text, format});
  // Texts from this column on move one place right: with column 1 added, two texts become first,
  // empty, second. Shorter rows have nothing to move.
  for (ReportModel::Row& row : model_->rows)
    if (ReportModel::Index(column) < row.texts.size())
      row.texts.insert(row.texts.begin() + column, std::string());
  model_->EndInsertColumn();
  widths.insert(widths.begin() + column, width);
  for (int c = 0; c <= count; ++c) setColumnWidth(c, widths[ReportModel::Index(c)]);
  FitHeaderText(column);
  return column;
}

int ReportList::HeaderTextWidth(int column) const {
  if (column < 0 || column >= ColumnCount()) return 0;
  return header()->sectionSizeHint(column);
}

void ReportList::FitHeaderText(int column) {
  if (!fitHeaderTexts_) return;
  const int needed = HeaderTextWidth(column);
  if (columnWidth(column) < needed) setColumnWidth(column, needed);
}

std::string ReportList::ColumnText(int column) const {
  if (column < 0 || column >= ColumnCount()) return {};
  return model_->columns[ReportModel::Index(column)].text;
}

ReportList::Format ReportList::ColumnFormat(int column) const {
  if (column < 0 || column >= ColumnCount()) return kLeft;
  return model_->columns[ReportModel::Index(column)].format;
}

bool ReportList::SetColumnText(int column, const std::string& text) {
  if (column < 0 || column >= ColumnCount()) return false;
  model_->columns[ReportModel::Index(column)].text = text;
  model_->HeaderChanged(column);
  FitHeaderText(column);
  return true;
}

bool ReportList::DeleteColumn(int column) {
  const int count = ColumnCount();
  if (column < 0 || column >= count) return false;
  std::vector<int> widths;
  for (int c = 0; c < count; ++c)
    if (c != column) widths.push_back(columnWidth(c));
  model_->BeginRemoveColumn(column);
  model_->columns.erase(model_->columns.begin() + column);
  for (ReportModel::Row& row : model_->rows)
    if (ReportModel::Index(column) < row.texts.size()) row.texts.erase(row.texts.begin() + column);
  model_->EndRemoveColumn();
  for (size_t c = 0; c < widths.size(); ++c) setColumnWidth(static_cast<int>(c), widths[c]);
  return true;
}

void ReportList::SetColumnClick(std::function<void(int)> click) {
  header()->disconnect(this);
  header()->setSectionsClickable(static_cast<bool>(click));
  if (click)
    connect(header(), &QHeaderView::sectionClicked, this,
            [click = std::move(click)](int section) { click(section); });
}

int ReportList::ItemCount() const { return static_cast<int>(model_->rows.size()); }

int ReportList::InsertItem(int row, const std::string& text, uint64_t data) {
  // A row past the end is appended and a negative one goes first; the place used is returned.
  row = std::clamp(row, 0, ItemCount());
  ReportModel::Row made;
  made.texts.reserve(model_->columns.size());
  made.texts.push_back(text);
  made.data = data;
  model_->BeginInsertRow(row);
  model_->rows.insert(model_->rows.begin() + row, std::move(made));
  model_->EndInsertRow();
  return row;
}

bool ReportList::DeleteItem(int row) {
  if (row < 0 || row >= ItemCount()) return false;
  model_->BeginRemoveRow(row);
  model_->rows.erase(model_->rows.begin() + row);
  model_->EndRemoveRow();
  return true;
}

void ReportList::DeleteAllItems() {
  model_->BeginReset();
  model_->rows.clear();
  model_->EndReset();
}

std::string ReportList::ItemText(int row, int subItem) const {
  if (row < 0 || row >= ItemCount()) return {};
  return model_->Text(row, subItem);
}

bool ReportList::SetItemText(int row, int subItem, const std::string& text) {
  // A list without columns still takes sub-item 0, so a text can be set before the first column
  // exists.
  if (row < 0 || row >= ItemCount() || subItem < 0 || subItem >= std::max(ColumnCount(), 1))
    return false;
  std::vector<std::string>& texts = model_->rows[ReportModel::Index(row)].texts;
  if (texts.size() <= ReportModel::Index(subItem)) texts.resize(ReportModel::Index(subItem) + 1);
  texts[ReportModel::Index(subItem)] = text;
  model_->Changed(row, subItem);
  return true;
}

uint64_t ReportList::ItemData(int row) const {
  return row >= 0 && row < ItemCount() ? model_->rows[ReportModel::Index(row)].data : 0;
}

bool ReportList::SetItemData(int row, uint64_t data) {
  if (row < 0 || row >= ItemCount()) return false;
  model_->rows[ReportModel::Index(row)].data = data;
  return true;
}

void ReportList::SetImages(const QImage& strip, Color mask) {
  model_->images.clear();
  for (int x = 0; x + 16 <= strip.width(); x += 16)
    model_->images.push_back(MaskedIcon(strip.copy(x, 0, 16, 16), mask));
  // The rows ask for their images when painted.
  viewport()->update();
}

int ReportList::ItemImage(int row) const {
  return row >= 0 && row < ItemCount() ? model_->rows[ReportModel::Index(row)].image : -1;
}

bool ReportList::SetItemImage(int row, int image) {
  if (row < 0 || row >= ItemCount()) return false;
  model_->rows[ReportModel::Index(row)].image = image;
  model_->Changed(row, 0);
  return true;
}

// Joins two sources: the selection model knows the selected and focused rows, and the row record
// holds the other bits.
uint32_t ReportList::ItemState(int row, uint32_t mask) const {
  if (row < 0 || row >= ItemCount()) return 0;
  uint32_t state = model_->rows[ReportModel::Index(row)].state;
  if (selectionModel()->isRowSelected(row, QModelIndex())) state |= kSelected;
  if (currentIndex().isValid() && currentIndex().row() == row) state |= kFocused;
  return state & mask;
}

// Changes only the bits in mask: on a selected and focused row, state 0 with mask kSelected leaves
// it focused. False means a bad row or a refusal; if nothing would change, the result is true and
// nobody is asked.
bool ReportList::SetItemState(int row, uint32_t state, uint32_t mask) {
  if (row < 0 || row >= ItemCount()) return false;
  const uint32_t before = ItemState(row, ~0u);
  const uint32_t after = (before & ~mask) | (state & mask);
  if (after == before) return true;
  if (onItemChanging && !onItemChanging(row, before, after)) return false;
  // A single-selection list keeps one selected row: the others let theirs go first.
  if (selectionMode() == QAbstractItemView::SingleSelection && (after & ~before & kSelected))
    for (int other : SelectedRows())
      if (other != row) SetItemState(other, 0, kSelected);
  auto* veto = static_cast<VetoSelectionModel*>(selectionModel());
  veto->Unchecked([&] {
    // The qualified calls go past the override, which would ask even inside Unchecked(). NoUpdate
    // keeps a move of the focus from changing the selection.
    const QModelIndex index = model_->index(row, 0);
    if ((after & kFocused) && !(before & kFocused))
      veto->QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Rows stretches the change over all columns, which isRowSelected() in ItemState() needs.
    if ((after ^ before) & kSelected)
      veto->select(index, ((after & kSelected) ? QItemSelectionModel::Select
                                               : QItemSelectionModel::Deselect) |
                              QItemSelectionModel::Rows);
    if ((before & kFocused) && !(after & kFocused))
      veto->QItemSelectionModel::setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  });
  // The two bits that the selection model owns are cut off, so the record cannot contradict it.
  model_->rows[ReportModel::Index(row)].state = after & ~(kSelected | kFocused);
  // The selection model's own signals repaint changes of selection and focus; the rest has to be
  // announced.
  if ((after ^ before) & ~(kSelected | kFocused)) model_->Changed(row, 0);
  return true;
}

std::vector<int> ReportList::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  // Ranges may come in any order and name a row more than once.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int ReportList::FindItemByData(uint64_t data, int start) const {
  for (int r = std::max(start, 0); r < ItemCount(); ++r)
    if (model_->rows[ReportModel::Index(r)].data == data) return r;
  return -1;
}

// Follows the order shown, which differs from the column numbers if sections were moved. With -1
// no cell matches, and no owner-drawn row is painted.
int ReportList::FirstShownColumn() const {
  const QHeaderView* head = header();
  for (int visual = 0; visual < head->count(); ++visual) {
    const int column = head->logicalIndex(visual);
    if (!head->isSectionHidden(column) && head->sectionSize(column) > 0) return column;
  }
  return -1;
}

QRect ReportList::RowRect(int row) const {
  if (row < 0 || row >= ItemCount()) return {};
  if (ColumnCount() == 0) return {};
  const QRect first = visualRect(model_->index(row, 0));
  // As wide as all columns together, whatever the viewport shows; left is negative when the list
  // is scrolled sideways.
  return {first.left(), first.top(), header()->length(), first.height()};
}

int ReportList::RowAt(QPoint point) const {
  const QModelIndex at = indexAt(point);
  if (at.isValid()) return at.row();
  // Right of the last column: the row of that height.
  const QModelIndex first = indexAt({0, point.y()});
  return first.isValid() ? first.row() : -1;
}

// compare gets the data of two rows and returns less than 0 if the first belongs ahead; equal rows
// keep their order. Places are sorted instead of rows, so order[i] is the old place of the row now
// at i, and selection and current row can be carried over.
void ReportList::SortItems(const std::function<int(uint64_t, uint64_t)>& compare) {
  std::vector<ReportModel::Row>& rows = model_->rows;
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  // Each row's place before the sort, and which were selected.
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<char> selected(rows.size(), 0);
  for (int r : SelectedRows()) selected[ReportModel::Index(r)] = 1;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return compare(rows[a].data, rows[b].data) < 0; });
  std::vector<ReportModel::Row> sorted;
  sorted.reserve(rows.size());
  for (size_t from : order) sorted.push_back(std::move(rows[from]));
  auto* veto = static_cast<VetoSelectionModel*>(selectionModel());
  // Put back at the end, so a sort during SetRedraw(false) does not turn painting on early.
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  // The reset makes the selection model forget the selection and the current row, which are then
  // restored. For the caller neither changes, so onItemChanging is not asked.
  veto->Unchecked([&] {
    model_->BeginReset();
    rows = std::move(sorted);
    model_->EndReset();
    // The rows keep their states across the sort.
    QItemSelection keep;
    int runStart = -1;
    // Joins neighboring selected rows into one range; the extra pass at the end closes a run that
    // reaches the last row. With order 2, 0, 1 and old rows 0 and 2 selected, passes 0 and 1 form
    // a run that pass 2 closes as rows 0 to 1.
    for (size_t i = 0; i <= order.size(); ++i) {
      const bool on = i < order.size() && selected[order[i]];
      if (on && runStart < 0) runStart = static_cast<int>(i);
      if (!on && runStart >= 0) {
        keep.select(model_->index(runStart, 0), model_->index(static_cast<int>(i) - 1, 0));
        runStart = -1;
      }
      if (i < order.size() && static_cast<int>(order[i]) == current)
        veto->QItemSelectionModel::setCurrentIndex(model_->index(static_cast<int>(i), 0),
                                                   QItemSelectionModel::NoUpdate);
    }
    veto->select(keep, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  });
  setUpdatesEnabled(updates);
}

void ReportList::EnsureVisible(int row) {
  if (row >= 0 && row < ItemCount())
    scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

void ReportList::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QScrollBar* across = horizontalScrollBar();
  // QTreeView would also scroll sideways to show the index's column, so the horizontal position is
  // put back and only the vertical one changes.
  const int kept = across->value();
  QTreeView::scrollTo(index, hint);
  across->setValue(kept);
}

void ReportList::SetRedraw(bool on) {
  setUpdatesEnabled(on);
  // While off, the model collects cell changes; turning it on sends any of them in one signal,
  // which the view can act on as updates are enabled by then.
  model_->SetQuiet(!on);
  if (on) viewport()->update();
}

void ReportList::SetOwnerDraw(const QtFonts& fonts, const FontMetrics& metrics, DrawFunction draw) {
  ownerDraw_.Set(fonts, metrics, std::move(draw));
  viewport()->update();
}

DrawItem ReportList::ItemOf(int row, Rect rect) const {
  const uint32_t state = ItemState(row, ~0u);
  return OwnerDraw::Item(*this, row, rect, state, (state & kSelected) != 0);
}

void ReportList::DrawRow(DC& dc, int row) const {
  const QRect r = RowRect(row);
  if (r.isNull()) return;
  ownerDraw_.Draw(dc, ItemOf(row, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}));
}

QImage ReportList::PaintRow(int row) const {
  const QRect r = RowRect(row);
  if (r.isNull()) return {};
  // The image reaches at least to the right edge of the viewport, beyond the last column. In a
  // viewport 300 wide scrolled by 20, left is -20 and the minimum width 320.
  return ownerDraw_.Paint(ItemOf(row, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}),
                          viewport()->width() - r.left());
}

}  // namespace winkit
