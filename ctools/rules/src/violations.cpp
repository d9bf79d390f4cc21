#include "ccrules/violations.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

FILE* tableOut = nullptr;
FILE* oldOut = nullptr;
FILE* stdOut = nullptr;

bool empty(const char* s) { return s == nullptr || *s == '\0'; }

// The file part of a path: after the last '/' or '\', whichever comes later.
std::string_view file_part(std::string_view p) {
  size_t cut = p.find_last_of("/\\");
  return cut == std::string_view::npos ? p : p.substr(cut + 1);
}

}  // namespace

void norms_view_write_header(FILE* out, const std::tm* now) {
  char date[64] = "";
  if (now) std::strftime(date, sizeof date, "%Y.%m.%d %H:%M:%S", now);
  std::fprintf(out, "VQL VIEW\n");
  std::fprintf(out, "APPLICATION string \"\"\n");
  std::fprintf(out, "DATE string \"%s\"\n", date);
  std::fprintf(out, "COLUMNS 5\n");
  std::fprintf(out, "module\tcomponent\tline\trulename\tviolation\n");
  std::fprintf(out, "string\tstring\tinteger\tstring\tstring\n");
  std::fprintf(out, "DATA\n");
}

namespace {

constexpr std::array<bool, 256> kChanged = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {'"', '\t', '\r', '\n'}) t[c] = true;
  return t;
}();

// Whether any of the eight bytes of a word is one of the characters to change: a byte equal to
// c is a zero byte of word ^ (c in every byte), found with the usual borrow test.
bool word_has_changed(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  auto zero_byte = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  return (zero_byte(word ^ (kOnes * '"')) | zero_byte(word ^ (kOnes * '\t')) |
          zero_byte(word ^ (kOnes * '\r')) | zero_byte(word ^ (kOnes * '\n'))) != 0;
}

// text escaped as norms_view_escape does, written at p, which has room for twice its size; the
// end of what was written. Most texts have nothing to change: they go eight bytes at a time.
char* put_escaped(char* p, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (!word_has_changed(word)) {
        std::memcpy(p, &word, 8);
        p += 8;
        i += 8;
        continue;
      }
    }
    const char c = text[i++];
    if (!kChanged[static_cast<unsigned char>(c)]) {
      *p++ = c;
    } else if (c == '"') {
      *p++ = '"';
      *p++ = '"';
    } else {
      *p++ = ' ';
    }
  }
  return p;
}

char* put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

}  // namespace

std::string norms_view_escape(std::string_view text) {
  std::string out(2 * text.size(), '\0');
  out.resize(static_cast<size_t>(put_escaped(out.data(), text) - out.data()));
  return out;
}

void norms_violation_set_table(FILE* table) { tableOut = table; }
void norms_violation_set_old(FILE* old) { oldOut = old; }
void norms_violation_set_stdout(FILE* out) { stdOut = out; }

void norms_report_violation(const char* module, const char* component, int line, const char* rule,
                            const char* message) {
  const char* mod = module ? module : "";
  const char* comp = component ? component : "";
  const char* rul = rule ? rule : "";
  const char* msg = message ? message : "";
  if (oldOut && line >= 0) {
    if (empty(module))
      std::fprintf(oldOut, "FAll Files()\n");
    else
      std::fprintf(oldOut, "F%s(%d)\n", std::string(file_part(mod)).c_str(), line);
    std::fprintf(oldOut, "R%s\n", rul);
    std::fprintf(oldOut, "M%s", msg);
    if (empty(component))
      std::fprintf(oldOut, "\n");
    else
      std::fprintf(oldOut, " (in function %s)\n", comp);
  }
  if (tableOut) {
    // The row is made whole and written at once: a run reports thousands. Each text may
    // double when escaped; the rest (quotes, tabs, the line, the new line) takes at most 32.
    const std::string_view texts[] = {mod, comp, rul, msg};
    size_t room = 32;
    for (std::string_view t : texts) room += 2 * t.size();
    std::array<char, 512> small;
    std::string large;
    char* const start = room <= small.size() ? small.data() : (large.resize(room), large.data());
    char* p = start;
    p = put(p, "\"");
    p = put_escaped(p, texts[0]);
    p = put(p, "\"\t\"");
    p = put_escaped(p, texts[1]);
    p = put(p, "\"\t");
    p = std::to_chars(p, p + 16, line).ptr;
    p = put(p, "\t\"");
    p = put_escaped(p, texts[2]);
    p = put(p, "\"\t\"");
    p = put_escaped(p, texts[3]);
    p = put(p, "\"\n");
    std::fwrite(start, 1, static_cast<size_t>(p - start), tableOut);
  }
  if (!tableOut && !oldOut && line >= 0) {
    FILE* out = stdOut ? stdOut : stdout;
    if (empty(module))
      std::fprintf(out, "All Files(): ");
    else
      std::fprintf(out, "%s(%d): ", mod, line);
    std::fprintf(out, "%s: ", rul);
    std::fprintf(out, "%s", msg);
    if (empty(component))
      std::fprintf(out, "\n");
    else
      std::fprintf(out, " (in function %s)\n", comp);
  }
}

std::string norms_component_name(const MFunction* function) {
  if (!function || function->kind == K_FunctionMacro) return {};
  const MSymbol* sym = function->symbol;
  const std::string name = sym ? norms_text(sym->name) : std::string();
  const bool fileScope = function->definedIn && function->definedIn->kind == K_ScopeTranslationUnit;
  if (!fileScope && name != "main") return name;
  unsigned number =
      function->scopeFunction ? function->scopeFunction->fileNumber : (sym ? sym->fileNumber : 0);
  const MFile* file = norms_file_by_number(number);
  std::string stem(file_part(file ? norms_text(file->pathname) : std::string()));
  if (size_t dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
  return stem + "/" + name;
}
