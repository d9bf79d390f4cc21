/*
 * Presents plain text as a view by filling it with a Qt editor, which holds the text, the
 * selection and the scroll position. The methods translate between line numbers, counted from 0,
 * and the editor's text blocks. Word wrap stays off, so that one block is one visible line and the
 * scroll bar's value can serve as a line number. The text starts out read-only but selectable by
 * mouse and keyboard.
 */
#include "winkit/text_view.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

namespace winkit {

WINKIT_IMPLEMENT_DYNAMIC(TextView, View)

TextView::TextView() : edit_(new QPlainTextEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setReadOnly(true);
  // This has to follow setReadOnly, which resets the interaction flags and would drop selection by
  // keyboard.
  edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusProxy(edit_);
  OnCommand(kCommandCopy, [this](Command& /*command*/) { edit_->copy(); });
  // A read-only text gives nothing up.
  OnCommand(kCommandCut, [this](Command& /*command*/) {
    if (!edit_->isReadOnly()) edit_->cut();
  });
}

TextView::~TextView() = default;

// The child editor paints the text itself.
void TextView::OnDraw(DC& /*dc*/) {}

// The type hint and fixed pitch steer Qt to another fixed-width font when the face is not
// installed. The font is built anew, so a size set earlier is not carried over.
void TextView::SetFace(const std::string& face) {
  QFont font(QString::fromStdString(face));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setBold(false);
  edit_->setFont(font);
}

std::string TextView::GetFace() const { return edit_->font().family().toStdString(); }

void TextView::SetReadOnly(bool on) {
  edit_->setReadOnly(on);
  // Needed on each switch to read-only for the same reason as in the constructor; switching it off
  // makes Qt restore the full editing flags.
  if (on) edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool TextView::IsReadOnly() const { return edit_->isReadOnly(); }

void TextView::SetText(const std::string& text) {
  edit_->setPlainText(QString::fromStdString(text));
  SetCaretToStart();
}

std::string TextView::GetText() const { return edit_->toPlainText().toStdString(); }

int TextView::GetLineCount() const { return std::max(edit_->document()->blockCount(), 1); }

// A line out of range gives an empty string, just as a blank line does.
std::string TextView::GetLine(int k) const {
  const QTextBlock block = edit_->document()->findBlockByNumber(k);
  return block.isValid() ? block.text().toStdString() : std::string();
}

int TextView::GetSelectionStartLine() const {
  const QTextCursor cursor = edit_->textCursor();
  // selectionStart() is the lower end whichever way the user dragged, and the caret's position
  // when nothing is selected.
  return edit_->document()->findBlock(cursor.selectionStart()).blockNumber();
}

bool TextView::HasSelection() const { return edit_->textCursor().hasSelection(); }

void TextView::SelectLine(int k) {
  const QTextBlock block = edit_->document()->findBlockByNumber(k);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  const QTextBlock next = block.next();
  const int end = next.isValid() ? next.position() : block.position() + block.length() - 1;
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
}

void TextView::SetCaretToStart() {
  QTextCursor cursor(edit_->document());
  cursor.movePosition(QTextCursor::Start);
  edit_->setTextCursor(cursor);
}

int TextView::GetFirstVisibleLine() const { return edit_->verticalScrollBar()->value(); }

void TextView::ScrollToLine(int k) {
  // Without word wrap a plain text's scroll bar counts lines.
  QScrollBar* bar = edit_->verticalScrollBar();
  // Near the end of the text the bar's maximum wins, so line k may then appear below the top.
  bar->setValue(std::clamp(k, bar->minimum(), bar->maximum()));
}

}  // namespace winkit
