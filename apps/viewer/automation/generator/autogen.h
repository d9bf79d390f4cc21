// The automation classes' dispatch tables from their member data files: the reader of one file
// and the writer of the C++ source that holds the tables and the typed thunks.
#pragma once

#include <string>
#include <vector>

namespace mvautogen {

struct MemberSpec {
  int line = 0;
  std::string name;
  bool property = false;
  std::vector<std::string> args;  // type names as written
  std::string result;
};

struct ClassSpec {
  std::string name;  // the file's stem
  std::vector<MemberSpec> members;
};

// Reads one data file's text (path names it in messages and gives the class name); false with
// "<path>:<line>: <what>" in error when a row is malformed or names an unknown type.
bool ParseMembers(const std::string& path, const std::string& text, ClassSpec& out,
                  std::string& error);

// The C++ source: the headers included, a thunk per member and a table per class, and the
// function `mvauto::<function>()` answering the classes in the given order.
std::string GenerateDispatch(const std::vector<ClassSpec>& classes,
                             const std::vector<std::string>& headers, const std::string& function);

}  // namespace mvautogen
