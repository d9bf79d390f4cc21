// The resource notation's reader on any text.
#include <cstdint>
#include <string>
#include <string_view>

#include "winkit/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  winkit::ResourceSet set;
  std::string error;
  // Pointer and length bound the text, since the fuzzer's buffer has no terminating null; a null
  // byte inside it stays input.
  winkit::ParseResources(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.wkr",
                         set, &error);
  return 0;
}
