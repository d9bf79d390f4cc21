// Guarded: a language callback under a kernel exception frame.
#pragma once

#include <vmcore/exception.h>

namespace plat::audit {

template <typename What, typename F>
bool Guarded(const What& what, F&& body) {
  Exception_Frame frame;
  try {
    body();
    return true;
  } catch (const Exception_Unwind& unwind) {
    frame.Catch(unwind);
    // The exception's name: its text handler could raise again while we are handling it.
    const char* name = unwind.object != nullptr ? unwind.object->name : nullptr;
    AddHistory(std::string(what) + ": exception " + (name != nullptr ? name : "?"));
    return false;
  }
}

}  // namespace plat::audit
