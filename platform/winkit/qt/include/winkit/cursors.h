// Cursors: the wait cursor as a scope, the split cursors by their resource ids, and cursors made
// from the two masks of a resource (AND and XOR, as winkit 3/3 reads them).
#pragma once

#include <QCursor>
#include <cstdint>
#include <map>
#include <optional>

#include "winkit/dc.h"

namespace winkit {

enum : uint32_t { kCursorSplitH = 30980, kCursorSplitV = 30981 };

// Shows the wait cursor over the whole application while it lives; scopes nest.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// A cursor from its masks: AND 0 and XOR 0 black, AND 0 and XOR 1 white, AND 1 transparent (Qt
// has no inverting pixel: AND 1 and XOR 1 is transparent too). Null when the masks differ in size
// or are invalid.
std::optional<QCursor> MakeCursor(const MonoBitmap& andMask, const MonoBitmap& xorMask,
                                  Point hotSpot);

class CursorTable {
 public:
  void Add(uint32_t id, QCursor cursor) { cursors_[id] = std::move(cursor); }
  // The cursor of the id: registered ones first, then the split cursors; else the arrow.
  QCursor Load(uint32_t id) const;

 private:
  std::map<uint32_t, QCursor> cursors_;
};

}  // namespace winkit
