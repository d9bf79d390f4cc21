// A view of plain text in a fixed-pitch face, without word wrap: the text set as a whole, read
// by lines, a line selected and scrolled to, read-only unless lifted. Copy and Cut (57634,
// 57635) are the control's own.
#pragma once

#include <string>

#include "winkit/document.h"
#include "winkit/runtime.h"

class QPlainTextEdit;

namespace winkit {

class TextView : public View {
  WINKIT_DECLARE_DYNAMIC(TextView)
 public:
  static constexpr uint32_t kCommandCopy = 57634;
  static constexpr uint32_t kCommandCut = 57635;

  TextView();
  ~TextView() override;

  QPlainTextEdit& Edit() const { return *edit_; }
  void OnDraw(DC& dc) override;

  // The face by name; whatever it is, a fixed-pitch face stands in when the system lacks it.
  void SetFace(const std::string& face);
  std::string GetFace() const;
  void SetReadOnly(bool on);
  bool IsReadOnly() const;

  // The whole text replaced (UTF-8); the caret at the start.
  void SetText(const std::string& text);
  std::string GetText() const;
  // At least one: an empty text has one empty line.
  int GetLineCount() const;
  // Line k from 0 without its line end; "" outside the text.
  std::string GetLine(int k) const;
  // The line holding the selection's start (from 0).
  int GetSelectionStartLine() const;
  bool HasSelection() const;
  // Selects line k whole, its line end included (nothing outside the text).
  void SelectLine(int k);
  // The caret at the start of the text, nothing selected.
  void SetCaretToStart();
  // The first line shown (from 0); scrolling puts line k first as far as the text allows.
  int GetFirstVisibleLine() const;
  void ScrollToLine(int k);

 private:
  QPlainTextEdit* edit_;
};

}  // namespace winkit
