// Real Java nobody here wrote: the .java files of the modules found under the folder named by
// MRV_JAVA_SOURCES (the JDK's src.zip unpacked; tests/java_real_code_test.sh fetches it) parse
// without an error tree, unless the file holds one of the forms of kLaterForms, which the
// grammar does not take; and a file that parses, unless it holds one of kNotReprinted, prints
// with its comments and parses again into an equal tree, its text written under the folder named
// by MRV_JAVA_PRINTED when set. Skipped without the sources.
//
// The forms are found on the file's tokens (comments and literals skipped) by plain scanning, so
// that a form named in a comment excuses nothing and no pattern can backtrack.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <syn_java/java.h>
#include <treekit/parser.h>

#include "java_parse_util.h"

namespace {

namespace fs = std::filesystem;

// The enclosing braces of a token: a class, interface or enum body, a block of statements, or an
// array or annotation initializer.
enum class Braces { kTop, kBody, kBlock, kInit };

struct Token {
  std::string_view text;
  char kind;  // 'w' word, 'n' number, 's' string or character, 't' text block, 'p' punctuation
  int line;
  bool spaceBefore;
  Braces in;
};

using Tokens = std::vector<Token>;

constexpr std::string_view kPunctuation[] = {
    ">>>=", "<<=", ">>=", ">>>", "...", "->", "::", "++", "--", "&&", "||", "==", "!=",
    "<=",   ">=",  "+=",  "-=",  "*=",  "/=", "%=", "&=", "|=", "^=", "<<", ">>"};

bool WordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Java's tokens, without comments; every string and character literal one token.
Tokens Scan(std::string_view s) {
  Tokens out;
  size_t i = 0;
  int line = 1;
  bool space = true;
  auto skipTo = [&](std::string_view end) {
    const size_t e = s.find(end, i);
    const size_t stop = e == std::string_view::npos ? s.size() : e + end.size();
    for (; i < stop; ++i)
      if (s[i] == '\n') ++line;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n' || std::isspace(static_cast<unsigned char>(c)) != 0) {
      if (c == '\n') ++line;
      ++i;
      space = true;
      continue;
    }
    if (s.compare(i, 2, "//") == 0) {
      skipTo("\n");
      space = true;
      continue;
    }
    if (s.compare(i, 2, "/*") == 0) {
      i += 2;
      skipTo("*/");
      space = true;
      continue;
    }
    const size_t start = i;
    const int startLine = line;
    char kind = 'p';
    if (s.compare(i, 3, "\"\"\"") == 0) {
      kind = 't';
      i += 3;
      skipTo("\"\"\"");
    } else if (c == '"' || c == '\'') {
      kind = 's';
      for (++i; i < s.size() && s[i] != c && s[i] != '\n'; ++i)
        if (s[i] == '\\') ++i;
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
               (c == '.' && i + 1 < s.size() &&
                std::isdigit(static_cast<unsigned char>(s[i + 1])) != 0)) {
      kind = 'n';
      while (i < s.size() &&
             (WordChar(s[i]) || s[i] == '.' ||
              ((s[i] == '+' || s[i] == '-') &&
               (s[i - 1] == 'e' || s[i - 1] == 'E' || s[i - 1] == 'p' || s[i - 1] == 'P'))))
        ++i;
    } else if (WordChar(c)) {
      kind = 'w';
      while (i < s.size() && WordChar(s[i])) ++i;
    } else {
      size_t n = 1;
      for (std::string_view p : kPunctuation)
        if (s.compare(i, p.size(), p) == 0) {
          n = p.size();
          break;
        }
      i += n;
    }
    i = std::min(i, s.size());
    out.push_back({s.substr(start, i - start), kind, startLine, space, Braces::kTop});
    space = false;
  }
  return out;
}

bool Is(const Tokens& t, size_t i, std::string_view text) {
  return i < t.size() && t[i].text == text;
}
bool IsWord(const Tokens& t, size_t i) { return i < t.size() && t[i].kind == 'w'; }

// The index of the token that closes the bracket opened at i ("(", "[" or "{"), or t.size().
size_t Matching(const Tokens& t, size_t i) {
  const std::string_view open = t[i].text;
  const std::string_view close = open == "(" ? ")" : open == "[" ? "]" : "}";
  int depth = 0;
  for (size_t j = i; j < t.size(); ++j) {
    if (t[j].text == open) ++depth;
    if (t[j].text == close && --depth == 0) return j;
  }
  return t.size();
}

// Type arguments opened by the "<" at i: the index of the token that closes them and how many
// groups that token was still closing when it reached this one (1: it closes this group only,
// or also groups around it; more: inner groups too). {t.size(), 0} when no such group closes
// before a bracket, a brace or a ";".
struct Close {
  size_t at;
  int inner;
};
Close CloseOfTypeArgs(const Tokens& t, size_t i) {
  int depth = 0;
  for (size_t j = i; j < t.size(); ++j) {
    const std::string_view x = t[j].text;
    if (x == "<") {
      ++depth;
    } else if (x == ">" || x == ">>" || x == ">>>") {
      const int n = static_cast<int>(x.size());
      if (depth <= n) return {j, depth};
      depth -= n;
    } else if (x == ";" || x == "{" || x == "}" || x == "(" || x == ")" || x == "=" || x == "&&" ||
               x == "||") {
      break;
    }
  }
  return {t.size(), 0};
}

// A type: a dotted name, type arguments, pairs of brackets; the index after it, or `from` when
// none begins there.
size_t SkipType(const Tokens& t, size_t from) {
  size_t i = from;
  if (!IsWord(t, i)) return from;
  ++i;
  while (Is(t, i, ".") && IsWord(t, i + 1)) i += 2;
  if (Is(t, i, "<")) {
    const Close c = CloseOfTypeArgs(t, i);
    if (c.at == t.size()) return from;
    i = c.at + 1;
    while (Is(t, i, ".") && IsWord(t, i + 1)) i += 2;
  }
  while (Is(t, i, "[") && Is(t, i + 1, "]")) i += 2;
  return i;
}

// Annotations from i on (each "@" name, and arguments in parentheses); the index after them.
size_t SkipAnnotations(const Tokens& t, size_t i) {
  while (Is(t, i, "@") && IsWord(t, i + 1) && !Is(t, i + 1, "interface")) {
    i += 2;
    while (Is(t, i, ".") && IsWord(t, i + 1)) i += 2;
    if (Is(t, i, "(")) i = Matching(t, i) + 1;
  }
  return i;
}

// Whether the "{" at i opens an anonymous class: new Type(arguments) {.
bool OpensAnonymousClass(const Tokens& t, size_t i) {
  if (i == 0 || !Is(t, i - 1, ")")) return false;
  size_t open = i - 1;
  for (int depth = 0; open > 0; --open) {
    if (t[open].text == ")") ++depth;
    if (t[open].text == "(" && --depth == 0) break;
  }
  for (size_t k = open; k > 0;) {
    --k;
    if (Is(t, k, "new")) return true;
    if (!IsWord(t, k) && !Is(t, k, ".") && !Is(t, k, "<") && !Is(t, k, ">") && !Is(t, k, ">>") &&
        !Is(t, k, ",") && !Is(t, k, "?"))
      return false;
  }
  return false;
}

// Marks every token with the kind of braces it stands in.
void MarkBraces(Tokens& t) {
  struct Level {
    Braces kind;
    bool enumConstants;  // an enum body before its first ";": a "{" opens a constant's body
  };
  std::vector<Level> stack{{Braces::kTop, false}};
  size_t statement = 0;  // the first token since the last ";", "{" or "}"
  for (size_t i = 0; i < t.size(); ++i) {
    t[i].in = stack.back().kind;
    const std::string_view x = t[i].text;
    if (x == "{") {
      const std::string_view before = i > 0 ? t[i - 1].text : "";
      Level next{Braces::kBlock, false};
      bool declaresType = false, declaresEnum = false;
      for (size_t j = statement; j < i; ++j)
        if ((t[j].text == "class" || t[j].text == "interface" || t[j].text == "enum") &&
            (j == 0 || t[j - 1].text != ".")) {
          declaresType = true;
          declaresEnum = t[j].text == "enum";
        }
      if (stack.back().kind == Braces::kInit && (before == "{" || before == ","))
        next.kind = Braces::kInit;
      else if (before == "=" || before == "(" || before == "," || before == "]")
        next.kind = Braces::kInit;
      else if (declaresType)
        next = {Braces::kBody, declaresEnum};
      else if (stack.back().enumConstants || OpensAnonymousClass(t, i))
        next.kind = Braces::kBody;
      stack.push_back(next);
      statement = i + 1;
    } else if (x == "}") {
      if (stack.size() > 1) stack.pop_back();
      statement = i + 1;
    } else if (x == ";") {
      stack.back().enumConstants = false;
      statement = i + 1;
    }
  }
}

bool Lambda(const Tokens& t, size_t i) { return Is(t, i, "->"); }
bool MethodReference(const Tokens& t, size_t i) { return Is(t, i, "::"); }
bool Diamond(const Tokens& t, size_t i) {
  return Is(t, i, "<") && Is(t, i + 1, ">") && !t[i + 1].spaceBefore;
}
bool TryWithResources(const Tokens& t, size_t i) { return Is(t, i, "try") && Is(t, i + 1, "("); }
bool MultiCatch(const Tokens& t, size_t i) {
  if (!Is(t, i, "catch") || !Is(t, i + 1, "(")) return false;
  const size_t end = Matching(t, i + 1);
  for (size_t j = i + 2; j < end; ++j)
    if (t[j].text == "|") return true;
  return false;
}
bool BinaryLiteral(const Tokens& t, size_t i) {
  return t[i].kind == 'n' && t[i].text.size() > 2 && t[i].text[0] == '0' &&
         (t[i].text[1] == 'b' || t[i].text[1] == 'B');
}
bool UnderscoreInNumber(const Tokens& t, size_t i) {
  return t[i].kind == 'n' && t[i].text.find('_') != std::string_view::npos;
}
bool Record(const Tokens& t, size_t i) {
  return Is(t, i, "record") && IsWord(t, i + 1) && (Is(t, i + 2, "(") || Is(t, i + 2, "<"));
}
bool Sealed(const Tokens& t, size_t i) {
  return Is(t, i, "sealed") || Is(t, i, "permits") ||
         (Is(t, i, "non") && Is(t, i + 1, "-") && Is(t, i + 2, "sealed"));
}
// yield as a statement, not a call of Thread.yield.
bool Yield(const Tokens& t, size_t i) {
  if (!Is(t, i, "yield") || i == 0) return false;
  const std::string_view before = t[i - 1].text;
  const std::string_view after = i + 1 < t.size() ? t[i + 1].text : "";
  return (before == ";" || before == "{" || before == "}" || before == ":" || before == "->") &&
         after != "(" && after != "." && after != "=" && after != "[";
}
// A method with a body in an interface; not a switch label, nor an annotation element's value.
bool DefaultMethod(const Tokens& t, size_t i) {
  return Is(t, i, "default") && t[i].in == Braces::kBody && i > 0 && !Is(t, i - 1, ")") &&
         !Is(t, i + 1, ":") && !Is(t, i + 1, "->");
}
bool PatternInstanceof(const Tokens& t, size_t i) {
  if (!Is(t, i, "instanceof")) return false;
  size_t j = i + 1;
  if (Is(t, j, "final")) ++j;
  const size_t after = SkipType(t, j);
  return after != j && IsWord(t, after) && !Is(t, after, "instanceof");
}
bool TextBlock(const Tokens& t, size_t i) { return t[i].kind == 't'; }
bool ModuleDeclaration(const Tokens& t, size_t i) {
  if (!Is(t, i, "module") || t[i].in != Braces::kTop || !IsWord(t, i + 1)) return false;
  size_t j = i + 2;
  while (Is(t, j, ".") && IsWord(t, j + 1)) j += 2;
  return Is(t, j, "{");
}

// A "<" that opens the type parameters of a class, an interface or a method.
bool OpensTypeParameters(const Tokens& t, size_t i) {
  if (!Is(t, i, "<") || i == 0) return false;
  if (i >= 2 && IsWord(t, i - 1) && (Is(t, i - 2, "class") || Is(t, i - 2, "interface")))
    return true;
  if (t[i].in != Braces::kBody && t[i].in != Braces::kTop) return false;
  for (std::string_view m : {"public", "private", "protected", "static", "final", "abstract",
                             "synchronized", "native", "strictfp", ";", "{", "}", ")"})
    if (t[i - 1].text == m) return true;
  return false;
}
bool SeveralTypeParametersClosedByShift(const Tokens& t, size_t i) {
  if (!OpensTypeParameters(t, i)) return false;
  const Close c = CloseOfTypeArgs(t, i);
  if (c.at == t.size() || c.inner < 2) return false;
  int depth = 0;
  for (size_t j = i; j < c.at; ++j) {
    if (t[j].text == "<") ++depth;
    if (t[j].text == ">") --depth;
    if (t[j].text == ">>") depth -= 2;
    if (t[j].text == "," && depth == 1) return true;
  }
  return false;
}
bool QualifiedAnnotation(const Tokens& t, size_t i) {
  return Is(t, i, "@") && IsWord(t, i + 1) && !Is(t, i + 1, "interface") && Is(t, i + 2, ".") &&
         IsWord(t, i + 3);
}
bool TypeArgumentsAfterDot(const Tokens& t, size_t i) { return Is(t, i, ".") && Is(t, i + 1, "<"); }
bool AnnotatedParameter(const Tokens& t, size_t i) {
  if (!Is(t, i, "@") || i == 0 || !(Is(t, i - 1, "(") || Is(t, i - 1, ","))) return false;
  if (t[i].in == Braces::kInit) return false;
  const size_t after = SkipAnnotations(t, i);
  return after != i && IsWord(t, after);
}
bool AnnotatedLocalVariable(const Tokens& t, size_t i) {
  if (!Is(t, i, "@") || t[i].in != Braces::kBlock || i == 0) return false;
  const std::string_view before = t[i - 1].text;
  if (before != ";" && before != "{" && before != "}" && before != ":") return false;
  size_t j = SkipAnnotations(t, i);
  if (j == i) return false;
  if (Is(t, j, "final")) ++j;
  const size_t after = SkipType(t, j);
  return after != j && IsWord(t, after);
}
bool WildcardBoundClosedByShift(const Tokens& t, size_t i) {
  if (!Is(t, i, "?") || !(Is(t, i + 1, "extends") || Is(t, i + 1, "super"))) return false;
  size_t j = i + 2;
  if (!IsWord(t, j)) return false;
  for (++j; Is(t, j, ".") && IsWord(t, j + 1); j += 2) {}
  if (!Is(t, j, "<")) return false;
  const Close c = CloseOfTypeArgs(t, j);
  return c.at != t.size() && t[c.at].text.size() > 1;
}
// a < b + c > d: a ">" after a "<" with only operands and tighter operators between them (both
// spaced as operators are, unlike type arguments); a looser operator in between ends the "<"'s
// right operand, and the grammar takes the ">" then.
bool LessThenGreater(const Tokens& t, size_t i) {
  if (!Is(t, i, "<") || !t[i].spaceBefore || i + 1 >= t.size() || !t[i + 1].spaceBefore)
    return false;
  int depth = 0;
  for (size_t j = i + 1; j < t.size(); ++j) {
    const std::string_view x = t[j].text;
    if (t[j].kind != 'p') continue;
    if (x == "(" || x == "[") {
      ++depth;
    } else if (x == ")" || x == "]") {
      if (--depth < 0) return false;
    } else if (depth == 0 && x == ">") {
      return t[j].spaceBefore && j + 1 < t.size() && t[j + 1].spaceBefore;
    } else if (depth == 0) {
      bool tighter = false;
      for (std::string_view op :
           {"+", "-", "*", "/", "%", "<<", ">>", ">>>", "~", "!", "++", "--", "."})
        tighter = tighter || x == op;
      if (!tighter) return false;
    }
  }
  return false;
}

// An annotation value written {}: after "default", or inside the parentheses of an annotation.
bool EmptyAnnotationArray(const Tokens& t, size_t i) {
  if (!Is(t, i, "{") || !Is(t, i + 1, "}") || i == 0) return false;
  if (Is(t, i - 1, "default")) return true;
  if (!Is(t, i - 1, "(") && !Is(t, i - 1, "=") && !Is(t, i - 1, ",")) return false;
  int depth = 0;
  for (size_t j = i; j-- > 0;) {
    if (t[j].text == ")") ++depth;
    if (t[j].text == "(" && depth-- == 0) {
      if (j == 0 || !IsWord(t, j - 1)) return false;
      size_t k = j - 1;  // the name's last word
      while (k >= 2 && Is(t, k - 1, ".") && IsWord(t, k - 2)) k -= 2;
      return k >= 1 && Is(t, k - 1, "@");
    }
    if (t[j].text == ";" || t[j].text == "{" || t[j].text == "}") return false;
  }
  return false;
}
bool HexFloatingLiteral(const Tokens& t, size_t i) {
  const std::string_view x = t[i].text;
  return t[i].kind == 'n' && x.size() > 2 && x[0] == '0' && (x[1] == 'x' || x[1] == 'X') &&
         x.find_first_of(".pP") != std::string_view::npos;
}
// outer.super(...) with a primary before the dot (a name before it is taken).
bool SuperCallAfterPrimary(const Tokens& t, size_t i) {
  return Is(t, i, ".") && Is(t, i + 1, "super") && Is(t, i + 2, "(") && i > 0 &&
         (Is(t, i - 1, "this") || Is(t, i - 1, ")") || Is(t, i - 1, "]"));
}

struct Form {
  const char* name;
  bool (*at)(const Tokens&, size_t);
};

// Forms the grammar does not take: those of Java after Java 5, then the grammar's own limits.
constexpr Form kLaterForms[] = {
    {"lambda or switch arrow", Lambda},
    {"method reference", MethodReference},
    {"diamond", Diamond},
    {"try with resources", TryWithResources},
    {"multi-catch", MultiCatch},
    {"binary literal", BinaryLiteral},
    {"underscore in a number", UnderscoreInNumber},
    {"record", Record},
    {"sealed or permits", Sealed},
    {"yield", Yield},
    {"default method", DefaultMethod},
    {"pattern instanceof", PatternInstanceof},
    {"text block", TextBlock},
    {"module declaration", ModuleDeclaration},
    {"several type parameters closed by >>", SeveralTypeParametersClosedByShift},
    {"qualified annotation name", QualifiedAnnotation},
    {"type arguments after a dot", TypeArgumentsAfterDot},
    {"annotated parameter", AnnotatedParameter},
    {"annotated local variable", AnnotatedLocalVariable},
    {"wildcard bound closed by >> or >>>", WildcardBoundClosedByShift},
    {"< then > in one expression", LessThenGreater},
    {"empty braces as an annotation value", EmptyAnnotationArray},
    {"hexadecimal floating-point literal", HexFloatingLiteral},
    {"outer.super() after a primary", SuperCallAfterPrimary},
};

bool AnnotationType(const Tokens& t, size_t i) {
  return Is(t, i, "@") && Is(t, i + 1, "interface");
}
bool Enum(const Tokens& t, size_t i) { return Is(t, i, "enum") && t[i].kind == 'w'; }
// @A(... { ... } ...): braces inside an annotation's parentheses.
bool ElementValueArray(const Tokens& t, size_t i) {
  if (!Is(t, i, "@") || !IsWord(t, i + 1) || Is(t, i + 1, "interface")) return false;
  size_t j = i + 2;
  while (Is(t, j, ".") && IsWord(t, j + 1)) j += 2;
  if (!Is(t, j, "(")) return false;
  for (int depth = 0; j < t.size(); ++j) {
    if (Is(t, j, "(")) ++depth;
    if (Is(t, j, ")") && --depth == 0) return false;
    if (Is(t, j, "{")) return true;
  }
  return false;
}

// Set<Map.Entry<K, V>>: type arguments of a qualified type closed by ">>" or ">>>" make a tree of
// another shape than the same closed by "> >", which is how they print.
bool QualifiedTypeArgumentsClosedByShift(const Tokens& t, size_t i) {
  if (!Is(t, i, ">>") && !Is(t, i, ">>>")) return false;
  for (size_t j = i; j-- > 0 && i - j < 16;) {
    if (Is(t, j, ";") || Is(t, j, "{") || Is(t, j, "}") || Is(t, j, "(") || Is(t, j, "="))
      return false;
    if (Is(t, j, "<") && j >= 3 && IsWord(t, j - 1) && Is(t, j - 2, ".") && IsWord(t, j - 3))
      return true;
  }
  return false;
}

// Forms whose printing does not parse back into the same tree: those that print as display
// text, not as Java ("@Name" for an annotation type, "publicenum", element-value arrays without
// their braces), and one the grammar builds in two shapes.
constexpr Form kNotReprinted[] = {
    {"annotation type", AnnotationType},
    {"enum", Enum},
    {"element-value array", ElementValueArray},
    {"qualified type arguments closed by >>", QualifiedTypeArgumentsClosedByShift},
};

// The first form of the table the source holds, or null.
template <size_t N>
const char* FirstForm(const Tokens& t, const Form (&table)[N]) {
  for (const Form& f : table)
    for (size_t i = 0; i < t.size(); ++i)
      if (f.at(t, i)) return f.name;
  return nullptr;
}

Tokens MarkedTokens(std::string_view source) {
  Tokens t = Scan(source);
  MarkBraces(t);
  return t;
}

const char* LaterForm(std::string_view source) {
  return FirstForm(MarkedTokens(source), kLaterForms);
}

TEST(JavaLaterForms, FoundOnTokens) {
  struct Case {
    const char* source;
    const char* form;  // null: none
  };
  const Case cases[] = {
      {"class A { void f() { r = x -> x; } }", "lambda or switch arrow"},
      {"class A { /* x -> y, a::b, List<> */ String s = \"->\"; char c = '\"'; }", nullptr},
      {"class A { Object o = String::valueOf; }", "method reference"},
      {"class A { List<String> l = new ArrayList<>(); }", "diamond"},
      {"class A { void f() { try (R r = g()) { } } }", "try with resources"},
      {"class A { void f() { try { } catch (A | B e) { } } }", "multi-catch"},
      {"class A { void f() { try { } catch (A e) { x = a | b; } } }", nullptr},
      {"class A { int a = 0b101, b = 1_000; }", "binary literal"},
      {"class A { long b = 1_000L; double d = 1e-5; }", "underscore in a number"},
      {"class A { void f() { var x = 1; } }", nullptr},  // a type named var: taken
      {"record P(int x) { }", "record"},
      {"sealed interface S permits A { }", "sealed or permits"},
      {"class A { int f() { return switch (x) { default: yield 1; }; } }", "yield"},
      {"class A { void f() { Thread.yield(); } }", nullptr},
      {"interface I { default void f() { } }", "default method"},
      {"@interface N { int v() default 1; }", nullptr},
      {"class A { void f() { switch (x) { default: g(); } } }", nullptr},
      {"class A { boolean b = o instanceof String s && s.isEmpty(); }", "pattern instanceof"},
      {"class A { boolean b = o instanceof List<?>[]; }", nullptr},
      {"class A { String s = \"\"\"\n  x\n  \"\"\"; }", "text block"},
      {"open module m.n { requires a; }", "module declaration"},
      {"class A<K, V extends Comparable<V>> { }", "several type parameters closed by >>"},
      {"class A { <K, V extends Comparable<V>> void f() { } }",
       "several type parameters closed by >>"},
      {"class A<T extends Comparable<T>> { Map<K, List<V>> m; }", nullptr},
      {"@a.B class A { }", "qualified annotation name"},
      {"class A { void f() { Collections.<String>emptyList(); } }", "type arguments after a dot"},
      {"class A { void f(@Ann final int x) { } }", "annotated parameter"},
      {"@A(@B) class C { }", nullptr},
      {"class A { void f() { @SuppressWarnings(\"x\") List<T> l = g(); } }",
       "annotated local variable"},
      {"class A { @Deprecated int x; void f() { new B() { @Override public int g() { } }; } }",
       nullptr},
      {"class A { Map<String, ? extends List<T>> m; }", "wildcard bound closed by >> or >>>"},
      {"class A { boolean b = a < b + f(c) * d[e] > g; }", "< then > in one expression"},
      {"class A { boolean b = a < b && c > d, e = a < (b ? c : d) || e > f; }", nullptr},
      {"class A { boolean b = a<b && c>d; Map<K, V> m; }", nullptr},
      {"@interface N { String[] v() default {}; }", "empty braces as an annotation value"},
      {"@A(v = {}) class C { }", "empty braces as an annotation value"},
      {"@a.A({}) class C { }", "qualified annotation name"},
      {"class C { int[] a = {}; void f() { g(new int[] {}); } }", nullptr},
      {"class C { double d = 0x1.0p32d; }", "hexadecimal floating-point literal"},
      {"class C { long x = 0xFFL; double e = 1e-5; }", nullptr},
      {"class C { C() { Outer.this.super(); } }", "outer.super() after a primary"},
      {"class C { C() { outer.super(); super(); } }", nullptr},
  };
  for (const Case& c : cases) {
    const char* found = LaterForm(c.source);
    EXPECT_STREQ(found, c.form) << c.source;
  }
}

TEST(JavaNotReprintedForms, FoundOnTokens) {
  struct Case {
    const char* source;
    const char* form;  // null: none
  };
  const Case cases[] = {
      {"@interface N { int v() default 1; }", "annotation type"},
      {"public enum E { A, B }", "enum"},
      {"class A { void f() { enumerate(); } }", nullptr},
      {"@A(s = {\"x\"}) class C { }", "element-value array"},
      {"@a.A({1, 2}) class C { }", "element-value array"},
      {"@A(f(x)) @B class C { int[] a = {1}; void g() { } }", nullptr},
      {"class A { Set<Map.Entry<K, V>> s; }", "qualified type arguments closed by >>"},
      {"class A { Set<Map.Entry<K, List<V>>> s; }", "qualified type arguments closed by >>"},
      {"class A { Set<Map.Entry<K, V> > s; Map<K, List<V>> m; int x = a >> b.c; }", nullptr},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(FirstForm(MarkedTokens(c.source), kNotReprinted), c.form) << c.source;
}

// The first error tree, or null.
VTP_TreeP FirstErrorTree(VTP_TreeP t) {
  if (VTP_TreeOperator(t) == JAVA_1_op_errortree) return t;
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return nullptr;
  for (int i = 0; i < VTP_TreeLength(t); ++i)
    if (VTP_TreeP e = FirstErrorTree(VTP_TreeDown(t, i))) return e;
  return nullptr;
}

int Silent(int, CIO_PositionS*) { return 0; }

TEST(JavaRealCode, ModulesParseSaveLaterForms) {
  const char* root = std::getenv("MRV_JAVA_SOURCES");
  if (root == nullptr || !fs::is_directory(root)) GTEST_SKIP() << "no Java sources to read";
  // Where the printed text of each file printed goes, at the file's path under the sources.
  const char* printedRoot = std::getenv("MRV_JAVA_PRINTED");
  VTP_Init();
  JAVA_1_Init();
  JAVA_SetErrorHandler(Silent);
  parser_buildCoord = 1;
  int modules = 0;
  for (const char* module : {"java.xml", "java.desktop", "java.sql", "java.logging"}) {
    const fs::path dir = fs::path(root) / module;
    if (!fs::is_directory(dir)) continue;
    ++modules;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().extension() == ".java") files.push_back(e.path());
    int clean = 0, later = 0, printed = 0;
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      // A file that holds a later form is excused whatever its parse gives; it is not parsed,
      // since recovering from such forms token by token is slow.
      const Tokens tokens = MarkedTokens(source);
      if (FirstForm(tokens, kLaterForms) != nullptr) {
        ++later;
        continue;
      }
      CIO_InputP input = StringInput_Create(source.c_str());
      VTP_TreeP tree = JAVA_Parse(input);
      CIO_InputDestroy(input);
      if (VTP_TreeP e = FirstErrorTree(tree)) {
        CIO_PositionS start{}, end{};
        VTP_TreeGetCoord(e, &start, &end);
        ADD_FAILURE() << file << " does not parse, at line " << start.line << ": "
                      << std::string(static_cast<const char*>(VTP_TreeAtomValue(e))).substr(0, 80);
      } else {
        ++clean;
        if (FirstForm(tokens, kNotReprinted) == nullptr) {
          ++printed;
          std::string text;
          const std::string wrong = java_test::RoundTrip(tree, false, &text);
          if (!wrong.empty()) ADD_FAILURE() << file << ": " << wrong.substr(0, 3000);
          if (printedRoot != nullptr) {
            const fs::path to = fs::path(printedRoot) / fs::relative(file, root);
            fs::create_directories(to.parent_path());
            std::ofstream(to, std::ios::binary) << text;
          }
        }
      }
      VTP_TreeDestroy(tree);
    }
    std::printf(
        "%s: %zu files, %d holding a later form, %d parsed without error, %d printed and parsed "
        "again\n",
        module, files.size(), later, clean, printed);
  }
  parser_buildCoord = 0;
  JAVA_SetErrorHandler(nullptr);
  EXPECT_GT(modules, 0) << "none of the modules under " << root;
}

}  // namespace
