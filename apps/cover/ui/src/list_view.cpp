/*
 * Draws the rows of a report list by hand, repaints them when the focus moves, and prints the same
 * list on framed pages. GetRowGeometry lays out a row for both the drawing and the focus repaint,
 * so the two agree on where the label starts. A print run goes through OnBeginPrinting, which
 * makes m_pLayout and counts the pages, then OnPrint, which draws the frame and then the list, and
 * OnEndPrinting, which drops the layout. The page frame is measured with the DC it is drawn on.
 */
#include "cover/list_view.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QPointer>
#include <QPrinter>
#include <QRegion>
#include <algorithm>
#include <utility>

#include "cover/app.h"
#include "cover/list_frame.h"
#include "mvshell/print_page.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"
#include "winkit/frame.h"
#include "winkit/print.h"

WINKIT_IMPLEMENT_DYNAMIC(CListViewEx, mvshell::CListViewEx)

namespace {

// Texts of the string table.
constexpr unsigned kTextPrintCaption = 203;  // "Coverwise"
constexpr const char* kPrintToFileTitle = "Print to File";
constexpr int kPrintFileDpi = 300;
constexpr unsigned kTextProjectLine = 204;  // "Project  : "
constexpr unsigned kTextPrintDate = 205;    // "%d/%m/%Y"
constexpr unsigned kTextPageNumber = 206;   // "Page: %d"

constexpr int kIconSize = 16;
// Each reserve is twice its inset, so a fitted text has the same gap on both sides. A cell of 100
// pixels leaves 100 - 12 = 88 for its text, from 6 to 94.
constexpr int kLabelInset = 2;
constexpr int kLabelReserve = 4;
constexpr int kCellInset = 6;
constexpr int kCellReserve = 12;

std::string Text(unsigned id) { return nub::ToUtf8(LoadCoverText(id)); }

int32_t Coord(int64_t v) { return winkit::ClampCoord(static_cast<double>(v)); }

winkit::Color ColorOf(const QColor& c) {
  return winkit::Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}

// Half of each channel of a and of b.
winkit::Color Blend50(winkit::Color a, winkit::Color b) {
  // The mask clears the lowest bit of each channel, which the shift would otherwise push into the
  // channel below. 0xFF becomes 0xFE and then 0x7F, so white with white gives 0xFE per channel,
  // and no sum can carry over.
  return ((a & 0xFEFEFEu) >> 1) + ((b & 0xFEFEFEu) >> 1);
}

winkit::Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

// ---- CListImageList

CListImageList::CListImageList(const winkit::Bitmap& strip, int width) {
  if (width <= 0 || !strip.Valid() || strip.width < width) return;
  size_ = {width, strip.height};
  // Only whole images are cut out: a strip of 50 pixels with a width of 16 gives three, at 0, 16
  // and 32, and its last 2 columns are ignored.
  for (int32_t left = 0; left + width <= strip.width; left += width) {
    winkit::Bitmap image;
    image.width = width;
    image.height = strip.height;
    image.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(strip.height));
    for (int32_t y = 0; y < strip.height; ++y)
      for (int32_t x = 0; x < width; ++x) image.pixels.push_back(strip.Pixel(left + x, y));
    images_.push_back(std::move(image));
  }
}

bool CListImageList::SetOverlayImage(int image, int overlay) {
  if (overlay < 1 || overlay > 15) return false;
  overlays_[static_cast<size_t>(overlay)] = image;
  return true;
}

int CListImageList::GetOverlayImage(int overlay) const {
  return overlay >= 1 && overlay <= 15 ? overlays_[static_cast<size_t>(overlay)] : -1;
}

void CListImageList::Draw(winkit::DC& dc, int image, winkit::Point at, ListImageStyle style,
                          winkit::Color blend, int overlay) const {
  if (image < 0 || image >= GetImageCount()) return;
  CTransparentBitmap picture(images_[static_cast<size_t>(image)]);
  if (style == ListImageStyle::kBlend50) {
    // The top left pixel gives the key colour. Pixels of that colour are left unblended, since
    // they would no longer match the key and the background would change with the picture.
    const winkit::Color key = picture.Pixel(0, 0);
    for (winkit::Color& pixel : picture.pixels)
      if (pixel != key) pixel = Blend50(pixel, blend);
  }
  picture.DrawTransparent(dc, at.x, at.y);
  const int over = GetOverlayImage(overlay);
  if (over >= 0 && over != image) Draw(dc, over, at, style, blend);
}

// ---- Texts

std::string ShortenListText(const winkit::DC& dc, std::string_view text, int width, int reserve) {
  if (text.empty() || int64_t{dc.GetTextExtent(text).cx} + reserve <= width)
    return std::string(text);
  bool clipped = false;
  return mvshell::ShortenText(dc, text, width - reserve, clipped);
}

std::string ShortenFooterText(const winkit::DC& dc, std::string text, int width) {
  std::u16string wide = nub::FromUtf8(text);
  // Each pass keeps the first 10 characters, adds the 5 of the ellipsis and drops the 16th, so the
  // text loses one character at a time: 20 become 10 + 5 + 4 = 19. The start and the end survive,
  // and the next pass takes one more from behind the dots.
  while (dc.GetTextExtent(nub::ToUtf8(wide)).cx > width) {
    std::u16string next = wide.substr(0, 10) + u" ... ";
    if (wide.size() > 16) next += wide.substr(16);
    // A text of 15 characters or fewer comes back as long as it was.
    if (next.size() >= wide.size()) break;
    wide = std::move(next);
  }
  return nub::ToUtf8(wide);
}

// ---- The page frame

CListPageFrame ListPageFrame(const winkit::DC& dc, std::string_view caption) {
  const mvshell::CPrintPageBox box = mvshell::PrintPageBoxOf(dc);
  CListPageFrame frame;
  frame.outer = box.outer;
  frame.inner = box.inner;
  frame.margin = box.border.cy;
  frame.unit = Coord(frame.inner.Width() / 100);
  const int h = dc.GetTextExtent(caption).cy;
  // The band holds two lines of text with one unit above, between and below them. An inner width
  // of 2000 gives a unit of 20, and with texts 30 high the band is 3 * 20 + 2 * 30 = 120.
  // DrawListPageFrame places its lines by the same sum.
  frame.band = Coord(3 * int64_t{frame.unit} + 2 * int64_t{h});
  const int64_t m2 = 2 * int64_t{frame.margin};
  // The list stays two margins away from the inner box and from the footer band. CListPagePrinter
  // draws its rules outward by the same two margins, so both must change together for the lines to
  // meet the box.
  frame.drawRect = {Coord(frame.inner.left + m2), Coord(frame.inner.top + m2),
                    Coord(frame.inner.right - m2),
                    Coord(int64_t{frame.inner.bottom} - frame.band - m2)};
  return frame;
}

void DrawListPageFrame(winkit::DC& dc, const CListPageFrame& frame, const CListPageTexts& texts) {
  dc.Rectangle(frame.outer);
  dc.Rectangle(frame.inner);
  const winkit::Rect& inner = frame.inner;
  const int64_t e = frame.unit;
  const int64_t innerWidth = inner.Width();
  const int64_t bandTop = int64_t{inner.bottom} - frame.band;
  const int64_t captionWidth = dc.GetTextExtent(texts.caption).cx;
  const int64_t dateWidth = dc.GetTextExtent(texts.date).cx;
  const int64_t pageWidth = dc.GetTextExtent(texts.page).cx;
  const int64_t h = dc.GetTextExtent(texts.caption).cy;
  const int64_t captionCell = captionWidth + 2 * e;
  const int64_t dateCell = dateWidth + 2 * e;
  // The room for the middle cell's text; 4 * e covers the gaps of the page cell and of the middle
  // cell. With an inner width of 1000, a unit of 10 and texts of 100, 80 and 60 for caption, date
  // and page, w is 1000 - 40 - 60 - 120 - 100 = 680. The cells after the caption then start at
  // 120, 820 and 920, which leaves 80 for the page cell.
  const int64_t w = innerWidth - 4 * e - pageWidth - captionCell - dateCell;
  const int64_t middleLeft = int64_t{inner.left} + captionCell;
  const int64_t dateLeft = middleLeft + w + 2 * e;
  const int64_t pageLeft = dateLeft + dateCell;

  dc.MoveTo({inner.left, Coord(bandTop)});
  dc.LineTo({inner.right, Coord(bandTop)});
  for (const int64_t x : {middleLeft, dateLeft, pageLeft}) {
    dc.MoveTo({Coord(x), Coord(bandTop)});
    dc.LineTo({Coord(x), inner.bottom});
  }
  const uint32_t oldAlign = dc.SetTextAlign(winkit::kTaLeft | winkit::kTaTop);
  const int32_t y = Coord(bandTop + e);
  // A narrow page gives up texts in steps. Project line and title go when the middle cell has less
  // than a third of the inner width, caption and date when nothing is left for it. The page number
  // is drawn in every case.
  if (w > 0) {
    dc.TextOut({Coord(int64_t{inner.left} + e), y}, texts.caption);
    if (3 * w >= innerWidth) {
      const int width = Coord(w);
      dc.TextOut({Coord(middleLeft + e), y}, ShortenFooterText(dc, texts.projectLine, width));
      dc.TextOut({Coord(middleLeft + e), Coord(bandTop + 2 * e + h)},
                 ShortenFooterText(dc, texts.title, width));
    }
    dc.TextOut({Coord(dateLeft + e), y}, texts.date);
  }
  dc.TextOut({Coord(pageLeft + e), y}, texts.page);
  dc.SetTextAlign(oldAlign);
}

// ---- CListPagePrinter

CListPagePrinter::CListPagePrinter(const mvshell::CListPrintSource& list, winkit::DC& dc,
                                   const winkit::Rect& area, int margin)
    : mvshell::CListPrinter(list, dc, area), dc_(dc), area_(area), margin_(margin) {
  SetTextShifts(margin, margin);
}

void CListPagePrinter::PrintPage(int page) {
  mvshell::CListPrinter::PrintPage(page);
  const int pages = GetPageCount();
  if (pages == 0 || page < 1 || page > pages) return;
  const std::vector<Range>& bands = GetBands();
  // Pages go through the column slices first and then on to the next rows. With three slices,
  // pages 1, 2 and 3 take slices 0, 1 and 2, and page 4 takes slice 0 again.
  const Range& slice = bands[static_cast<size_t>((page - 1) % static_cast<int>(bands.size()))];
  const int64_t m2 = 2 * int64_t{margin_};
  const int32_t headerBottom = Coord(int64_t{area_.top} + GetHeaderHeight());
  dc_.MoveTo({Coord(area_.left - m2), headerBottom});
  dc_.LineTo({Coord(area_.right + m2), headerBottom});
  const std::vector<Column>& columns = GetColumns();
  // The first column of the slice gets no rule, as the box itself stands at its left. The others
  // run from the top of the inner box down to the footer band.
  for (int j = slice.first + 1; j < slice.end; ++j) {
    const int32_t x =
        Coord(int64_t{area_.left} + columns[static_cast<size_t>(j)].x - int64_t{margin_} * 2);
    dc_.MoveTo({x, Coord(area_.top - m2)});
    dc_.LineTo({x, Coord(area_.bottom + m2)});
  }
}

// ---- CListViewEx

CListViewEx::CListViewEx() {
  SetClientWidthHighlight(true);
  winkit::ReportList& list = GetListCtrl();
  // Headers such as "% DDP's Improvement" and "% MCDC's Improvement" differ at their ends.
  list.SetFitHeaderTexts(true);
  // Runs before a row's state changes, and returning true lets the change go on. The old state is
  // not looked at, so OnSelectItem can be called for a row that was selected already.
  list.onItemChanging = [this](int row, uint32_t /*oldState*/, uint32_t newState) {
    if (newState & winkit::ReportList::kSelected) OnSelectItem(row);
    return true;
  };
  list.installEventFilter(this);
  list.viewport()->installEventFilter(this);
  OnCommandRange(kCommandFilePrint, kCommandFilePrintDirect,
                 [this](winkit::Command& /*command*/) { Print(); });
  OnCommand(kCommandFilePrintPreview,
            [this](winkit::Command& /*command*/) { OpenPrintPreview(*this); });
}

// The callback holds this, so it is taken off before the view's own parts are gone.
CListViewEx::~CListViewEx() { GetListCtrl().onItemChanging = nullptr; }

void CListViewEx::OnSelectItem(int /*index*/) {}

void CListViewEx::SelectItem(int index) {
  EnsureVisible(index);
  constexpr uint32_t kBoth = winkit::ReportList::kSelected | winkit::ReportList::kFocused;
  SetItemState(index, kBoth, kBoth);
}

void CListViewEx::SetStateImageList(CListImageList images) {
  stateImages_ = std::move(images);
  m_nStateImageWidth = stateImages_.GetImageSize().cx;
}

void CListViewEx::SetSmallImageList(CListImageList images) { smallImages_ = std::move(images); }

void CListViewEx::SetItemImage(int row, int image) { GetListCtrl().SetItemImage(row, image); }

int CListViewEx::GetItemImage(int row) const { return GetListCtrl().ItemImage(row); }

// Splits the first column into state image, icon and label. For a row starting at 0 with state
// images 13 wide, small images set and a first column of 200, the icon takes 13 to 29 and the
// label 29 to 200. Every row is laid out alike.
CListViewEx::RowGeometry CListViewEx::GetRowGeometry(int /*row*/,
                                                     const winkit::Rect& bounds) const {
  const winkit::ReportList& list = GetListCtrl();
  RowGeometry geometry;
  geometry.bounds = bounds;
  const int iconLeft = bounds.left + m_nStateImageWidth;
  const int iconWidth = smallImages_.GetImageCount() > 0 ? kIconSize : 0;
  geometry.icon = {iconLeft, bounds.top, iconLeft + iconWidth, bounds.top + iconWidth};
  const int firstRight = list.ColumnCount() > 0 ? bounds.left + list.columnWidth(0) : bounds.left;
  // In a first column narrower than the images the label would start beyond its right edge. The
  // minimum makes it empty instead: a column of 20 gives a label from 20 to 20.
  geometry.label = {std::min(iconLeft + iconWidth, firstRight), bounds.top, firstRight,
                    bounds.bottom};
  return geometry;
}

void CListViewEx::DrawItem(winkit::DC& dc, const winkit::DrawItem& item) {
  const winkit::ReportList& list = GetListCtrl();
  const int row = item.row;
  const uint32_t state = item.state;
  const bool focused = list.hasFocus() || hasFocus();
  // A selected row shows its colour while the list or the view has the focus, or at all times with
  // m_bShowSelAlways. A drop target is highlighted either way. FocusRepaintRects follows the same
  // rule and must change with it.
  const bool selected =
      ((state & winkit::ReportList::kSelected) && (focused || m_bShowSelAlways)) ||
      (state & winkit::ReportList::kDropHighlighted);
  const bool flagged = (state & kListRowFlagged) != 0;

  const RowGeometry geometry = GetRowGeometry(row, item.rect);
  winkit::Rect rowRect{geometry.label.left, item.rect.top, item.rect.right, item.rect.bottom};
  if (m_bClientWidthHighlight) rowRect.right = std::max(rowRect.right, m_nClientWidth);

  const QPalette& palette = list.palette();
  // The system's colours: the same whether or not the window is active.
  const winkit::Color highlight = ColorOf(palette.color(QPalette::Active, QPalette::Highlight));
  const winkit::Color oldText = dc.SetTextColor(GetTextColor());
  const winkit::Color oldBack = dc.SetBkColor(GetTextBkColor());
  if (selected) {
    dc.SetTextColor(ColorOf(palette.color(QPalette::Active, QPalette::HighlightedText)));
    dc.SetBkColor(highlight);
    dc.FillSolidRect(rowRect, highlight);
  } else {
    dc.FillSolidRect(rowRect, GetTextBkColor());
    if (flagged) dc.SetTextColor(kFlaggedTextColor);
  }

  ListImageStyle style = ListImageStyle::kTransparent;
  winkit::Color blend = 0;
  // The cut state is tested first, so a row both cut and selected fades towards the background
  // instead of taking the highlight's tint.
  if (state & winkit::ReportList::kCut) {
    style = ListImageStyle::kBlend50;
    blend = GetBkColor();
  } else if (selected) {
    style = ListImageStyle::kBlend50;
    blend = highlight;
  }
  // The state image number starts at bit 12 and counts from 1, with 0 for none, so number 2 draws
  // image 1. The overlay number further down starts at bit 8.
  const uint32_t stateImage = (state & winkit::ReportList::kStateImageMask) >> 12;
  if (stateImage != 0)
    stateImages_.Draw(dc, static_cast<int>(stateImage) - 1, {item.rect.left, item.rect.top},
                      ListImageStyle::kTransparent, 0);
  if (rowRect.Width() > 1)
    smallImages_.Draw(dc, list.ItemImage(row), {geometry.icon.left, geometry.icon.top}, style,
                      blend, static_cast<int>((state & kListRowOverlayMask) >> 8));

  dc.SelectFont(item.font);
  const uint32_t oldAlign = dc.State().textAlign;
  const int top = item.rect.top;
  const int bottom = item.rect.bottom;
  const auto drawText = [&](const std::string& text, int x, uint32_t align) {
    // Texts are placed by their bottom edge. In a row from 0 to 20 a text 14 high gets y = (14 + 0
    // + 20) / 2 = 17 and covers 3 to 17, which centres it.
    const int y = (dc.GetTextExtent(text).cy + top + bottom) / 2;
    dc.SetTextAlign(align | winkit::kTaBottom);
    dc.TextOut({x, y}, text);
  };

  // A copy is narrowed for the text, because geometry.label.right is still needed as the start of
  // the second column.
  winkit::Rect label = geometry.label;
  label.right -= m_nStateImageWidth;
  drawText(
      ShortenListText(dc, list.ItemText(row, 0), static_cast<int>(label.Width()), kLabelReserve),
      label.left + kLabelInset, winkit::kTaLeft);

  int left = geometry.label.right;
  for (int column = 1; column < list.ColumnCount(); ++column) {
    const int right = left + list.columnWidth(column);
    const std::string full = list.ItemText(row, column);
    if (!full.empty()) {
      const std::string text = ShortenListText(dc, full, right - left, kCellReserve);
      int align = winkit::kTaLeft;
      // A shortened text starts at the left whatever the column's format says; a text that fits
      // whole follows the format.
      if (text == full)
        align = mvshell::ColumnFormatToTextAlign(static_cast<int>(list.ColumnFormat(column)));
      const int x = align == winkit::kTaRight    ? right - kCellInset
                    : align == winkit::kTaCenter ? (left + right) / 2
                                                 : left + kCellInset;
      drawText(text, x, static_cast<uint32_t>(align));
    }
    left = right;
  }

  dc.SetTextAlign(oldAlign);
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBack);
}

// Finds the rows whose look depends on the focus: the focused one, and the selected ones unless
// m_bShowSelAlways keeps their colour. Rows without a rectangle are left out, and the focused row
// is not added twice.
std::vector<winkit::Rect> CListViewEx::FocusRepaintRects() const {
  const winkit::ReportList& list = GetListCtrl();
  std::vector<winkit::Rect> rects;
  const auto add = [&](int row) {
    const QRect bounds = list.RowRect(row);
    if (bounds.isNull()) return;
    const RowGeometry geometry = GetRowGeometry(row, ToRect(bounds));
    rects.push_back(
        {geometry.label.left, geometry.bounds.top, geometry.bounds.right, geometry.bounds.bottom});
  };
  const int focused = GetFocusedItem();
  if (focused >= 0) add(focused);
  if (!m_bShowSelAlways)
    for (int row : list.SelectedRows())
      if (row != focused) add(row);
  return rects;
}

void CListViewEx::RepaintFocusRows() {
  winkit::ReportList& list = GetListCtrl();
  QRegion region;
  for (const winkit::Rect& r : FocusRepaintRects())
    region += QRect(r.left, r.top, static_cast<int>(r.Width()), static_cast<int>(r.Height()));
  if (!region.isEmpty()) list.viewport()->repaint(region);
}

bool CListViewEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &GetListCtrl() &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The default handling first, then the rows; a move of the focus within the view leaves them.
    const bool handled = mvshell::CListViewEx::eventFilter(watched, event);
    QWidget* other = QApplication::focusWidget();
    const bool inside = event->type() == QEvent::FocusOut && other && other != &GetListCtrl() &&
                        isAncestorOf(other);
    if (!inside) RepaintFocusRows();
    return handled;
  }
  if (watched == GetListCtrl().viewport() && event->type() == QEvent::Paint)
    ExtendPaintToClientWidth(static_cast<QPaintEvent*>(event)->region());
  return mvshell::CListViewEx::eventFilter(watched, event);
}

// Asks for more painting when the columns end short of the client width, since the highlight
// reaches past them. With columns ending at 300, a client width of 500 and a painted area from 0
// to 300, the stripe is 0 to 500 at the same height. An empty list has no row 0 to measure.
void CListViewEx::ExtendPaintToClientWidth(const QRegion& region) {
  winkit::ReportList& list = GetListCtrl();
  if (!m_bFullRowDrawing || !m_bClientWidthHighlight || list.ItemCount() == 0) return;
  const int edge = list.RowRect(0).right() + 1;
  if (edge >= m_nClientWidth || region.isEmpty()) return;
  const QRect bounds = region.boundingRect();
  const int left = std::min(edge, bounds.left());
  const QRect stripe(left, bounds.top(), m_nClientWidth - left, bounds.height());
  // Once the stripe is part of what is painted, nothing more is asked.
  if (!(QRegion(stripe) - region).isEmpty()) list.viewport()->update(stripe);
}

// Inside a CListFrame the list's own scroll bars are switched off and the frame's are
// synchronised, after the base class has handled the new size. Under another parent the list's
// bars are left alone.
void CListViewEx::resizeEvent(QResizeEvent* event) {
  mvshell::CListViewEx::resizeEvent(event);
  if (auto* frame = dynamic_cast<CListFrame*>(GetParentFrame())) {
    GetListCtrl().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GetListCtrl().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->SyncScrollBars(kSyncBoth, *this);
  }
}

// The column count is recorded and the screen fonts are set before the base class does its initial
// update, so that work already finds both in place.
void CListViewEx::OnInitialUpdate() {
  m_nHeaderColumns = GetListCtrl().ColumnCount();
  if (winkit::Document* document = GetDocument())
    UseScreenFonts(document->App().Fonts(), document->App().Metrics());
  mvshell::CListViewEx::OnInitialUpdate();
}

// ---- Printing

std::string CListViewEx::GetProjectFilePath() const { return ProjectFilePathOf(GetDocument()); }

CListPageTexts MakePageTexts(const std::string& projectPath, std::string title, int page) {
  CListPageTexts texts;
  texts.caption = Text(kTextPrintCaption);
  texts.projectLine = Text(kTextProjectLine) + projectPath;
  texts.title = std::move(title);
  texts.date = mvshell::FormatPrintDate(Text(kTextPrintDate));
  // A negative page is raised to 0 before the cast, which would turn -1 into 4294967295.
  texts.page =
      mvshell::FormatPageNumber(Text(kTextPageNumber), static_cast<uint32_t>(std::max(page, 0)));
  return texts;
}

// The cast gives null when there is no main frame or it is not a CProjectFileSource, and the path
// is then empty.
std::string ProjectFilePathOf(const winkit::Document* document) {
  if (!document) return {};
  const auto* source = dynamic_cast<const CProjectFileSource*>(document->App().MainFrame());
  return source ? source->GetProjectFilePath() : std::string();
}

CListPageTexts CListViewEx::GetPageTexts(int page) const {
  const winkit::Document* document = GetDocument();
  return MakePageTexts(GetProjectFilePath(), document ? document->GetTitle() : std::string(), page);
}

// Success and a cancelled file question return early, so what reaches the end is a failure, shown
// in a message if the view has a document. With neither a printer nor a document nothing happens.
void PrintOnDefaultPrinter(winkit::View& view) {
  QPrinter printer;
  std::string error;
  winkit::Document* document = view.GetDocument();
  if (!printer.printerName().isEmpty()) {
    if (winkit::PrintToPrinter(view, printer, error)) return;
  } else if (document) {
    // Without a printer the pages go to a PDF file the user names.
    winkit::Question question =
        winkit::Question::Of(winkit::QuestionKind::kSaveFile, kPrintToFileTitle);
    question.filter = "PDF Files (*.pdf)|*.pdf||";
    question.defaultSuffix = ".pdf";
    const std::optional<std::string> path = winkit::AskFile(document->App().Dialogs(), question);
    if (!path) return;
    if (winkit::PrintToPdf(view, *path, winkit::PageSetup{}, kPrintFileDpi, error)) return;
    error = *path + ": " + error;
  }
  if (document) {
    winkit::Question question =
        winkit::Question::Of(winkit::QuestionKind::kMessage, document->App().Title());
    question.text = error;
    document->App().Dialogs().Ask(question);
  }
}

// The frame enters preview mode before the window is made and leaves it when the window closes, or
// at once if there is no window. QPointer turns null when Qt deletes the frame or the view, so a
// late callback finds nothing to act on.
winkit::PreviewWindow* OpenPrintPreview(winkit::View& view) {
  QPointer<CListFrame> frame = dynamic_cast<CListFrame*>(view.GetParentFrame());
  if (frame) frame->SetPrintPreview(true);
  // The view may go while the preview is open (a project closed by a broadcast).
  QPointer<winkit::View> printed = &view;
  winkit::PreviewWindow* window =
      winkit::ShowPrintPreview(view, winkit::PageSetup{}, kPreviewDpi, [printed] {
        if (printed) PrintOnDefaultPrinter(*printed);
      });
  auto restore = [frame] {
    if (frame) frame->SetPrintPreview(false);
  };
  if (window)
    window->onClosed = restore;
  else
    restore();
  return window;
}

void CListViewEx::Print() { PrintOnDefaultPrinter(*this); }

// Renders the pages without opening a window. The frame's earlier state is put back afterwards, so
// a preview window that is already open keeps its mode.
std::vector<winkit::PreviewPage> CListViewEx::PrintPreview() {
  auto* frame = dynamic_cast<CListFrame*>(GetParentFrame());
  const bool shown = frame && frame->IsPrintPreview();  // the preview's window open
  if (frame) frame->SetPrintPreview(true);
  std::vector<winkit::PreviewPage> pages =
      winkit::RenderPreview(*this, winkit::PageSetup{}, kPreviewDpi);
  if (frame) frame->SetPrintPreview(shown);
  return pages;
}

bool CListViewEx::OnPreparePrinting(winkit::PrintInfo& info) {
  return mvshell::CListViewEx::OnPreparePrinting(info);
}

void CListViewEx::OnBeginPrinting(winkit::DC& dc, winkit::PrintInfo& info) {
  mvshell::CListViewEx::OnBeginPrinting(dc, info);
  m_pLayout.reset();
  // OnPrint works out the frame again from the same caption text. Both must measure alike, or the
  // list laid out here would no longer fit between the box and the footer.
  const CListPageFrame frame = ListPageFrame(dc, Text(kTextPrintCaption));
  info.drawRect = frame.drawRect;
  m_pLayout = std::make_unique<CListPagePrinter>(*this, dc, frame.drawRect, frame.margin);
  info.maxPage = static_cast<uint32_t>(std::max(m_pLayout->Paginate(false), 0));
}

void CListViewEx::OnPrint(winkit::DC& dc, winkit::PrintInfo& info) {
  const CListPageTexts texts = GetPageTexts(static_cast<int>(info.currentPage));
  DrawListPageFrame(dc, ListPageFrame(dc, texts.caption), texts);
  if (m_pLayout) m_pLayout->PrintPage(static_cast<int>(info.currentPage));
}

void CListViewEx::OnEndPrinting(winkit::DC& dc, winkit::PrintInfo& info) {
  mvshell::CListViewEx::OnEndPrinting(dc, info);
  // The layout was made for the dc of this run and must not be used after it.
  m_pLayout.reset();
}

int CListViewEx::GetColumnSliceCount() const {
  return m_pLayout ? static_cast<int>(m_pLayout->GetBands().size()) : 0;
}

int CListViewEx::GetPrintRowCount() const { return GetListCtrl().ItemCount(); }

bool CListViewEx::HasPrintColumn(int column) const {
  return column >= 0 && column < GetListCtrl().ColumnCount();
}

std::string CListViewEx::GetPrintHeading(int column) const { return GetColumnHeading(column); }

std::string CListViewEx::GetPrintCellText(int row, int column) const {
  const winkit::ReportList& list = GetListCtrl();
  // When its text is not printed, the first column shows the row's state instead: an x if the
  // tested bit is set in the state image number, else nothing.
  if (column == 0 && !PrintsFirstColumnText()) {
    const uint32_t stateImage = list.ItemState(row, winkit::ReportList::kStateImageMask) >> 12;
    return (stateImage & kStateImageTested) ? "x" : "";
  }
  return list.ItemText(row, column);
}

// The value -1 leaves each column its own format; another value is used for the whole table.
int CListViewEx::GetPrintAlignment(int column) const {
  if (m_nPrintColumnAlign != -1) return m_nPrintColumnAlign;
  return mvshell::ColumnFormatToTextAlign(static_cast<int>(GetListCtrl().ColumnFormat(column)));
}
