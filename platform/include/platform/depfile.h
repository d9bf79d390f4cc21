// Dependency files: what a run read and wrote, as a small Tcl script that the incremental build
// sources to tell whether the run must be repeated. One command a line, each ended by a line
// feed, in this order:
//   incr::DepCommandLine <the command line>    when one was recorded
//   incr::DepMainInput {<path>}                when one was recorded
//   incr::DepInput {<path>}                    one per input, in the order first added
//   incr::DepOutput {<path>}                   one per output, likewise
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The text as one word of a Tcl script or list: between braces whenever braces give it back
// unchanged; otherwise (unbalanced braces, a final backslash, a backslash-newline) in the
// backslash form Tcl itself writes for a list element it may not brace, so that whoever sources
// the word gets the text back and runs nothing from it.
std::string TclWord(std::string_view text);

// What one dependency file will say.
class DepFile {
 public:
  // Forgets the inputs and outputs; the file name, command line and main input stay.
  void ClearLists();
  // Names the file to write; a null path is ignored. The name kept (null when none).
  const char* SetFile(const char* path);
  // The command line as one text, written as it stands; null is ignored. The text kept.
  const char* SetCommandLine(const char* text);
  // The command line from an argument vector (the program's name first): one word an argument,
  // separated by single blanks. A null argument counts as "".
  void SetArguments(std::span<const std::string> arguments);
  void SetArguments(std::span<const char* const> arguments);
  // The main input; a later one replaces it, null is ignored. The path kept.
  const char* SetMainInput(const char* path);
  // A copy of the path joins the inputs or outputs, unless it is null or already there.
  void AddInput(const char* path);
  void AddOutput(const char* path);

  // The file's text.
  std::string Text() const;
  // Replaces the named file with the text as a whole (plat::ReplaceFile). False, with errno
  // set and any older file left as it was, when no file was named or it cannot be written.
  bool Write() const;

 private:
  std::optional<std::string> file_;
  std::optional<std::string> commandLine_;
  std::optional<std::string> mainInput_;
  std::vector<std::string> inputs_;
  std::vector<std::string> outputs_;
};

}  // namespace plat
