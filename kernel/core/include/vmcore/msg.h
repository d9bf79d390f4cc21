// Message catalogues and dictionaries. Texts returned here are borrowed: valid until the next
// call of the same family. A null language means the current one.
#pragma once

#include "vmcore/exception.h"

struct Msg_OutputS;
typedef Msg_OutputS* Msg_OutputP;
// Callers may extend the record with fields of their own.
struct Msg_OutputS {
  void (*write)(Msg_OutputP output, const char* text);
};

void Msg_MessagesLoad(const char* language, const char* catalogue);
const char* Msg_GetContents(const char* language, const char* key);
// Fills the placeholders "@<Fn@>" with arguments[n]; "@@" is one "@".
const char* Msg_Get(const char* language, const char* key, const char* const* arguments, int count);
// The same for the current language with the count argument texts that follow.
const char* Msg_VGet(const char* key, int count, ...);
void Msg_Display(const char* text);
void Msg_SetOutput(Msg_OutputP output);
Msg_OutputP Msg_GetOutput();
void Msg_SetLang(const char* language);
const char* Msg_GetLang();

void Dic_Load(const char* language, const char* dictionary);
const char* Dic_Get(const char* language, const char* word);

// Text handler of the EX_MSG and EX_DIC families.
const char* Msg_ExceptionText(const Exception_ObjectS* object, const void* value);
