// The support-request tool's archiver over items given on the command line, as sending packs
// them: caseform_zip_bench ARCHIVE ITEM... (an item is a file or "<folder>/*.*"; relative items
// are read from the working folder). Exit status 1, with the reason, when the archive fails.
#include <cstdio>
#include <string>

#include "caseform/archive.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE ITEM...\n", argv[0]);
    return 2;
  }
  caseform::CArchive archive;
  std::string error;
  bool ok = archive.Create(argv[1], error);
  for (int i = 2; ok && i < argc; ++i) ok = archive.Add(argv[i], "", error);
  if (ok) ok = archive.Close(error);
  if (!ok) {
    std::fprintf(stderr, "caseform_zip_bench: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
