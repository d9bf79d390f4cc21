// Backtracking LR parse engine: the driver, the token reader and the error contexts.
#include "treekit/lrengine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include <platform/check.h>
#include <vmcore/exception.h>

namespace {

constexpr std::uint16_t kMark = 0x8000;
constexpr std::uint16_t kStateBits = 0x7FFF;
constexpr int kErrorToken = 256;
constexpr std::size_t kQueueStep = 16;
// Bound on the reductions one recovery may make on the error token (a chain of empty context
// pushes and markers is a handful long; the bound only guards against a table cycle).
constexpr int kMaxErrorReductions = 64;
// Bound on the alternatives retried within one outermost trial parse without reading a token
// further than before: a long trial that keeps getting further is no runaway.
constexpr long kMaxTrialBacktracks = 2000;

// Bound on the failed trials that go on with their first reading from one token: conflicts met
// again at the same token without reading further.
constexpr int kMaxReplays = 8;

constexpr int kMaxSpareStates = 32;
// Bound on the stack entries the open trials keep saved together. Each nested trial saves the
// whole stack, so a nesting as deep as the text (brackets in brackets) would take memory in the
// square of the text's length; past the bound the text is a syntax error there.
constexpr std::size_t kMaxSavedEntries = std::size_t{1} << 22;

[[noreturn]] void OutOfMemory() { _Exception_Raise(&EX_NOMEM, nullptr); }

}  // namespace

LR_Engine::LR_Engine(const LR_TablesS& tables, TokenF token, DispatchF dispatch,
                     Parser_ErrorHandlerF defaultHandler, const VTP_OperatorP* errorTree,
                     std::initializer_list<const char*> closers,
                     std::initializer_list<const char*> branchEnds, RecoveredF recovered)
    : tables_(tables),
      token_(token),
      dispatch_(dispatch),
      handler_(defaultHandler),
      errorTree_(errorTree),
      recovered_(recovered) {
  for (int r = 0; r < tables_.ruleCount; ++r)
    if (std::strcmp(tables_.ruleTexts[r], "RarodPushContext :") == 0) pushRule_ = r;
  for (int c = 0; c <= tables_.maxToken; ++c) {
    const char* name = tables_.tokenNames[c];
    if (name == nullptr) continue;
    for (const char* closer : closers)
      if (std::strcmp(name, closer) == 0) closers_.push_back(c);
    for (const char* end : branchEnds)
      if (std::strcmp(name, end) == 0) branchEnds_.push_back(c);
  }
  BuildActionRows();
}

// The action rows say, for every state without a default reduction, what the byacc tables
// answer for each token: the driver's order of questions (conflict, then shift, then reduction)
// is kept, so a conflict hides the shift or reduction listed beside it. The rows are read off the
// shared table slot by slot: a slot whose check is a token code belongs to the rows whose base
// lies that far before it (identical rows share one base).
void LR_Engine::BuildActionRows() {
  const LR_TablesS& t = tables_;
  const std::int16_t* const indexes[3] = {t.rindex, t.sindex, t.cindex};  // later ones win
  // Only states without a default reduction have a row: fewer rows, fewer cache lines.
  stateInfo_.resize(t.stateCount);
  std::size_t rows = 0;
  for (int s = 0; s < t.stateCount; ++s)
    stateInfo_[s] = t.defred[s] != 0 ? -t.defred[s] : static_cast<std::int32_t>(rows++);
  // The states of each base, per index: first[base - lowest], chained through next.
  const int lowest = -t.maxToken;
  const std::size_t bases = static_cast<std::size_t>(t.tableHigh - lowest) + 1;
  std::vector<int> first(3 * bases, -1), next(3 * static_cast<std::size_t>(t.stateCount), -1);
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < t.stateCount; ++s) {
      const int base = indexes[k][s];
      if (base == 0 || base < lowest || base > t.tableHigh || stateInfo_[s] < 0) continue;
      int& head = first[k * bases + static_cast<std::size_t>(base - lowest)];
      next[k * static_cast<std::size_t>(t.stateCount) + s] = head;
      head = s;
    }
  // Calls visit(index, state, code, value) for every entry of a row.
  auto entries = [&](auto visit) {
    for (int k = 0; k < 3; ++k)
      for (int n = 0; n <= t.tableHigh; ++n) {
        const int code = t.check[n];
        if (code < 0 || code > t.maxToken) continue;
        for (int s = first[k * bases + static_cast<std::size_t>(n - code - lowest)]; s >= 0;
             s = next[k * static_cast<std::size_t>(t.stateCount) + s])
          visit(k, s, code, t.table[n]);
      }
  };
  columns_.assign(static_cast<std::size_t>(t.maxToken) + 1, 0);
  entries([&](int, int, int code, int) { columns_[code] = 1; });
  columnCount_ = 1;  // column 0: codes no state acts on
  for (std::uint16_t& column : columns_)
    if (column != 0) column = static_cast<std::uint16_t>(columnCount_++);
  for (std::int32_t& info : stateInfo_)
    if (info >= 0) info *= static_cast<std::int32_t>(columnCount_);
  actionRows_.assign(rows * columnCount_, 0);
  entries([&](int k, int s, int code, int value) {
    const int answer = k == 2 ? kSlowAction : value <= 0 ? kSlowAction : k == 1 ? value : -value;
    actionRows_[stateInfo_[s] + columns_[code]] = static_cast<std::int16_t>(answer);
  });
  ruleInfo_.resize(t.ruleCount);
  actions_.assign(static_cast<std::size_t>(t.ruleCount), dispatch_);
  for (int r = 0; r < t.ruleCount; ++r) {
    const std::int16_t lhs = t.lhs[r];
    ruleInfo_[r] = RuleInfo{lhs >= 0 ? t.gindex[lhs] : std::int16_t{0},
                            lhs >= 0 ? t.dgoto[lhs] : std::int16_t{0}, lhs,
                            static_cast<std::uint16_t>(t.len[r]), 3};
  }
  checkAndTarget_.resize(static_cast<std::size_t>(t.tableHigh) + 1);
  for (int n = 0; n <= t.tableHigh; ++n)
    checkAndTarget_[n] = static_cast<std::uint16_t>(t.check[n]) |
                         static_cast<std::uint32_t>(static_cast<std::uint16_t>(t.table[n])) << 16;
}

void LR_Engine::SetRuleActions(const unsigned char* kinds, int count, const DispatchF* actions) {
  for (int r = 0; r < tables_.ruleCount; ++r) {
    ruleInfo_[r].acts = kinds != nullptr && r < count ? kinds[r] : 3;
    actions_[r] = actions != nullptr && r < count ? actions[r] : dispatch_;
  }
}

LR_Engine::State* LR_Engine::NewState() {
  State* s = spare_;
  if (s == nullptr) return new State;
  spare_ = s->save;
  --spareCount_;
  s->save = nullptr;
  s->validated = 0;
  return s;
}

// A few records cover the usual nesting of trials; the rest of a deep nesting goes back to the
// allocator, as the trees built next need the memory.
void LR_Engine::Recycle(State* state) {
  if (spareCount_ >= kMaxSpareStates) {
    delete state;
    return;
  }
  state->save = spare_;
  spare_ = state;
  ++spareCount_;
}

void LR_Engine::SetOpeners(std::initializer_list<const char*> openers) {
  openers_.assign(closers_.size(), -1);
  std::size_t k = 0;
  for (const char* opener : openers) {
    for (int c = 0; c <= tables_.maxToken && k < openers_.size(); ++c)
      if (tables_.tokenNames[c] != nullptr && std::strcmp(tables_.tokenNames[c], opener) == 0)
        openers_[k] = c;
    ++k;
  }
  // A state is reached by one symbol only: the states that shifting an opener leads to.
  openerOf_.assign(static_cast<std::size_t>(tables_.stateCount), -1);
  for (int s = 0; s < tables_.stateCount; ++s)
    for (std::size_t j = 0; j < openers_.size(); ++j) {
      if (openers_[j] < 0) continue;
      int n = 0;
      int target = -1;
      if (Lookup(tables_.sindex, s, openers_[j], &n))
        target = tables_.table[n];
      else if (Lookup(tables_.cindex, s, openers_[j], &n) && tables_.ctable[tables_.table[n]] != -1)
        target = tables_.ctable[tables_.table[n]];
      if (target >= 0 && target < tables_.stateCount)
        openerOf_[static_cast<std::size_t>(target)] = static_cast<std::int8_t>(j);
    }
  // A rule that is an opener alone ("open_blk : {") is reduced as soon as the opener is
  // shifted: the states its left side leads to hold the open bracket then.
  for (int r = 0; r < tables_.ruleCount; ++r) {
    if (tables_.len[r] != 1 || tables_.lhs[r] < 0) continue;
    const std::string_view text = tables_.ruleTexts[r];
    for (std::size_t j = 0; j < openers_.size(); ++j) {
      if (openers_[j] < 0) continue;
      const std::string tail = std::string(" : ") + tables_.tokenNames[openers_[j]];
      if (text.size() <= tail.size() || text.substr(text.size() - tail.size()) != tail) continue;
      const int lhs = tables_.lhs[r];
      for (int u = 0; u < tables_.stateCount; ++u) {
        int g = 0;
        const int target =
            Lookup(tables_.gindex, lhs, u, &g) ? tables_.table[g] : tables_.dgoto[lhs];
        if (target >= 0 && target < tables_.stateCount)
          openerOf_[static_cast<std::size_t>(target)] = static_cast<std::int8_t>(j);
      }
    }
  }
  ownOpen_.assign(closers_.size(), 0);
}

void LR_Engine::SetStarters(std::initializer_list<const char*> starters) {
  starters_.clear();
  for (const char* starter : starters)
    for (int c = 0; c <= tables_.maxToken; ++c)
      if (tables_.tokenNames[c] != nullptr && std::strcmp(tables_.tokenNames[c], starter) == 0)
        starters_.push_back(c);
}

int LR_Engine::CloserIndex(int code) const {
  for (std::size_t k = 0; k < closers_.size(); ++k)
    if (closers_[k] == code) return static_cast<int>(k);
  return -1;
}

bool LR_Engine::IsClosingBracket(int code) const {
  for (int c : closers_)
    if (c == code) return true;
  return false;
}

LR_Engine::~LR_Engine() {
  FreeAll();
  while (spare_) {
    State* next = spare_->save;
    delete spare_;
    spare_ = next;
  }
}

Parser_ErrorHandlerF LR_Engine::SetErrorHandler(Parser_ErrorHandlerF handler) {
  Parser_ErrorHandlerF old = handler_;
  handler_ = handler;
  return old;
}

const char* LR_Engine::TokenName(int code) const {
  if (code < 1 || code > tables_.maxToken || !tables_.tokenNames[code])
    return code == 0 ? tables_.tokenNames[0] : "illegal-symbol";
  return tables_.tokenNames[code];
}

void LR_Engine::FreeChain(State*& chain) {
  while (chain) {
    State* next = chain->save;
    Recycle(chain);
    chain = next;
  }
}

void LR_Engine::FreeAll() {
  if (running_) FreeChain(running_->save);
  delete running_;
  running_ = nullptr;
  FreeChain(path_);
}

void LR_Engine::CopyStacks(State& to, const State& from) {
  to.states = from.states;
  to.values = from.values;
}

void LR_Engine::Read(int state) {
  ++tokenPosition_;
  int index = 0;
  if (queueRead_ < queueEnd_) {
    lookahead_ = queueCodes_[queueRead_];
    lookValue_ = queueValues_[queueRead_];
    ++queueRead_;
  } else if (InTrial()) {
    lookahead_ = token_(&index);
    lookValue_ = index;
    if (queueEnd_ >= queueCodes_.size()) {
      queueCodes_.resize(queueCodes_.size() + kQueueStep);
      queueValues_.resize(queueValues_.size() + kQueueStep);
    }
    queueCodes_[queueEnd_] = static_cast<std::int16_t>(lookahead_);
    queueValues_[queueEnd_] = lookValue_;
    queueRead_ = ++queueEnd_;
    trialBacktracks_ = 0;  // the trial got further: what it retried so far was no runaway
  } else {
    lookahead_ = token_(&index);
    lookValue_ = index;
  }
  if (lookahead_ < 0) lookahead_ = 0;
  if (trace_ >= 1) {
    std::printf("yydebug: state %d, reading %d (%s)", state, lookahead_, TokenName(lookahead_));
    std::printf("\n");
  }
}

bool LR_Engine::ContextAllows(std::size_t top) const {
  if (!parser_ContextStack || parser_ContextPtr <= parser_ContextStack) return false;
  // Heights go in pairs of entries: a construct's context matches both of its entries.
  return static_cast<std::size_t>(parser_ContextPtr[-1].value) == top / 2;
}

bool LR_Engine::ErrorShift(int state, int* target) const {
  int n = 0;
  if (Lookup(tables_.sindex, state, kErrorToken, &n)) {
    *target = tables_.table[n];
    return true;
  }
  // byacc -B lists the error shift of a state where the error token also meets a reduction
  // only among that conflict's alternatives, as the first one.
  if (Lookup(tables_.cindex, state, kErrorToken, &n) && tables_.ctable[tables_.table[n]] != -1) {
    *target = tables_.ctable[tables_.table[n]];
    return true;
  }
  return false;
}

// The reduction a state makes on the error token (its default reduction, else the first
// alternative where several compete), or -1.
int LR_Engine::ErrorReduction(int state) const {
  if (tables_.defred[state] != 0) return tables_.defred[state];
  int n = 0;
  if (Lookup(tables_.rindex, state, kErrorToken, &n)) return tables_.table[n];
  if (Lookup(tables_.cindex, state, kErrorToken, &n) && tables_.ctable[tables_.table[n]] == -1)
    return tables_.ctable[tables_.table[n] + 1];
  return -1;
}

// byacc -B tables have no default reductions, so an unexpected token is met before the
// empty rules that open the innermost recoverable construct (its error context) have been
// reduced: the state on top has no error shift, and popping it loses the construct. This
// replays, on a copy of the state stack, the reductions the tables make on the error token,
// and says whether they lead to an error shift that the (possibly newly opened) innermost
// context accepts. Nothing is changed, so recovery only commits to reductions that work.
bool LR_Engine::ErrorReductionsReachShift(std::vector<std::uint16_t>* reached) const {
  std::vector<std::uint16_t> sim = running_->states;
  long context = -1;  // height of a context the replayed reductions would open
  for (int step = 0; step < kMaxErrorReductions; ++step) {
    const std::size_t top = sim.size() - 1;
    const int ts = sim[top] & kStateBits;
    int target = 0;
    if (ErrorShift(ts, &target)) {
      if (step == 0) return false;  // nothing to reduce: plain recovery
      if (context >= 0 ? static_cast<std::size_t>(context) != top / 2 : !ContextAllows(top))
        return false;
      sim.push_back(static_cast<std::uint16_t>(target));
      *reached = std::move(sim);
      return true;
    }
    const int rule = ErrorReduction(ts);
    if (rule < 0) return false;
    const std::size_t len = static_cast<std::size_t>(tables_.len[rule]);
    if (len >= sim.size()) return false;
    if (rule == pushRule_) context = static_cast<long>(sim.size() / 2);
    sim.resize(sim.size() - len);
    const int u = sim.back() & kStateBits;
    const int lhs = tables_.lhs[rule];
    if (u == 0 && lhs == 0) return false;
    int g = 0;
    sim.push_back(static_cast<std::uint16_t>(
        Lookup(tables_.gindex, lhs, u, &g) ? tables_.table[g] : tables_.dgoto[lhs]));
  }
  ++bounds_.errorReductions;
  return false;
}

// Whether the parse goes on with the token from the given state stack: the reductions the
// tables make on it lead to its shift (a conflict counts by its first alternative).
bool LR_Engine::TakesToken(std::vector<std::uint16_t> sim, int token) const {
  for (int step = 0; step < kMaxErrorReductions; ++step) {
    const int ts = sim.back() & kStateBits;
    int n = 0;
    int rule = tables_.defred[ts];
    if (rule == 0) {
      if (Lookup(tables_.sindex, ts, token, &n)) return true;
      if (Lookup(tables_.cindex, ts, token, &n)) {
        const int alt = tables_.table[n];
        if (tables_.ctable[alt] != -1) return true;  // the shift comes first
        rule = tables_.ctable[alt + 1];
      } else if (Lookup(tables_.rindex, ts, token, &n)) {
        rule = tables_.table[n];
      } else {
        return false;
      }
    }
    const std::size_t len = static_cast<std::size_t>(tables_.len[rule]);
    if (len >= sim.size()) return false;
    sim.resize(sim.size() - len);
    const int u = sim.back() & kStateBits;
    const int lhs = tables_.lhs[rule];
    if (u == 0 && lhs == 0) return token == 0;
    int g = 0;
    sim.push_back(static_cast<std::uint16_t>(
        Lookup(tables_.gindex, lhs, u, &g) ? tables_.table[g] : tables_.dgoto[lhs]));
  }
  return false;
}

// Whether plain recovery (popping states down to an error shift of the innermost context)
// goes on with the token.
bool LR_Engine::PoppingRecoveryTakes(int token) const {
  std::vector<std::uint16_t> sim = running_->states;
  for (;;) {
    const std::size_t top = sim.size() - 1;
    int target = 0;
    if (ErrorShift(sim[top] & kStateBits, &target) && ContextAllows(top)) {
      sim.push_back(static_cast<std::uint16_t>(target));
      return TakesToken(std::move(sim), token);
    }
    if (top == 0) return false;
    sim.pop_back();
  }
}

// Where a directive that ends a conditional branch can be recovered: the innermost state below
// the top that opened a context whose error shift goes on with the token. Sets the state's
// index and the context entry that stays innermost.
bool LR_Engine::BranchEndRecovery(int token, std::size_t* at, Parser_ContextP* context) const {
  return IsBranchEnd(token) && OuterRecovery(token, at, context, false);
}

// The same for any token. outside: only the contexts outside the innermost one, the broken
// construct's (two constructs opened one state apart have contexts of the same height).
bool LR_Engine::OuterRecovery(int token, std::size_t* at, Parser_ContextP* context,
                              bool outside) const {
  if (!parser_ContextStack) return false;
  std::vector<std::uint16_t> sim = running_->states;
  Parser_ContextP ctx = parser_ContextPtr;
  if (outside) {
    if (ctx == parser_ContextStack) return false;
    --ctx;
  }
  while (sim.size() > 1) {
    sim.pop_back();
    const std::size_t top = sim.size() - 1;
    while (ctx > parser_ContextStack && static_cast<std::size_t>(ctx[-1].value) > top / 2) --ctx;
    int target = 0;
    if (ctx > parser_ContextStack && static_cast<std::size_t>(ctx[-1].value) == top / 2 &&
        ErrorShift(sim[top] & kStateBits, &target)) {
      std::vector<std::uint16_t> shifted = sim;
      shifted.push_back(static_cast<std::uint16_t>(target));
      if (TakesToken(std::move(shifted), token)) {
        *at = top;
        *context = ctx;
        return true;
      }
    }
  }
  return false;
}

// Gives up the constructs above the state at the given index, and their contexts.
void LR_Engine::PopTo(std::size_t at, Parser_ContextP context) {
  while (running_->states.size() > at + 1) {
    if (trace_ >= 1)
      std::printf("yydebug: error recovery discarding state %d\n",
                  running_->states.back() & kStateBits);
    running_->states.pop_back();
    running_->values.pop_back();
  }
  parser_ContextPtr = context;
}

void LR_Engine::PushContext() {
  if (InTrial()) return;
  const std::size_t height = running_->states.size() / 2;  // (top index + 1) / 2
  int *read = QueueRead(), *end = QueueEnd();
  _Parser_PushContext(lookahead_, read, end, lookValue_, static_cast<int>(height));
}

void LR_Engine::PopContext() {
  if (parser_ContextPtr > parser_ContextStack) --parser_ContextPtr;
}

void LR_Engine::Recover() {
  _Parser_Recover(*errorTree_, _Parser_RecoverCallback, lookahead_, QueueRead(), QueueEnd(),
                  lookValue_);
  if (recovered_ != nullptr) recovered_(static_cast<int>(parser_ContextPtr - parser_ContextStack));
}

void LR_Engine::ReportSyntaxError() {
  Parser_SyntaxError(handler_, lookahead_, QueueRead(), QueueEnd(), lookValue_);
}

void LR_Engine::MarkConflictStart() {
  std::uint16_t& top = running_->states.back();
  if (trace_ >= 1) std::printf("TQ: conflict start %d\n", static_cast<int>(top));
  top |= kMark;
}

int LR_Engine::Drive() try {
  if (const char* env = std::getenv("YYDEBUG");
      env && std::isdigit(static_cast<unsigned char>(env[0])))
    trace_ = env[0] - '0';
  FreeAll();
  running_ = new State;
  running_->states.reserve(16);
  running_->values.reserve(16);
  errorCount_ = 0;
  lookahead_ = -1;
  lookValue_ = 0;
  queueRead_ = queueEnd_ = 0;
  tokenPosition_ = 0;
  lastErrorShift_ = -1;
  replayAt_ = -1;
  replays_ = 0;
  discard_ = false;
  bounds_ = {};
  Push(0, 0);
  return trace_ >= 1 ? Steps<true>() : Steps<false>();
} catch (const std::bad_alloc&) {
  FreeAll();
  OutOfMemory();
}

// The driver's loop, made twice: without the traces nothing of them is left in the steps, which
// keeps their state in registers.
template <bool trace>
int LR_Engine::Steps() {
  const LR_TablesS& t = tables_;
  int s = 0;
  int rule = 0;
  int n = 0;
  int action = 0;
  int info = 0;
  bool newError = false;
  bool replay = false;          // a failed trial goes on with its first reading
  bool errorReduction = false;  // the reduction is made on the error token during recovery
  int errorReductions = 0;

  for (;;) {
    // ---------------------------------------------------------------- next action
    s = running_->states.back() & kStateBits;
  topKnown:  // the common steps come here with the state they have just pushed
    info = stateInfo_[s];
    if (info < 0) {
      rule = -info;
      goto reduce;
    }
    if (lookahead_ < 0) {
      // Half the reads of a backtracking parse take the queue up again after a trial: those
      // are taken here, without the call.
      if (queueRead_ < queueEnd_ && !trace) {
        ++tokenPosition_;
        lookahead_ = queueCodes_[queueRead_];
        lookValue_ = queueValues_[queueRead_];
        ++queueRead_;
        if (lookahead_ < 0) lookahead_ = 0;
      } else {
        Read(s);
      }
    }
    if (discard_) goto discardToken;

    action = lookahead_ <= t.maxToken ? actionRows_[info + columns_[lookahead_]] : kSlowAction;
    if (action > 0) {
      if (trace) std::printf("yydebug: state %d, shifting to state %d\n", s, action);
      lookahead_ = -1;
      if (running_->errorFlag > 0) --running_->errorFlag;
      Push(action, lookValue_);
      s = action;
      goto topKnown;
    }
    if (action < 0 && action != kSlowAction) {
      rule = -action;
      goto reduce;
    }
    if (action == 0) goto noAction;

    if (Lookup(t.cindex, s, lookahead_, &n)) {
      int alt;
      if (trace)
        std::printf("yydebug: state %d, conflict%s\n", s,
                    path_       ? ", following successful trial parse"
                    : InTrial() ? ""
                                : ", starting trial parse");
      if (path_) {
        State* head = path_;
        path_ = head->save;
        head->save = nullptr;
        alt = head->alternative;
        const bool same = head->state == s;
        Recycle(head);
        if (!same) goto abort;
      } else {
        // The running stack and those the open trials saved.
        const std::size_t entries =
            running_->states.size() + (running_->save != nullptr ? running_->save->chained : 0);
        if (entries > kMaxSavedEntries) {
          if (trace) std::printf("TQ: trials nested too deep\n");
          Parser_SyntaxError(handler_, lookahead_, QueueRead(), QueueEnd(), lookValue_);
          ++errorCount_;
          goto abort;
        }
        State* saved = NewState();
        CopyStacks(*saved, *running_);
        saved->save = running_->save;
        saved->chained = saved->states.size() + (saved->save != nullptr ? saved->save->chained : 0);
        saved->state = s;
        saved->errorFlag = running_->errorFlag;
        alt = t.table[n];
        if (t.ctable[alt] == -1) {
          if (trace && lookahead_ >= 0) std::printf("yydebug: backtracking 1 token\n");
          --tokenPosition_;
          ++alt;
        }
        saved->alternative = alt;
        saved->first = alt;
        if (!running_->save) {
          trialBacktracks_ = 0;
          if (queueRead_ == queueEnd_) {
            queueRead_ = queueEnd_ = 0;
            if (lookahead_ >= 0) {
              if (queueCodes_.empty()) {
                queueCodes_.resize(kQueueStep);
                queueValues_.resize(kQueueStep);
              }
              queueCodes_[0] = static_cast<std::int16_t>(lookahead_);
              queueValues_[0] = lookValue_;
              queueEnd_ = 1;
              lookahead_ = -1;
            }
          }
        }
        if (lookahead_ >= 0) {  // give the look-ahead back to the queue
          --queueRead_;
          lookahead_ = -1;
        }
        saved->lexeme = queueRead_;
        running_->save = saved;
      }
      if (t.table[n] == alt) {
        if (trace) std::printf("yydebug: state %d, shifting to state %d\n", s, t.ctable[alt]);
        if (lookahead_ < 0) ++queueRead_;
        if (running_->errorFlag > 0) --running_->errorFlag;
        lookahead_ = -1;
        Push(t.ctable[alt], lookValue_);
        continue;
      }
      rule = t.ctable[alt];
      goto reduce;
    }

    if (Lookup(t.sindex, s, lookahead_, &n)) {
      if (trace) std::printf("yydebug: state %d, shifting to state %d\n", s, t.table[n]);
      lookahead_ = -1;
      if (running_->errorFlag > 0) --running_->errorFlag;
      Push(t.table[n], lookValue_);
      continue;
    }
    if (Lookup(t.rindex, s, lookahead_, &n)) {
      rule = t.table[n];
      goto reduce;
    }
  noAction:
    if (running_->errorFlag != 0 && !InTrial()) goto recovery;
    newError = true;
    goto errorHandling;

    // ---------------------------------------------------------------- reduction
  reduce : {
    const RuleInfo& ri = ruleInfo_[rule];
    const int len = ri.len;
    // The stacks move together, and a reduction reads its right-hand side and the state below it.
    MRV_ASSERT(running_->states.size() == running_->values.size(),
               "the state and value stacks have one entry each per step");
    MRV_ASSERT(running_->states.size() > static_cast<std::size_t>(len),
               "a reduction has its right-hand side and the state below it on the stack");
    const bool acts = (ri.acts & (running_->save != nullptr ? 2 : 1)) != 0;
    if (!acts && !errorReduction && !trace) {
      // Most reductions have no action: only the right-hand side's entries give way to the
      // goto's (its first value stays the value of the left-hand side).
      std::vector<std::uint16_t>& st = running_->states;
      std::uint16_t* top = &st.back();
      const int u = top[-len] & kStateBits;
      if (u != 0 || ri.lhs != 0) {
        int next = GotoOf(ri, u);
        if (len == 1) {
          // Unit reductions without actions follow each other on the same look-ahead (an
          // operand climbs the expression levels): they only move the top entry, so the chain
          // is followed here and the entry written once.
          if (lookahead_ >= 0 && lookahead_ <= t.maxToken && !discard_) {
            const int column = columns_[lookahead_];
            const int bit = running_->save != nullptr ? 2 : 1;
            for (;;) {
              const int nextInfo = stateInfo_[next];
              const int a = nextInfo < 0 ? nextInfo : actionRows_[nextInfo + column];
              if (a >= 0 || a == kSlowAction) break;
              const RuleInfo& unit = ruleInfo_[-a];
              if (unit.len != 1 || (unit.acts & bit) != 0 || (u == 0 && unit.lhs == 0)) break;
              next = GotoOf(unit, u);
            }
          }
          *top = static_cast<std::uint16_t>(next);
        } else if (len > 1) {
          top[1 - len] = static_cast<std::uint16_t>(next);
          st.erase(st.end() - (len - 1), st.end());
          running_->values.erase(running_->values.end() - (len - 1), running_->values.end());
        } else {
          *top &= kStateBits;
          Push(next, -1);
        }
        s = next;
        goto topKnown;
      }
    }
    if (trace) {
      std::printf("yydebug: state %d, reducing by rule %d (%s)", s, rule, t.ruleTexts[rule]);
      std::printf("\n");
    }
    std::vector<std::uint16_t>& st = running_->states;
    std::vector<int>& vs = running_->values;
    const std::size_t top = st.size() - 1;
    st[top] &= kStateBits;
    const int value = len > 0 ? vs[top - len + 1] : -1;
    const int* rhs = vs.data() + (top + 1 - len);
    const bool onError = errorReduction;
    errorReduction = false;
    const int result = acts ? actions_[rule](rule, rhs) : -1;
    if (result >= 0) {  // nearly every action answers -1: one test for them
      if (result == 1) goto trialSuccess;
      if (result == 3) goto accept;
      if (result == 4) {
        // The choices a trial recorded ahead belong to the reading the action has just refused.
        FreeChain(path_);
        newError = false;
        goto errorHandling;
      }
      if (result == 0) {
        // Validation: a conflict region closed inside a trial.
        if (path_) goto abort;
        std::vector<std::uint16_t>& cur = running_->states;
        std::size_t h = cur.size();
        while (h > 0 && !(cur[h - 1] & kMark)) --h;
        if (h > 0) {
          const std::size_t at = h - 1;
          const std::uint16_t entry = cur[at];
          State* ss = running_->save;
          while (ss && ss->states.size() > at && ss->states[at] == entry) {
            if (trace) std::printf("TQ: validating for state %d\n", entry & kStateBits);
            ss->validated = 1;
            ss = ss->save;
          }
          if (!ss) goto trialSuccess;
        }
      }
    }
    // Finish the reduction: pop the right-hand side and take the goto (its entry takes the
    // place of the right-hand side's first one, so a non-empty rule moves no vector end twice).
    std::vector<std::uint16_t>& st2 = running_->states;
    std::vector<int>& vs2 = running_->values;
    const std::size_t keep = st2.size() - len;
    const int u = st2[keep - 1] & kStateBits;
    const int lhs = ri.lhs;
    int next;
    if (u == 0 && lhs == 0) {
      if (trace)
        std::printf("yydebug: after reduction, %s from state 0 to state %d\n", "shifting",
                    t.finalState);
      next = t.finalState;
    } else {
      next = GotoOf(ri, u);
      if (trace)
        std::printf("yydebug: after reduction, %s from state %d to state %d\n", "shifting", u,
                    next);
    }
    if (len > 0) {
      st2[keep] = static_cast<std::uint16_t>(next);
      vs2[keep] = value;
      if (len > 1) {
        st2.erase(st2.end() - (len - 1), st2.end());
        vs2.erase(vs2.end() - (len - 1), vs2.end());
      }
    } else {
      Push(next, value);
    }
    if (u == 0 && lhs == 0) {
      if (lookahead_ < 0) Read(t.finalState);
      if (lookahead_ == 0) goto accept;
      continue;
    }
    if (onError) goto recoveryStep;
    s = next;
    goto topKnown;
  }

    // ---------------------------------------------------------------- errors
  errorHandling:
    while (running_->save) {
      State* saved = running_->save;
      const std::size_t back = queueRead_ - saved->lexeme;
      if (trace)
        std::printf("yydebug: error in state %d, %s state %d, %d tokens\n", s, "backtracking to",
                    saved->state, static_cast<int>(back));
      tokenPosition_ -= static_cast<long>(back);
      queueRead_ = saved->lexeme;
      CopyStacks(*running_, *saved);
      running_->errorFlag = saved->errorFlag;
      s = saved->state;
      ++saved->alternative;
      if (saved->validated) {
        if (trace) std::printf("TQ: skipping validated state\n");
      } else if (++trialBacktracks_ > kMaxTrialBacktracks) {
        // Nested conflicts retried against each other grow exponentially with the nesting
        // (names inside template arguments inside base lists): past the budget the remaining
        // alternatives are given up and the text is handled as a syntax error.
        ++bounds_.trialBudget;
        if (trace) std::printf("TQ: trial budget exhausted\n");
      } else {
        lookahead_ = -1;
        if (t.ctable[saved->alternative] != -1) {
          rule = t.ctable[saved->alternative];
          goto reduce;
        }
      }
      running_->save = saved->save;
      if (!running_->save && firstReadingOnFailure_) {
        if (tokenPosition_ != replayAt_) replays_ = 0;
        replayAt_ = tokenPosition_;
        if (++replays_ <= kMaxReplays) {
          if (trace) std::printf("yydebug: trial parse failed, taking its first reading\n");
          saved->alternative = saved->first;
          saved->save = nullptr;
          path_ = saved;
          lookahead_ = -1;
          replay = true;
          break;
        }
      }
      Recycle(saved);
      if (!running_->save && trace)
        std::printf("yydebug: trial parse failed, entering error mode\n");
      newError = true;
      lookahead_ = -1;
    }
    if (replay) {
      replay = false;
      newError = false;
      continue;
    }
    // A failed trial's error is handled as one met outside a trial: within three tokens of the
    // last recovery it is not reported again, it only goes on recovering.
    if (newError && running_->errorFlag != 0) goto recovery;
    if (newError) Parser_SyntaxError(handler_, lookahead_, QueueRead(), QueueEnd(), lookValue_);
    ++errorCount_;

  recovery:
    if (running_->errorFlag >= 3) goto discardToken;
    running_->errorFlag = 3;
    errorReductions = 0;
    std::fill(ownOpen_.begin(), ownOpen_.end(), 0);
  recoveryStep:
    for (bool popped = false;; popped = true) {
      const std::size_t top = running_->states.size() - 1;
      const int ts = running_->states[top] & kStateBits;
      // Only the stack as the parse left it may be reduced on the error token: the trees of
      // popped states are still on the tree stack, below any context opened now.
      if (!popped && errorReductions >= kMaxErrorReductions) ++bounds_.errorReductions;
      std::vector<std::uint16_t> reached;
      // A closing bracket that the construct opened here cannot take closes an enclosing one:
      // recovering here would discard it and everything after it while waiting for its own
      // closing token, so the enclosing context recovers when it goes on with the bracket
      // ("sizeof(int [)" is an error in the type, not in a subscript that never closes).
      if (!popped && errorReductions < kMaxErrorReductions && ErrorReductionsReachShift(&reached) &&
          (errorReductions > 0 || !IsClosingBracket(lookahead_) ||
           TakesToken(reached, lookahead_) || !PoppingRecoveryTakes(lookahead_))) {
        ++errorReductions;
        rule = ErrorReduction(ts);
        s = ts;
        errorReduction = true;
        if (trace) std::printf("yydebug: state %d, error recovery reduces by rule %d\n", ts, rule);
        goto reduce;
      }
      int target = -1;
      if (ErrorShift(ts, &target) && ContextAllows(top)) {
        // A directive that ends the conditional branch is no part of the broken construct:
        // the branch's own recovery takes it, so the conditional still closes.
        std::size_t at = 0;
        Parser_ContextP context = nullptr;
        if (!popped && IsBranchEnd(lookahead_) && !TakesToken(WithTop(target), lookahead_) &&
            BranchEndRecovery(lookahead_, &at, &context)) {
          PopTo(at, context);
          continue;
        }
        if (trace)
          std::printf("yydebug: state %d, error recovery %s state %d\n", ts, "shifting to", target);
        if (tokenPosition_ == lastErrorShift_) {
          discard_ = true;
          if (trace) std::printf("yydebug: discard one token to prevent infinite loop\n");
          if (lookahead_ == 0) goto abort;
        }
        lastErrorShift_ = tokenPosition_;
        Push(target, lookValue_);
        break;
      }
      if (trace) std::printf("yydebug: error recovery discarding state %d\n", ts);
      if (top == 0) goto abort;
      // A bracket opened inside the construct given up is closed inside it too.
      if (!openerOf_.empty() && openerOf_[static_cast<std::size_t>(ts)] >= 0)
        ++ownOpen_[static_cast<std::size_t>(openerOf_[static_cast<std::size_t>(ts)])];
      running_->states.pop_back();
      running_->values.pop_back();
    }
    continue;

  discardToken:
    discard_ = false;
    if (lookahead_ == 0) {
      // The text ends inside the broken construct: with brackets known, the constructs
      // around it end there, rather than the whole text becoming one error.
      std::size_t at = 0;
      Parser_ContextP context = nullptr;
      if (openers_.empty() || !OuterRecovery(0, &at, &context, true)) goto abort;
      PopTo(at, context);
      running_->errorFlag = 0;
      lastErrorShift_ = -1;
      goto recovery;
    }
    if (lookahead_ < 0) {
      discard_ = true;
      continue;
    }
    {
      // Skipping to the construct's own end never passes the end of the branch it is in.
      std::size_t at = 0;
      Parser_ContextP context = nullptr;
      bool outer = BranchEndRecovery(lookahead_, &at, &context);
      // Nor does it pass a closing bracket that the construct did not open: that bracket ends
      // an enclosing construct, which recovers and goes on with it.
      if (!outer && !openers_.empty()) {
        const auto opened = std::find(openers_.begin(), openers_.end(), lookahead_);
        const int closer = CloserIndex(lookahead_);
        if (opened != openers_.end())
          ++ownOpen_[static_cast<std::size_t>(opened - openers_.begin())];
        else if (closer >= 0 && ownOpen_[static_cast<std::size_t>(closer)] > 0)
          --ownOpen_[static_cast<std::size_t>(closer)];
        else if (closer >= 0)
          outer = OuterRecovery(lookahead_, &at, &context, true);
      }
      // Nor the start of a construct that an enclosing construct goes on with.
      if (!outer && std::find(starters_.begin(), starters_.end(), lookahead_) != starters_.end())
        outer = OuterRecovery(lookahead_, &at, &context, true);
      if (outer) {
        // A shift further out is progress, not the loop that the repeated-shift check stops.
        PopTo(at, context);
        running_->errorFlag = 0;
        lastErrorShift_ = -1;
        goto recovery;
      }
    }
    if (trace)
      std::printf("yydebug: state %d, error recovery discards token %d (%s)\n", s, lookahead_,
                  TokenName(lookahead_));
    lookahead_ = -1;
    continue;

    // ---------------------------------------------------------------- trial success
  trialSuccess : {
    if (path_) goto abort;
    while (running_->save) {  // innermost first onto the path: the oldest conflict heads it
      State* saved = running_->save;
      running_->save = saved->save;
      saved->save = path_;
      path_ = saved;
    }
    const std::size_t back = queueRead_ - path_->lexeme;
    if (trace)
      std::printf("yydebug: trial successful, %s state %d, %d tokens\n", "backtracking to",
                  path_->state, static_cast<int>(back));
    tokenPosition_ -= static_cast<long>(back);
    CopyStacks(*running_, *path_);
    running_->errorFlag = path_->errorFlag;
    queueRead_ = path_->lexeme;
    lookahead_ = -1;
    continue;
  }

  accept:
    if (InTrial()) goto trialSuccess;
    FreeAll();
    return 0;

  abort:
    FreeAll();
    return 1;
  }
}

void LR_Engine::Run() {
  Exception_Frame frame;
  try {
    if (Drive() == 1) _Parser_RecoverAbort(*errorTree_, _Parser_RecoverCallback);
    Parser_TerminateParsing();
  } catch (const Exception_Unwind& u) {
    frame.Catch(u);
    FreeAll();
    Parser_Abort();
    Exception_Reraise();
  }
}
