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

// The time comes from the environment's printClock when one is set, which lets the caller fix the
// date printed on a page. Without an environment or a clock, the system time is used.
std::string Today(const CEnvironment* environment) {
  const std::time_t now =
      environment && environment->printClock ? environment->printClock() : std::time(nullptr);
  return FormatPrintDate(Text(kStringPrintDate), now);
}

std::string PageText(uint32_t page) { return FormatPageNumber(Text(kStringPageNumber), page); }

}  // namespace

// Works out the page's two nested rectangles in logical units. The device context's pixel sizes go
// through DeviceToLogical first, and sums are made in 64 bits, so adding to a large origin can't
// overflow before LogicalCoord brings the result back to a coordinate.
CPrintPageBox PrintPageBoxOf(const winkit::DC& dc) {
  const int32_t horz = dc.GetDeviceCaps(winkit::kHorzRes);
  const int32_t vert = dc.GetDeviceCaps(winkit::kVertRes);
  // The converted sizes carry no position, so the window origin has to be added for the frame to
  // start at the corner of the page.
  const winkit::Point origin = dc.State().windowOrg;
  const winkit::Size page = DeviceToLogical(dc, {horz, vert});
  // Both sides of the border come from the vertical resolution, which gives the same number of
  // device units across and down. A page 6600 units high gets 6600 / 200 = 33 each way.
  const winkit::Size border = DeviceToLogical(dc, {vert / 200, vert / 200});
  const winkit::Rect outer{origin.x, origin.y, LogicalCoord(int64_t{origin.x} + page.cx),
                           LogicalCoord(int64_t{origin.y} + page.cy)};
  const winkit::Rect inner{LogicalCoord(int64_t{outer.left} + border.cx),
                           LogicalCoord(int64_t{outer.top} + border.cy),
                           LogicalCoord(int64_t{outer.right} - border.cx),
                           LogicalCoord(int64_t{outer.bottom} - border.cy)};
  return {outer, inner, border};
}

// Returns an empty string when the time can't be converted to local time. The same happens when
// the formatted text doesn't fit in the 128 characters with its terminator, because strftime then
// returns 0.
std::string FormatPrintDate(const std::string& format, std::time_t when) {
  std::tm local{};
  if (!localtime_r(&when, &local)) return {};
  std::array<char, 128> text{};
  const std::size_t n = std::strftime(text.data(), text.size(), format.c_str(), &local);
  return std::string(text.data(), n);
}

// The format argument is an int, so larger page numbers are held at INT32_MAX instead of turning
// negative. If the format can't be applied, the bare number is returned: page 3 gives "Page: 3"
// with the usual format and "3" without it.
std::string FormatPageNumber(const std::string& format, uint32_t page) {
  const nub::FormatArg args[] = {static_cast<int>(std::min<uint32_t>(page, INT32_MAX))};
  std::u16string out;
  if (!nub::FormatText(nub::FromUtf8(format), args, out)) return std::to_string(page);
  return nub::ToUtf8(out);
}

// Has two uses. With a null view it only measures, leaving the area for the page's content in
// info.drawRect; with a view it also draws the frame, the footer and its texts. The drawing area
// is therefore set before the early return.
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
  // The content keeps two border widths away from the inner frame on each side, and its lower edge
  // is also raised by the footer's height, so it can't run into the footer line.
  info.drawRect = {LogicalCoord(int64_t{inner.left} + 2 * int64_t{border.cx}),
                   LogicalCoord(int64_t{inner.top} + 2 * int64_t{border.cy}),
                   LogicalCoord(int64_t{inner.right} - 2 * int64_t{border.cx}),
                   LogicalCoord(inner.bottom - footer - 2 * int64_t{border.cy})};
  if (!view) return;

  dc.Rectangle(outer);
  dc.Rectangle(inner);

  std::string project;
  std::string document;
  const CEnvironment* environment = nullptr;
  // A view on another class of document still gets a full frame. Its path and title stay empty,
  // the project prefix is used for both, and the date comes from the system clock.
  auto* mrvDocument = dynamic_cast<CMrvDocument*>(view->GetDocument());
  if (mrvDocument) {
    document = mrvDocument->GetTitleText();
    environment = mrvDocument->GetEnvironment();
    if (const CEnvProject* opened = environment ? environment->GetCurrentProject() : nullptr)
      project = Narrow(opened->GetPath());
  }
  // Portrait pages have less room between the footer's dividers, so longer texts are cut to 12 + 3
  // + 15 = 30 characters. This happens before the prefixes are added, which therefore don't count
  // towards the limit and are never cut.
  if (horz < vert) {
    project = ShortenMiddle(project, 30, 12, 15);
    document = ShortenMiddle(document, 30, 12, 15);
  }
  unsigned documentPrefix = kStringProjectPrefix;
  // The class is tested before the role, so a component document keeps its own prefix even if its
  // role is the workspace one.
  if (mrvDocument && IsDocumentOfClass(*mrvDocument, "CComponentDocument"))
    documentPrefix = kStringComponentPrefix;
  else if (mrvDocument && mrvDocument->GetRole() == DocumentRole::kWorkspace)
    documentPrefix = kStringWorkspacePrefix;
  document = Text(documentPrefix) + document;
  project = Text(kStringProjectPrefix) + project;

  winkit::Font font;
  font.height = page.cy / 70;
  font.face = Text(kStringPrintFace);
  // The previous pen and font are kept and selected again at the end, so the caller gets the
  // device context back with its own tools.
  const winkit::Pen oldPen = dc.SelectPen(winkit::BlackPen());
  dc.SetBkMode(winkit::kTransparent);
  const winkit::Font oldFont = dc.SelectFont(font);

  const int64_t left = inner.left;
  const int64_t width = int64_t{inner.right} - inner.left;
  const int64_t unit = width / 100;
  const int64_t footerTop = inner.bottom - footer;
  dc.MoveTo({inner.left, LogicalCoord(footerTop)});
  dc.LineTo({inner.right, LogicalCoord(footerTop)});
  // With a width of 1000, unit is 10 and the dividers stand 250, 750 and 895 from the left edge.
  // The texts below start at 10, 260, 760 and 905, one unit to the right of the edge or divider
  // before them. A change to a divider needs the same change to its text.
  for (const int64_t x :
       {left + width / 4, left + 3 * width / 4, left + 7 * width / 8 + 2 * unit}) {
    dc.MoveTo({LogicalCoord(x), LogicalCoord(footerTop)});
    dc.LineTo({LogicalCoord(x), inner.bottom});
  }
  dc.SetTextAlign(winkit::kTaLeft | winkit::kTaTop);
  const int64_t y = inner.bottom - innerHeight / 40;
  dc.TextOut({LogicalCoord(left + unit), LogicalCoord(y)}, Text(kStringProgramName));
  dc.TextOut({LogicalCoord(left + unit + width / 4), LogicalCoord(y - innerHeight / 50)}, project);
  dc.TextOut({LogicalCoord(left + unit + width / 4), LogicalCoord(y)}, document);
  dc.TextOut({LogicalCoord(left + unit + 3 * width / 4), LogicalCoord(y)}, Today(environment));
  dc.TextOut({LogicalCoord(left + 3 * unit + 7 * width / 8), LogicalCoord(y)},
             PageText(info.currentPage));

  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
}

}  // namespace mvshell
