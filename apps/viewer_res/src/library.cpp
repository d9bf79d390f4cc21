// What loading the library does: its string table becomes the resource module; its templates
// and menus join winkit's registry through the compiled tables' own registration.
#include "mvviewer/text.h"
#include "nubbase/resource.h"

namespace {

// Holds the library's string table for as long as the library is loaded. Freeing it on unload
// also stops it being the resource module, so no text outlives the library.
class StringTableRegistration {
 public:
  StringTableRegistration() : module_(mvviewer::LoadViewerStrings()) {
    if (module_) NubSetResourceHandle(module_);
  }
  ~StringTableRegistration() { NubFreeLibrary(module_); }
  StringTableRegistration(const StringTableRegistration&) = delete;
  StringTableRegistration& operator=(const StringTableRegistration&) = delete;

 private:
  NubModule* module_;
};

const StringTableRegistration kStrings;

}  // namespace
