#include "mvshell/text_block.h"

#include <algorithm>
#include <cstdint>

#include "mvshell/draw_tools.h"

namespace mvshell {

namespace {

// Where a label sits around its point, by the angle of its axis; the bounds are part of the rows
// whose operator is "<=" on that side.
struct Placement {
  uint32_t align;
  int moveX;  // 0 none, 1 half the width, 2 the whole width, to the left
  int moveY;  // 0 none, 1 half the height, 2 the whole height, upwards
  int placement;
};

Placement PlacementOf(double a) {
  if (a < 0.3922088315870878 || a > 5.897858712789562) return {winkit::kTaLeft, 0, 1, 1};
  if (a <= 1.376167032984231) return {winkit::kTaLeft, 0, 2, 2};
  if (a < 1.764939742141895) return {winkit::kTaCenter, 1, 2, 2};
  if (a <= 2.752334065968462) return {winkit::kTaRight, 2, 2, 2};
  if (a < 3.52987948428379) return {winkit::kTaRight, 2, 1, 1};
  if (a <= 4.521691679805331) return {winkit::kTaRight, 2, 0, 0};
  if (a < 4.9026103948385975) return {winkit::kTaCenter, 1, 0, 0};
  return {winkit::kTaLeft, 0, 0, 0};
}

int64_t Move(int64_t length, int how) { return how == 2 ? length : how == 1 ? length / 2 : 0; }

}  // namespace

CTextBlock::CTextBlock(winkit::DC& dc, const winkit::Rect& block, int32_t fontHeight,
                       std::string face)
    : dc_(dc), block_(block) {
  font_.height = fontHeight;
  font_.face = std::move(face);
}

void CTextBlock::AddLine(const std::string& text, winkit::Color color, int32_t x, int32_t y,
                         double angle, bool underline) {
  const winkit::Font old = dc_.SelectFont(font_);
  const winkit::Size extent = dc_.GetTextExtent(text);
  dc_.SelectFont(old);
  const Placement p = PlacementOf(angle);
  const int64_t left = int64_t{x} - Move(extent.cx, p.moveX);
  const int64_t top = int64_t{y} - Move(extent.cy, p.moveY);
  CTextBlockItem item{text,
                      {LogicalCoord(left), LogicalCoord(top), LogicalCoord(left + extent.cx),
                       LogicalCoord(top + extent.cy)},
                      p.align,
                      underline,
                      color,
                      p.placement};
  FitRect(item.rect);
  pending_.push_back(std::move(item));
}

void CTextBlock::FitRect(winkit::Rect& rect) {
  const winkit::Rect whole = rect;
  const winkit::Rect cut = IntersectRects(rect, block_);
  rect = cut;
  const bool inside = whole.left >= block_.left && whole.top >= block_.top &&
                      whole.right <= block_.right && whole.bottom <= block_.bottom;
  if (inside || whole.Width() == 0) return;
  const int64_t height = (cut.Width() * whole.Height() * 9) / (whole.Width() * 10);
  font_.height = LogicalCoord(std::max<int64_t>(height, 1));
}

CTextBlock::~CTextBlock() {
  const winkit::Font old = dc_.SelectFont(font_);
  const int32_t oldMode = dc_.SetBkMode(winkit::kTransparent);
  const int64_t line = dc_.GetTextExtent("A").cy;
  for (const CTextBlockItem& item : pending_) {
    int64_t x = item.rect.left;
    int64_t y = item.rect.top;
    if (item.placement == 1) y += (item.rect.Height() - line) / 2;
    if (item.placement == 2) y += item.rect.Height() - line;
    if (item.align == winkit::kTaRight) x += item.rect.Width();
    if (item.align == winkit::kTaCenter) x += item.rect.Width() / 2;
    dc_.SetTextColor(item.color);
    dc_.SetTextAlign(item.align | winkit::kTaTop);
    winkit::Font font = font_;
    font.underline = item.underline;
    dc_.SelectFont(font);
    dc_.TextOut({LogicalCoord(x), LogicalCoord(y)}, item.text);
  }
  dc_.SetBkMode(oldMode);
  dc_.SelectFont(old);
}

}  // namespace mvshell
