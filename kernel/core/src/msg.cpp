// Message catalogues and dictionaries.
#include "vmcore/msg.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "settings_internal.h"
#include "vmcore/fast.h"
#include "vmcore/path.h"

namespace {

struct Entry {
  const std::string* textFile;
  long offset;
  long length;
};

struct Language {
  std::string name;
  std::deque<std::string> textFiles;  // stable: entries point into it
  std::vector<std::string> catalogues;
  std::unordered_map<std::string, Entry> keys;
  std::unordered_map<std::string, std::string> words;
  std::set<std::string> dictionaries;
};

void DefaultWrite(Msg_OutputP, const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

Msg_OutputS g_defaultOutput = {DefaultWrite};

struct State {
  std::vector<std::unique_ptr<Language>> languages;
  Language* current = nullptr;
  std::optional<std::string> currentName;
  std::string pathText;  // composed paths and raw texts
  std::string result;    // composed messages
  std::string word;      // translations handed out
  Msg_OutputP output = &g_defaultOutput;
  // Values carried by raised exceptions must outlive the raise.
  std::deque<std::string> raisedValues;
};

State& S() {
  static State state;
  return state;
}

const char* Keep(const char* text) {
  auto& kept = S().raisedValues;
  if (kept.size() > 16) kept.pop_front();
  kept.emplace_back(text ? text : "");
  return kept.back().c_str();
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

std::string DefaultLanguage() {
  if (S().currentName) return *S().currentName;
  std::string name;
  if (auto v = Env("VM_LANG"))
    name = *v;
  else if (auto s = Fast_ReadSettingText("VM_LANG"))
    name = *s;
  else
    name = "en";
  S().currentName = name;
  return name;
}

Language* FindLanguage(const char* language) {
  if (!language && S().current) return S().current;
  std::string name = language ? std::string(language) : DefaultLanguage();
  Language* found = nullptr;
  for (auto& l : S().languages)
    if (l->name == name) found = l.get();
  if (!found) {
    S().languages.push_back(std::make_unique<Language>());
    found = S().languages.back().get();
    found->name = name;
  }
  if (!language) S().current = found;
  return found;
}

std::string SearchFile(const std::string& name, const char* extension,
                       const std::string* language) {
  std::optional<std::string> list = Env("VM_MSG_PATH");
  if (!list) list = Fast_ReadSettingText("VM_MSG_PATH");
  if (!list) list = Fast_GetInstalSubDir("msg");
  std::string tail = (language ? *language + "/" : std::string()) + name + extension;
  if (!list->empty()) {
    std::size_t start = 0;
    for (;;) {
      std::size_t end = list->find(';', start);
      std::string dir =
          list->substr(start, end == std::string::npos ? std::string::npos : end - start);
      std::string candidate = dir + "/" + tail;
      if (FILE* f = utffopen(candidate.c_str(), "rb")) {
        std::fclose(f);
        return candidate;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return tail;
}

// Reads one white-space separated token of an index; false at the end of the file.
bool IndexToken(FILE* f, std::string& token) {
  token.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF && std::isspace(c)) {}
  if (c == EOF) return false;
  do token += static_cast<char>(c);
  while ((c = std::fgetc(f)) != EOF && !std::isspace(c));
  return true;
}

bool IndexNumber(FILE* f, long& n) {
  std::string token;
  if (!IndexToken(f, token)) return false;
  char* end = nullptr;
  n = std::strtol(token.c_str(), &end, 10);
  return end && *end == 0 && end != token.c_str();
}

// ---- dictionaries ----

struct DicReader {
  std::string& text;
  std::size_t at = 0;

  [[noreturn]] void Bad() { _Exception_Raise(&EX_DIC, nullptr); }
  bool At(const char* s) const { return text.compare(at, std::strlen(s), s) == 0; }
  void SkipSpace() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }

  // A token, or nullopt at "@D>" (left in place).
  std::optional<std::string> Token() {
    for (;;) {
      SkipSpace();
      if (at >= text.size()) Bad();
      if (At("@D>")) return std::nullopt;
      if (At("@<C")) {
        std::size_t close = at;
        for (;;) {
          close = text.find("@C>", close);
          if (close == std::string::npos) Bad();
          std::size_t after = close + 3;
          if (after < text.size() && text[after] == '\n') {
            at = after + 1;
            break;
          }
          if (after + 1 < text.size() && text[after] == '\r' && text[after + 1] == '\n') {
            at = after + 2;
            break;
          }
          close = after;
        }
        continue;
      }
      if (text[at] == '"') {
        std::string out;
        ++at;
        for (;;) {
          if (at >= text.size()) Bad();
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              out += '"';
              at += 2;
              continue;
            }
            ++at;
            return out;
          }
          out += text[at++];
        }
      }
      std::size_t start = at;
      while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
      return text.substr(start, at - start);
    }
  }
};

void ParseDictionary(std::string& text, Language* language) {
  DicReader r{text};
  for (;;) {
    std::size_t section = text.find("@<D", r.at);
    if (section == std::string::npos) return;
    r.at = section + 3;
    while (r.at < text.size() && (text[r.at] == ' ' || text[r.at] == '\t')) ++r.at;
    std::size_t lineEnd = text.find('\n', r.at);
    std::string header =
        text.substr(r.at, lineEnd == std::string::npos ? std::string::npos : lineEnd - r.at);
    r.at = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    std::vector<std::string> columns;
    for (std::size_t p = 0; p < header.size();) {
      while (p < header.size() && std::isspace(static_cast<unsigned char>(header[p]))) ++p;
      std::size_t s = p;
      while (p < header.size() && !std::isspace(static_cast<unsigned char>(header[p]))) ++p;
      if (p > s) columns.push_back(header.substr(s, p - s));
    }
    int column = -1;
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i] == language->name) column = static_cast<int>(i);
    for (;;) {
      std::optional<std::string> key = r.Token();
      if (!key) {
        r.at += 3;
        break;
      }
      std::optional<std::string> chosen;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        std::optional<std::string> token = r.Token();
        if (!token) r.Bad();
        if (static_cast<int>(i) == column) chosen = token;
      }
      if (chosen) {
        if (language->words.count(*key)) _Exception_Raise(&EX_HASH_EXIST, Keep(key->c_str()));
        language->words.emplace(*key, *chosen);
      }
    }
  }
}

}  // namespace

void Msg_ResetState() { S() = State(); }

void Msg_MessagesLoad(const char* language, const char* catalogue) {
  Language* l = FindLanguage(language);
  for (const std::string& c : l->catalogues)
    if (c == catalogue) return;
  l->textFiles.push_back(SearchFile(catalogue, ".map", &l->name));
  std::string& path = l->textFiles.back();
  File f(utffopen(path.c_str(), "rb"));
  if (!f) _Exception_Raise(&EX_MSG_BAD_CATALOG, path.c_str());
  std::string key;
  for (;;) {
    long offset = 0, length = 0;
    if (!IndexToken(f.get(), key) || !IndexNumber(f.get(), offset) || !IndexNumber(f.get(), length))
      _Exception_Raise(&EX_MSG_BAD_CATALOG, path.c_str());
    if (key == "///") break;
    if (l->keys.count(key)) _Exception_Raise(&EX_HASH_EXIST, Keep(key.c_str()));
    l->keys.emplace(key, Entry{&path, offset, length});
  }
  f.reset();
  path.replace(path.size() - 4, 4, ".txt");
  l->catalogues.emplace_back(catalogue);
}

const char* Msg_GetContents(const char* language, const char* key) {
  Language* l = FindLanguage(language);
  auto it = l->keys.find(key);
  if (it == l->keys.end()) _Exception_Raise(&EX_MSG_BAD_MSG, Keep(key));
  const Entry& e = it->second;
  File f(utffopen(e.textFile->c_str(), "rb"));
  if (!f) _Exception_Raise(&EX_MSG_BAD_CATALOG, e.textFile->c_str());
  if (e.offset < 0 || std::fseek(f.get(), e.offset, SEEK_SET) != 0)
    _Exception_Raise(&EX_MSG_BAD_MSG, Keep(key));
  if (e.length <= 0) _Exception_Raise(&EX_MSG_BAD_MSG, Keep(key));
  std::string& text = S().pathText;
  text.assign(static_cast<std::size_t>(e.length), '\0');
  if (std::fread(text.data(), static_cast<std::size_t>(e.length), 1, f.get()) != 1)
    _Exception_Raise(&EX_MSG_BAD_MSG, Keep(key));
  return text.c_str();
}

const char* Msg_Get(const char* language, const char* key, const char* const* arguments,
                    int count) {
  const char* raw = Msg_GetContents(language, key);
  if (!std::strchr(raw, '@')) return raw;
  std::string out;
  for (const char* p = raw; *p;) {
    if (*p != '@') {
      out += *p++;
      continue;
    }
    if (p[1] == '@') {
      out += '@';
      p += 2;
      continue;
    }
    if (std::strncmp(p, "@<F", 3) != 0) _Exception_Raise(&EX_MSG_BAD_FORMAT, Keep(key));
    p += 3;
    long n = 0;
    while (*p >= '0' && *p <= '9') {
      if (n < 100000) n = n * 10 + (*p - '0');
      ++p;
    }
    if (std::strncmp(p, "@>", 2) != 0) _Exception_Raise(&EX_MSG_BAD_FORMAT, Keep(key));
    p += 2;
    if (n >= count) _Exception_Raise(&EX_MSG_BAD_PARAM, Keep(key));
    out += arguments[n] ? arguments[n] : "";
  }
  S().result = std::move(out);
  return S().result.c_str();
}

const char* Msg_VGet(const char* key, int count, ...) {
  std::vector<const char*> arguments;
  va_list ap;
  va_start(ap, count);
  for (int i = 0; i < count; ++i) arguments.push_back(va_arg(ap, const char*));
  va_end(ap);
  return Msg_Get(nullptr, key, arguments.data(), count);
}

void Msg_Display(const char* text) { S().output->write(S().output, text); }
void Msg_SetOutput(Msg_OutputP output) { S().output = output ? output : &g_defaultOutput; }
Msg_OutputP Msg_GetOutput() { return S().output; }

void Msg_SetLang(const char* language) {
  Fast_GetInstalSubDir("msg");  // raises when the installation is unknown
  if (language)
    S().currentName = language;
  else
    S().currentName.reset();
}

const char* Msg_GetLang() { return FindLanguage(nullptr)->name.c_str(); }

void Dic_Load(const char* language, const char* dictionary) {
  Language* l = FindLanguage(language);
  if (l->dictionaries.count(dictionary)) return;
  S().pathText = SearchFile(dictionary, ".dic", nullptr);
  std::string path = S().pathText;
  std::string text;
  {
    File f(utffopen(path.c_str(), "rb"));
    if (!f) _Exception_Raise(&EX_MSG_BAD_CATALOG, Keep(path.c_str()));
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) text.append(chunk, n);
  }
  ParseDictionary(text, l);
  l->dictionaries.emplace(dictionary);
}

const char* Dic_Get(const char* language, const char* word) {
  Language* l = FindLanguage(language);
  auto it = l->words.find(word);
  if (it == l->words.end()) _Exception_Raise(&EX_DIC, Keep(word));
  S().word = it->second;
  return S().word.c_str();
}

const char* Msg_ExceptionText(const Exception_ObjectS* object, const void* value) {
  static char text[1024];
  const char* v = value ? static_cast<const char*>(value) : "";
  const char* name = object && object->name ? object->name : "???";
  if (object == &EX_MSG_BAD_LANG)
    std::snprintf(text, sizeof text, "Unsupported language '%s'", v);
  else if (object == &EX_MSG_BAD_CATALOG)
    std::snprintf(text, sizeof text, "Internal : bad message file %s, call maintenance", v);
  else if (object == &EX_MSG_BAD_MSG || object == &EX_MSG_BAD_FORMAT || object == &EX_MSG_BAD_PARAM)
    std::snprintf(text, sizeof text, "Internal : bad message '%s', call maintenance", v);
  else if (object == &EX_DIC && value)
    std::snprintf(text, sizeof text, "Internal : bad translation '%s', call maintenance", v);
  else
    std::snprintf(text, sizeof text, "Internal : exception '%s', call maintenance", name);
  return text;
}
