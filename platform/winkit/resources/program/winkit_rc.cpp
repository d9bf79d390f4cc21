// winkit_rc <notation file> <output .cpp> <symbol> [<module name>]: checks a resource notation
// file and writes its compiled tables, with the pictures it names embedded, and beside them
// "<output .cpp>.d", the build's list of the picture files the tables depend on. A fault names
// the file and line and leaves no output.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/file.h"
#include "winkit/resource.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: winkit_rc <notation file> <output .cpp> <symbol> [<module name>]\n";
    return 2;
  }
  const std::string symbol = argv[3];
  const bool identifier = !symbol.empty() && !std::isdigit(static_cast<unsigned char>(symbol[0])) &&
                          std::all_of(symbol.begin(), symbol.end(), [](char c) {
                            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                          });
  if (!identifier) {
    std::cerr << "winkit_rc: the symbol must be a C++ identifier: " << symbol << "\n";
    return 2;
  }
  const std::string input = argv[1];
  const std::filesystem::path output = argv[2];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << "winkit_rc: cannot read " << input << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  winkit::ResourceSet set;
  set.name = argc == 5 ? argv[4] : std::filesystem::path(input).stem().string();
  std::string error;
  const std::filesystem::path directory = std::filesystem::absolute(input).parent_path();
  if (!winkit::ParseResources(text.str(), input, set, &error) ||
      !winkit::ReadPictureFiles(set, input, directory.string(), &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  // Make's rule syntax, blanks in names escaped: the tables depend on the pictures.
  auto escaped = [](const std::string& path) {
    std::string out;
    for (char c : path) out += c == ' ' ? std::string("\\ ") : std::string(1, c);
    return out;
  };
  std::string depends = escaped(output.string()) + ":";
  for (const winkit::PictureResource& picture : set.pictures)
    depends += " " + escaped((directory / picture.file).lexically_normal().string());
  depends += "\n";
  // Replaced whole, so that a failed write leaves no half file.
  if (!plat::WriteFileAtomically(output.string() + ".d", depends) ||
      !plat::WriteFileAtomically(output.string(), winkit::WriteResourceSource(set, symbol))) {
    std::cerr << "winkit_rc: cannot write " << output.string() << "\n";
    return 1;
  }
  return 0;
}
