// The rule pieces every language library shares: typed values, list parameters, identifier
// kinds with their patterns and bounds, header-comment patterns.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include <qa/audit.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>

#include "qa_c/qa_c.h"
#include "qa_c/rule_kit.h"
#include "qa_c_internal.h"

namespace qa_c {

namespace {

// Items of a TListS are untyped; the cast holds only for lists whose items are texts, or for item
// 0 of a typed value.
const char* Text(void* item) { return static_cast<const char*>(item); }

// The target ends up with duplicates of its own, so the two lists can be freed independently. Its
// old texts go first, which is why both arguments must be different lists.
void CopyTextList(const TListS* from, TListS* target) {
  FreeTexts(target);
  for (int i = 0; i < from->count; ++i) TList_Append(target, Audit_StrDup(Text(from->items[i])));
}

}  // namespace

// Answers -1 for null or for a node without coordinates, so two nodes without coordinates compare
// as starting at the same place in HeadComment and FirstChildAtStart.
long StartOffset(VTP_TreeP node) {
  CIO_PositionS start{}, end{};
  return node != nullptr && TreeCoords(node, &start, &end) ? start.offset : -1;
}

// A typed value is a list whose item 0 is the text of its kind and whose payload starts at item 1.
// Null, an empty list and a null kind text all answer false.
bool TypedIs(void* typed, const char* kind) {
  auto* list = static_cast<TListS*>(typed);
  return list != nullptr && list->count > 0 && Text(list->items[0]) != nullptr &&
         std::strcmp(Text(list->items[0]), kind) == 0;
}

// Reads item 1 whatever the kind is, so callers test the kind with TypedIs first. The result is
// never null, and it points into the value, which must outlive its use.
const char* TypedText(void* typed) {
  auto* list = static_cast<TListS*>(typed);
  return list != nullptr && list->count > 1 && Text(list->items[1]) != nullptr
             ? Text(list->items[1])
             : "";
}

// Expects exactly three items: the kind, the minimum and the maximum. On false the outputs are
// left untouched.
bool TypedIntBounds(void* typed, int* min, int* max) {
  auto* list = static_cast<TListS*>(typed);
  if (!TypedIs(typed, "MINMAX") || list->count != 3) return false;
  float low = Audit_ItemFloat(list->items[1]);
  float high = Audit_ItemFloat(list->items[2]);
  // Written as a negated "less than" so that NaN is refused too; converting NaN or a value outside
  // int's range would be undefined. The casts below cut towards zero: 2.9 becomes 2 and -2.9
  // becomes -2.
  if (!(std::fabs(low) < 2147483648.0f) || !(std::fabs(high) < 2147483648.0f)) return false;
  *min = static_cast<int>(low);
  *max = static_cast<int>(high);
  return true;
}

void ShowRegexError(const char* catalogue, const char* rule, int code,
                    const pattern::Regex* regex) {
  char error[256];
  pattern::regerror(code, regex, error, sizeof error);
  std::string key = std::string(catalogue) + ":Stand_Regexp_Err";
  std::string text;
  // Fetching the message may raise a kernel exception; the text is then put together from the key,
  // the rule and the regex error, so that the user still sees the reason.
  if (!Exception_Protect([&] { text = Msg_VGet(key.c_str(), 2, rule, error); }, [] {}))
    text = key + " " + rule + " " + error + "\n";
  Msg_Display(text.c_str());
}

// Phase 2 restores the current texts from the defaults, phase 0 sets both, and another phase sets
// the current texts only. Answers 1 for a refused value, 0 otherwise.
int StringListParam(TListS* value, int phase, bool strict, TListS* texts, TListS* defaults) {
  if (phase == 2) {
    CopyTextList(defaults, texts);
    return 0;
  }
  if (AuditC_CheckOneParam(&value, "LIST") != 0) return 1;
  // All elements are checked before anything is copied, so a strict refusal leaves both lists as
  // they were.
  if (strict)
    for (int i = 1; i < value->count; ++i)
      if (!TypedIs(value->items[i], "STRING")) return 1;
  if (phase == 0) AuditC_CopyStringList(value, 1, 1, defaults);
  AuditC_CopyStringList(value, 1, 1, texts);
  return 0;
}

// ---- names and modules ---------------------------------------------------------------------

std::string ModuleBaseName(const char* module) {
  std::string name = module != nullptr ? module : "";
  // The directory goes before the extension, since a dot may stand in a directory name: "a.b/foo"
  // gives "foo". Only the last extension is cut, so "src/foo.bar.c" gives "foo.bar".
  if (std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
    name.erase(0, slash + 1);
  if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// Keeps letters and digits only, in upper case, so "net_io2" and "NetIo2" both become "NETIO2".
// The casts to unsigned char matter: the ctype functions are undefined for negative char values.
std::string NormalisedName(const char* text) {
  std::string out;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)))
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return out;
}

// start and end are 1-based positions in the module's base name, both included, and are clamped to
// it. For "src/net_io.c" with 1 and 3 the part is "net", and the name "openNet" repeats it because
// "OPENNET" contains "NET".
bool RepeatsModuleName(const char* module, const char* name, int start, int end) {
  std::string base = ModuleBaseName(module);
  long e = std::min<long>(end, static_cast<long>(base.size()));
  long s = std::max(start, 1);
  std::string part =
      s < e ? base.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(e - s + 1))
            : "";
  return NormalisedName(name).find(NormalisedName(part.c_str())) != std::string::npos;
}

// ---- identifier kinds ----------------------------------------------------------------------

IdentKindTable::IdentKindTable(const IdentKindRow* rows, int count)
    : rows_(rows), count_(count), fallbacks_(static_cast<std::size_t>(count) + 1) {
  // Row i has kind number i + 1, and its fallbacks go into the slot of that number. A fallback
  // name that is in no row is stored as 0, a slot that never gets a pattern or bound, so the
  // Passes methods step over it.
  for (int i = 0; i < count; ++i)
    for (const char* const* f = rows[i].fallbacks; *f != nullptr; ++f)
      fallbacks_[static_cast<std::size_t>(i) + 1].push_back(Number(*f));
}

// Kind numbers start at 1, which leaves 0 free to mean an unknown name.
int IdentKindTable::Number(const char* name) const {
  for (int i = 0; i < count_; ++i)
    if (std::strcmp(rows_[i].name, name) == 0) return i + 1;
  return 0;
}

const std::vector<int>& IdentKindTable::Fallbacks(int kind) const {
  static const std::vector<int> none;
  return kind > 0 && kind <= count_ ? fallbacks_[static_cast<std::size_t>(kind)] : none;
}

IdentFormats::IdentFormats(const IdentKindTable& kinds, const char* catalogue, const char* rule)
    : kinds_(kinds),
      catalogue_(catalogue),
      rule_(rule),
      current_(static_cast<std::size_t>(kinds.Count()) + 1, pattern::Regex{}),
      defaults_(static_cast<std::size_t>(kinds.Count()) + 1) {}

IdentFormats::~IdentFormats() {
  for (pattern::Regex& r : current_) pattern::regfree(&r);
}

// The pattern must come already anchored. kNoSub is enough because Passes asks only whether the
// name matches. On failure the error is shown before the slot is freed, since regerror is given
// the regex.
bool IdentFormats::Compile(int kind, const std::string& anchored) {
  pattern::Regex& slot = current_[static_cast<std::size_t>(kind)];
  int code = pattern::regcomp(&slot, anchored.c_str(), pattern::kExtended | pattern::kNoSub);
  if (code == 0) return true;
  ShowRegexError(catalogue_, rule_, code, &slot);
  pattern::regfree(&slot);
  return false;
}

int IdentFormats::Param(TListS* value, int phase) {
  if (phase == 2) {
    // With every slot emptied first, a kind without a default ends up without a pattern. The loop
    // goes on after a failure, so one bad default does not keep the others from being restored.
    for (pattern::Regex& r : current_) pattern::regfree(&r);
    int result = 0;
    for (int k = 1; k <= kinds_.Count(); ++k)
      if (const auto& text = defaults_[static_cast<std::size_t>(k)]; text && !Compile(k, *text))
        result = 1;
    return result;
  }
  if (AuditC_CheckOneParam(&value, "LIST") != 0) return 1;
  if (phase == 0)
    for (auto& text : defaults_) text.reset();
  for (pattern::Regex& r : current_) pattern::regfree(&r);
  // Kinds and patterns alternate from item 1: in a list of five items, kinds stand at 1 and 3,
  // their patterns at 2 and 4. A refusal part way keeps the pairs already compiled.
  for (int i = 1; i < value->count; i += 2) {
    if (!TypedIs(value->items[i], "STRING")) return 1;
    int kind = kinds_.Number(TypedText(value->items[i]));
    if (kind == 0) return 1;
    if (i + 1 >= value->count) break;  // a last kind without a pattern
    if (!TypedIs(value->items[i + 1], "STRING")) return 1;
    std::string anchored = std::string("^") + TypedText(value->items[i + 1]) + "$";
    if (!Compile(kind, anchored)) return 1;
    // Stored anchored and only after it compiled, so phase 2 can hand it to Compile as it is.
    if (phase == 0) defaults_[static_cast<std::size_t>(kind)] = anchored;
  }
  return 0;
}

// One pattern decides: the kind's own, else that of its first fallback that has one, else that of
// the Any kind. Without any of them the name passes. A null `compiled` marks an empty slot, so
// this counts on regfree resetting it.
bool IdentFormats::Passes(const char* name, int kind) const {
  auto has = [&](int k) { return current_[static_cast<std::size_t>(k)].compiled != nullptr; };
  int chosen = kind > 0 && kind <= kinds_.Count() && has(kind) ? kind : 0;
  for (int k : kinds_.Fallbacks(kind))
    if (chosen == 0 && has(k)) chosen = k;
  if (chosen == 0 && has(kinds_.Any())) chosen = kinds_.Any();
  return chosen == 0 ||
         pattern::regexec(&current_[static_cast<std::size_t>(chosen)], name, 0, nullptr, 0) == 0;
}

bool IdentFormats::Configured() const {
  for (const pattern::Regex& r : current_)
    if (r.compiled != nullptr) return true;
  return false;
}

IdentBounds::IdentBounds(const IdentKindTable& kinds)
    : kinds_(kinds),
      min_(static_cast<std::size_t>(kinds.Count()) + 1, kUnsetBound),
      max_(min_),
      defaultMin_(min_),
      defaultMax_(min_) {}

int IdentBounds::Param(TListS* value, int phase) {
  if (phase == 2) {
    min_ = defaultMin_;
    max_ = defaultMax_;
    return 0;
  }
  if (AuditC_CheckOneParam(&value, "LIST") != 0) return 1;
  // Slot 0 stands for no kind and stays unset. Kinds the new value does not name lose their bounds
  // here.
  for (std::size_t k = 1; k < min_.size(); ++k) {
    min_[k] = max_[k] = kUnsetBound;
    if (phase == 0) defaultMin_[k] = defaultMax_[k] = kUnsetBound;
  }
  for (int i = 1; i < value->count; i += 2) {
    if (!TypedIs(value->items[i], "STRING")) return 1;
    int kind = kinds_.Number(TypedText(value->items[i]));
    int low = 0, high = 0;
    // Unlike IdentFormats::Param, a last kind without its partner is refused.
    if (kind == 0 || i + 1 >= value->count || !TypedIntBounds(value->items[i + 1], &low, &high))
      return 1;
    auto k = static_cast<std::size_t>(kind);
    min_[k] = low;
    max_[k] = high;
    if (phase == 0) {
      defaultMin_[k] = low;
      defaultMax_[k] = high;
    }
  }
  return 0;
}

// Chooses the kind as IdentFormats::Passes does, by whether a minimum is set. With bounds 3 and 8,
// "ab" fails, "abc" passes and a name of nine bytes fails; an unset maximum means no upper limit.
bool IdentBounds::Passes(const char* name, int kind) const {
  auto bounded = [&](int k) { return min_[static_cast<std::size_t>(k)] != kUnsetBound; };
  int chosen = kind > 0 && kind <= kinds_.Count() && bounded(kind) ? kind : 0;
  for (int k : kinds_.Fallbacks(kind))
    if (chosen == 0 && bounded(k)) chosen = k;
  if (chosen == 0 && bounded(kinds_.Any())) chosen = kinds_.Any();
  if (chosen == 0) return true;
  auto k = static_cast<std::size_t>(chosen);
  long length = static_cast<long>(std::strlen(name));
  return length >= min_[k] && (max_[k] == kUnsetBound || length <= max_[k]);
}

bool IdentBounds::Configured() const {
  for (std::size_t k = 1; k < min_.size(); ++k)
    if (min_[k] != kUnsetBound || max_[k] != kUnsetBound) return true;
  return false;
}

// ---- header comments -----------------------------------------------------------------------

void CommentPatterns::Clear() {
  for (pattern::Regex& r : list_) pattern::regfree(&r);
  list_.clear();
}

// Replaces the whole list. The first text that does not compile ends the work: its error is shown,
// and only the patterns before it stay in the list.
void CommentPatterns::Compile(const std::vector<std::string>& texts, const char* catalogue,
                              const char* rule, int flags) {
  Clear();
  for (const std::string& text : texts) {
    pattern::Regex r{};
    int code = pattern::regcomp(&r, text.c_str(), pattern::kExtended | flags);
    if (code != 0) {
      ShowRegexError(catalogue, rule, code, &r);
      pattern::regfree(&r);
      return;
    }
    // The copy in the list now owns the compiled pattern, so the local is not freed; Clear does
    // that.
    list_.push_back(r);
  }
}

// The patterns must match in order, each one searched from where the previous match ended. With
// "Name:" and "Author:", the comment "Name: x Author: y" passes, as the second search starts at
// offset 5; with the two parts swapped it fails. A missing comment passes only when there are no
// patterns.
bool CommentPatterns::Passes(const std::optional<std::string>& comment) const {
  if (!comment) return list_.empty();
  std::size_t offset = 0;
  for (const pattern::Regex& r : list_) {
    pattern::Match match{};
    if (pattern::regexec(&r, comment->c_str() + offset, 1, &match, 0) != 0) return false;
    offset += static_cast<std::size_t>(match.end);
  }
  return true;
}

// An entry is a "LIST" with a "STRING" key at item 1 and texts after it; later items of another
// kind are skipped. The outputs change only when the entry is accepted.
bool ReadCommentEntry(void* item, std::string* key, std::vector<std::string>* texts) {
  auto* list = static_cast<TListS*>(item);
  if (!TypedIs(list, "LIST") || list->count < 2 || !TypedIs(list->items[1], "STRING")) return false;
  *key = TypedText(list->items[1]);
  texts->clear();
  for (int i = 2; i < list->count; ++i)
    if (TypedIs(list->items[i], "STRING")) texts->emplace_back(TypedText(list->items[i]));
  return true;
}

// The sizes come from the member kinds_, as the parameter has been moved from; kinds_ must
// therefore stay declared before the two vectors.
KindCommentPatterns::KindCommentPatterns(std::vector<std::string> kinds, const char* catalogue,
                                         const char* rule, int flags)
    : kinds_(std::move(kinds)),
      catalogue_(catalogue),
      rule_(rule),
      flags_(flags),
      current_(kinds_.size()),
      defaults_(kinds_.size()) {}

void KindCommentPatterns::Compile(std::size_t kind, const std::vector<std::string>& texts) {
  current_[kind].Compile(texts, catalogue_, rule_, flags_);
}

int KindCommentPatterns::Param(TListS* value, int phase) {
  if (phase == 2) {
    for (std::size_t k = 0; k < kinds_.size(); ++k) Compile(k, defaults_[k]);
    return 0;
  }
  // Entries are applied one by one: kinds not named keep their patterns, and a refusal keeps the
  // entries before it. A null value is accepted and changes nothing. A pattern that does not
  // compile is shown but does not refuse the value.
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    std::string key;
    std::vector<std::string> texts;
    if (!ReadCommentEntry(value->items[i], &key, &texts)) return 1;
    auto found = std::find(kinds_.begin(), kinds_.end(), key);
    if (found == kinds_.end()) return 1;
    auto kind = static_cast<std::size_t>(found - kinds_.begin());
    Compile(kind, texts);
    if (phase == 0) defaults_[kind] = texts;
  }
  return 0;
}

bool KindCommentPatterns::Empty() const {
  return std::all_of(current_.begin(), current_.end(),
                     [](const CommentPatterns& patterns) { return patterns.Empty(); });
}

std::optional<std::string> FrameComment(VTP_TreeP node, VTP_FrameP frame, VTP_OperatorP list,
                                        const char* separator) {
  auto* block = static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, frame));
  // No list in the frame gives nullopt, while a list without elements gives a present, empty text;
  // CommentPatterns::Passes treats the two differently.
  if (!Is(block, list)) return std::nullopt;
  std::string text;
  for (int i = 0, n = Length(block); i < n; ++i) {
    if (i > 0) text += separator;
    text += AtomText(Kid(block, i));
  }
  return text;
}

// Looks for the comment on the node, then on its ancestors, then down the chain that `leading`
// gives; the first one found wins.
std::optional<std::string> HeadComment(VTP_TreeP node, VTP_FrameP frame, VTP_OperatorP list,
                                       VTP_TreeP (*leading)(VTP_TreeP), const char* separator) {
  if (auto own = FrameComment(node, frame, list, separator)) return own;
  for (VTP_TreeP below = node, up = VTP_TreeUp(node); up != nullptr;
       below = up, up = VTP_TreeUp(up)) {
    // The ancestor is asked before the starts are compared, so the climb includes the first
    // ancestor that starts elsewhere and ends there.
    if (auto text = FrameComment(up, frame, list, separator)) return text;
    if (StartOffset(up) != StartOffset(below)) break;
  }
  for (VTP_TreeP child = leading(node); child != nullptr; child = leading(child))
    if (auto text = FrameComment(child, frame, list, separator)) return text;
  return std::nullopt;
}

// Has the signature HeadComment takes for `leading`: repeated calls go down first children until
// one starts later than its parent or there is none.
VTP_TreeP FirstChildAtStart(VTP_TreeP node) {
  VTP_TreeP child = Kid(node, 0);
  return child != nullptr && StartOffset(child) == StartOffset(node) ? child : nullptr;
}

// ---- lists of texts ------------------------------------------------------------------------

bool ListedText(const TListS& texts, const char* text) {
  for (int i = 0; i < texts.count; ++i)
    if (std::strcmp(Text(texts.items[i]), text) == 0) return true;
  return false;
}

}  // namespace qa_c
