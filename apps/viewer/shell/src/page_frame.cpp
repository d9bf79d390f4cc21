// The frame, header and footer of printed pages, shared by graph and table views.
#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "mvshell/draw_tools.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvshell/print_page.h"
#include "mvshell/view_context.h"
#include "mvviewer/project.h"
#include "mvviewer/text.h"
#include "nubbase/format.h"

namespace mvshell {

namespace {

constexpr unsigned kStringPrintFace = 17002;        // "Courier New"
constexpr unsigned kStringComponentPrefix = 17060;  // "Component: "
constexpr unsigned kStringWorkspacePrefix = 17061;  // "Workspace: "
constexpr unsigned kStringProjectPrefix = 17062;    // "Project  : "
constexpr unsigned kStringPageNumber = 17063;       // "Page: %d"
constexpr unsigned kStringProgramName = 17064;      // "Morvane Viewer"
constexpr unsigned kStringPrintDate = 17065;        // "%d/%m/%Y"

std::string Text(unsigned id) { return Narrow(mvviewer::LoadViewerString(id)); }

int32_t Coord(int64_t v) { return winkit::ClampCoord(static_cast<double>(v)); }

// Component documents are of classes the component views bring; they are known by name.
bool IsComponentDocument(const winkit::Document& document) {
  for (const winkit::RuntimeClass* c = &document.GetRuntimeClass(); c; c = c->base)
    if (std::string_view(c->name) == "CComponentDocument") return true;
  return false;
}

std::string Today() { return FormatPrintDate(Text(kStringPrintDate)); }

std::string PageText(uint32_t page) { return FormatPageNumber(Text(kStringPageNumber), page); }

}  // namespace

CPrintPageBox PrintPageBoxOf(const winkit::DC& dc) {
  const int32_t horz = dc.GetDeviceCaps(winkit::kHorzRes);
  const int32_t vert = dc.GetDeviceCaps(winkit::kVertRes);
  const winkit::Point origin = dc.State().windowOrg;
  const winkit::Size page = DeviceToLogical(dc, {horz, vert});
  const winkit::Size border = DeviceToLogical(dc, {vert / 200, vert / 200});
  const winkit::Rect outer{origin.x, origin.y, Coord(int64_t{origin.x} + page.cx),
                           Coord(int64_t{origin.y} + page.cy)};
  const winkit::Rect inner{
      Coord(int64_t{outer.left} + border.cx), Coord(int64_t{outer.top} + border.cy),
      Coord(int64_t{outer.right} - border.cx), Coord(int64_t{outer.bottom} - border.cy)};
  return {outer, inner, border};
}

std::string FormatPrintDate(const std::string& format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  std::array<char, 128> text{};
  const std::size_t n = std::strftime(text.data(), text.size(), format.c_str(), &local);
  return std::string(text.data(), n);
}

std::string FormatPageNumber(const std::string& format, uint32_t page) {
  const nub::FormatArg args[] = {static_cast<int>(std::min<uint32_t>(page, INT32_MAX))};
  std::u16string out;
  if (!nub::FormatText(nub::FromUtf8(format), args, out)) return std::to_string(page);
  return nub::ToUtf8(out);
}

void CViewContext::PrintPageFrame(winkit::DC& dc, winkit::PrintInfo& info, winkit::View* view) {
  const int32_t horz = dc.GetDeviceCaps(winkit::kHorzRes);
  const int32_t vert = dc.GetDeviceCaps(winkit::kVertRes);
  const winkit::Size page = DeviceToLogical(dc, {horz, vert});
  const CPrintPageBox box = PrintPageBoxOf(dc);
  const winkit::Rect& outer = box.outer;
  const winkit::Rect& inner = box.inner;
  const winkit::Size border = box.border;
  const int64_t innerHeight = inner.Height();
  const int64_t footer = innerHeight / 20;
  info.drawRect = {Coord(int64_t{inner.left} + 2 * int64_t{border.cx}),
                   Coord(int64_t{inner.top} + 2 * int64_t{border.cy}),
                   Coord(int64_t{inner.right} - 2 * int64_t{border.cx}),
                   Coord(inner.bottom - footer - 2 * int64_t{border.cy})};
  if (!view) return;

  dc.Rectangle(outer);
  dc.Rectangle(inner);

  std::string project;
  std::string document;
  auto* mrvDocument = dynamic_cast<CMrvDocument*>(view->GetDocument());
  if (mrvDocument) {
    document = mrvDocument->GetTitleText();
    if (const CEnvironment* environment = mrvDocument->GetEnvironment())
      if (const CEnvProject* opened = environment->GetCurrentProject())
        project = Narrow(opened->GetPath());
  }
  if (horz < vert) {
    project = ShortenMiddle(project, 30, 12, 15);
    document = ShortenMiddle(document, 30, 12, 15);
  }
  unsigned documentPrefix = kStringProjectPrefix;
  if (mrvDocument && IsComponentDocument(*mrvDocument))
    documentPrefix = kStringComponentPrefix;
  else if (mrvDocument && mrvDocument->GetRole() == DocumentRole::kWorkspace)
    documentPrefix = kStringWorkspacePrefix;
  document = Text(documentPrefix) + document;
  project = Text(kStringProjectPrefix) + project;

  winkit::Font font;
  font.height = page.cy / 70;
  font.face = Text(kStringPrintFace);
  const winkit::Pen oldPen = dc.SelectPen(winkit::BlackPen());
  dc.SetBkMode(winkit::kTransparent);
  const winkit::Font oldFont = dc.SelectFont(font);

  const int64_t left = inner.left;
  const int64_t width = int64_t{inner.right} - inner.left;
  const int64_t unit = width / 100;
  const int64_t footerTop = inner.bottom - footer;
  dc.MoveTo({inner.left, Coord(footerTop)});
  dc.LineTo({inner.right, Coord(footerTop)});
  for (const int64_t x :
       {left + width / 4, left + 3 * width / 4, left + 7 * width / 8 + 2 * unit}) {
    dc.MoveTo({Coord(x), Coord(footerTop)});
    dc.LineTo({Coord(x), inner.bottom});
  }
  dc.SetTextAlign(winkit::kTaLeft | winkit::kTaTop);
  const int64_t y = inner.bottom - innerHeight / 40;
  dc.TextOut({Coord(left + unit), Coord(y)}, Text(kStringProgramName));
  dc.TextOut({Coord(left + unit + width / 4), Coord(y - innerHeight / 50)}, project);
  dc.TextOut({Coord(left + unit + width / 4), Coord(y)}, document);
  dc.TextOut({Coord(left + unit + 3 * width / 4), Coord(y)}, Today());
  dc.TextOut({Coord(left + 3 * unit + 7 * width / 8), Coord(y)}, PageText(info.currentPage));

  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
}

}  // namespace mvshell
