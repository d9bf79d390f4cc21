// Where the user-interface texts come from: the resource module (a string table, see
// platform/restab/README.md), the interface language and the installation's locale folder.
#pragma once

// A loaded string table. A null module means the program's own texts.
struct NubModule;

// Loads a string-table file for its texts; null when it cannot be read.
NubModule* NubLoadLibrary(const char16_t* fileName);
// Loads a module's table by file name ("mvcover.str") from the interface language's folder
// (NubGetLocaleDir), else the English one of the installation; null when neither can be read.
NubModule* NubLoadLocaleTable(const char16_t* tableName);
// Releases a module of NubLoadLibrary (null is ignored). A module that is the current resource
// module stops being it: the program's own texts are used again.
void NubFreeLibrary(NubModule* module);
void NubSetResourceHandle(NubModule* module);
NubModule* NubGetResourceHandle();

// Copies string id of the resource module (or of module) into buffer of size characters, the
// terminating zero included, cutting the text to fit. The number of characters copied; 0 when
// there is no such string.
int NubLoadString(unsigned id, char16_t* buffer, int size);
int NubLoadString(NubModule* module, unsigned id, char16_t* buffer, int size);

// The interface language: HARLUND_ATELER_LANGUAGE when set and not empty, else "en". The text
// stays valid until the next call.
const char16_t* NubGetLocale();
// <installation>/Locale/<language>/, found from the executable on the first call and kept.
const char16_t* NubGetLocaleDir();
// The full path of the running executable; valid until the next call.
const char16_t* NubGetModuleFileName();
