// The command table: one row per command, in the order the commands are created. A row says how
// the generic wrapper checks and decodes the words, which kit operation it calls and how the
// result is given back.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include <treekit/vtp.h>

#include "pointer_types.h"

namespace morvane {

class Registry;

enum class ArgKind : unsigned char { kText, kInteger, kHandle };

struct ArgSpec {
  ArgKind kind = ArgKind::kHandle;
  PtrType type = PtrType::kAtomType;  // of a handle
  bool nullable = false;              // a handle that may be "NULL"
  // For an atom handle: it must have been handed out as an atom of the atom type given by the
  // handle argument at atomTypeArg, or of the built-in atom type named atomTypeName.
  int atomTypeArg = -1;
  const char* atomTypeName = nullptr;

  constexpr char KindLetter() const {
    return kind == ArgKind::kText ? 's' : kind == ArgKind::kInteger ? 'i' : 'o';
  }
};

constexpr ArgSpec Text() { return {ArgKind::kText}; }
constexpr ArgSpec Integer() { return {ArgKind::kInteger}; }
constexpr ArgSpec Handle(PtrType type) { return {ArgKind::kHandle, type}; }
constexpr ArgSpec HandleOrNull(PtrType type) { return {ArgKind::kHandle, type, true}; }
// An atom value ("NULL" is the word 0) of the atom type given by another argument.
constexpr ArgSpec AtomOfArg(int atomTypeArg) {
  return {ArgKind::kHandle, PtrType::kAtom, true, atomTypeArg};
}
// An atom value ("NULL" is the word 0) of a built-in atom type.
constexpr ArgSpec AtomOf(const char* atomTypeName) {
  return {ArgKind::kHandle, PtrType::kAtom, true, -1, atomTypeName};
}

enum class ResultForm : unsigned char { kInteger, kText, kHandle, kNone };

struct ResultSpec {
  ResultForm form = ResultForm::kNone;
  PtrType type = PtrType::kAtomType;  // of a handle
};

constexpr ResultSpec IntegerResult() { return {ResultForm::kInteger}; }
constexpr ResultSpec TextResult() { return {ResultForm::kText}; }
constexpr ResultSpec HandleResult(PtrType type) { return {ResultForm::kHandle, type}; }
constexpr ResultSpec NoResult() { return {ResultForm::kNone}; }

inline constexpr int kMaxArgs = 3;

// One word after decoding.
union Word {
  const void* p;
  int i;
  const char* s;
};

// What an operation reads and writes. An operation that refuses its arguments sets refusal.
struct Call {
  Word args[kMaxArgs] = {};
  Word result = {};
  Registry* registry = nullptr;
  std::string refusal;
  // For a handle result that dies with something else (an iterator over a node, an annotation
  // of a node, an atom value a node or an annotation holds): that node or annotation, and for an
  // atom the atom type of the value.
  const void* resultOwner = nullptr;
  VTP_AtomTypeP resultAtomType = nullptr;

  template <class T>
  T* Arg(int n) const {
    return static_cast<T*>(const_cast<void*>(args[n].p));
  }
};

using Operation = void (*)(Call& call);

struct Row {
  constexpr Row(std::string_view name, std::string_view signature,
                std::array<ArgSpec, kMaxArgs> args, ResultSpec result, Operation operation)
      : name(name),
        signature(signature),
        args(args),
        argCount(static_cast<int>(signature.find(':'))),
        result(result),
        operation(operation) {}

  std::string_view name;       // without the namespace
  std::string_view signature;  // kind letters ":" full name, each argument name and a blank
  std::array<ArgSpec, kMaxArgs> args;
  int argCount;  // the number of kind letters
  ResultSpec result;
  Operation operation;
};

std::span<const Row> CommandTable();

// Checks the signature text against the row's name and arguments.
constexpr bool SignatureFits(const Row& row) {
  std::string_view sig = row.signature;
  std::size_t colon = sig.find(':');
  if (colon == std::string_view::npos || colon > kMaxArgs) return false;
  for (int i = 0; i < row.argCount; ++i)
    if (sig[i] != row.args[i].KindLetter()) return false;
  std::string_view rest = sig.substr(colon + 1);
  constexpr std::string_view kNamespace = "morvane::";
  if (rest.substr(0, kNamespace.size()) != kNamespace) return false;
  rest = rest.substr(kNamespace.size());
  if (rest.substr(0, row.name.size()) != row.name) return false;
  rest = rest.substr(row.name.size());
  // The argument names: one word and one blank each.
  int names = 0;
  while (!rest.empty()) {
    std::size_t blank = rest.find(' ');
    if (blank == 0 || blank == std::string_view::npos) return false;
    rest = rest.substr(blank + 1);
    ++names;
  }
  return names == row.argCount;
}

}  // namespace morvane
