// The model cache reader on any text: the check, and for a text that passes it, the load into a
// fresh model (which the check is there to keep safe).
#include <cstdint>
#include <string>
#include <string_view>

#include "ccrules/cache.h"
#include "ccrules/lifetime.h"
#include "ccrules/model.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  norms_values_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mrv::fuzz::Guarded(
      [&] {
        if (!norms_cache_check(text).ok) return;
        norms_model_init();
        std::string error;
        norms_cache_parse(text, &error);
        norms_model_free();
      },
      [] { norms_model_free(); });
  return 0;
}
