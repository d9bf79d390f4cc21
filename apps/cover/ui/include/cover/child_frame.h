// The frame of the checker's documents, made by name by its templates; the list frame and the
// MC/DC frame derive from it.
#pragma once

#include <QSize>

#include "winkit/frame.h"
#include "winkit/runtime.h"

class QShowEvent;

class CChildFrame : public winkit::ChildFrame {
  WINKIT_DECLARE_DYNAMIC(CChildFrame)
 public:
  // No frame opens smaller, whatever room its contents ask for.
  static constexpr QSize kSmallestOpening{400, 300};

 protected:
  // The size a frame opens at, within the MDI area's room (never below the smallest opening).
  virtual QSize OpeningSize() const { return {640, 420}; }
  void showEvent(QShowEvent* event) override;

 private:
  bool opened_ = false;
};
