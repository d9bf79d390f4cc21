// Exception objects of the catalogue, input and settings families.
#include <cstdio>

#include "vmcore/exception.h"
#include "families.h"

namespace {

char g_msgText[1024];

const char* Named(const char* format, const Exception_ObjectS* object) {
  std::snprintf(g_msgText, sizeof g_msgText, format, object && object->name ? object->name : "???");
  return g_msgText;
}
const char* Valued(const char* format, const void* value) {
  std::snprintf(g_msgText, sizeof g_msgText, format, value ? static_cast<const char*>(value) : "");
  return g_msgText;
}

const char* MsgText(const Exception_ObjectS* object, const void* value) {
  if (object == &EX_MSG_BAD_LANG) return Valued("Unsupported language '%s'", value);
  if (object == &EX_MSG_BAD_CATALOG) return Valued("Internal : bad message file %s, call maintenance", value);
  if (object == &EX_MSG_BAD_MSG || object == &EX_MSG_BAD_FORMAT || object == &EX_MSG_BAD_PARAM)
    return Valued("Internal : bad message '%s', call maintenance", value);
  if (object == &EX_DIC && value) return Valued("Internal : bad translation '%s', call maintenance", value);
  return Named("Internal : exception '%s', call maintenance", object);
}

const char* InstalVarText(const Exception_ObjectS* object, const void* value) {
  if (object == &EX_VAR_NOT_INITED) return "Internal error: Fast_InstalDirVar not set";
  return Valued("Variable %s must be set", value);
}

const Exception_HandlerTableS kCioTable[] = {{EX_HANDLER_STRING, Cio_ExceptionText}, {nullptr, nullptr}};
const Exception_HandlerTableS kMsgTable[] = {{EX_HANDLER_STRING, MsgText}, {nullptr, nullptr}};
const Exception_HandlerTableS kVarTable[] = {{EX_HANDLER_STRING, InstalVarText}, {nullptr, nullptr}};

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
