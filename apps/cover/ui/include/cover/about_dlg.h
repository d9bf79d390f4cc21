// The checker's About dialog (template 100): the product and its version, the caption and the
// notice naming the product family.
#pragma once

#include <QWidget>

#include "winkit/form.h"

class CCoverAboutDlg : public winkit::Dialog {
 public:
  static constexpr uint32_t kTemplate = 100;
  static constexpr int32_t kVersionLabel = 1036;
  static constexpr int32_t kNoticeLabel = 1038;

  explicit CCoverAboutDlg(winkit::Application& app, QWidget* parent = nullptr);

 protected:
  // The texts are made from the template's each time, so a second run formats them once again.
  bool OnInitDialog() override;
};
