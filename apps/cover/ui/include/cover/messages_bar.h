// The messages pane: the docked list at the bottom of the main window into which import
// problems, loader errors and other lines are written, each with its kind; the newest line is
// scrolled to the top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/message_bar.h"
#include "nubbase/strings.h"
#include "winkit/bars.h"

class CMessagesBar : public winkit::DialogBar {
 public:
  static constexpr uint32_t kDialog = 149;
  static constexpr int32_t kList = 1027;
  static constexpr unsigned kErrorPrefix = 61446;    // "ERROR :"
  static constexpr unsigned kWarningPrefix = 61447;  // "WARNINIG :"

  CMessagesBar(winkit::MdiFrame& frame, uint32_t id, const std::string& title);
  ~CMessagesBar() override;

  // kind: mvshell's line kinds (0 by number, 1 error, 2 warning, 3 text).
  void AddMessage(unsigned number, int16_t kind, const SString& text);
  void AddMessageId(unsigned number);
  void AddMessageText(const SString& text);
  void Clear();

  const std::vector<unsigned>& Codes() const { return log_->Codes(); }
  const std::vector<int16_t>& Kinds() const { return log_->Kinds(); }
  const std::vector<std::wstring>& Texts() const { return log_->Texts(); }
  // The lines as listed.
  std::vector<std::string> Lines() const;
  mvshell::CMessageListBox& ListBox() const { return *list_; }

 protected:
  // The list fills the bar as it is resized, docked or floating.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<mvshell::CMessageListBox> list_;
  std::unique_ptr<mvshell::CMessageLog> log_;
};
