// The frame of the checker's documents, made by name by its templates; the list frame and the
// MC/DC frame derive from it.
#pragma once

#include "winkit/frame.h"
#include "winkit/runtime.h"

class CChildFrame : public winkit::ChildFrame {
  WINKIT_DECLARE_DYNAMIC(CChildFrame)
};
