// Real Ada code nobody here wrote: Ahven's sources (libahven11-dev) and the AdaCGI library
// (libadacgi6-dev), all Ada 95, parse without error; every .ads/.adb of GNAT's run-time sources
// parses, or the syntax error stops at a form that Ada 95 does not have (one of the table's); a
// stop anywhere else fails. Each part skips when its package is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ada_print_util.h"
#include "ada_test_util.h"
#include "mrv_test/support.h"

namespace {

namespace fs = std::filesystem;

// The syntax error of a file, or "" when it parses.
std::string ParseError(const fs::path& file, Parser_ErrorS* where) {
  ada_test::Parsed p = ada_test::Parse(mrv::test::ReadFile(file.string()));
  if (p.tree != nullptr) VTP_TreeDestroy(p.tree);
  if (!p.error) return "";
  *where = p.where;
  return file.filename().string() + ":" + std::to_string(p.where.line) + ":" +
         std::to_string(p.where.column);
}

void ExpectAllParse(const fs::path& dir, std::size_t atLeast) {
  const std::vector<fs::path> files = ada_test::AdaFiles(dir);
  if (files.empty()) GTEST_SKIP() << dir << " is not installed";
  EXPECT_GE(files.size(), atLeast);
  for (const fs::path& f : files) {
    Parser_ErrorS where{};
    EXPECT_EQ(ParseError(f, &where), "");
  }
}

TEST(AdaRealCode, AhvenParses) { ExpectAllParse("/usr/share/ada/adainclude/ahven", 29); }

TEST(AdaRealCode, AdaCgiParses) { ExpectAllParse("/usr/share/ada/adainclude/adacgi", 1); }

// The forms after Ada 95 that stop the parser, each told by the text around the error: the
// lines from three before the error's line to that line (comments removed), the text before the
// error and the text from the error on. Every test given must hold.
struct PostAda95 {
  const char* form;
  const char* context;  // searched in the lines around the error
  const char* before;   // matched at the end of the text before the error
  const char* at;       // matched at the error itself
};
const PostAda95 kForms[] = {
    {"limited with / private with", R"(\b(limited|private)\s+with\b)", nullptr, nullptr},
    {"raise with a message", R"(\braise\s+[\w.]+\s+with\b)", nullptr, nullptr},
    {"aspect specification", nullptr, nullptr, R"(with\b)"},
    {"aspect specification", nullptr, R"(\bwith\s*$)", R"(\w)"},
    {"overriding indicator", R"(\boverriding\b)", nullptr, nullptr},
    {"interface type", R"(\binterface\b)", nullptr, nullptr},
    {"null exclusion", R"(\bnot\s+null\b)", nullptr, nullptr},
    {"bracketed aggregate", R"(\[)", nullptr, nullptr},
    {"conditional expression", R"(\(\s*if\b)", nullptr, nullptr},
    {"case expression", R"(\(\s*case\b)", nullptr, nullptr},
    {"quantified expression", R"(\(\s*for\s+(all|some)\b)", nullptr, nullptr},
    {"declare expression", R"(\(\s*declare\b)", nullptr, nullptr},
    {"delta aggregate", R"(\bwith\s+delta\b)", nullptr, nullptr},
    {"extended return", R"(\breturn\s+\w+\s*:)", nullptr, nullptr},
    {"expression function", nullptr, R"(\bis\s*$)", R"(\()"},
    {"null procedure", R"(\bis\s+null\s*;)", nullptr, nullptr},
    {"anonymous access type",
     R"(:\s*(aliased\s+)?(constant\s+)?access\b|\baccess\s+(constant|all|protected|procedure|function)\b|\breturn\s+access\b)",
     nullptr, nullptr},
    {"aliased parameter", R"(:\s*aliased\s+(in|out|access)?)", nullptr, nullptr},
    {"target name", R"(@)", nullptr, nullptr},
    {"iterator", R"(\bfor\s+\w+(\s*:\s*[\w.]+)?\s+of\b)", nullptr, nullptr},
    {"synchronized or abstract formal type",
     R"(\bsynchronized\b|\bis\s+abstract\s+(new|limited|tagged)\b)", nullptr, nullptr},
    {"formal incomplete type", R"(^\s*type\s+\w+(\s*\(<>\))?(\s+is\s+tagged)?\s*;)", nullptr,
     nullptr},
    {"membership choice list", R"(\b(not\s+)?in\s+[^;]*\|)", nullptr, nullptr},
    {"raise expression", R"(\b(or|else)\s+raise\b|=>\s*raise\b)", nullptr, nullptr},
};

std::string WithoutComments(const std::string& line) {
  // A "--" inside a string literal is rare in the run-time; cut at the first one outside quotes.
  bool quoted = false;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (!quoted && line[i] == '-' && line[i + 1] == '-') return line.substr(0, i);
  }
  return line;
}

// The post-95 form that explains the error, or "".
std::string FormAt(const std::string& text, const Parser_ErrorS& where) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  lines.push_back(text.substr(start));
  const int last = std::min(where.line, static_cast<int>(lines.size()));
  std::string context;
  for (int l = std::max(1, last - 3); l <= last; ++l)
    context += WithoutComments(lines[static_cast<std::size_t>(l - 1)]) + "\n";
  if (!context.empty()) context.pop_back();
  const std::string at = where.offset >= 0 && static_cast<std::size_t>(where.offset) < text.size()
                             ? text.substr(static_cast<std::size_t>(where.offset), 40)
                             : "";
  const std::size_t from = static_cast<std::size_t>(std::max<long>(0, where.offset - 200));
  const std::string before = text.substr(from, static_cast<std::size_t>(where.offset) - from);
  const auto flags = std::regex::ECMAScript | std::regex::icase | std::regex::multiline;
  // Without multiline, "$" is the end of the text before the error and "^" the error itself.
  const auto ends = std::regex::ECMAScript | std::regex::icase;
  auto holds = [](const char* pattern, const std::string& text, std::regex::flag_type f) {
    return pattern == nullptr || std::regex_search(text, std::regex(pattern, f));
  };
  for (const PostAda95& f : kForms) {
    if (holds(f.context, context, flags) && holds(f.before, before, ends) &&
        (f.at == nullptr || holds((std::string("^") + f.at).c_str(), at, ends)))
      return f.form;
  }
  return "";
}

TEST(AdaRealCode, GnatRunTimeParsesOrStopsAtAPostAda95Form) {
  const fs::path dir = ada_test::GnatRunTime();
  const std::vector<fs::path> files =
      dir.empty() ? std::vector<fs::path>{} : ada_test::AdaFiles(dir);
  if (files.empty()) GTEST_SKIP() << "GNAT's run-time sources are not installed";
  std::map<std::string, int> stops;
  int parsed = 0;
  for (const fs::path& f : files) {
    const std::string text = mrv::test::ReadFile(f.string());
    Parser_ErrorS where{};
    const std::string error = ParseError(f, &where);
    if (error.empty()) {
      ++parsed;
      continue;
    }
    const std::string form = FormAt(text, where);
    EXPECT_NE(form, "") << error << " stops at no form of the table";
    ++stops[form];
  }
  std::string summary = std::to_string(parsed) + " of " + std::to_string(files.size()) + " parse";
  for (const auto& [form, count] : stops) summary += "; " + std::to_string(count) + " " + form;
  std::printf("%s\n", summary.c_str());
  EXPECT_GT(parsed, static_cast<int>(files.size()) / 2);
}

}  // namespace
