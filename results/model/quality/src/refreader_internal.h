// The state of the quality-model file reader, shared by its hand-written scanner and the
// parser that bison generates from refgrammar.y.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nubbase/strings.h"

class CLimitBound;
class CMvBaseExpr;
class CMvCriteria;
class CMvFactor;
class CMvMetric;
class CMvMetricBase;
class CMvProject;
class CMvQualityModel;
class CMvQualityModelFile;

union MVREF_STYPE;

namespace mvref {

// The scanner's view of the file: a window that grows when a token needs to look further
// ahead than it holds, refilled in reads of 8 KiB. Carriage returns before line feeds are
// dropped, as a text-mode read does.
class Input {
 public:
  void Open(std::FILE* file);
  // The byte `ahead` places past the current one; -1 past the end of the input.
  int Peek(std::size_t ahead = 0);
  // Consumes n bytes the caller has peeked.
  void Skip(std::size_t n) { begin_ += n; }
  bool Failed() const { return failed_; }
  // Forgets the file, which the caller closes; the buffer stays for the next read.
  void Close() {
    file_ = nullptr;
    eof_ = true;
  }
  void Release();

 private:
  bool Fill();

  static constexpr std::size_t kInitialSize = 16384;
  static constexpr std::size_t kChunk = 8192;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = true;
  bool failed_ = false;
};

// Whether the scanner reads the word as a reserved word rather than a name (case matters).
bool IsReservedWord(std::string_view word);

// Section kinds: what the names of a formula refer to.
enum SectionKind {
  kSectionOther = 0,
  kSectionMetrics = 1,
  kSectionCriteria = 2,
  kSectionFactors = 3
};

class Reader {
 public:
  // Clears everything but the input buffer and binds the reader to the project.
  void Reset(CMvProject* project);
  // Reads one opened file (closed by the caller); the number of syntax errors.
  int Read(const char16_t* path, std::FILE* input);
  CMvQualityModelFile* File() const { return file_; }
  void ReleaseBuffer() { input_.Release(); }

  // The scanner, for the parser: the next token, its value and its line.
  int Lex(union MVREF_STYPE* value, int* line);
  // A syntax error the parser found at line.
  void ParserError(int line, const char* message);
  // A failure of the scanner: reported as a syntax error, and the input ends there.
  void ScanFailure(int line, const char* what);

  // Grammar actions. Pointer arguments are adopted (deleted when not kept), except where a
  // name is passed by reference.
  void Header(std::string* text);
  void AddLanguage(std::string* name, int line);
  void Languages();
  void Section(SectionKind kind) { section_ = kind; }
  void Definition(std::string* name, std::string* mnemonic, bool hasFormula, CMvBaseExpr* formula,
                  std::string* description, int line);
  void Limits(std::string* mnemonic, std::string* type, CLimitBound* lower, CLimitBound* upper,
              int line);
  void Criterion(std::string* name, CMvBaseExpr* formula, std::string* description, int line);
  void CriterionCategory(std::string* name, CLimitBound* lower, CLimitBound* upper, double score,
                         int line);
  void Factor(std::string* name, CMvBaseExpr* formula, std::string* description, int line);
  void FactorCategory(const std::string* name, CLimitBound* lower, CLimitBound* upper, int line);

  // Formula nodes: null once a syntax error occurred, and where a name builds no reference.
  CMvBaseExpr* Constant(double value);
  CMvBaseExpr* Binary(const char16_t* op, CMvBaseExpr* left, CMvBaseExpr* right);
  CMvBaseExpr* Unary(const char16_t* op, CMvBaseExpr* operand);
  CMvBaseExpr* MetricReference(std::string* name);
  CMvBaseExpr* SimpleReference(std::string* name, bool byValue);
  // Deletes a node the grammar reads and drops.
  static void Drop(CMvBaseExpr* node);

 private:
  bool Building() const { return model_ && errors_ == 0; }
  void Warn(int number, int line, const SString& text);
  // The interval of two bounds; false after warning 416 when the upper one is below the lower.
  bool Interval(const CLimitBound& low, const CLimitBound& high, int line, double& lower,
                double& upper);
  void FinalCheck();
  CMvMetric* NewMetric(int scope, const SString& name, const SString& description, int position,
                       const SString& mnemonic, int line);

  // Scanner pieces (refscanner.cpp).
  int Token(int code, int length);
  int Name(union MVREF_STYPE* value, std::size_t length);
  int String(union MVREF_STYPE* value);
  int HeaderText(union MVREF_STYPE* value);
  int Word(union MVREF_STYPE* value);
  int Number(union MVREF_STYPE* value, std::size_t length);
  std::size_t NumberLength(std::size_t at);
  std::size_t StringLength();
  bool LanguageLine(union MVREF_STYPE* value);
  void Consume(std::size_t n);
  void SkipPassage();
  void HandOverUnsupported();

  enum class State { kNormal, kKeyword, kDefinition, kDescription };

  // Bound to the project by Reset.
  CMvProject* project_ = nullptr;
  CMvMetricBase* base_ = nullptr;
  // Per read.
  SString path_;
  CMvQualityModelFile* file_ = nullptr;
  CMvQualityModel* model_ = nullptr;
  CMvMetric* metric_ = nullptr;
  CMvCriteria* criterion_ = nullptr;
  CMvFactor* factor_ = nullptr;
  bool criterionFailed_ = false;
  bool factorFailed_ = false;
  SectionKind section_ = kSectionOther;
  std::vector<std::pair<std::string, int>> languages_;
  std::string pending_;
  int errors_ = 0;
  // Scanner.
  Input input_;
  State state_ = State::kNormal;
  int line_ = 1;
  bool atLineStart_ = true;
  bool stopped_ = false;
};

}  // namespace mvref
