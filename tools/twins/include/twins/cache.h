// Token caches: the occurrences of every source saved in a directory ("__files__.txt" and one
// numbered file per source), so that a later run can search with other settings without parsing.
// The index and every file end with the line "s=" and the save's stamp (a file's with its number
// of occurrences after it); a load refuses a cache cut short or files of another save. A save
// holds the folder locked, and writes each file through a temporary and the index last.
#pragma once

#include <string>

#include "twins/console.h"
#include "twins/language.h"
#include "twins/source.h"

namespace twins {

// Writes the caches of all files into `dir`. False when anything could not be written.
bool SaveCaches(const std::string& dir, const FileList& files, const LanguageSet& languages,
                const Console& console);

struct CacheLoad {
  FileList files;
  bool complete = true;  // false when the index or a file's cache could not be loaded
};

// Loads the files listed in `dir`, mapping cached kinds to the current ones by name, and builds
// their token sequences. A file whose cache fails is reported and left out; the files that load
// are numbered in order. With a reference path that is not among them, the reference is appended
// and tokenized from its source.
CacheLoad LoadCaches(const std::string& dir, const std::string* referencePath,
                     const LanguageSet& languages, const SequenceSettings& settings,
                     const Console& console);

}  // namespace twins
