// The reader of execution traces: the records that the probe run time of an instrumented program
// writes, read from texts that may end anywhere, even inside a line; the next text goes on with
// the record. Each complete record becomes one call of an importer. The reader's state (version,
// dates, the entry table) lasts as long as the reader: its user keeps one for the process.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CImportMessages;

// The trace's entry table: texts by number, entered by "A" records.
class CTraceEntries {
 public:
  // A number below 0 or above kMaxEntry is not stored; the table grows to the next multiple of
  // 99 above the number.
  void SetTraceEntry(long long number, std::string_view text);
  // The text at number; null while no "A" record was read, for an empty slot or outside.
  const std::string* GetTraceEntry(long long number) const;
  size_t GetSize() const { return slots_.size(); }

  static constexpr long long kMaxEntry = 1000000;

 private:
  std::vector<std::string> slots_;
  bool any_ = false;
};

// What the records do. Fields are passed as read; names that are entry numbers are resolved by
// the importer.
class CTraceImporter {
 public:
  virtual ~CTraceImporter() = default;
  virtual void ImportDdpHit(std::string_view component, int ddp, std::string_view date) = 0;
  virtual void ImportDdpCount(std::string_view component, int ddp, int increment) = 0;
  virtual void ImportCall(std::string_view caller, std::string_view callee, int increment) = 0;
  virtual void ImportDecisionVector(std::string_view component, int decision, int outcome,
                                    std::string_view vector) = 0;
};

// The date the importers get while dates are off.
inline constexpr std::string_view kNoTraceDate = "JJ/MM/AA-HH:MM:SS";
// Message 106, shown once when a trace of a version below 20 is read.
inline constexpr int kBadVersionMessage = 106;
inline constexpr const char* kBadVersionText =
    "Bad instrumented Dll version : 2.2 or higher required";

class CTraceReader {
 public:
  // Without an importer records are read and dropped (an importer often needs the reader's
  // entries: make the reader first, then set it).
  explicit CTraceReader(CImportMessages* messages, CTraceImporter* importer = nullptr)
      : importer_(importer), messages_(messages) {}

  // Reads the text's records until it is exhausted, or up to a "#" line or an empty tag line. A
  // NUL byte is an ordinary byte.
  void ReadTraceStream(const char* text, size_t length);
  void ReadTraceStream(std::string_view text) { ReadTraceStream(text.data(), text.size()); }

  CTraceEntries& Entries() { return entries_; }
  const CTraceEntries& Entries() const { return entries_; }
  int GetVersion() const { return version_; }
  bool DatesOn() const { return dates_; }
  void SetImporter(CTraceImporter* importer) { importer_ = importer; }

  // A line is kept whole up to this length; a longer one is read to its end and its record
  // dropped with an error line.
  static constexpr size_t kMaxLine = 64 * 1024;

 private:
  // 1 when a line or record was consumed; 0 when the text is exhausted (the record goes on with
  // the next text) or after "#" or an empty tag line.
  int ReadTraceRecord();
  // 1 when a whole line is in buffer, appended to what it held; 0 when the text ended first.
  int ReadTraceLine(std::string& buffer, bool partial);
  // Reads the field of step into buffer unless the record resumes at a later step; false when
  // the text ended inside it.
  bool Field(int step, std::string& buffer);
  void Complete(char tag);
  void ClearBuffers();

  CTraceImporter* importer_;
  CImportMessages* messages_;
  CTraceEntries entries_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  bool partial_ = false;
  int pending_ = 0;  // 0: the tag line; 1 to 4: that field
  bool overlong_ = false;
  std::string tag_;
  std::string first_;   // the component, or the caller of "P"
  std::string second_;  // the date of "1" and "E", the callee, the decision, the entry number
  std::string third_;   // the outcome of "C", the text of "A"
  std::string fourth_;  // the condition vector
  std::string number_;  // the version, the DDP number of "E" and "X"
  int version_ = 20;
  bool dates_ = true;
  bool versionWarning_ = true;
};

// The decimal value of a field as the C run time's atoi reads it (leading blanks, a sign, digits
// up to the first other character; 0 without digits), held at the int range instead of
// overflowing.
int TraceNumber(std::string_view text);
// Whether the field is wholly a decimal number (blanks and a sign before it, nothing after), and
// its value.
bool IsTraceEntryNumber(std::string_view text, long long& number);
