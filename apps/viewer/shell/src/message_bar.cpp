/*
 * Shows messages, warnings and errors as lines in a dockable bar, with errors in red. CMessageBar
 * turns its callers' input into a code, a kind and a text; CMessageLog composes one line from them
 * and passes it to CMessageListBox, which stores and draws it. The list's rows and their kinds run
 * in parallel, so lines must be added and cleared through these classes and not on the list widget
 * directly.
 */
#include "mvshell/message_bar.h"

#include <QFontMetrics>
#include <QMenu>
#include <algorithm>

#include "mvshell/paths.h"
#include "mvviewer/text.h"
#include "winkit/app.h"
#include "winkit/frame.h"

namespace mvshell {

namespace {

constexpr winkit::Color kErrorColor = winkit::Rgb(255, 0, 0);

// Compares at position 0 only, and case counts: "ERROR 5" begins with "ERROR", " ERROR" and
// "Error" do not.
bool BeginsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

// ---- list

CMessageListBox::CMessageListBox(winkit::Application& app, winkit::ListBox& list, bool popup)
    : app_(app), list_(list) {
  // The callback holds this object, which must therefore live as long as the list can still draw.
  list_.SetOwnerDraw(app.Fonts(), app.Metrics(),
                     [this](winkit::DC& dc, const winkit::DrawItem& item) { Draw(dc, item); });
  if (!popup) return;
  list_.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&list_, &QWidget::customContextMenuRequested, &list_,
                   [this](const QPoint& at) { ShowPopup(list_.mapToGlobal(at)); });
}

// Item and kind are appended together, so a row number is also the index into kinds_.
void CMessageListBox::AddLine(const std::string& text, int16_t kind) {
  list_.addItem(QString::fromStdString(text));
  kinds_.push_back(kind);
  list_.ShowLastRowLater();
}

void CMessageListBox::Clear() {
  list_.clear();
  kinds_.clear();
}

int CMessageListBox::Count() const { return list_.count(); }

// A row out of range gives kMessageById, which Draw paints in the ordinary text colour.
int16_t CMessageListBox::LineKind(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < kinds_.size()
             ? kinds_[static_cast<std::size_t>(row)]
             : int16_t{kMessageById};
}

std::string CMessageListBox::LineText(int row) const {
  const QListWidgetItem* item = list_.item(row);
  return item ? item->text().toStdString() : std::string();
}

void CMessageListBox::Draw(winkit::DC& dc, const winkit::DrawItem& item) const {
  const bool selected = (item.state & winkit::ListBox::kSelected) != 0;
  dc.FillSolidRect(item.rect, item.backColor);
  dc.SelectFont(item.font);
  dc.SetBkMode(winkit::kTransparent);
  // A selected error keeps the item's own text colour, so that red is not drawn on the selection
  // background.
  dc.SetTextColor(!selected && LineKind(item.row) == kMessageError ? kErrorColor : item.textColor);
  const std::string text = LineText(item.row);
  const winkit::Size extent = dc.GetTextExtent(text);
  // Centres the text vertically: a row 20 high with text 14 high starts 3 below the top.
  const int32_t y = item.rect.top + static_cast<int32_t>((item.rect.Height() - extent.cy) / 2);
  dc.TextOut({item.rect.left, y}, text);
}

void CMessageListBox::ShowPopup(QPoint global) {
  const winkit::Menu* menu = app_.Menus().FindMenu(kPopupMenu);
  winkit::MdiFrame* frame = app_.MainFrame();
  if (!menu || !frame || menu->items.empty()) return;
  const winkit::MenuItem& first = menu->items.front();
  // If the menu's first entry is itself a popup, its entries are shown; otherwise the menu's own
  // entries are.
  frame->TrackPopupMenu(first.kind == winkit::MenuItem::kPopup ? first.items : menu->items, global);
}

// ---- bar

CMessageBar::CMessageBar(winkit::MdiFrame& frame, const std::string& title)
    : winkit::SizingBar(
          frame, kId, title, new winkit::FormView(frame.App(), winkit::LoadTemplate(kDialog)),
          winkit::SizeLimits{kMinWidth, kMinHeight, 0, 0}, QSize(kMinWidth, kMinHeight)),
      form_(static_cast<winkit::FormView*>(widget())) {
  auto* list = form_->Controls().ControlAs<winkit::ListBox>(CMessageListBox::kControl);
  // Should the template hold no such list, one is made as a child of the form, so list_ and log_
  // have a list to work on in either case.
  if (!list) {
    list = new winkit::ListBox(form_);
  }
  // The order is needed: the log keeps a reference to this object, and PlaceList uses both.
  list_ = std::make_unique<CMessageListBox>(frame.App(), *list);
  log_ = std::make_unique<CMessageLog>(*list_, kErrorPrefixId, kWarningPrefixId,
                                       [](unsigned id) { return mvviewer::LoadViewerString(id); });
  // The bar's size is its own, not the template's.
  form_->setMinimumSize(0, 0);
  form_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  onLayout = [this](bool, QSize size) { PlaceList(size); };
  PlaceList(form_->size());
}

void CMessageBar::PlaceList(QSize size) {
  // The bar holds the 200 by 100 minimum; its content (the bar less its title) is what the list
  // fills.
  list_->List().setGeometry(kMargin, kMargin, std::max(0, size.width() - 2 * kMargin),
                            std::max(0, size.height() - 2 * kMargin));
  log_->UpdateExtent();
}

void CMessageBar::AddMessageId(unsigned code) { AddMessage(code, kMessageById, {}); }

void CMessageBar::AddMessageText(const std::wstring& text) { AddMessage(0, kMessageText, text); }

void CMessageBar::AddErrorRecord(const CErrorRecord& record) {
  AddMessage(static_cast<unsigned>(record.GetCode()),
             record.GetKind() == CErrorRecord::kError ? kMessageError : kMessageWarning,
             record.GetText());
}

// Starts from the first record wherever the iterator stood, skips null records, and returns 0 in
// every case.
int CMessageBar::AddErrorList(CIterator<const CErrorRecord*>& records) {
  records.Reset();
  while (records.HasNext())
    if (const CErrorRecord* record = records.Next()) AddErrorRecord(*record);
  return 0;
}

void CMessageBar::AddMessage(unsigned code, int16_t kind, const std::wstring& text) {
  log_->AddMessage(code, kind, text);
}

void CMessageBar::Clear() { log_->Clear(); }

// ---- lines

CMessageLog::CMessageLog(CMessageListBox& list, unsigned errorPrefix, unsigned warningPrefix,
                         Loader load)
    : list_(list),
      errorPrefix_(errorPrefix),
      warningPrefix_(warningPrefix),
      load_(std::move(load)) {}

// Keeps the message as given and adds one line for it: a prefix for errors and warnings, the
// string for a code other than 0, then the text. A kMessageText of "ERROR in x" gets no prefix,
// but its line is marked as an error and drawn red, while kinds_ still records kMessageText.
void CMessageLog::AddMessage(unsigned code, int16_t kind, const std::wstring& text) {
  codes_.push_back(code);
  kinds_.push_back(kind);
  texts_.push_back(text);
  int16_t lineKind = kind;
  std::wstring line;
  if (kind == kMessageError) {
    line = load_(errorPrefix_);
  } else if (kind == kMessageWarning) {
    line = load_(warningPrefix_);
  } else if (BeginsWith(text, L"WARNING")) {
    lineKind = kMessageWarning;
  } else if (BeginsWith(text, L"ERROR")) {
    lineKind = kMessageError;
  }
  if (code != 0) line += load_(code);
  line += text;
  // A message must fill exactly one row; newlines are dropped without a space, so "a\nb" becomes
  // "ab".
  std::erase(line, L'\n');
  list_.AddLine(Narrow(line), lineKind);
  const int last = list_.Count() - 1;
  if (lastLineOnTop_) list_.List().ShowLastRowLater(true);
  // The widest line by characters; its width is measured again each time.
  const auto length = [this](int row) { return list_.List().item(row)->text().size(); };
  // Keeps the row number of the longest line; the first line always takes it, and on equal length
  // the earlier row stays.
  if (widest_ < 0 || length(last) > length(widest_)) widest_ = last;
  UpdateExtent();
}

void CMessageLog::UpdateExtent() {
  // Nothing is measured while the log is empty, as in the first PlaceList call from the bar's
  // constructor.
  if (widest_ < 0 || widest_ >= list_.Count()) return;
  const QFontMetrics metrics(list_.List().font());
  list_.List().SetHorizontalExtent(
      metrics.horizontalAdvance(QString::fromStdString(list_.LineText(widest_))));
}

void CMessageLog::Clear() {
  list_.Clear();
  // A row number left over from before would make the next AddMessage read the text of an item
  // that no longer exists.
  widest_ = -1;  // the next line is the first again
  codes_.clear();
  kinds_.clear();
  texts_.clear();
}

bool CMessageBar::IsEmpty() const { return list_->Count() == 0; }

}  // namespace mvshell
