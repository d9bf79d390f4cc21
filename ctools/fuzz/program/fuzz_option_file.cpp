// The option-file (.tot) reader on any text.
#include <cstdint>

#include "fuzz_support.h"
#include "nubbase/optfile.h"
#include "nubbase/optmgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mrv::fuzz::InputFile input(".tot");
  const std::string& path = input.Write(data, size);
  COptionManager manager;
  // The file is given the manager's address, so the manager is declared first and is destroyed
  // after it.
  COptionFile file(&manager);
  file.Load(SString(path.c_str()).c_str());
  return 0;
}
