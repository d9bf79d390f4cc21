// The printed form of a source text: its lines numbered, tabs as eight blanks, wrapped at the
// width of the page in a fixed-pitch face with continuation lines lined up after the numbers,
// and split into pages of the drawing rectangle.
#pragma once

#include <string>
#include <vector>

#include "winkit/dc.h"

// The text being printed, line by line.
class CSourceLines {
 public:
  virtual ~CSourceLines() = default;
  // At least one: an empty text has one empty line.
  virtual int GetLineCount() const = 0;
  // Line k from 0, UTF-8, line ends included or not.
  virtual std::string GetLine(int k) const = 0;
};

class CSourcePager {
 public:
  static constexpr const char* kFace = "Courier New";
  static constexpr int kPoints = 12;
  // A line is read with room for this many characters.
  static constexpr size_t kLineRoom = 1024;
  // At most this many characters a printed line.
  static constexpr int kMaxCharsPerLine = 1022;

  CSourcePager(const CSourceLines& lines, winkit::DC& dc, int left, int top, int right, int bottom);

  // Lays out every line; the number of pages (at least one).
  int Paginate();
  // Draws the lines of page (from 1); nothing for a page that does not exist.
  void PrintPage(int page);

  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  // The printed lines of page (from 1); empty for a page that does not exist.
  std::vector<std::string> GetPageLines(int page) const;
  int GetCharsPerLine() const { return charsPerLine_; }
  int GetNumberWidth() const { return numberWidth_; }
  int GetLineHeight() const { return lineHeight_; }

 private:
  // The face at 12 points for the device, in logical units.
  winkit::Font PrintFont() const;
  int Margin() const;
  void NewPage(int& y);
  void AddLine(std::u16string text, int& y);

  const CSourceLines& lines_;
  winkit::DC& dc_;
  int left_, top_, right_, bottom_;
  int textLeft_ = 0;
  int textRight_ = 0;
  int firstY_ = 0;
  int lineHeight_ = 0;
  int charsPerLine_ = 0;
  int numberWidth_ = 0;
  std::vector<std::vector<std::string>> pages_;
};
