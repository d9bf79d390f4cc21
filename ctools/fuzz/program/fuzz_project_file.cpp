// The project-file (.wkp) reader on any text.
#include <cstdint>

#include "fuzz_support.h"
#include "hostproj/project.h"
#include "nubbase/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mrv::fuzz::InputFile input(".wkp");
  const std::string& path = input.Write(data, size);
  // A new object for each input, so what one text loads into it does not reach the next.
  CProjectBase base;
  base.Load(nub::FromUtf8(path).c_str());
  return 0;
}
