// Labels placed around points by the direction of their axis, clipped to a block whose font
// shrinks until a clipped label would fit, and drawn together when the block goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/dc.h"

namespace mvshell {

struct CTextBlockItem {
  std::string text;
  winkit::Rect rect;
  uint32_t align = winkit::kTaLeft;
  bool underline = false;
  winkit::Color color = 0;
  int placement = 0;  // 0 top, 1 centre, 2 bottom of the line in its rectangle
};

class CTextBlock {
 public:
  // Lives for one drawing pass: its texts are drawn when it is destroyed.
  CTextBlock(winkit::DC& dc, const winkit::Rect& block, int32_t fontHeight, std::string face);
  ~CTextBlock();
  CTextBlock(const CTextBlock&) = delete;
  CTextBlock& operator=(const CTextBlock&) = delete;

  // A label at (x, y) for an axis at angle (radians, counter-clockwise from the right).
  void AddLine(const std::string& text, winkit::Color color, int32_t x, int32_t y, double angle,
               bool underline);
  // Clips rect to the block; a rectangle that did not fit shrinks the block's font.
  void FitRect(winkit::Rect& rect);

  const winkit::Font& GetFont() const { return font_; }
  const std::vector<CTextBlockItem>& Pending() const { return pending_; }

 private:
  std::vector<CTextBlockItem> pending_;
  winkit::DC& dc_;
  winkit::Rect block_;
  winkit::Font font_;
};

}  // namespace mvshell
