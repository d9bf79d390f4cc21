// The passes of the link editor. Each input is read several times: the header, the component map
// and the modules from the start, the three description lists from the position where the pass
// before stopped in that archive.
#include "linker/link.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "ctutil/containers.h"
#include "ctutil/files.h"
#include "ctutil/msg.h"

namespace linker {
namespace {

// Owners of the component names; a few thousand components per application.
constexpr unsigned kOwnerBuckets = 1999;

constexpr std::string_view kDescriptionHeader =
    "Entities_Definitions DEFINITIONS ::= BEGIN\n"
    "source_description ::= SEQUENCE OF {\n"
    "  SEQUENCE {\n"
    "    num integer,\n"
    "    pathname string\n"
    "  }\n"
    "}\n"
    "component_description ::= SEQUENCE OF {\n"
    "  SEQUENCE {\n"
    "    num integer,\n"
    "    name string\n"
    "  }\n"
    "}\n"
    "mcdc_description ::= SEQUENCE OF {\n"
    "  SEQUENCE {\n"
    "    source integer,\n"
    "    component integer,\n"
    "    description string\n"
    "  }\n"
    "}\n"
    "source_description ::= {";

// Ends the link with the message of a fatal error.
struct Failure {
  std::string message;
};

// What the passes keep of one archive.
struct State {
  const Archive* archive = nullptr;
  bool described = false;  // a description part follows the modules
  off_t resume = 0;        // where the next description pass starts
  long resumeLine = 0;     // lines before resume
  long sourceOffset = 0;
  long componentOffset = 0;
  std::unordered_set<long> dropped;  // component numbers whose component another archive owns
};

[[noreturn]] void SyntaxError(const State& a, long line) {
  char text[64];
  std::snprintf(text, sizeof text, " at line %ld", line);
  throw Failure{std::string(cc_program_name()) + ": syntax error in file " + a.archive->path +
                text};
}

// An input open for reading, closed when it goes.
class Input {
 public:
  Input(const State& a, off_t at, long line) : archive_(a), line_(line) {
    file_ = file_open_regular(a.archive->open.c_str(), "r");
    if (file_ && (at == 0 || fseeko(file_, at, SEEK_SET) == 0)) return;
    const int error = errno;
    if (file_) std::fclose(file_);
    throw Failure{a.archive->path + ": " + std::strerror(error)};
  }
  ~Input() {
    std::free(buffer_);
    if (file_) std::fclose(file_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The next line, whole, without its line end; false at the end of the file.
  bool Next() {
    const ssize_t n = getline(&buffer_, &capacity_, file_);
    if (n < 0) {
      if (std::ferror(file_)) throw Failure{archive_.archive->path + ": " + std::strerror(errno)};
      text_ = {};
      return false;
    }
    ++line_;
    size_t length = static_cast<size_t>(n);
    if (length > 0 && buffer_[length - 1] == '\n') --length;
    text_ = std::string_view(buffer_, length);
    return true;
  }
  // Like Next, but the end of the file is a syntax error.
  void Require() {
    if (!Next()) SyntaxError(archive_, line_ + 1);
  }
  std::string_view Text() const { return text_; }
  long Line() const { return line_; }
  // The position after the current line.
  off_t Position() const { return ftello(file_); }

 private:
  const State& archive_;
  std::FILE* file_ = nullptr;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
  std::string_view text_;
  long line_;
};

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool IsMarker(std::string_view line, std::string_view marker) { return TrimEnd(line) == marker; }

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// A list entry without its line end and the comma that separates it from the next.
std::string_view EntryText(std::string_view line) {
  line = TrimEnd(line);
  if (!line.empty() && line.back() == ',') line.remove_suffix(1);
  return line;
}

class Output {
 public:
  explicit Output(std::FILE* out) : out_(out) {}
  Output& operator<<(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    return *this;
  }
  Output& operator<<(long n) {
    std::fprintf(out_, "%ld", n);
    return *this;
  }

 private:
  std::FILE* out_;
};

// A record of the component map or a module header: the name up to the first blank; a name too
// long for one line goes on over lines without a blank that end with a backslash.
struct Record {
  std::string lines;  // as read, each with its line end
  std::string name;
};

Record ReadRecord(Input& in, const State& a) {
  Record r;
  std::string joined;
  for (;;) {
    const std::string_view line = in.Text();
    r.lines.append(line).push_back('\n');
    const std::string_view kept = TrimEnd(line);
    if (kept.find(' ') != std::string_view::npos) {
      joined.append(kept);
      break;
    }
    if (kept.empty() || kept.back() != '\\') SyntaxError(a, in.Line());
    joined.append(kept.substr(0, kept.size() - 1));
    in.Require();
  }
  r.name = joined.substr(0, joined.find(' '));
  return r;
}

// Reads a decimal number at p (blanks before it skipped); the position after it, or none. The
// writers number sources and components with ints from 1: a number outside 0 to INT_MAX is
// refused, so that the shifted numbers of any set of archives stay exact.
const char* ReadNumber(const char* p, long& value) {
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  errno = 0;
  value = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || value < 0 || value > INT_MAX) return nullptr;
  return end;
}

class Linker {
 public:
  Linker(const std::vector<Archive>& archives, std::FILE* out)
      : owners_(htab_new(kOwnerBuckets)), out_(out) {
    for (const Archive& a : archives) {
      set_.emplace_back();
      set_.back().archive = &a;
    }
  }
  ~Linker() { htab_free(owners_, nullptr); }
  Linker(const Linker&) = delete;
  Linker& operator=(const Linker&) = delete;

  void Run(const std::string& name) {
    Header(name);
    ComponentMap();
    Modules();
    Sources();
    if (!described_) return;
    out_ << "\n}\ncomponent_description ::= {";
    Components();
    out_ << "\n}\nmcdc_description ::= {";
    Decisions();
    out_ << "\n}\nEND\n";
  }

 private:
  // Skips to the line that begins with prefix; false at the end of the file.
  static bool SkipTo(Input& in, std::string_view prefix) {
    while (in.Next())
      if (StartsWith(in.Text(), prefix)) return true;
    return false;
  }

  // Skips to the marker line; the end of the file before it is a syntax error.
  static void SkipToMarker(Input& in, std::string_view marker) {
    do {
      in.Require();
    } while (!IsMarker(in.Text(), marker));
  }

  void Header(const std::string& name) {
    std::string language = "LANG/C";
    if (!set_.empty()) {
      Input in(set_[0], 0, 0);
      SkipToMarker(in, ".EF.");
      in.Require();
      if (in.Text().empty()) SyntaxError(set_[0], in.Line());
      language = in.Text();
    }
    out_ << "<archive V3.0>\n*NA*\n"
         << name << "\n.EF.\n"
         << language << "\n*CV*\nCURRENT_VERSION\n*CM*\nCURRENT_VERSION\n";
  }

  // Command-line order: the first archive that names a component owns it.
  void ComponentMap() {
    for (State& a : set_) {
      Input in(a, 0, 0);
      SkipToMarker(in, "*CM*");
      in.Require();
      if (in.Text().empty()) SyntaxError(a, in.Line());
      while (in.Next() && !StartsWith(in.Text(), "*")) {
        Record r = ReadRecord(in, a);
        if (htab_contains(owners_, r.name.c_str())) continue;
        htab_insert(owners_, r.name.c_str(), &a);
        out_ << r.lines;
      }
    }
  }

  // Reads on to the next "*MO*" or "*FI*" line, copying the lines before it when asked; true at
  // "*FI*".
  bool NextModule(Input& in, bool copy) {
    for (;;) {
      in.Require();
      if (IsMarker(in.Text(), "*MO*")) return false;
      if (IsMarker(in.Text(), "*FI*")) return true;
      if (copy) out_ << in.Text() << "\n";
    }
  }

  void Modules() {
    for (auto it = set_.rbegin(); it != set_.rend(); ++it) {
      State& a = *it;
      Input in(a, 0, 0);
      bool end = NextModule(in, false);
      while (!end) {
        in.Require();
        const long line = in.Line();
        Record r = ReadRecord(in, a);
        const bool kept = htab_lookup(owners_, r.name.c_str()) == &a;
        if (kept) {
          out_ << "*MO*\n" << r.lines;
        } else {
          char at[32];
          std::snprintf(at, sizeof at, "%ld", line);
          const std::string warning = std::string(cc_program_name()) + ": component " + r.name +
                                      " from file " + a.archive->path + " at line " + at +
                                      " ignored (Already defined)";
          msg_report(MSG_WARNING, warning.c_str());
        }
        end = NextModule(in, kept);
      }
      a.resume = in.Position();
      a.resumeLine = in.Line();
    }
    out_ << "*FI*\n";
  }

  // Entries up to the line that closes the list, each handed to entry with its text.
  template <typename Entry>
  static void ReadList(Input& in, const State& a, Entry entry) {
    for (;;) {
      in.Require();
      if (StartsWith(in.Text(), "}")) return;
      const std::string_view text = EntryText(in.Text());
      if (text.empty()) continue;
      entry(text);
    }
  }

  void Remember(State& a, const Input& in) {
    a.resume = in.Position();
    a.resumeLine = in.Line();
  }

  const char* Separator() {
    const char* s = first_ ? "\n" : ",\n";
    first_ = false;
    return s;
  }

  // Sources are renumbered into one sequence; each archive's offset shifts its MC/DC entries.
  void Sources() {
    first_ = true;
    for (auto it = set_.rbegin(); it != set_.rend(); ++it) {
      State& a = *it;
      Input in(a, a.resume, a.resumeLine);
      bool found = false;
      bool text = false;  // anything but blank lines after the modules
      while (in.Next()) {
        if (!described_) {
          out_ << kDescriptionHeader;
          described_ = true;
        }
        text = text || !TrimEnd(in.Text()).empty();
        if (StartsWith(in.Text(), "source_description ::= {")) {
          found = true;
          break;
        }
      }
      // An archive without descriptions ends at "*FI*"; one cut inside them is refused.
      if (!found && text) SyntaxError(a, in.Line() + 1);
      if (!found) continue;
      a.described = true;
      a.sourceOffset = nextSource_ - 1;
      ReadList(in, a, [&](std::string_view text) {
        const size_t comma = text.find(',');
        if (comma == std::string_view::npos) SyntaxError(a, in.Line());
        out_ << Separator() << "{" << nextSource_ << "," << text.substr(comma + 1);
        ++nextSource_;
      });
      Remember(a, in);
    }
  }

  // An archive's entries for components that another archive owns are left out, and their
  // numbers noted so that their MC/DC entries go too. Each archive numbers its components from 1:
  // the numbers are shifted past those of the archives before, as the sources are, so that every
  // MC/DC entry still names its own component once the archives are one.
  void Components() {
    first_ = true;
    long base = 0;
    for (auto it = set_.rbegin(); it != set_.rend(); ++it) {
      State& a = *it;
      Input in(a, a.resume, a.resumeLine);
      if (!SkipTo(in, "component_description ::= {")) {
        if (a.described) SyntaxError(a, in.Line() + 1);
        continue;
      }
      a.componentOffset = base;
      ReadList(in, a, [&](std::string_view text) {
        const std::string entry(text);
        const size_t brace = entry.find('{');
        long number = 0;
        const char* rest =
            brace == std::string::npos ? nullptr : ReadNumber(entry.c_str() + brace + 1, number);
        if (!rest) SyntaxError(a, in.Line());
        base = std::max(base, a.componentOffset + number);
        const size_t open = text.find('"');
        const size_t close = text.rfind('"');
        std::string name;
        if (open != std::string_view::npos && close > open)
          name = text.substr(open + 1, close - open - 1);
        if (htab_lookup(owners_, name.c_str()) == &a)
          out_ << Separator() << text.substr(0, brace + 1) << number + a.componentOffset << rest;
        else
          a.dropped.insert(number);
      });
      Remember(a, in);
    }
  }

  void Decisions() {
    first_ = true;
    for (auto it = set_.rbegin(); it != set_.rend(); ++it) {
      State& a = *it;
      Input in(a, a.resume, a.resumeLine);
      if (!SkipTo(in, "mcdc_description ::= {")) {
        if (a.described) SyntaxError(a, in.Line() + 1);
        continue;
      }
      ReadList(in, a, [&](std::string_view text) {
        const std::string entry(text);
        const size_t brace = entry.find('{');
        long source = 0;
        long component = 0;
        const char* p =
            brace == std::string::npos ? nullptr : ReadNumber(entry.c_str() + brace + 1, source);
        if (p && *p == ',') p = ReadNumber(p + 1, component);
        if (!p || *p != ',') SyntaxError(a, in.Line());
        if (a.dropped.count(component)) return;
        out_ << Separator() << "{" << source + a.sourceOffset << ", "
             << component + a.componentOffset << p;
      });
      // The description part ends with END: without it the archive was cut.
      in.Require();
      if (!IsMarker(in.Text(), "END")) SyntaxError(a, in.Line());
    }
  }

  std::vector<State> set_;
  htab* owners_;
  Output out_;
  long nextSource_ = 1;
  bool described_ = false;  // the description header is written
  bool first_ = true;       // the next entry is the first of its pass
};

}  // namespace

std::string ArchiveName(const std::string& outputPath) {
  const size_t sep = outputPath.find_last_of("/\\");
  std::string name = sep == std::string::npos ? outputPath : outputPath.substr(sep + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::optional<std::string> LinkArchives(const std::vector<Archive>& archives,
                                        const std::string& name, std::FILE* out) {
  try {
    Linker linker(archives, out);
    linker.Run(name);
  } catch (const Failure& failure) {
    return failure.message;
  }
  return std::nullopt;
}

}  // namespace linker
