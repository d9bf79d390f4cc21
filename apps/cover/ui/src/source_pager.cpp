/*
 * Breaks a source text into printed pages of numbered, fixed-pitch lines and draws one page at a
 * time. Paginate measures the device context, fills pages_ and sets the line height and left edge
 * that PrintPage later draws with, so it has to run first. Wrapping counts characters instead of
 * measuring each line, which works because the font has a fixed pitch.
 */
#include "cover/source_pager.h"

#include <algorithm>
#include <cstdlib>

#include "mvshell/print_page.h"
#include "nubbase/format.h"

namespace {

int Digits(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

// The line as it is printed after its number: tabs as eight blanks, no line ends.
std::u16string PrintedText(std::u16string line) {
  // The cut comes before tabs are widened, so the result can be longer than kLineRoom.
  if (line.size() > CSourcePager::kLineRoom) line.resize(CSourcePager::kLineRoom);
  std::u16string out;
  out.reserve(line.size());
  for (char16_t c : line) {
    if (c == u'\t')
      out.append(8, u' ');
    else if (c != u'\r' && c != u'\n')
      out.push_back(c);
  }
  return out;
}

}  // namespace

CSourcePager::CSourcePager(const CSourceLines& lines, winkit::DC& dc, int left, int top, int right,
                           int bottom)
    : lines_(lines), dc_(dc), left_(left), top_(top), right_(right), bottom_(bottom) {}

winkit::Font CSourcePager::PrintFont() const {
  const int pixels = kPoints * dc_.GetDeviceCaps(winkit::kLogPixelsY) / 72;
  // The height is the distance between two converted points, so a shifted origin cancels out, and
  // abs covers a y axis that runs upward. At 600 pixels per inch, 10 points would be 10 * 600 / 72
  // = 83 pixels.
  const winkit::Point a = dc_.DPtoLP(winkit::Point{0, 0});
  const winkit::Point b = dc_.DPtoLP(winkit::Point{0, pixels});
  winkit::Font font;
  font.height = -std::max(1, std::abs(b.y - a.y));
  font.weight = 400;
  font.pitchAndFamily = winkit::kFamilyModern | 1;  // fixed pitch
  font.face = kFace;
  return font;
}

int CSourcePager::Margin() const { return mvshell::PrintPageBoxOf(dc_).border.cy; }

void CSourcePager::NewPage(int& y) {
  pages_.emplace_back();
  y = firstY_;
}

void CSourcePager::AddLine(std::u16string text, int& y) {
  pages_.back().push_back(nub::ToUtf8(text));
  y += lineHeight_;
}

int CSourcePager::Paginate() {
  const winkit::Font old = dc_.SelectFont(PrintFont());
  const int m = Margin();
  pages_.clear();

  // An empty text is still paged as one numbered line.
  const int n = std::max(lines_.GetLineCount(), 1);
  numberWidth_ = Digits(n);
  textLeft_ = left_ + m;
  textRight_ = right_ - m;
  const int64_t available = int64_t{textRight_} - textLeft_;

  // The blank run grows while it fits; its height is the line height.
  std::string blanks;
  while (static_cast<int>(blanks.size()) < kMaxCharsPerLine &&
         dc_.GetTextExtent(blanks + ' ').cx <= available)
    blanks += ' ';
  charsPerLine_ = static_cast<int>(blanks.size());
  lineHeight_ = dc_.GetTextExtent(blanks).cy;
  if (lineHeight_ <= 0) lineHeight_ = std::max(dc_.GetTextMetrics().height, 1);
  firstY_ = top_ + m;

  const size_t d = static_cast<size_t>(numberWidth_);
  const size_t c = static_cast<size_t>(charsPerLine_);
  // A page too narrow for the number and a character: every line still takes one character at
  // least, and continuation lines give up their indent.
  const size_t first = std::max<size_t>(c, 1);
  const bool indented = c > d + 1;
  // With d = 3 and c = 80, a continuation line is 4 blanks and 76 characters, lining up with the
  // text after the number. Either branch leaves rest at 1 or more, without which the loop below
  // would never end.
  const size_t rest = indented ? c - d - 1 : first;
  const std::u16string indent = indented ? std::u16string(d + 1, u' ') : std::u16string();

  int y = 0;
  NewPage(y);
  for (int k = 0; k < n; ++k) {
    // firstY_ also serves as the reserve at the bottom: a line may start no lower than bottom_ -
    // firstY_.
    if (y + firstY_ > bottom_) NewPage(y);
    std::u16string number = nub::FromUtf8(std::to_string(k + 1));
    std::u16string text(d - std::min(d, number.size()), u' ');
    text += number;
    text += u' ';
    text += PrintedText(nub::FromUtf8(lines_.GetLine(k)));

    std::u16string_view remainder(text);
    AddLine(std::u16string(remainder.substr(0, first)), y);
    remainder.remove_prefix(std::min(first, remainder.size()));
    if (y + firstY_ > bottom_) NewPage(y);
    while (remainder.size() >= rest) {
      AddLine(indent + std::u16string(remainder.substr(0, rest)), y);
      remainder.remove_prefix(rest);
      if (y + firstY_ > bottom_) NewPage(y);
    }
    if (!remainder.empty()) AddLine(indent + std::u16string(remainder), y);
  }
  // A page started by the last line's break holds nothing.
  if (pages_.size() > 1 && pages_.back().empty()) pages_.pop_back();
  dc_.SelectFont(old);
  return GetPageCount();
}

std::vector<std::string> CSourcePager::GetPageLines(int page) const {
  if (page < 1 || page > GetPageCount()) return {};
  return pages_[static_cast<size_t>(page - 1)];
}

void CSourcePager::PrintPage(int page) {
  // Pages count from 1; any other number draws nothing.
  if (page < 1 || page > GetPageCount()) return;
  const winkit::Font old = dc_.SelectFont(PrintFont());
  const uint32_t oldAlign = dc_.SetTextAlign(winkit::kTaLeft | winkit::kTaTop);
  const int y0 = top_ + Margin();
  int y = y0;
  for (const std::string& line : pages_[static_cast<size_t>(page - 1)]) {
    dc_.TextOut({textLeft_, y}, line);
    y += lineHeight_;
  }
  dc_.SetTextAlign(oldAlign);
  dc_.SelectFont(old);
}
