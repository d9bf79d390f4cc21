// The probe channel of one test and the arguments of the programs a run or a build starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The channel a test's program writes its trace into. Named: a FIFO "cvwk-com<unique>" in a
// private directory (0700), opened as a path; we hold a writer end of our own until the program
// has ended, so that reading neither waits for the program to open it nor ends before it did.
// Anonymous: a pipe whose write end only the started program keeps (as a descriptor number).
class CProbeChannel {
 public:
  CProbeChannel() = default;
  CProbeChannel(const CProbeChannel&) = delete;
  CProbeChannel& operator=(const CProbeChannel&) = delete;
  ~CProbeChannel() { Close(); }

  // False with error set when the channel cannot be made.
  bool Create(bool named, std::string& error);
  bool IsNamed() const { return named_; }
  // KVTTMP, KVTTYP and an empty LCSAJ, as "NAME=value".
  std::vector<std::string> Environment() const;
  // The descriptor the program keeps (anonymous only; -1 otherwise).
  int ChildDescriptor() const { return named_ ? -1 : writeFd_; }
  // Our writer end (named) or our copy of the program's end (anonymous) closed: once the
  // program's ends are closed too, reading ends.
  void CloseWriter();
  // Up to size bytes; 0 at the end of the channel or on a failed read.
  size_t Read(char* buffer, size_t size);
  // Both ends closed, the FIFO and its directory removed.
  void Close();
  const std::string& Path() const { return path_; }

 private:
  bool named_ = false;
  int readFd_ = -1;
  int writeFd_ = -1;
  std::string directory_;
  std::string path_;
};

// One argument as the old run time's parser read its command line: double quotes group and are
// removed; a backslash before a quote keeps the quote (2n backslashes give n and the quote still
// groups, 2n + 1 give n and a literal quote); other backslashes stand as they are.
std::string UnquoteArgument(std::u16string_view word);
// The program and arguments of a command and its parameters: the words of BuildArgumentVector,
// each unquoted.
std::vector<std::string> SpawnArguments(const char16_t* command, const char16_t* parameters);
