// Paths and the UTF-8 file functions. Names may use '\' or '/' as separators; paths built
// here use '/'. File names are UTF-8 already, so the utf* functions are the POSIX calls.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cwchar>

#include "vmcore/list.h"

int utfopen(const char* path, int flags, int mode);
FILE* utffopen(const char* path, const char* mode);
FILE* utffreopen(const char* path, const char* mode, FILE* stream);
FILE* utfpopen(const char* command, const char* mode);
int utfsystem(const char* command);
int utfstat(const char* path, struct stat* record);
int utfaccess(const char* path, int mode);
int utfunlink(const char* path);
int utfmkdir(const char* path);
int utfrename(const char* oldPath, const char* newPath);
// A fresh temporary file name (malloc'd), or null. The file is created empty so that no
// other process can take the name.
char* utftempnam(const char* directory, const char* prefix);
char* utfgetcwd(char* buffer, int size);
char* utfgetdcwd(int drive, char* buffer, int size);

// Conversions; results are malloc'd, null gives null.
wchar_t* utf2wchar(const char* text);
char* wchar2utf(const wchar_t* text);
char** wchar2utf_args(int count, wchar_t** arguments);

// Path arithmetic. Results are borrowed: valid until the next call of any of the four.
const char* Path_Append(const char* directory, const char* name);
const char* Path_Fullname(const char* name);
const char* Path_Relname(const char* path, const char* directory);
const char* Path_Parent(const char* path);
const char* Path_Lastname(const char* path);
int Path_FileType(const char* path);
int Path_Lstat(const char* path, struct stat* record);
int Path_Owner(const char* path, void* ignored, char* name, int size);

// Matching flags.
constexpr int PATH_MATCH_NOESCAPE = 1;
constexpr int PATH_MATCH_PATHNAME = 2;
constexpr int PATH_MATCH_PERIOD = 4;
int Path_NameMatch(const char* name, const char* pattern, int flags);

// Flat directory walk; names, not paths, in the order the file system gives them.
struct Path_ChildIterS {
  void* handle;  // open directory stream, null once the walk is over
  char* name;    // current entry (malloc'd), or null
};
typedef Path_ChildIterS* Path_ChildIterP;

void Path_Child_Init(void* ignored, Path_ChildIterP iterator);
const char* Path_Child_First(const char* directory, Path_ChildIterP iterator);
const char* Path_Child_Next(Path_ChildIterP iterator);
int Path_Child_Stop(Path_ChildIterP iterator);
void Path_Child_DelIter(Path_ChildIterP iterator);

// Depth-first walk of everything under a directory, each directory before its contents.
struct Path_ChildRecS {
  char* path;  // path last returned (from the default memory space)
  std::size_t pathSize;
  int isDirectory;  // the path last returned is a directory not entered yet
  TListS stack;     // open Path_ChildIterS records
};
typedef Path_ChildRecS* Path_ChildRecP;

const char* Path_ChildRec_First(const char* directory, Path_ChildRecP walk);
const char* Path_ChildRec_Next(Path_ChildRecP walk);
int Path_ChildRec_Stop(Path_ChildRecP walk);
void Path_ChildRec_DelIter(Path_ChildRecP walk);
