// mvautogen: the automation classes' dispatch tables from their member data files.
//   mvautogen --output FILE --function NAME [--include HEADER]... MEMBERS-FILE...
// A malformed row fails with its file and line; the output is written whole or not at all.
#include <cstdio>
#include <string>
#include <vector>

#include "autogen.h"
#include "platform/file.h"

int main(int argc, char** argv) {
  std::string output;
  std::string function;
  std::vector<std::string> headers;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--output" || arg == "--function" || arg == "--include") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--output") output = value;
      if (arg == "--function") function = value;
      if (arg == "--include") headers.push_back(value);
    } else {
      files.push_back(arg);
    }
  }
  if (output.empty() || function.empty()) {
    std::fprintf(stderr,
                 "usage: mvautogen --output FILE --function NAME [--include HEADER]... "
                 "MEMBERS-FILE...\n");
    return 2;
  }
  std::vector<mvautogen::ClassSpec> classes;
  for (const std::string& file : files) {
    std::string text;
    if (!plat::ReadWholeFile(file, text)) {
      std::fprintf(stderr, "mvautogen: %s: cannot be read\n", file.c_str());
      return 1;
    }
    mvautogen::ClassSpec cls;
    std::string error;
    if (!mvautogen::ParseMembers(file, text, cls, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    classes.push_back(std::move(cls));
  }
  if (!plat::WriteFileAtomically(output, mvautogen::GenerateDispatch(classes, headers, function))) {
    std::fprintf(stderr, "mvautogen: %s: cannot be written\n", output.c_str());
    return 1;
  }
  return 0;
}
