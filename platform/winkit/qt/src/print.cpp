#include "winkit/print.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <variant>

#include "platform/file.h"
#include "winkit/app.h"
#include "winkit/form.h"
#include "winkit/frame.h"
#include "winkit/qt_dc.h"
#include "winkit/recording.h"

namespace winkit {

namespace {

QPageLayout LayoutOf(const PageSetup& page) {
  return QPageLayout(
      QPageSize(QSizeF(page.paperWidth / 100.0, page.paperHeight / 100.0), QPageSize::Millimeter),
      page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(page.margins.left / 100.0, page.margins.top / 100.0, page.margins.right / 100.0,
                page.margins.bottom / 100.0),
      QPageLayout::Millimeter);
}

// The printable page in device pixels at dpi.
Rect PagePixels(const PageSetup& page, int dpi) {
  QRect r = LayoutOf(page).paintRectPixels(dpi);
  return {0, 0, r.width(), r.height()};
}

// Calls that change the DC's state and draw nothing: a preview page is painted on a fresh image
// after the state calls of the pages before it, so that it starts in the state the job left.
bool IsStateCall(const Call& call) {
  return std::visit(
      [](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        return std::is_same_v<T, SelectPenArgs> || std::is_same_v<T, SelectBrushArgs> ||
               std::is_same_v<T, SelectFontArgs> || std::is_same_v<T, SetTextColorArgs> ||
               std::is_same_v<T, SetBkColorArgs> || std::is_same_v<T, SetBkModeArgs> ||
               std::is_same_v<T, SetTextAlignArgs> || std::is_same_v<T, MoveToArgs> ||
               std::is_same_v<T, SetMapModeArgs> || std::is_same_v<T, SetWindowOrgArgs> ||
               std::is_same_v<T, SetWindowExtArgs> || std::is_same_v<T, SetViewportOrgArgs> ||
               std::is_same_v<T, SetViewportExtArgs> || std::is_same_v<T, IntersectClipRectArgs> ||
               std::is_same_v<T, SaveDCArgs> || std::is_same_v<T, RestoreDCArgs>;
      },
      call.args);
}

const Application* AppOf(const View& view) {
  return view.GetDocument() ? &view.GetDocument()->App() : nullptr;
}

}  // namespace

int RunPrintSteps(View& view, DC& dc, PrintInfo& info, const std::function<bool()>& newPage,
                  const std::function<void()>& endPage) {
  if (!view.OnPreparePrinting(info)) return -1;
  view.OnBeginPrinting(dc, info);
  int printed = 0;
  bool failed = false;
  for (uint32_t page = info.minPage; page <= info.maxPage && page != 0; ++page) {
    info.currentPage = page;
    view.OnPrepareDC(dc, &info);
    if (!info.continuePrinting) break;
    if (printed > 0 && !newPage()) {
      failed = true;
      break;
    }
    view.OnPrint(dc, info);
    ++printed;
    endPage();
  }
  view.OnEndPrinting(dc, info);
  return failed ? -1 : printed;
}

bool PrintToPdf(View& view, const std::string& path, const PageSetup& page, int dpi,
                std::string& error, int* pages) {
  const Application* app = AppOf(view);
  if (!app) {
    error = "the view has no document";
    return false;
  }
  // Made in memory and written whole: a stopped print leaves the old file.
  QBuffer made;
  made.open(QIODevice::WriteOnly);
  int printed = -1;
  {
    QPdfWriter writer(&made);
    writer.setResolution(dpi);
    writer.setPageLayout(LayoutOf(page));
    std::unique_ptr<QtDC> dc = QtDC::OnPdfPage(writer, app->Fonts(), app->Metrics());
    if (!dc->Active()) {
      error = "cannot write " + path;
      return false;
    }
    PrintInfo info;
    info.drawRect = PagePixels(page, dpi);
    printed = RunPrintSteps(
        view, *dc, info, [&] { return writer.newPage(); }, [] {});
  }
  if (printed <= 0) {
    error = printed == 0 ? "nothing to print" : "printing stopped";
    return false;
  }
  if (!plat::ReplaceFile(path, std::string_view(made.data().constData(),
                                                static_cast<std::size_t>(made.data().size())))) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  if (pages) *pages = printed;
  return true;
}

bool PrintToPrinter(View& view, QPrinter& printer, std::string& error, int* pages) {
  const Application* app = AppOf(view);
  if (!app) {
    error = "the view has no document";
    return false;
  }
  QtDC dc(printer, QtDC::InfoOf(printer), app->Fonts(), app->Metrics());
  if (!dc.Active()) {
    error = "cannot print on " + printer.printerName().toStdString();
    return false;
  }
  PrintInfo info;
  QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
  info.drawRect = {0, 0, r.width(), r.height()};
  int printed = RunPrintSteps(
      view, dc, info, [&] { return printer.newPage(); }, [] {});
  if (printed <= 0) {
    error = printed == 0 ? "nothing to print" : "printing stopped";
    printer.abort();
    return false;
  }
  if (pages) *pages = printed;
  return true;
}

std::vector<PreviewPage> RenderPreview(View& view, const PageSetup& page, int dpi) {
  std::vector<PreviewPage> out;
  const Application* app = AppOf(view);
  if (!app) return out;
  Rect pixels = PagePixels(page, dpi);
  DeviceInfo device;
  device.horzRes = static_cast<int32_t>(pixels.Width());
  device.vertRes = static_cast<int32_t>(pixels.Height());
  device.logPixelsX = device.logPixelsY = dpi;
  device.printing = true;
  RecordingDC dc(device, app->Metrics());
  PrintInfo info;
  info.preview = true;
  info.drawRect = pixels;
  std::vector<Call> state;  // the state calls of the pages so far
  RunPrintSteps(
      view, dc, info, [] { return true; },
      [&] {
        PreviewPage p;
        p.calls = dc.TakeCalls();
        p.image = QImage(device.horzRes, device.vertRes, QImage::Format_RGB32);
        p.image.fill(Qt::white);
        {
          std::unique_ptr<QtDC> paint = QtDC::OnImage(p.image, app->Fonts(), app->Metrics());
          PlayCalls(state, *paint);
          PlayCalls(p.calls, *paint);
        }
        for (const Call& c : p.calls)
          if (IsStateCall(c)) state.push_back(c);
        out.push_back(std::move(p));
      });
  return out;
}

// ---- The preview window

namespace {
constexpr int kDeskGap = 16;  // around and between the pages, in screen pixels
}  // namespace

class PreviewWindow::DeskWidget : public QWidget {
 public:
  explicit DeskWidget(PreviewWindow& owner) : owner_(owner) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < owner_.PagesShown(); ++i) {
      const QRect r = owner_.PageRect(i);
      painter.fillRect(r.translated(3, 3), Qt::black);  // the page's shadow
      painter.drawImage(r, owner_.pages_[static_cast<size_t>(owner_.first_ + i)].image);
      painter.setPen(Qt::black);
      painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }

 private:
  PreviewWindow& owner_;
};

PreviewWindow::PreviewWindow(QWidget* owner, const std::string& title,
                             std::vector<PreviewPage> pages, std::function<void()> print)
    : QWidget(owner, Qt::Window),
      pages_(std::move(pages)),
      printPages_(std::move(print)),
      two_pages_(false) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(QString::fromStdString(title));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  auto button = [&](const char* text, auto slot) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  print_ = button("&Print...", [this] {
    std::function<void()> printPages = printPages_;
    close();
    if (printPages) printPages();
  });
  next_ = button("&Next Page", [this] {
    first_ = std::min(first_ + 1, PageCount() - PagesShown());
    Update();
  });
  prev_ = button("Pre&v Page", [this] {
    first_ = std::max(first_ - 1, 0);
    Update();
  });
  two_ = button("&Two Page", [this] {
    two_pages_ = !two_pages_;
    first_ = std::clamp(first_, 0, std::max(PageCount() - PagesShown(), 0));
    Update();
  });
  zoomIn_ = button("Zoom &In", [this] {
    zoom_ = std::min(zoom_ + 1, 2);
    Update();
  });
  zoomOut_ = button("Zoom &Out", [this] {
    zoom_ = std::max(zoom_ - 1, 0);
    Update();
  });
  close_ = button("&Close", [this] { close(); });
  bar->addSpacing(12);
  pageLabel_ = new QLabel(this);
  bar->addWidget(pageLabel_);
  bar->addStretch(1);
  column->addLayout(bar);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setAlignment(Qt::AlignCenter);
  desk_ = new DeskWidget(*this);
  scroll_->setWidget(desk_);
  column->addWidget(scroll_, 1);
  const QRect over = owner ? owner->window()->geometry() : QRect(0, 0, 800, 900);
  setGeometry(over.isValid() && over.width() >= 400 && over.height() >= 300
                  ? over
                  : QRect(over.topLeft(), QSize(800, 900)));
  Update();
}

PreviewWindow::~PreviewWindow() {
  if (onClosed) {
    const std::function<void()> closed = std::move(onClosed);
    onClosed = nullptr;
    closed();
  }
}

int PreviewWindow::PagesShown() const { return std::min(two_pages_ ? 2 : 1, PageCount()); }

double PreviewWindow::Scale() const {
  if (pages_.empty()) return 1;
  if (zoom_ > 0) return zoom_;
  const QSize page = pages_.front().image.size();
  const QSize room = scroll_->maximumViewportSize();
  const int n = std::max(PagesShown(), 1);
  const double across = double(room.width() - (n + 1) * kDeskGap) / (n * page.width());
  const double down = double(room.height() - 2 * kDeskGap) / page.height();
  return std::max(std::min(across, down), 0.05);
}

QRect PreviewWindow::PageRect(int shown) const {
  if (pages_.empty()) return {};
  const QSize page = pages_.front().image.size();
  const double s = Scale();
  const int w = static_cast<int>(page.width() * s);
  const int h = static_cast<int>(page.height() * s);
  const int n = PagesShown();
  const int all = n * w + (n - 1) * kDeskGap;
  const int left = std::max((desk_->width() - all) / 2, kDeskGap);
  return {left + shown * (w + kDeskGap), kDeskGap, w, h};
}

void PreviewWindow::Update() {
  const int n = PagesShown();
  next_->setEnabled(first_ + n < PageCount());
  prev_->setEnabled(first_ > 0);
  // Fewer pages than two at once: one page, and no choice.
  two_->setEnabled(PageCount() > 1);
  two_->setText(two_pages_ ? "&One Page" : "&Two Page");
  zoomIn_->setEnabled(zoom_ < 2 && !pages_.empty());
  zoomOut_->setEnabled(zoom_ > 0);
  print_->setEnabled(!pages_.empty() && printPages_ != nullptr);
  pageLabel_->setText(n > 1 ? QString("Pages %1-%2").arg(first_ + 1).arg(first_ + n)
                            : QString("Page %1").arg(first_ + 1));
  QSize desk = scroll_->maximumViewportSize();
  if (zoom_ > 0 && !pages_.empty()) {
    const QSize page = pages_.front().image.size() * zoom_;
    desk =
        desk.expandedTo(QSize(n * page.width() + (n + 1) * kDeskGap, page.height() + 2 * kDeskGap));
  }
  desk_->resize(desk);
  desk_->update();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_PageDown:
      if (next_->isEnabled()) next_->click();
      return;
    case Qt::Key_PageUp:
      if (prev_->isEnabled()) prev_->click();
      return;
    default: QWidget::keyPressEvent(event);
  }
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Update();
}

PreviewWindow* ShowPrintPreview(View& view, const PageSetup& page, int dpi,
                                std::function<void()> print) {
  std::vector<PreviewPage> pages = RenderPreview(view, page, dpi);
  if (pages.empty()) return nullptr;
  const Document* document = view.GetDocument();
  std::string title = document ? document->App().Title() : std::string();
  if (document && !document->GetTitle().empty()) title += " - " + document->GetTitle();
  auto* window = new PreviewWindow(view.window(), title, std::move(pages), std::move(print));
  window->show();
  window->activateWindow();
  return window;
}

// ---- commands

namespace {
// The largest side of a preview page on screen.
constexpr int kPreviewSide = 640;
}  // namespace

bool PrintViewToFile(View& view) {
  Document* document = view.GetDocument();
  if (!document) return false;
  Application& app = document->App();
  Question question = Question::Of(QuestionKind::kSaveFile, "Print to File");
  question.filter = "PDF Files (*.pdf)|*.pdf||";
  question.defaultSuffix = "pdf";
  const std::optional<std::string> path = AskFile(app.Dialogs(), question);
  if (!path) return false;
  std::string error;
  if (PrintToPdf(view, *path, app.pageSetup, kPrintDpi, error)) return true;
  AskMessage(app.Dialogs(), app.Title(), "Cannot print: " + error, kOk);
  return false;
}

void InstallPrintCommands(View& view) {
  CommandTarget& target = view;
  const auto hasDocument = [&view](CmdUI& ui) { ui.Enable(view.GetDocument() != nullptr); };
  for (const uint32_t id : {kIdFilePrint, kIdFilePrintDirect}) {
    target.OnCommand(id, [&view](Command&) { PrintViewToFile(view); });
    target.OnUpdate(id, hasDocument);
  }
  target.OnCommand(kIdFilePrintPreview, [&view](Command&) { ShowPrintPreview(view); });
  target.OnUpdate(kIdFilePrintPreview, hasDocument);
}

PrintPreviewDialog::PrintPreviewDialog(View& view, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Print Preview");
  if (Document* document = view.GetDocument())
    pages_ = RenderPreview(view, document->App().pageSetup, kPrintDpi);
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton("&Print...", this);
  next_ = new QPushButton("&Next Page", this);
  prev_ = new QPushButton("Pre&v Page", this);
  close_ = new QPushButton("&Close", this);
  number_ = new QLabel(this);
  for (QWidget* w : std::initializer_list<QWidget*>{print_, next_, prev_, close_, number_})
    buttons->addWidget(w);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setMinimumSize(kPreviewSide * 3 / 4, kPreviewSide);
  picture_->setStyleSheet("background: gray");
  layout->addWidget(picture_, 1);
  connect(next_, &QPushButton::clicked, this, [this] { ShowPage(current_ + 1); });
  connect(prev_, &QPushButton::clicked, this, [this] {
    if (current_ > 0) ShowPage(current_ - 1);
  });
  connect(print_, &QPushButton::clicked, this, [this] { done(kPrintChosen); });
  connect(close_, &QPushButton::clicked, this, [this] { done(kIdCancel); });
  print_->setEnabled(!pages_.empty());
  ShowPage(0);
}

void PrintPreviewDialog::ShowPage(size_t page) {
  if (pages_.empty()) {
    number_->setText("No page");
    next_->setEnabled(false);
    prev_->setEnabled(false);
    picture_->clear();
    return;
  }
  current_ = std::min(page, pages_.size() - 1);
  number_->setText(QString("Page %1 of %2").arg(current_ + 1).arg(pages_.size()));
  next_->setEnabled(current_ + 1 < pages_.size());
  prev_->setEnabled(current_ > 0);
  const QImage& image = pages_[current_].image;
  picture_->setPixmap(QPixmap::fromImage(
      image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void ShowPrintPreview(View& view) {
  Document* document = view.GetDocument();
  if (!document) return;
  Application& app = document->App();
  int chosen = kIdCancel;
  {
    PrintPreviewDialog preview(view, app.MainFrame());
    chosen = RunModal(app, preview, "Print Preview", {});
  }
  if (chosen == PrintPreviewDialog::kPrintChosen) PrintViewToFile(view);
}

}  // namespace winkit
