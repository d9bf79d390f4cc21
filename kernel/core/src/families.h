// Library-internal pieces shared between the exception families and their users.
#pragma once

#include "vmcore/exception.h"

// Text of the character-input family: the catalogue message of the exception's key with the
// input's name (or "-") as argument.
const char* Cio_ExceptionText(const Exception_ObjectS* object, const void* value);

extern const Exception_ObjectS EX_VAR_NOT_INITED;
