// Captures what the model reports through the current error context, for one test.
#pragma once

#include <string>

#include "nubbase/error.h"
#include "nubbase/format.h"

namespace mrv::test {

// text with every occurrence of part taken out (a file name in front of each diagnostic).
inline std::string Without(std::string text, const std::string& part) {
  if (part.empty()) return text;
  for (std::string::size_type at; (at = text.find(part)) != std::string::npos;)
    text.erase(at, part.size());
  return text;
}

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
