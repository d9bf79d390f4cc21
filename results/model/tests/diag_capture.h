// Captures what the model reports through the current error context, for one test.
#pragma once

#include <string>

#include "nubbase/error.h"
#include "nubbase/format.h"

namespace mrv::test {

class CapturedErrors {
 public:
  CapturedErrors() : saved_(_VgxCurrentErrorCtx) { _VgxCurrentErrorCtx = &buffer_; }
  ~CapturedErrors() { _VgxCurrentErrorCtx = saved_; }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  // Everything received so far, in order, as UTF-8.
  std::string Text() const {
    std::string out;
    void* pos = buffer_.GetFirstErrorPosition();
    while (pos) out += nub::ToUtf8(buffer_.GetNextError(pos)->GetText());
    return out;
  }

 private:
  CBufferErrorContext buffer_;
  CErrorContext* saved_;
};

}  // namespace mrv::test
