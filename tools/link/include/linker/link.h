// The link editor of static results archives: several ".sta"/".arc" archives become one, each
// component kept from the first archive (in command-line order) whose component map names it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace linker {

// One input archive. path is the argument as given (messages, identity); open is the path with
// its variables expanded.
struct Archive {
  std::string path;
  std::string open;
};

// Links the archives (command-line order, no repetitions) into out; name is the archive name
// of the header. Warnings go through the C tools' message layer. The fatal message (a syntax
// error, an input that can no longer be read) when the link cannot be completed; out then holds
// a partial archive for the caller to discard.
std::optional<std::string> LinkArchives(const std::vector<Archive>& archives,
                                        const std::string& name, std::FILE* out);

// The archive name of an output path: its base name without the text from its last '.'.
std::string ArchiveName(const std::string& outputPath);

// The whole program (args[0] is the program as invoked); the exit status: 0, 1 after errors or
// a usage, 2 after a fatal error.
int RunProgram(const std::vector<std::string>& args);

}  // namespace linker
