// Settings lookup: installation directory, application name and named options from the
// program, the environment, the settings store and the option files.
#pragma once

// The installation directory once established, else null.
extern char* _fast_instal_dir;

// Establishes the installation directory from var (environment, configuration file, settings
// store, then the program's location); raises EX_FAST_INSTAL_VAR when nothing gives it.
const char* Fast_InstalDirVar(const char* var);
// Raise EX_VAR_NOT_INITED when the directory is not established. The sub-directory path is
// borrowed: valid until the next call.
const char* Fast_GetInstalDir();
const char* Fast_GetInstalSubDir(const char* name);

void Fast_SetAppName(const char* name);
const char* Fast_GetAppName();

const char* Fast_GetStringOption(const char* name, const char* defaultValue);
int Fast_GetIntOption(const char* name, int defaultValue);
void Fast_SetStringOption(const char* name, const char* value);
void Fast_SetUserStringOption(const char* name, const char* value);

// Settings store under the kernel's key ("Software\Tavi\Velmora 2\" by default).
void Fast_OpenRegistryKey(const char* keyPath);
int Fast_WriteFastSubkey(const char* name, const char* text);
// 1 when the setting exists and fits in *size bytes (NUL included); *size then holds the
// length copied. When it does not fit, 0 and *size holds the size needed.
int Fast_ReadSetting(const char* name, char* buffer, int* size);

// Reads a file of "name = value" lines; a callback result of 0 stops the reading.
typedef int (*Fast_ConfigCallbackF)(const char* name, const char* value, void* datum);
void Fast_ParseConfigFile(const char* path, Fast_ConfigCallbackF callback, void* datum);
