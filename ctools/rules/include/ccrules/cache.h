// The source-model cache file: its validity check and the structural check that the reader
// applies to a whole file before any of it may reach a model.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// 1 when the file opens and its first line is "v 3"; 0 otherwise.
int norms_cache_valid(const char* fileName);

// Outcome of checking a cache text: ok, or the reason it cannot be trusted.
struct norms_cache_check_result {
  bool ok = false;
  std::string error;     // empty when ok
  unsigned objects = 0;  // objects the "n", "o" and "g" records create
  unsigned strings = 0;  // entries of the string table
};

// Checks a whole cache text: the "v 3" line, the string table against its "S" size, every
// class number (a creatable class of the model), the value count of every "o"/"g" object, every
// string number, every "l" subject id (an object of the record's class) and every link id
// (an object that exists), list syntax, and a record cut short by the end of the text.
norms_cache_check_result norms_cache_check(std::string_view text);
// The same, a text laid out as the writer lays it out read in up to `pieces` pieces at once (a
// thread each), or with none in a single pass over the whole text: the result is the same.
norms_cache_check_result norms_cache_check(std::string_view text, size_t pieces);

// The same over a file; an unreadable file is an error with its name.
norms_cache_check_result norms_cache_check_file(const char* fileName);

// The record layer of the cache writer: the string table and the "n", "o"/"g" and "l" records,
// grouped as the reader expects (a run of value-less objects of one class is one "n" record,
// consecutive objects of one class and kind share an "o"/"g" line, consecutive link sets of
// one class share an "l" line). The model walk feeds it; it only formats.
class norms_cache_records {
 public:
  // Enters a string into the table and returns its number (from 1); a missing string
  // (nullptr) is the empty string. Equal texts share one number.
  unsigned string(const char* text);

  // "v 3", "S" and the "s" lines; call once, after every string is entered and before any
  // object.
  void begin();

  // An object of class cls without values; it takes the next id, which is returned.
  unsigned object(int cls);
  // An object with values (hexadecimal on output); global marks a "g" record.
  unsigned object(int cls, std::initializer_list<unsigned> values, bool global = false);

  // One link of the current "l" entry: a single id (0 for none) or a list of ids.
  struct link {
    bool isList;
    unsigned id;
    std::vector<unsigned> ids;
  };
  static link one(unsigned id) { return {false, id, {}}; }
  static link list(std::vector<unsigned> ids) { return {true, 0, std::move(ids)}; }
  // The links of object id of class cls.
  void links(int cls, unsigned id, std::initializer_list<link> ls);
  void links(int cls, unsigned id, const std::vector<link>& ls);

  // The whole text written so far, pending "n" run included.
  const std::string& text();

 private:
  void flush_run();
  std::vector<std::string> strings_;
  std::unordered_map<std::string, unsigned> numbers_;
  std::string out_;
  unsigned nextId_ = 1;
  int runClass_ = 0;
  unsigned runCount_ = 0;
  char lineKind_ = 0;  // 'o', 'g' or 'l' of the open line; 0 when none
  int lineClass_ = 0;
};

struct MApplication;

// The cache text of a model: "v 3", the string table, then the objects and their links, each
// over the same walk of the model (files and their comments, the scope tree from the global
// scope, the application, inclusions, instructions, labels, expressions, types, relay types).
std::string norms_cache_write(MApplication* app);

// Writes the current model to a cache file: 1 on success; 0 when the file cannot be written
// (reported with its name). The text goes to a temporary file that replaces the cache only
// when complete, so a failed save never leaves a half-written cache.
int norms_cache_save(const char* fileName);

// Loads a cache text into the current model, which must exist (application, global scope,
// built-in operators and types). The whole text is checked first; a text that fails the check
// changes nothing and gives false with the reason in *error. Global function and variable
// symbols merge with the model's by name; a second definition of a global function gives the
// warning "Component %s already defined." and is not linked.
bool norms_cache_parse(std::string_view text, std::string* error);

// norms_cache_parse over a file: 1 after it was read into the model; 0 when it cannot be read
// or fails the check (both reported as errors with the file name).
int norms_cache_load(const char* fileName);
