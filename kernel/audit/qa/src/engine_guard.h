// Guarded: a language callback under a kernel exception frame.
#pragma once

#include <string>
#include <type_traits>

#include <vmcore/exception.h>

namespace plat::audit {

// what: a text, or a callable that makes it (for a name put together per item).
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
    std::string text;
    if constexpr (std::is_invocable_v<const What&>)
      text = what();
    else
      text = what;
    // The handler's text says what failed (a file's name); it may raise in turn.
    std::string detail;
    Exception_Protect(
        [&] {
          if (unwind.object == nullptr) return;
          Exception_TextHandlerF handler =
              _Exception_GetHandler(unwind.object, EX_HANDLER_STRING());
          if (const char* t = handler(unwind.object, unwind.value)) detail = t;
        },
        [] {});
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    text += std::string(": exception ") + (name != nullptr ? name : "?");
    AddHistory(detail.empty() ? text : text + ": " + detail);
    return false;
  }
}

}  // namespace plat::audit
