// Formalism description files ("(AST 1)"): the writer and the reader.
#include <treekit/vtp_ast.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include <vmcore/path.h>

#include "platform/file.h"

#include "vtp_internal.h"

namespace {

// The value of EX_VTP_FILE must outlive the caller's text.
std::string& FileErrorName() {
  static std::string name;
  return name;
}

[[noreturn]] void RaiseFile(const char* fileName) {
  FileErrorName() = fileName != nullptr ? fileName : "";
  _Exception_Raise(&EX_VTP_FILE, FileErrorName().c_str());
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

const char* AtomTypeName(VTP_AtomTypeP type) {
  return type != nullptr && type->name != nullptr ? type->name : "void";
}
const char* PhylumName(VTP_PhylumP phylum) {
  return phylum != nullptr && phylum->name != nullptr ? phylum->name : "";
}

void WriteFormalism(FILE* f, VTP_FormalismP formalism) {
  std::fprintf(f, "(AST 1)\n");
  std::fprintf(f, "(FORMALISM %s %d)\n", formalism->name, formalism->version);
  std::fprintf(f, "(OPERATORS\n");
  for (int i = 0; i < formalism->operators.count; ++i) {
    auto* op = static_cast<VTP_OperatorP>(formalism->operators.items[i]);
    if (VTP_OperatorIsAtom(op)) {
      std::fprintf(f, " (%s 0 %s)\n", op->name, AtomTypeName(VTP_OperatorAtomType(op)));
    } else if (VTP_OperatorIsList(op)) {
      std::fprintf(f, " (%s %c %s)\n", op->name, op->arity == VTP_LIST0_ARITY ? '*' : '+',
                   PhylumName(VTP_OperatorPhylum(op)));
    } else {
      std::fprintf(f, " (%s %d", op->name, op->arity);
      for (int n = 0; n < op->arity; ++n)
        std::fprintf(f, " %s", PhylumName(VTP_OperatorNthPhylum(op, n)));
      std::fprintf(f, ")\n");
    }
  }
  std::fprintf(f, ")\n");
  std::fprintf(f, "(PHYLUMS\n");
  for (int i = 0; i < formalism->phyla.count; ++i) {
    auto* phylum = static_cast<VTP_PhylumP>(formalism->phyla.items[i]);
    std::fprintf(f, " (%s", phylum->name);
    for (int k = 0; k < phylum->operators.count; ++k)
      std::fprintf(f, " %s", static_cast<VTP_OperatorP>(phylum->operators.items[k])->name);
    std::fprintf(f, ")\n");
  }
  std::fprintf(f, ")\n");
  std::fprintf(f, "(FRAMES\n");
  for (int i = 0; i < formalism->frames.count; ++i) {
    auto* frame = static_cast<VTP_FrameP>(formalism->frames.items[i]);
    std::fprintf(f, " (%s %s %lo)\n", frame->name, AtomTypeName(frame->atomType),
                 static_cast<unsigned long>(frame->controls));
  }
  std::fprintf(f, ")\n");
}

// ---- reading ----

enum class Kind { End, Number, Identifier, Char };

struct Token {
  Kind kind = Kind::End;
  std::string text;
};

// Raised after the message of a malformed description.
struct SyntaxError {};

class Reader {
 public:
  explicit Reader(FILE* f) : f_(f) {}

  VTP_FormalismP Read() {
    Next();
    if (!Take('(') || !Word("AST") || !Num("1") || !Take(')')) Fail("(1) Expected '(AST 1)'\n");
    VTP_FormalismP formalism = ReadFormalismLine();
    ReadOperators(formalism);
    ReadPhyla(formalism);
    ReadFrames(formalism);
    return formalism;
  }

 private:
  int Get() {
    int c = std::getc(f_);
    if (c == EOF && std::ferror(f_)) throw ReadError{};
    if (c == '\n') ++line_;
    return c;
  }
  void Unget(int c) {
    if (c == EOF) return;
    if (c == '\n') --line_;
    std::ungetc(c, f_);
  }

  void Next() {
    tok_ = Token{};
    int c = Get();
    while (c != EOF && std::isspace(c)) c = Get();
    if (c == EOF) return;
    tok_.text.push_back(static_cast<char>(c));
    if (std::isdigit(c)) {
      tok_.kind = Kind::Number;
      while (std::isdigit(c = Get())) tok_.text.push_back(static_cast<char>(c));
      Unget(c);
    } else if (std::isalpha(c)) {
      tok_.kind = Kind::Identifier;
      while ((c = Get()) != EOF && (std::isalnum(c) || c == '_'))
        tok_.text.push_back(static_cast<char>(c));
      Unget(c);
    } else {
      tok_.kind = Kind::Char;
    }
  }

  bool Is(char c) const { return tok_.kind == Kind::Char && tok_.text[0] == c; }
  bool IsIdent() const { return tok_.kind == Kind::Identifier; }
  // Each of these consumes the current token when it is the one named.
  bool Take(char c) { return Is(c) && (Next(), true); }
  bool Word(const char* w) { return IsIdent() && tok_.text == w && (Next(), true); }
  bool Num(const char* n) { return tok_.kind == Kind::Number && tok_.text == n && (Next(), true); }

  void Expect(char c) {
    if (!Is(c)) Fail("(%d) '%c' expected\n", line_, c);
  }

  [[noreturn]] void Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
    throw SyntaxError{};
  }

  // The number token's value, or -1 beyond what an arity can hold.
  long NumberValue(int base) const {
    long value = 0;
    for (char ch : tok_.text) {
      int digit = ch - '0';
      if (digit >= base) return -1;
      value = value * base + digit;
      if (value > 0xFFFFFFFFL) return -1;
    }
    return value;
  }

  VTP_FormalismP ReadFormalismLine() {
    if (!Take('(') || !Word("FORMALISM") || !IsIdent())
      Fail("(%d) Bad formalism declaration\n", line_);
    std::string name = tok_.text;
    Next();
    if (tok_.kind != Kind::Number) Fail("(%d) Bad formalism declaration\n", line_);
    long version = NumberValue(10);
    if (version < 0 || version > 0x7FFFFFFFL) Fail("(%d) Bad formalism declaration\n", line_);
    Next();
    if (!Take(')')) Fail("(%d) Bad formalism declaration\n", line_);
    return VTP_FormalismMake(name.c_str(), static_cast<int>(version));
  }

  static VTP_PhylumP PhylumNamed(const std::string& name, VTP_FormalismP formalism) {
    VTP_PhylumP phylum = VTP_PhylumByName(name.c_str(), formalism);
    return phylum != nullptr ? phylum : VTP_PhylumMake(name.c_str(), formalism);
  }

  static VTP_AtomTypeP AtomTypeNamed(const std::string& name) {
    VTP_AtomTypeP type = VTP_AtomTypeByName(name.c_str());
    return type != nullptr ? type : VTP_AtomTypeMakeTmp(name.c_str());
  }

  void OpenSection(const char* word) {
    Expect('(');
    Next();
    if (!Word(word)) Fail("(%d) '%s' expected\n", line_, word);
  }

  void ReadOperators(VTP_FormalismP formalism) {
    OpenSection("OPERATORS");
    while (!Take(')')) {
      if (!Take('(') || !IsIdent()) Fail("(%d) Bad operator declaration\n", line_);
      std::string name = tok_.text;
      Next();
      if (tok_.kind == Kind::Number && NumberValue(10) == 0) {
        Next();
        VTP_OperatorP op = VTP_OperatorMakeAtom(name.c_str(), formalism);
        if (!IsIdent()) Fail("(%d) AtomType expected\n", line_);
        VTP_OperatorSetAtomType(op, AtomTypeNamed(tok_.text));
        Next();
      } else if (tok_.kind == Kind::Number) {
        long arity = NumberValue(10);
        // Larger values would be read as list arities or overflow the operator's count.
        if (arity < 1 || arity >= VTP_LIST0_ARITY)
          Fail("(%d) Bad operator arity <%s>\n", line_, tok_.text.c_str());
        Next();
        VTP_OperatorP op =
            VTP_OperatorMakeFixArity(name.c_str(), formalism, static_cast<unsigned short>(arity));
        for (int n = 0; n < arity; ++n) {
          if (!IsIdent()) Fail("(%d) Bad phylum list\n", line_);
          VTP_OperatorSetNthPhylum(op, PhylumNamed(tok_.text, formalism), n);
          Next();
        }
      } else if (Is('*') || Is('+')) {
        unsigned short arity = Is('*') ? VTP_LIST0_ARITY : VTP_LIST1_ARITY;
        Next();
        VTP_OperatorP op = VTP_OperatorMakeList(name.c_str(), formalism, arity);
        if (!IsIdent()) Fail("(%d) Bad phylum list\n", line_);
        VTP_OperatorSetPhylum(op, PhylumNamed(tok_.text, formalism));
        Next();
      } else {
        Fail("(%d) Bad operator arity <%s>\n", line_, tok_.text.c_str());
      }
      Expect(')');
      Next();
    }
  }

  void ReadPhyla(VTP_FormalismP formalism) {
    OpenSection("PHYLUMS");
    while (!Take(')')) {
      if (!Take('(') || !IsIdent()) Fail("(%d) Bad phylum declaration\n", line_);
      VTP_PhylumP phylum = PhylumNamed(tok_.text, formalism);
      Next();
      while (!Take(')')) {
        if (!IsIdent()) Fail("(%d) Bad phylum declaration\n", line_);
        VTP_OperatorP op = VTP_OperatorByName(tok_.text.c_str(), formalism);
        if (op == nullptr) Fail("(%d) Unknown operator <%s>\n", line_, tok_.text.c_str());
        VTP_PhylumAddOperator(phylum, op);
        Next();
      }
    }
  }

  void ReadFrames(VTP_FormalismP formalism) {
    OpenSection("FRAMES");
    // The closing parenthesis of the section is the last token read: nothing after it is.
    while (!Is(')')) {
      if (!Take('(') || !IsIdent()) Fail("(%d) Bad frame declaration\n", line_);
      VTP_FrameP frame = VTP_FrameMake(tok_.text.c_str(), formalism);
      Next();
      if (!IsIdent()) Fail("(%d) AtomType expected\n", line_);
      VTP_FrameSetAtomType(frame, AtomTypeNamed(tok_.text));
      Next();
      long controls = tok_.kind == Kind::Number ? NumberValue(8) : -1;
      if (controls < 0) Fail("(%d) Bad frame controls\n", line_);
      VTP_FrameSetControls(frame, static_cast<unsigned int>(controls));
      Next();
      Expect(')');
      Next();
    }
  }

 public:
  struct ReadError {};

 private:
  FILE* f_;
  int line_ = 1;
  Token tok_;
};

}  // namespace

void VTP_FormalismSave(VTP_FormalismP formalism, const char* fileName) {
  if (fileName == nullptr) RaiseFile(fileName);
  // A failed save leaves the description that was there before, never half of one.
  bool written = false;
  {
    plat::FileReplacer out(fileName);
    if (out.IsOpen()) {
      WriteFormalism(out.Stream(), formalism);
      written = out.Commit();
    }
  }
  if (!written) RaiseFile(fileName);
}

VTP_FormalismP VTP_FormalismLoad(const char* fileName) {
  FilePtr f(fileName != nullptr ? utffopen(fileName, "r") : nullptr);
  if (!f) RaiseFile(fileName);
  Reader reader(f.get());
  try {
    return reader.Read();
  } catch (const SyntaxError&) {
    f.reset();
    _Exception_Raise(&EX_VTP_SYNTAX, nullptr);
  } catch (const Reader::ReadError&) {
    f.reset();
    RaiseFile(fileName);
  }
}
