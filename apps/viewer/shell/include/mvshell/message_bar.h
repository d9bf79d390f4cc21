// The Messages bar: the dockable list in which the session writes progress, errors and warnings,
// one line per message. Error lines are red; a plain text beginning with "WARNING" or "ERROR" is
// listed as a warning or an error. The bar is sized by its inner edge while docked, never below
// 200 x 100, and its list fills it with a 10-pixel margin.
#pragma once

#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mvviewer/errors.h"
#include "winkit/bars.h"
#include "winkit/controls.h"
#include "winkit/form.h"

namespace mvshell {

// Line kinds, as callers pass them and as lines are listed.
enum MessageKind : int16_t {
  kMessageById = 0,
  kMessageError = 1,
  kMessageWarning = 2,
  kMessageText = 3,
};

// The owner-drawn list of the bar (control 1027 of dialog 1539): lines of kind 1 red, selected
// lines in the highlight colours, one line of text vertically centred; the right button opens
// the popup of menu 150 ("&Clear", whose command goes to the main window).
class CMessageListBox {
 public:
  static constexpr uint32_t kControl = 1027;
  static constexpr uint32_t kPopupMenu = 150;
  // Without popup a right-button click on the list does nothing.
  CMessageListBox(winkit::Application& app, winkit::ListBox& list, bool popup = true);
  void AddLine(const std::string& text, int16_t kind);
  void Clear();
  int Count() const;
  int16_t LineKind(int row) const;
  std::string LineText(int row) const;
  void Draw(winkit::DC& dc, const winkit::DrawItem& item) const;
  // The popup at a point of the list (global coordinates).
  void ShowPopup(QPoint global);
  winkit::ListBox& List() const { return list_; }

 private:
  winkit::Application& app_;
  winkit::ListBox& list_;
  std::vector<int16_t> kinds_;
};

// The lines of a messages list and what they came from: one entry per line in three parallel
// arrays (resource number, kind, text). A line is the kind's prefix (errors and warnings), the
// resource's text and the text, without line feeds; a plain text beginning with "WARNING" or
// "ERROR" is listed as a warning or an error. The list's extent follows the widest line.
class CMessageLog {
 public:
  using Loader = std::function<std::wstring(unsigned)>;
  // The prefixes are resource numbers read through load, as every resource text is.
  CMessageLog(CMessageListBox& list, unsigned errorPrefix, unsigned warningPrefix, Loader load);

  void AddMessage(unsigned code, int16_t kind, const std::wstring& text);
  void Clear();
  void UpdateExtent();
  // After each line the list scrolls so that the new line is the top visible line (else it
  // scrolls to the bottom).
  void SetLastLineOnTop(bool on) { lastLineOnTop_ = on; }

  const std::vector<unsigned>& Codes() const { return codes_; }
  const std::vector<int16_t>& Kinds() const { return kinds_; }
  const std::vector<std::wstring>& Texts() const { return texts_; }
  int WidestLine() const { return widest_; }

 private:
  CMessageListBox& list_;
  unsigned errorPrefix_;
  unsigned warningPrefix_;
  Loader load_;
  bool lastLineOnTop_ = false;
  std::vector<unsigned> codes_;
  std::vector<int16_t> kinds_;
  std::vector<std::wstring> texts_;
  int widest_ = -1;
};

class CMessageBar : public winkit::SizingBar {
 public:
  static constexpr uint32_t kId = 59428;
  static constexpr uint32_t kDialog = 1539;
  static constexpr int kMinWidth = 200;
  static constexpr int kMinHeight = 100;
  static constexpr int kMargin = 10;

  CMessageBar(winkit::MdiFrame& frame, const std::string& title);

  void AddMessageId(unsigned code);
  void AddMessageText(const std::wstring& text);
  // Kind 1 for a record of kind letter "E", else 2.
  void AddErrorRecord(const CErrorRecord& record);
  int AddErrorList(CIterator<const CErrorRecord*>& records);
  void AddMessage(unsigned code, int16_t kind, const std::wstring& text);
  void Clear();
  bool IsEmpty() const;

  const std::vector<unsigned>& Codes() const { return log_->Codes(); }
  const std::vector<int16_t>& Kinds() const { return log_->Kinds(); }
  const std::vector<std::wstring>& Texts() const { return log_->Texts(); }
  CMessageListBox& ListBox() { return *list_; }
  int WidestLine() const { return log_->WidestLine(); }

 private:
  void PlaceList(QSize size);

  winkit::FormView* form_;
  std::unique_ptr<CMessageListBox> list_;
  std::unique_ptr<CMessageLog> log_;
};

}  // namespace mvshell
