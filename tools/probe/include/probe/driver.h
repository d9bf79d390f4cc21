// The mvprobe run: command line, defaults, output names and the run of each input file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace probe {

class Messages;

struct Settings {
  std::string outputDir;
  std::string suffix = ".inst";
  std::string prefix;
  int language = 1;  // C++ unless -lang says otherwise
  std::string tclFile;
  std::string aliasFile;
  std::string ignoreFile;
  std::string original;
  bool batch = false;
  std::vector<std::string> inputs;
};

// Path operations on '/'-separated UTF-8 text ('\' is read as a separator too).
bool IsSeparator(char c);
std::string NormaliseSeparators(const std::string& path);
std::string AsDirectory(const std::string& path);
bool SplitPath(const std::string& path, std::string& directory, std::string& name);
std::optional<size_t> ExtensionPosition(const std::string& name);
bool MakeDirectories(const std::string& path);

// The output path of an input file; none after message 1052 (the prefix's directory could not
// be made).
std::optional<std::string> OutputPath(const Settings& settings, const std::string& input,
                                      Messages& messages);

// Cuts the command line as the instrumenter does: the arguments joined into one line (those
// holding a blank in double quotes), then cut at blanks, a quoted word kept whole.
std::vector<std::string> CommandWords(const std::vector<std::string>& args);

enum class ParseResult { kOk, kFailed, kVersion };
// Option parse with its messages; utilDir is the MRV_UTIL value.
ParseResult ParseOptions(const std::vector<std::string>& args, const std::string& utilDir,
                         Settings& settings, Messages& messages, FILE* err);

void PrintUsage(FILE* out, const std::string& programName);

// The whole program: the exit status (0; 255 after options or -version; 1 Tcl file or hooks;
// 2 input read failure; 3 a bad line in the alias file; 4 when an input file was skipped or
// stopped early).
int RunProgram(int argc, char** argv, FILE* out, FILE* err);

}  // namespace probe
