// Texts of the character-input exceptions, from the kernel's own catalogue.
#include <string>

#include "families.h"
#include "vmcore/cio.h"
#include "vmcore/msg.h"

const char* Cio_ExceptionText(const Exception_ObjectS* object, const void* value) {
  const char* key = "CIO_ERROR";
  if (object == &EX_CIO_FILE_OPEN)
    key = "CIO_OPEN_ERROR";
  else if (object == &EX_CIO_FILE_SEEK)
    key = "CIO_SEEK_ERROR";
  else if (object == &EX_CIO_FILE)
    key = "CIO_FILE_ERROR";
  const char* argument = "-";
  if (value) {
    argument = object == &EX_CIO_FILE_OPEN ? static_cast<const char*>(value)
                                           : static_cast<const CIO_InputS*>(value)->name;
    if (!argument) argument = "-";
  }
  static std::string text;
  // A text handler must not raise: without the catalogue the key and the name are shown.
  bool ok = Exception_Protect(
      [&] {
        Msg_MessagesLoad(nullptr, "vmcore");
        text = Msg_Get(nullptr, key, &argument, 1);
      },
      [] {});
  if (!ok) text = std::string(key) + ": " + argument;
  return text.c_str();
}
