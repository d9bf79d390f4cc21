// Reading a static results archive into its header and module records.
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "mvdata/diagnostics.h"
#include "mvdata/stafile.h"
#include "platform/tempfile.h"

namespace {

// The deleter runs only for a non-null pointer, so it needs no null check. It discards the result
// of fclose, which is enough for files that are read. CopyAsnPart has to know whether its output
// was written, so it releases the pointer and closes the file itself.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// One physical line without its line end; false at the end of the file. ended tells whether a
// line feed closed it.
bool ReadPhysicalLine(FILE* file, std::string& out, bool& ended) {
  out.clear();
  ended = false;
  char chunk[256];
  bool any = false;
  // fgets stores at most 255 characters a turn, so a longer line arrives in several chunks. The
  // loop ends only when a chunk brings the line feed or the file runs out.
  while (std::fgets(chunk, sizeof chunk, file)) {
    any = true;
    out += chunk;
    if (!out.empty() && out.back() == '\n') {
      out.pop_back();
      ended = true;
      break;
    }
  }
  // An empty last line and the end of the file both leave out empty; any tells them apart, because
  // only the end of the file yields no chunk at all.
  if (!any) return false;
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

// The text after the first '/', empty when there is none.
SString AfterSlash(const SString& line) {
  // "LANG/C" gives "C".
  const auto slash = line.find(u'/');
  return slash == SString::npos ? SString() : SString(line.substr(slash + 1));
}

// The decimal integer at the start of text (after leading blanks); false when there is none.
bool LeadingInt(std::u16string_view text, int& value, std::size_t* used = nullptr) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  std::string digits;
  // One sign may stand before the digits. A lone sign is rejected below, and trailing text is left
  // alone, so "12abc" gives 12.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
    digits += static_cast<char>(text[i++]);
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
    digits += static_cast<char>(text[i++]);
  if (digits.empty() || digits == "-" || digits == "+") return false;
  // std::from_chars accepts a leading '-' but not a '+', so the plus sign is stepped over.
  const char* begin = digits.data() + (digits[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, digits.data() + digits.size(), value);
  // A number too large for int fails here through ec, and value then keeps what the caller put in
  // it.
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  if (used) *used = i;
  return true;
}

// Splits at the last blank; false when the line holds none.
bool SplitAtLastBlank(const SString& line, SString& before, SString& after) {
  // The last blank is used because a component name may hold blanks itself: "f(int a)
  // 01/02/24-10:00:00" splits into "f(int a)" and the date.
  const auto blank = line.rfind(u' ');
  if (blank == SString::npos) return false;
  before = line.substr(0, blank);
  after = line.substr(blank + 1);
  return true;
}

void ReadMetricLine(const SString& line, CStaModule& module) {
  // Name and value may be parted by a blank or a tab: "INST\t12" stores 12 under "INST". A line
  // without a gap, or one that starts with it, is ignored, and so is one whose value is no number.
  // A repeated name keeps the last value.
  const auto gap = line.find_first_of(u" \t");
  if (gap == SString::npos || gap == 0) return;
  int value = 0;
  if (LeadingInt(std::u16string_view(line).substr(gap), value))
    module.metrics[SString(line.substr(0, gap))] = value;
}

// A line such as "g 3#12, 5#14" holds the callee and then pairs of index and call line. It appends
// {g, 12} to calls[3] and {g, 14} to calls[5]. The blank after the comma does no harm, since
// LeadingInt skips leading blanks.
void ReadCallLine(const SString& line, CStaModule& module) {
  const auto blank = line.find(u' ');
  if (blank == SString::npos) return;
  const SString callee(line.substr(0, blank));
  std::u16string_view rest = std::u16string_view(line).substr(blank + 1);
  while (!rest.empty()) {
    const auto comma = rest.find(u',');
    const std::u16string_view piece = rest.substr(0, comma);
    rest = comma == rest.npos ? std::u16string_view() : rest.substr(comma + 1);
    const auto hash = piece.find(u'#');
    int index = 0;
    int callLine = 0;
    if (hash == piece.npos || !LeadingInt(piece.substr(0, hash), index) ||
        !LeadingInt(piece.substr(hash + 1), callLine))
      continue;  // the empty piece after a last ',' among them
    module.calls[index].push_back({callee, callLine});
  }
}

void ReadDdpLine(const SString& line, CStaModule& module) {
  std::vector<std::u16string_view> words;
  std::u16string_view rest(line);
  while (!rest.empty()) {
    const auto start = rest.find_first_not_of(u' ');
    if (start == rest.npos) break;
    // The views in words point into line, so line must stay unchanged until the record has taken
    // its copies.
    rest.remove_prefix(start);
    const auto end = rest.find(u' ');
    words.push_back(rest.substr(0, end));
    rest = end == rest.npos ? std::u16string_view() : rest.substr(end);
  }
  CStaDdpRecord record;
  if (words.size() < 3 || !LeadingInt(words[0], record.number) ||
      !LeadingInt(words[2], record.line))
    return;
  record.word = SString(words[1]);
  // The words are the text's tokens: they join without blanks, except that two names or numbers
  // in a row keep one between them ("unsigned char", not "unsignedchar").
  const auto isNameChar = [](char16_t c) {
    return c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
           (c >= u'A' && c <= u'Z') || c > 0x7f;
  };
  for (std::size_t i = 3; i < words.size(); ++i) {
    if (!record.text.empty() && isNameChar(record.text.back()) && isNameChar(words[i].front()))
      record.text += u" ";
    record.text += words[i];
  }
  module.ddps.push_back(std::move(record));
}

}  // namespace

// The file's last-write time as local time, "dd/mm/yy-hh:mm:ss"; the placeholder when the file
// cannot be examined.
SString MvFileDateText(const SPathName& path) {
  struct stat info {};
  if (::stat(nub::ToUtf8(path).c_str(), &info) != 0) return SString(u"JJ/MM/AA-HH:MM:SS");
  std::tm t{};
  localtime_r(&info.st_mtime, &t);
  SString out;
  // tm_mon counts from 0 and tm_year from 1900, so the year 2024 is held as 124 and printed as 24.
  out.Format(u"%02d/%02d/%02d-%02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100, t.tm_hour,
             t.tm_min, t.tm_sec);
  return out;
}

// Joins physical lines that end in a backslash: "abc\" followed by "def" gives "abcdef".
// physicalLines grows by one for each physical line, folded ones included. At the end of the file
// line keeps its old content.
bool ReadArchiveLine(FILE* file, SString& line, int& physicalLines) {
  std::string joined;
  std::string piece;
  bool ended = false;
  while (true) {
    if (!ReadPhysicalLine(file, piece, ended)) return false;  // also drops a pending continuation
    ++physicalLines;
    // Without a line feed there is no next line to join, so a backslash at the very end of the
    // file stays as text.
    if (ended && !piece.empty() && piece.back() == '\\') {
      piece.pop_back();
      joined += piece;
      continue;
    }
    joined += piece;
    break;
  }
  // Decoding waits until the bytes are joined, so a character whose bytes lie on both sides of a
  // fold is still decoded whole.
  line = nub::FromUtf8(joined);
  return true;
}

CStaFile::~CStaFile() = default;

void CStaFile::Warn(int number, const char16_t* text) const {
  ReportDiagnostic(MV_DIAG_WARNING, number, m_path.c_str(), m_nLines, 0, text);
}

// Clearing the path after the removal makes a second call do nothing.
void CStaFile::RemoveAsnFile() {
  if (m_asnPath.IsEmpty()) return;
  std::remove(nub::ToUtf8(m_asnPath).c_str());
  m_asnPath = u"";
}

// Returns 0 on success, 201 when the file cannot be opened, or else the result of ReadHeader.
// BuildModules runs only after a complete read, so a damaged archive never reaches it with half of
// its records.
int CStaFile::Load() {
  FilePtr file(std::fopen(nub::ToUtf8(m_path).c_str(), "r"));
  if (!file) {
    SString text;
    text.Format(u"%s static file not found", m_path);
    ReportDiagnostic(MV_DIAG_ERROR, 201, m_path.c_str(), -1, 0, text.c_str());
    return 201;
  }
  m_pHeader = std::make_unique<CStaHeader>();
  const int result = ReadHeader(file.get());
  // The archive is closed here, before the modules are built or the description file is removed.
  file.reset();
  if (result == 0)
    BuildModules();
  else
    RemoveAsnFile();  // a failed read leaves nothing behind
  // The records live only for the load; the header is kept for inspection when it succeeded.
  if (result != 0) m_pHeader.reset();
  return result;
}

// Reads the sections in their fixed order and returns 0 or the number of the section that is
// missing. A bad banner returns -1, although its warning carries 202.
int CStaFile::ReadHeader(FILE* file) {
  CStaHeader& header = *m_pHeader;
  SString line;
  if (!ReadLine(file, line) || !line.starts_with(u"<archive V") || !line.ends_with(u">")) {
    Warn(202, u"Bad or missing banner");
    return -1;
  }
  const auto blank = line.find(u' ');
  // For "<archive V3.0>" the text after the blank is "V3.0>", and dropping the last character
  // leaves "V3.0".
  header.version = blank == SString::npos ? SString() : SString(line.substr(blank + 1));
  if (!header.version.empty()) header.version.pop_back();

  auto expect = [&](const char16_t* marker, int number, const char16_t* text) {
    if (ReadLine(file, line) && line == marker) return true;
    Warn(number, text);
    return false;
  };
  if (!expect(u"*NA*", 203, u"Missing NA section")) return 203;
  if (ReadLine(file, line)) header.kind = line;
  if (!expect(u".EF.", 204, u"Missing EF section")) return 204;
  if (ReadLine(file, line)) header.language = AfterSlash(line);
  if (!expect(u"*CV*", 205, u"Missing CV section")) return 205;
  bool found = false;
  // Everything between "*CV*" and "*CM*" is passed over.
  while (ReadLine(file, line))
    if (line == u"*CM*") {
      found = true;
      break;
    }
  if (!found) {
    Warn(206, u"Missing CM section");
    return 206;
  }
  ReadLine(file, line);  // the version text
  if (!ReadLine(file, line)) {
    Warn(207, u"Missing MO section");
    return 207;
  }
  // An archive without components has "*FI*" here, and reading ends with no modules.
  if (line == u"*FI*") return 0;
  found = false;
  do {
    if (line == u"*MO*") {
      found = true;
      break;
    }
    SString name;
    SString date;
    // Only the name is kept from the list of components; a line without a blank is skipped.
    if (SplitAtLastBlank(line, name, date)) header.componentNames.push_back(name);
  } while (ReadLine(file, line));
  if (!found) {
    Warn(207, u"Missing MO section");
    return 207;
  }
  // ReadModule consumes the "*MO*" of the module after it, so each turn starts directly at a name
  // line. It sets last when no further module follows.
  for (bool last = false; !last;)
    if (const int result = ReadModule(file, last); result != 0) return result;
  // A line after "*FI*" opens the description part. It has already been read, so it is handed on
  // as the first line to copy.
  if (ReadLine(file, line)) return CopyAsnPart(file, line);
  return 0;
}

// Reads one module from its name line up to and including the next "*MO*" or "*FI*". The module
// enters the header only at the end, so one that fails halfway is destroyed with the local
// pointer.
int CStaFile::ReadModule(FILE* file, bool& last) {
  auto module = std::make_unique<CStaModule>();
  module->archivePath = m_path;
  module->archiveDate = MvFileDateText(m_path);
  SString line;
  if (!ReadLine(file, line) || !SplitAtLastBlank(line, module->name, module->date)) {
    Warn(213, u"Incorrect syntax. Missing blank");
    return 213;
  }
  if (!ReadLine(file, line) || line != u".EM.") {
    Warn(212, u"Missing EM section");
    return 212;
  }
  if (ReadLine(file, line)) module->language = AfterSlash(line);
  bool more = ReadLine(file, line);
  // The loop stops at the first line that is no entry, which must then be ".DT.".
  for (; more && line.starts_with(u"PENT/"); more = ReadLine(file, line))
    module->entries.push_back(SString(line.substr(5)));
  if (!more || line != u".DT.") {
    Warn(208, u"Missing DT section");
    return 208;
  }
  // Feeds lines to each until the end marker. The first nonzero result of each stops the section
  // and becomes the result of the load; the end of the file gives the section's own number with a
  // warning.
  auto section = [&](const char16_t* end, int number, const char16_t* text, auto each) {
    while (ReadLine(file, line)) {
      if (line == end) return 0;
      if (const int result = each(line); result != 0) return result;
    }
    Warn(number, text);
    return number;
  };
  int result = section(u".DC.", 209, u"Missing DC section", [&](const SString& l) {
    ReadMetricLine(l, *module);
    return 0;
  });
  if (result == 0)
    result = section(u".DA.", 210, u"Missing DA section",
                     [&](const SString& l) { return ReadStatementLine(l, *module); });
  if (result == 0)
    result = section(u".CD.", 211, u"Missing CD section", [&](const SString& l) {
      ReadCallLine(l, *module);
      return 0;
    });
  if (result != 0) return result;
  last = true;  // the end of the file ends the section like "*FI*"
  while (ReadLine(file, line)) {
    if (line == u"*FI*") break;
    if (line == u"*MO*") {
      last = false;
      break;
    }
    ReadDdpLine(line, *module);
  }
  std::u16string name = module->name;
  // A second module with the same name replaces the earlier one.
  m_pHeader->modules[name] = std::move(module);
  return 0;
}

int CStaFile::ReadStatementLine(const SString& line, CStaModule& module) {
  const auto colon = line.find(u':');
  if (colon == SString::npos) return -1;
  // The search starts at the colon, so a blank inside the label does not end the code.
  const auto blank = line.find(u' ', colon);
  if (blank == SString::npos) {
    Warn(213, u"Incorrect syntax. Missing blank");
    return 213;
  }
  const auto semicolon = line.find(u';', blank + 1);
  if (semicolon == SString::npos || semicolon + 1 >= line.size() || line[semicolon + 1] != u'#')
    return -1;
  const std::u16string_view tail = std::u16string_view(line).substr(semicolon + 2);
  std::size_t digits = 0;
  while (digits < tail.size() && tail[digits] >= u'0' && tail[digits] <= u'9') ++digits;
  int number = 0;
  if (digits == 0 || digits >= tail.size() || tail[digits] != u'.' ||
      !LeadingInt(tail.substr(0, digits), number))
    return -1;
  CStaStatementRecord record;
  record.label = line.substr(0, colon);
  record.code = line.substr(colon, blank - colon);
  record.argument = line.substr(blank + 1, semicolon - blank - 1);
  record.line = number;
  // The first statement gives the module's first line, so this test must come before the record is
  // added.
  if (module.statements.empty()) module.firstLine = number;
  if (record.code == u":FIN") module.lastLine = number;
  const std::u16string_view extra = tail.substr(digits + 1);
  // The extra text is a path with one closing character, the ',' that the writer appends:
  // "src/a.c," is stored as "src/a.c".
  if (record.code == u":DEBU" && !extra.empty())
    module.sourcePaths.push_back(SString(extra.substr(0, extra.size() - 1)));
  module.statements.push_back(std::move(record));
  return 0;
}

int CStaFile::CopyAsnPart(FILE* file, const SString& first) {
  // A private file of our own: never a name derived from the archive's, which could be the
  // archive itself or another user's file.
  plat::TempFile made = plat::MakeTempFile(plat::TempDir() + "/mrvasn");
  if (made.fd < 0) return -1;
  FilePtr out(::fdopen(made.fd, "w"));
  // Until fdopen succeeds nobody owns the descriptor, so this branch must close it and delete the
  // file by hand.
  if (!out) {
    ::close(made.fd);
    std::remove(made.path.c_str());
    return -1;
  }
  // The path is stored before the first write so that RemoveAsnFile can delete a partly written
  // file.
  m_asnPath = made.path.c_str();
  bool ok = true;
  SString line = first;
  do {
    // The first empty line ends the part; nothing after it is copied.
    if (line.empty()) break;
    const std::string bytes = nub::ToUtf8(line) + "\n";
    // After one failed write ok stays false and no more is written, though the lines are still
    // read.
    ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
  } while (ReadLine(file, line));
  // Buffered bytes may fail only when they are flushed, so the result of fclose counts too. It
  // stands before ok in the condition so that the file is closed even after a failed write, and
  // release keeps FilePtr from closing it again.
  ok = std::fclose(out.release()) == 0 && ok;
  if (!ok) {
    RemoveAsnFile();
    return -1;
  }
  return 0;
}
