/*
 * Sets up the application that the list tests run in and turns recorded drawing calls into strings
 * they can compare. The ListTest constructor registers the classes, adds the document template and
 * hands over a main window; Open then creates a document through that template and pumps events
 * until its frame is ready. RowsView notes the state of a print job in the two printing hooks,
 * before its base class acts. The destructor closes the application first and only then checks
 * that no unexpected dialog was reported.
 */
#include "list_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QScrollBar>
#include <variant>

namespace cover_list_test {

WINKIT_IMPLEMENT_DYNCREATE(ListDocument, winkit::Document)
WINKIT_IMPLEMENT_DYNCREATE(RowsView, CListViewEx)

void RowsView::Fill(const std::vector<Column>& columns,
                    const std::vector<std::vector<std::string>>& rows) {
  // Columns go as well as rows, so a view can be filled again with a different set of columns.
  DeleteAllItemsAndColumns();
  winkit::ReportList& list = GetListCtrl();
  // The rows' drawing is measured at the widths asked for, narrower than some headings.
  list.SetFitHeaderTexts(false);
  for (size_t c = 0; c < columns.size(); ++c)
    list.InsertColumn(static_cast<int>(c), columns[c].heading, columns[c].format, columns[c].width);
  for (size_t r = 0; r < rows.size(); ++r) {
    // The first cell makes the row and the others are set on it. An empty row still gets a line
    // with an empty text, and a short one leaves its remaining cells unset.
    const int row = list.InsertItem(static_cast<int>(r), rows[r].empty() ? "" : rows[r][0]);
    for (size_t c = 1; c < rows[r].size(); ++c)
      list.SetItemText(row, static_cast<int>(c), rows[r][c]);
  }
}

void RowsView::OnBeginPrinting(winkit::DC& dc, winkit::PrintInfo& info) {
  // isHidden tells whether a widget itself was hidden, not whether its window is on screen. The
  // flag starts as true, so a false read later proves that a job began with at least one part
  // hidden.
  if (auto* frame = dynamic_cast<CListFrame*>(GetParentFrame()))
    partsShownWhilePrinting = !frame->HorzBar().isHidden() && !frame->VertBar().isHidden() &&
                              !frame->PinButton().isHidden();
  CListViewEx::OnBeginPrinting(dc, info);
}

void RowsView::OnEndPrinting(winkit::DC& dc, winkit::PrintInfo& info) {
  slices = GetColumnSliceCount();
  // Without a page layout the count is noted as 0.
  rowPages = GetPageLayout() ? static_cast<int>(GetPageLayout()->GetRowPages().size()) : 0;
  CListViewEx::OnEndPrinting(dc, info);
}

winkit::Color PaletteColor(QPalette::ColorRole role) {
  const QColor c = QApplication::palette().color(role);
  return winkit::Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}

// Replays the calls and pairs each text with the colour last set before it. After a colour of 255,
// the texts "a" and "b" give "a=255" and "b=255"; texts before the first colour call get 0.
std::vector<std::string> TextColors(const std::vector<winkit::Call>& calls) {
  std::vector<std::string> out;
  winkit::Color color = 0;
  for (const winkit::Call& call : calls) {
    if (const auto* c = std::get_if<winkit::SetTextColorArgs>(&call.args)) color = c->color;
    if (const auto* t = std::get_if<winkit::TextOutArgs>(&call.args))
      out.push_back(t->text + "=" + std::to_string(color));
  }
  return out;
}

// The alignment carries over between calls in the same way: "x" drawn at 7,3 under alignment 2
// gives "x@7,3/2".
std::vector<std::string> Texts(const std::vector<winkit::Call>& calls) {
  std::vector<std::string> out;
  uint32_t align = 0;
  for (const winkit::Call& call : calls) {
    if (const auto* a = std::get_if<winkit::SetTextAlignArgs>(&call.args)) align = a->align;
    if (const auto* t = std::get_if<winkit::TextOutArgs>(&call.args))
      out.push_back(t->text + "@" + std::to_string(t->pt.x) + "," + std::to_string(t->pt.y) + "/" +
                    std::to_string(align));
  }
  return out;
}

// The dialog driver's callback writes to unexpected_ and the store's path comes from scratch_, so
// the header must keep both declared before the members that use them.
ListTest::ListTest()
    : dialogs_([this](const std::string& what) { unexpected_.push_back(what); }),
      store_("", scratch_ / "user.ini"),
      profile_(store_) {
  app_ = std::make_unique<winkit::Application>("Coverwise", dialogs_, profile_, fonts_, metrics_);
  for (const winkit::RuntimeClass* c :
       {&ListDocument::kClass, &RowsView::kClass, &CListFrame::kClass})
    app_->Classes().Add(*c);
  template_ = &app_->AddDocTemplate(std::make_unique<winkit::DocTemplate>(
      *app_, 133, "\nResults", ListDocument::kClass, CListFrame::kClass, RowsView::kClass));
  auto main = std::make_unique<winkit::MdiFrame>(*app_);
  // The pointer is taken before the window moves into the application, which owns it from then on.
  main_ = main.get();
  app_->SetMainFrame(std::move(main));
  main_->resize(800, 600);
  main_->show();
}

ListTest::~ListTest() {
  // Closing comes first so that dialogs raised by it are counted too. The message calls front()
  // only when the check fails, hence never on an empty list.
  app_.reset();
  Pump();
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
}

void ListTest::Pump() {
  // processEvents alone does not carry out deleteLater requests made outside an event loop, so
  // these are sent explicitly; otherwise closed windows would linger.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

RowsView& ListTest::Open() {
  winkit::Document* document = template_->OpenDocumentFile(std::nullopt);
  EXPECT_NE(document, nullptr);
  auto* view = dynamic_cast<RowsView*>(document->Views().front());
  CListFrame& frame = FrameOf(*view);
  frame.resize(400, 300);
  frame.show();
  Pump();
  return *view;
}

CListFrame& ListTest::FrameOf(RowsView& view) const {
  return *dynamic_cast<CListFrame*>(view.GetParentFrame());
}

winkit::DrawItem ListTest::ItemOf(RowsView& view, int row, uint32_t state) const {
  const QRect r = view.GetListCtrl().RowRect(row);
  winkit::DrawItem item;
  item.row = row;
  // QRect's right and bottom are the last pixels inside, while this rect ends one past them: a row
  // 100 wide from 0 has right() 99 and ends at 100.
  item.rect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  item.state = state;
  item.font = winkit::Font{-10, 0, 0, 400, false, false, 0, "Sans"};
  return item;
}

}  // namespace cover_list_test
