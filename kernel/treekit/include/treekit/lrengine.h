// Backtracking LR parse engine shared by the generated parsers: an LR(1) driver over
// compressed tables that tries the alternatives of declared conflicts one after the other
// (trial parses over a queue of read-ahead tokens), and recovers from syntax errors inside the
// contexts that the grammar's recoverable constructs open. Each parser owns one instance.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <treekit/parser.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>

// Parse tables as byacc -B writes them (shared table with check vector, conflict lists ending
// in -1), plus the names the traces print.
struct LR_TablesS {
  int ruleCount;
  int stateCount;
  int nontermCount;
  int maxToken;       // highest named token code
  int tableHigh;      // highest position of the shared table and check vector
  int conflictCount;  // entries of the conflict lists
  int finalState;
  const std::int16_t *lhs, *len, *defred, *dgoto, *sindex, *rindex, *cindex, *gindex, *table,
      *check, *ctable;
  const char* const* tokenNames;  // maxToken + 1 entries, null where a code has no token
  const char* const* ruleTexts;   // ruleCount entries
};

class LR_Engine {
 public:
  // token: reads one token, stores it on the parser's token stack and returns its code (0 at
  // the end) with its index; dispatch: the action of a rule, given the values of its
  // right-hand symbols; its result steers the driver (0 validate, 1 trial success, 3 accept,
  // 4 error, -1 go on).
  using TokenF = int (*)(int* index);
  using DispatchF = int (*)(int rule, const int* values);
  // Told, once a recovery has given up what was parsed inside the innermost context, how many
  // contexts stay open: what the language opened inside the others (scopes) is given up too.
  using RecoveredF = void (*)(int contexts);

  // errorTree: the address of the language's error-tree operator handle (read at each
  // recovery, so the engine may be made before the formalism); closers: the token names of the
  // closing brackets, which a recovery does not skip past; branchEnds: the token names that end a
  // conditional-compilation branch, which a recovery does not skip past either; recovered: see
  // RecoveredF (none: nothing to tell).
  LR_Engine(const LR_TablesS& tables, TokenF token, DispatchF dispatch,
            Parser_ErrorHandlerF defaultHandler, const VTP_OperatorP* errorTree,
            std::initializer_list<const char*> closers,
            std::initializer_list<const char*> branchEnds = {}, RecoveredF recovered = nullptr);
  ~LR_Engine();
  LR_Engine(const LR_Engine&) = delete;
  LR_Engine& operator=(const LR_Engine&) = delete;

  // The driver: 0 accepted, 1 aborted.
  int Drive();
  // The parse run around the driver, once the scanner has been started on the input: an
  // abort leaves one error tree for the whole text; an exception destroys the parse's trees
  // and comments and passes on.
  void Run();

  // What each rule's action does (the generated table: bit 1 outside a trial parse, bit 2
  // inside one), so that the driver does not call an action that would do nothing; without it
  // every reduction calls the dispatch. actions: the generated table of each rule's own action
  // (count entries, each called as the dispatch is), which the driver then calls directly.
  void SetRuleActions(const unsigned char* kinds, int count, const DispatchF* actions = nullptr);
  // The opening brackets of the closers, in their order. With them a recovery that skips to the
  // end of a broken construct stops at a closing bracket that the construct did not open: that
  // bracket ends an enclosing construct, whose recovery goes on with it.
  void SetOpeners(std::initializer_list<const char*> openers);
  // Tokens that begin a construct of their own ("namespace"): a recovery does not skip one
  // when an enclosing construct goes on with it.
  void SetStarters(std::initializer_list<const char*> starters);
  // A trial whose every reading fails is, by default, an error at the token of its oldest
  // choice point. With this, that choice point takes its first reading outside any trial and
  // the parse goes on, so that the error is met where it is, inside the innermost recovery
  // point around it (an element list that holds conflicts at each element).
  void SetFirstReadingOnFailure() { firstReadingOnFailure_ = true; }
  Parser_ErrorHandlerF SetErrorHandler(Parser_ErrorHandlerF handler);
  Parser_ErrorHandlerF ErrorHandler() const { return handler_; }
  const LR_TablesS& Tables() const { return tables_; }

  // ---- what the actions use ----
  bool InTrial() const { return running_ != nullptr && running_->save != nullptr; }
  int Lookahead() const { return lookahead_; }
  int LookValue() const { return lookValue_; }
  int* QueueRead() { return queueValues_.data() + queueRead_; }
  int* QueueEnd() { return queueValues_.data() + queueEnd_; }
  // Opens an error context for the construct about to be parsed.
  void PushContext();
  // The innermost context is closed by its construct.
  void PopContext();
  // The innermost context's construct failed: its trees become one error tree.
  void Recover();
  // Reports a syntax error at the look-ahead, for an action that finds one (its result 4 then
  // starts the recovery).
  void ReportSyntaxError();
  // Marks the top state entry as the start of a conflict region.
  void MarkConflictStart();
  int TraceLevel() const { return trace_; }

  // How often the last parse met the two bounds that stop runaway backtracking: the budget of
  // alternatives retried within one outermost trial, and the chain of reductions one recovery
  // may make on the error token. Real code meets neither.
  struct BoundsReached {
    long trialBudget = 0;
    long errorReductions = 0;
  };
  const BoundsReached& Bounds() const { return bounds_; }

 private:
  struct State {
    State* save = nullptr;
    int state = 0;
    int errorFlag = 0;
    std::vector<std::uint16_t> states;  // bit 15: conflict-region mark
    std::vector<int> values;
    std::size_t lexeme = 0;
    int validated = 0;
    int alternative = 0;
    // The stack entries this saved state and those below it in its chain hold: the bound on the
    // open trials is checked without walking the chain, which a long run of nested trials (an
    // operand per trial) would make quadratic.
    std::size_t chained = 0;
    int first = 0;  // the first reading's alternative
  };

  // A packed-table entry: the index's base for the state plus the key, when the check vector
  // holds the key there. Inline: the driver asks it for nearly every step.
  bool Lookup(const std::int16_t* index, int state, int key, int* at) const {
    const int base = index[state];
    if (base == 0) return false;
    const int n = base + key;
    if (n < 0 || n > tables_.tableHigh || tables_.check[n] != key) return false;
    *at = n;
    return true;
  }
  // The action of the common steps in one load: per state a dense row over the token codes that
  // occur in the tables (columns_ maps a code to its place). A plain shift is the target state, a
  // plain reduction minus the rule, 0 an error; a conflict (or anything else) is kSlowAction, for
  // which the driver asks the byacc tables themselves.
  static constexpr std::int16_t kSlowAction = INT16_MIN;
  void BuildActionRows();
  // What a reduction needs of its rule, in one record: the length, the left-hand side with its
  // goto row and default, and what the action does (bit 1 outside a trial, bit 2 inside one).
  struct RuleInfo {
    std::int16_t gotoBase;
    std::int16_t gotoDefault;
    std::int16_t lhs;  // -1 for the start rule, which is never reduced
    std::uint16_t len;
    std::uint8_t acts;
  };
  // The goto of a rule's left-hand side from a state: the shared table's check and target side
  // by side in one entry.
  int GotoOf(const RuleInfo& rule, int state) const {
    if (rule.gotoBase != 0) {
      const unsigned n = static_cast<unsigned>(rule.gotoBase + state);
      if (n <= static_cast<unsigned>(tables_.tableHigh) &&
          static_cast<std::int16_t>(checkAndTarget_[n]) == state)
        return static_cast<std::int16_t>(checkAndTarget_[n] >> 16);
    }
    return rule.gotoDefault;
  }
  // Trial records are reused: a parse of real code opens tens of thousands of trials.
  // Hidden: called from the driver's steps, directly rather than through the library's PLT.
  [[gnu::visibility("hidden")]] State* NewState();
  [[gnu::visibility("hidden")]] void Recycle(State* state);
  const char* TokenName(int code) const;
  // The driver's loop, made with and without its traces.
  template <bool trace>
  [[gnu::visibility("hidden")]] int Steps();
  [[gnu::visibility("hidden")]] void Read(int state);
  [[gnu::always_inline]] void Push(int state, int value) {
    running_->states.push_back(static_cast<std::uint16_t>(state));
    running_->values.push_back(value);
  }
  void FreeChain(State*& chain);
  void FreeAll();
  [[gnu::visibility("hidden")]] void CopyStacks(State& to, const State& from);
  bool ContextAllows(std::size_t top) const;
  bool ErrorShift(int state, int* target) const;
  int ErrorReduction(int state) const;
  bool ErrorReductionsReachShift(std::vector<std::uint16_t>* reached) const;
  bool TakesToken(std::vector<std::uint16_t> sim, int token) const;
  bool PoppingRecoveryTakes(int token) const;
  bool IsClosingBracket(int code) const;
  bool IsBranchEnd(int code) const {
    return code > 0 && std::find(branchEnds_.begin(), branchEnds_.end(), code) != branchEnds_.end();
  }
  bool BranchEndRecovery(int token, std::size_t* at, Parser_ContextP* context) const;
  bool OuterRecovery(int token, std::size_t* at, Parser_ContextP* context, bool outside) const;
  int CloserIndex(int code) const;
  void PopTo(std::size_t at, Parser_ContextP context);
  std::vector<std::uint16_t> WithTop(int state) const {
    std::vector<std::uint16_t> sim = running_->states;
    sim.push_back(static_cast<std::uint16_t>(state));
    return sim;
  }

  const LR_TablesS& tables_;
  TokenF token_;
  DispatchF dispatch_;
  std::vector<DispatchF> actions_;  // per rule: its own action, else the dispatch
  Parser_ErrorHandlerF handler_;
  const VTP_OperatorP* errorTree_;
  RecoveredF recovered_;
  int pushRule_ = -1;                   // the empty rule whose action opens an error context
  std::vector<int> closers_;            // codes of ")", "]" and "}"
  std::vector<int> branchEnds_;         // codes of "#elif", "#else" and "#endif"
  std::vector<int> openers_;            // per closer: the code of its opening bracket
  std::vector<std::int8_t> openerOf_;   // per state: the closer whose opener it shifted, or -1
  std::vector<int> ownOpen_;            // per closer: brackets the broken construct left open
  std::vector<int> starters_;           // codes of the tokens that begin a construct
  std::vector<std::uint16_t> columns_;  // token code -> column of the action rows (0: none)
  std::size_t columnCount_ = 0;
  std::vector<std::int16_t> actionRows_;  // columnCount_ actions per state that has a row
  // Per state: minus its default reduction, else where its action row starts.
  std::vector<std::int32_t> stateInfo_;
  std::vector<RuleInfo> ruleInfo_;
  std::vector<std::uint32_t> checkAndTarget_;  // check (low half) and table (high half) entries
  State* spare_ = nullptr;                     // recycled trial records, chained through save
  int spareCount_ = 0;

  State* running_ = nullptr;
  State* path_ = nullptr;
  int lookahead_ = -1;
  int lookValue_ = 0;
  int errorCount_ = 0;
  int trace_ = 0;
  long tokenPosition_ = 0;
  long lastErrorShift_ = -1;
  bool firstReadingOnFailure_ = false;
  long replayAt_ = -1;        // the token position of the last first-reading replay
  int replays_ = 0;           // replays at that position
  long trialBacktracks_ = 0;  // alternatives retried since the trial last read a new token
  bool discard_ = false;
  mutable BoundsReached bounds_;

  std::vector<std::int16_t> queueCodes_;
  std::vector<int> queueValues_;
  std::size_t queueRead_ = 0;
  std::size_t queueEnd_ = 0;
};
