#include "ccrules/violations.h"

#include <array>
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

// norms_view_escape(text) added to out.
void append_escaped(std::string& out, std::string_view text) {
  // Most texts have nothing to change: they are passed over eight bytes at a time and go in
  // whole.
  size_t clean = 0;
  for (uint64_t word; clean + 8 <= text.size(); clean += 8) {
    std::memcpy(&word, text.data() + clean, 8);
    if (word_has_changed(word)) break;
  }
  if (clean == text.size()) {
    out.append(text);
    return;
  }
  // The runs without a character to change go in whole.
  size_t from = 0;
  for (size_t i = clean; i < text.size(); ++i) {
    const char c = text[i];
    if (!kChanged[static_cast<unsigned char>(c)]) continue;
    out.append(text, from, i - from);
    if (c == '"')
      out += "\"\"";
    else
      out += ' ';
    from = i + 1;
  }
  out.append(text, from, text.size() - from);
}

}  // namespace

std::string norms_view_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text);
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
    // The row is made whole and written at once: a run reports thousands.
    std::string row;
    row.reserve(std::strlen(mod) + std::strlen(comp) + std::strlen(rul) + std::strlen(msg) + 32);
    row += '"';
    append_escaped(row, mod);
    row += "\"\t\"";
    append_escaped(row, comp);
    row += "\"\t";
    row += std::to_string(line);
    row += "\t\"";
    append_escaped(row, rul);
    row += "\"\t\"";
    append_escaped(row, msg);
    row += "\"\n";
    std::fwrite(row.data(), 1, row.size(), tableOut);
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
