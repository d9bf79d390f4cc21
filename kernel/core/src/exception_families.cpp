// Exception objects of the catalogue, input and settings families.
#include <cstdio>

#include "families.h"
#include "vmcore/exception.h"
#include "vmcore/msg.h"

namespace {

char g_msgText[1024];

const char* Valued(const char* format, const void* value) {
  std::snprintf(g_msgText, sizeof g_msgText, format, value ? static_cast<const char*>(value) : "");
  return g_msgText;
}

const char* InstalVarText(const Exception_ObjectS* object, const void* value) {
  if (object == &EX_VAR_NOT_INITED) return "Internal error: Fast_InstalDirVar not set";
  if (object == &EX_FAST_INSTAL_VAR) return Valued("Variable %s must be set", value);
  return "Unexpected exception";
}

const Exception_HandlerTableS kCioTable[] = {{EX_HANDLER_STRING, Cio_ExceptionText},
                                             {nullptr, nullptr}};
const Exception_HandlerTableS kMsgTable[] = {{EX_HANDLER_STRING, Msg_ExceptionText},
                                             {nullptr, nullptr}};
const Exception_HandlerTableS kVarTable[] = {{EX_HANDLER_STRING, InstalVarText},
                                             {nullptr, nullptr}};

}  // namespace

EXCEPTION_DEFINE(EX_CIO, ExceptionFunc_EX_ANY, kCioTable)
EXCEPTION_DEFINE(EX_CIO_FILE, ExceptionFunc_EX_CIO, nullptr)
EXCEPTION_DEFINE(EX_CIO_FILE_OPEN, ExceptionFunc_EX_CIO_FILE, nullptr)
EXCEPTION_DEFINE(EX_CIO_FILE_SEEK, ExceptionFunc_EX_CIO_FILE, nullptr)
EXCEPTION_DEFINE(EX_MSG, ExceptionFunc_EX_ANY, kMsgTable)
EXCEPTION_DEFINE(EX_MSG_BAD_LANG, ExceptionFunc_EX_MSG, nullptr)
EXCEPTION_DEFINE(EX_MSG_BAD_CATALOG, ExceptionFunc_EX_MSG, nullptr)
EXCEPTION_DEFINE(EX_MSG_BAD_MSG, ExceptionFunc_EX_MSG, nullptr)
EXCEPTION_DEFINE(EX_MSG_BAD_FORMAT, ExceptionFunc_EX_MSG, nullptr)
EXCEPTION_DEFINE(EX_MSG_BAD_PARAM, ExceptionFunc_EX_MSG, nullptr)
EXCEPTION_DEFINE(EX_DIC, ExceptionFunc_EX_ANY, kMsgTable)
EXCEPTION_DEFINE(EX_FAST_INSTAL_VAR, ExceptionFunc_EX_ANY, kVarTable)
const Exception_ObjectS EX_VAR_NOT_INITED = {"EX_VAR_NOT_INITED", ExceptionFunc_EX_ANY, kVarTable};
