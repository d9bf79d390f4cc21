// Placeholder until character inputs exist.
#include "families.h"

const char* Cio_ExceptionText(const Exception_ObjectS* object, const void*) {
  if (object == &EX_CIO_FILE_OPEN) return "CIO_OPEN_ERROR";
  if (object == &EX_CIO_FILE_SEEK) return "CIO_SEEK_ERROR";
  if (object == &EX_CIO_FILE) return "CIO_FILE_ERROR";
  return "CIO_ERROR";
}
