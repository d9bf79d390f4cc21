// What the rule families of every language library share, whatever the formalism of its trees:
// tree-shape tests, typed parameter values, list parameters, identifier kinds with their
// fallbacks and the patterns or length bounds per kind, and the header-comment patterns.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <pattern/pattern.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

namespace qa_c {

// ---- tree shapes ---------------------------------------------------------------------------

inline bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }
inline bool IsAtom(VTP_TreeP node) { return node != nullptr && VTP_OperatorIsAtom(node->op); }
inline int Length(VTP_TreeP node) {
  return node == nullptr || IsAtom(node) ? 0 : VTP_TreeLength(node);
}
// A non-atom node of the operator with that many children.
inline bool IsFixed(VTP_TreeP node, VTP_OperatorP op, int count) {
  return Is(node, op) && !IsAtom(node) && VTP_TreeLength(node) == count;
}
inline VTP_TreeP Kid(VTP_TreeP node, int rank) {
  if (rank < 0 || rank >= Length(node)) return nullptr;
  return VTP_TreeDown(node, rank);
}
inline bool InPhylum(VTP_TreeP node, VTP_PhylumP phylum) {
  return node != nullptr && phylum != nullptr && VTP_PhylumHasOperator(phylum, node->op) != 0;
}

// Visits every node under the root, parents first; visit answers whether to enter the node.
template <class Visit>
void Descend(VTP_TreeP node, Visit&& visit) {
  if (node == nullptr) return;
  if (!visit(node)) return;
  for (int i = 0, n = Length(node); i < n; ++i) Descend(VTP_TreeDown(node, i), visit);
}

// The start offset of a node in its file, -1 without coordinates.
long StartOffset(VTP_TreeP node);

// ---- typed parameter values ----------------------------------------------------------------

// An unset numeric bound: it never reports.
constexpr int kUnsetBound = 314159;

// The typed value (a list headed by its kind name) is of that kind.
bool TypedIs(void* typed, const char* kind);
// The text of a ("STRING", text) value; "" without one.
const char* TypedText(void* typed);
// The two numbers of a ("MINMAX", min, max) value truncated toward zero; false when the value
// has not two numbers or one lies outside an int's range (converting it would be undefined).
bool TypedIntBounds(void* typed, int* min, int* max);

// A rule's two numbers, current and default: phase 0 keeps both, 1 the current ones, 2 restores
// them.
struct IntPairSetting {
  int min = 0, max = 0, defaultMin = 0, defaultMax = 0;
  void Keep(int low, int high, int phase) {
    min = low;
    max = high;
    if (phase == 0) {
      defaultMin = low;
      defaultMax = high;
    }
  }
  void Restore() {
    min = defaultMin;
    max = defaultMax;
  }
  // Keeps the numbers of a "MINMAX" value (TypedIntBounds); false, nothing kept, for another.
  bool KeepTyped(void* typed, int phase) {
    int low = 0, high = 0;
    if (!TypedIntBounds(typed, &low, &high)) return false;
    Keep(low, high, phase);
    return true;
  }
};

// Shows a pattern's compile error as "<catalogue>:Stand_Regexp_Err" says it, with the rule's
// name and the pattern library's text.
void ShowRegexError(const char* catalogue, const char* rule, int code, const pattern::Regex* regex);

// A "LIST" of texts as a rule's current and default texts: phase 0 sets both, 1 the current, 2
// copies the defaults back. Strict, an element that is not a "STRING" refuses the value (nothing
// changes); else such elements are skipped.
int StringListParam(TListS* value, int phase, bool strict, TListS* texts, TListS* defaults);

// ---- names and modules ---------------------------------------------------------------------

// The module's name after its last directory separator ('/' or '\\': module names come in both
// forms), cut before its last full stop.
std::string ModuleBaseName(const char* module);
// Letters and digits only, upper case.
std::string NormalisedName(const char* text);
// The name, normalised, holds the characters start to end (counted from 1, both included; none
// unless start < end) of the module's base name, normalised.
bool RepeatsModuleName(const char* module, const char* name, int start, int end);

// ---- identifier kinds ----------------------------------------------------------------------

struct IdentKindRow {
  const char* name;
  const char* fallbacks[10];  // tried in order; ends at the first null
};

// A table of kinds in kind-number order (kind n is row n - 1); its last row is the kind tried
// after every fallback ("any").
class IdentKindTable {
 public:
  IdentKindTable(const IdentKindRow* rows, int count);
  int Count() const { return count_; }
  int Any() const { return count_; }
  const char* Name(int kind) const { return rows_[kind - 1].name; }
  // 1 to Count(); 0 for a text that names no kind (the whole text, exactly).
  int Number(const char* name) const;
  // The kind numbers of a kind's fallbacks, in the order they are tried.
  const std::vector<int>& Fallbacks(int kind) const;

 private:
  const IdentKindRow* rows_;
  int count_;
  std::vector<std::vector<int>> fallbacks_;
};

// A pattern per kind, each the whole name: ("STRING" kind, "STRING" pattern) pairs. Phase 0 and 1
// replace the whole configuration, 0 the defaults too; 2 compiles the defaults again.
class IdentFormats {
 public:
  IdentFormats(const IdentKindTable& kinds, const char* catalogue, const char* rule);
  ~IdentFormats();
  IdentFormats(const IdentFormats&) = delete;
  IdentFormats& operator=(const IdentFormats&) = delete;
  // 0 accepted, 1 refused (a kind or item not understood, a pattern that does not compile, which
  // is shown); the pairs before a fault stay.
  int Param(TListS* value, int phase);
  // The name matches the pattern of its kind, of its first fallback with one, or of the last
  // kind; true without any.
  bool Passes(const char* name, int kind) const;
  bool Configured() const;

 private:
  bool Compile(int kind, const std::string& anchored);
  const IdentKindTable& kinds_;
  const char* catalogue_;
  const char* rule_;
  std::vector<pattern::Regex> current_;
  std::vector<std::optional<std::string>> defaults_;
};

// Length bounds per kind: ("STRING" kind, "MINMAX" min max) pairs, kUnsetBound where unset.
class IdentBounds {
 public:
  explicit IdentBounds(const IdentKindTable& kinds);
  int Param(TListS* value, int phase);
  // The name's length in bytes lies within the bounds of its kind, of its first bounded
  // fallback or of the last kind; true without any.
  bool Passes(const char* name, int kind) const;
  bool Configured() const;

 private:
  const IdentKindTable& kinds_;
  std::vector<int> min_, max_, defaultMin_, defaultMax_;
};

// ---- header comments -----------------------------------------------------------------------

// Patterns a comment must hold in order, compiled extended with match positions (and the
// flags added, such as pattern::kNewline); released with the list.
class CommentPatterns {
 public:
  CommentPatterns() = default;
  CommentPatterns(const CommentPatterns&) = delete;
  CommentPatterns& operator=(const CommentPatterns&) = delete;
  CommentPatterns(CommentPatterns&& other) noexcept : list_(std::move(other.list_)) {}
  ~CommentPatterns() { Clear(); }
  void Clear();
  // Compiles the texts in order; a text that does not compile is shown under the catalogue with
  // the rule's name and ends the list (those before it stay).
  void Compile(const std::vector<std::string>& texts, const char* catalogue, const char* rule,
               int flags = 0);
  bool Empty() const { return list_.empty(); }
  // Each pattern is found in the comment after the end of the previous one's match. Without a
  // comment, only an empty list passes.
  bool Passes(const std::optional<std::string>& comment) const;

 private:
  std::vector<pattern::Regex> list_;
};

// The typed list ("LIST", ("STRING", key), patterns...): its key and the texts of its "STRING"
// patterns (others are passed over); false for another shape.
bool ReadCommentEntry(void* item, std::string* key, std::vector<std::string>* texts);

// Comment patterns per kind of declaration, as compiled and as given in phase 0. Phases 0 and 1
// read the value's items from the second on, each ("LIST", ("STRING", kind), patterns...) with a
// kind of the table (exactly): the kind's patterns are replaced, in phase 0 its defaults too.
// Phase 2 compiles every kind's defaults again. 0 accepted (also when a pattern did not compile:
// CommentPatterns::Compile); 1 for an item of another shape or kind, the items before it kept.
class KindCommentPatterns {
 public:
  KindCommentPatterns(std::vector<std::string> kinds, const char* catalogue, const char* rule,
                      int flags = 0);
  int Param(TListS* value, int phase);
  // The patterns of the kind, by its rank in the table.
  const CommentPatterns& Of(int kind) const { return current_[static_cast<std::size_t>(kind)]; }
  // No kind has patterns.
  bool Empty() const;

 private:
  void Compile(std::size_t kind, const std::vector<std::string>& texts);
  std::vector<std::string> kinds_;
  const char* catalogue_;
  const char* rule_;
  int flags_;
  std::vector<CommentPatterns> current_;
  std::vector<std::vector<std::string>> defaults_;
};

// The texts of the comment atoms of the list the node's frame holds, joined end to end or with
// the separator between two; none when the frame holds no such list.
std::optional<std::string> FrameComment(VTP_TreeP node, VTP_FrameP frame, VTP_OperatorP list,
                                        const char* separator = "");

// The comment a node is headed by: its own (FrameComment), else its parent's and then that of
// each further ancestor while the node reached so far starts where its parent does, else,
// downward, that of each leading child in turn. leading gives the child a node's text starts
// with, or null. The texts are joined as FrameComment joins them.
std::optional<std::string> HeadComment(VTP_TreeP node, VTP_FrameP frame, VTP_OperatorP list,
                                       VTP_TreeP (*leading)(VTP_TreeP), const char* separator = "");
// The first child, when it starts where the node does; else null.
VTP_TreeP FirstChildAtStart(VTP_TreeP node);

// ---- lists of texts ------------------------------------------------------------------------

// The list of texts holds the text, exactly (case included).
bool ListedText(const TListS& texts, const char* text);

// A language's rule catalogue is one table of rows in declaration order (the order its
// standards table shows); these are what every catalogue does with it.
template <class Row, std::size_t N>
const Row* CatalogueRows(const Row (&rows)[N], int* count) {
  *count = static_cast<int>(N);
  return rows;
}

// Declares the rows that have a declare function (rows of rules not built yet have none).
template <class Row, std::size_t N>
void DeclareCatalogue(const Row (&rows)[N]) {
  for (const Row& row : rows)
    if (row.declare != nullptr) row.declare();
}

}  // namespace qa_c
