#include "platform/tempfile.h"

#include <stdlib.h>

#include <cstdlib>
#include <vector>

namespace plat {

std::string TempDir() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

namespace {

std::vector<char> Template(std::string_view prefix) {
  std::vector<char> name(prefix.begin(), prefix.end());
  for (char c : std::string_view("XXXXXX")) name.push_back(c);
  name.push_back('\0');
  return name;
}

}  // namespace

TempFile MakeTempFile(std::string_view prefix) {
  std::vector<char> name = Template(prefix);
  TempFile made;
  made.fd = mkstemp(name.data());
  if (made.fd >= 0) made.path = name.data();
  return made;
}

std::string MakeTempDirectory(std::string_view prefix) {
  std::vector<char> name = Template(prefix);
  // mkdtemp makes it 0700.
  return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

}  // namespace plat
