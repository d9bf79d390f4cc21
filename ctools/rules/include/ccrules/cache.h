// The source-model cache file: its validity check and the structural check that the reader
// applies to a whole file before any of it may reach a model.
#pragma once

#include <string>
#include <string_view>

// 1 when the file opens and its first line is "v 3"; 0 otherwise.
int norms_cache_valid(const char* fileName);

// Outcome of checking a cache text: ok, or the reason it cannot be trusted.
struct norms_cache_check_result {
  bool ok = false;
  std::string error;        // empty when ok
  unsigned objects = 0;     // objects the "n", "o" and "g" records create
  unsigned strings = 0;     // entries of the string table
};

// Checks a whole cache text: the "v 3" line, the string table against its "S" size, every
// class number (a creatable class of the model), the value count of every "o"/"g" object, every
// string number, every "l" subject id (an object of the record's class) and every link id
// (an object that exists), list syntax, and a record cut short by the end of the text.
norms_cache_check_result norms_cache_check(std::string_view text);

// The same over a file; an unreadable file is an error with its name.
norms_cache_check_result norms_cache_check_file(const char* fileName);
