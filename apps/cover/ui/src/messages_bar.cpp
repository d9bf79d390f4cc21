/*
 * Keeps a message list in a dialog bar and adds messages by number, by text or by both. The
 * additions meet in AddMessage, which widens the text and hands it to the log, and the log writes
 * to the list that fills the form.
 */
#include "cover/messages_bar.h"

#include <QEvent>
#include <QString>

#include "cover/app.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/form.h"
#include "winkit/frame.h"

namespace {

std::wstring Wide(const SString& text) {
  return QString::fromStdU16String(std::u16string(text)).toStdWString();
}

}  // namespace

CMessagesBar::CMessagesBar(winkit::MdiFrame& frame, uint32_t id, const std::string& title)
    : winkit::DialogBar(frame, id, title,
                        new winkit::FormView(frame.App(), winkit::LoadTemplate(kDialog))) {
  auto* form = static_cast<winkit::FormView*>(Form());
  auto* list = form->Controls().ControlAs<winkit::ListBox>(kList);
  // A template without a kList control gets a list made here as a child of the form, so the code
  // below can rely on one.
  if (!list) list = new winkit::ListBox(form);
  // No context menu on this list.
  list_ = std::make_unique<mvshell::CMessageListBox>(frame.App(), *list, false);
  log_ = std::make_unique<mvshell::CMessageLog>(
      *list_, kErrorPrefix, kWarningPrefix,
      [](unsigned number) { return Wide(LoadCoverText(number)); });
  log_->SetLastLineOnTop(true);
  // The template's size is the least; the list grows with the bar.
  form->installEventFilter(this);
  // The event filter acts on later resizes only, so the first fit is done here.
  list->setGeometry(form->rect());
}

bool CMessagesBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Form() && event->type() == QEvent::Resize) {
    // The list takes its new size before the log's extent is updated.
    list_->List().setGeometry(Form()->rect());
    log_->UpdateExtent();
  }
  return winkit::DialogBar::eventFilter(watched, event);
}

CMessagesBar::~CMessagesBar() = default;

void CMessagesBar::AddMessage(unsigned number, int16_t kind, const SString& text) {
  log_->AddMessage(number, kind, Wide(text));
}

void CMessagesBar::AddMessageId(unsigned number) {
  // The text is left empty because the number alone identifies the message; the log was given
  // LoadCoverText as its lookup.
  AddMessage(number, mvshell::kMessageById, SString());
}

void CMessagesBar::AddMessageText(const SString& text) {
  AddMessage(0, mvshell::kMessageText, text);
}

void CMessagesBar::Clear() { log_->Clear(); }

std::vector<std::string> CMessagesBar::Lines() const {
  std::vector<std::string> out;
  for (int row = 0; row < list_->Count(); ++row) out.push_back(list_->LineText(row));
  return out;
}
