#include "cover/child_frame.h"

WINKIT_IMPLEMENT_DYNCREATE(CChildFrame, winkit::ChildFrame)
