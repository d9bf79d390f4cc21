// Statement actions: control records, cyclomatic number, nesting, paths, control-structure
// counters and the control listing.
#include <cstdlib>
#include <cstring>
#include <string>
#include "analyzer/instrument.h"

#include "analyzer/actions.h"
#include "analyzer/control_listing.h"
#include "analyzer/paths.h"
#include "analyzer/session.h"
#include "ccfront/action_family.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/options.h"
#include "ccfront/productions.h"
#include "ccfront/session.h"
#include "ctutil/text.h"
#include "measure.h"

namespace {

using measure::in_component;
using measure::op;

// Statements outside a component, or without a store, are not counted; control and mark apply the
// same test, so callers need not.
void stmt(cc_session& session) {
  if (in_component() && session.store) sta_count_add(session.store, STA_COUNT_STATEMENTS, 1);
}

// Adds one control record at the given line and remembers its type as the last one. Outside a
// component or without a store nothing is recorded, and last_control stays as it was.
void control(cc_session& session, int type, int line) {
  if (!in_component() || !session.store) return;
  session.file.last_control = type;
  sta_control_add(session.store, type, cc_store_source(), line);
}

void mark(cc_session& session, const char* text) {
  if (in_component() && session.store && text) sta_control_mark(session.store, text);
}

// B: the "Begin" line at the first statement of the component.
void begin_line(cc_session& session) {
  if (in_component() && !session.file.begin_listed) {
    // The flag keeps later statements of the component from listing the line again.
    session.file.begin_listed = 1;
    ctl_line(session, CTL_BEGIN, nullptr, cc_stmt_line);
  }
}

// PC: the line of a case group whose labels were read, and its probe before the statement that
// starts with `first`.
void pending_case(cc_session& session, const cc_token_value* first = nullptr) {
  // The line is asked for even outside a component; a probe follows for a nonzero listing number
  // inside one.
  int number = ctl_case_line(session);
  if (number && in_component()) inst_emit_cdx_once(session, number, first);
}

// Yields the number of the new listing line, which callers hand to the probe of that branch, or 0
// outside a component.
int listing(cc_session& session, int kind, const char* text, int line) {
  return in_component() ? ctl_line(session, kind, text, line) : 0;
}

// LEVL is the greatest depth reached: depth going 1, 2, 1, 2 leaves it at 2. The reduction that
// ends the construct lowers depth again.
void deeper(cc_session& session) {
  ++session.file.depth;
  if (session.file.depth > session.file.metrics.LEVL)
    session.file.metrics.LEVL = session.file.depth;
}

// Sets the lexer's last token to -1 between a header or label and the statement it governs, which
// then starts with no token before it.
void boundary(cc_session& session) { lex_set_last_token(-1); }

// Whether the input is inside a macro expansion.
bool in_expansion(cc_session& session) {
  return cc_front().outside_preprocessor ? cpp_in_expansion() != 0 : cpp_in_macro_text() != 0;
}

// Starts recording a condition. The next token is fetched first, because the expansion test
// depends on where the input stands. The expanded text is recorded in both cases, the written text
// only outside an expansion; use_expanded keeps the choice for take_text.
void start_text(cc_session& session, cc_token_value* marker) {
  lex_prefetch();
  marker->use_expanded = in_expansion(session) ? 1 : 0;
  expr_text_start_expanded();
  if (!marker->use_expanded) expr_text_start_written();
}

// The recorded text of a condition (allocated). The recording has run up to the token that closes
// the condition (and at most one token read ahead): both are cut off with the blanks before them.
std::string take_text(cc_session& session, const cc_token_value& marker, char closing) {
  std::string text;
  // The expansion state is tested again, since a condition may begin in plain source and end
  // inside a macro. Both recordings are taken either way and one is dropped, so neither is left
  // over for the next condition.
  if (marker.use_expanded || in_expansion(session)) {
    text = expr_text_take_expanded();
    expr_text_take_written();
  } else {
    text = expr_text_take_written();
    expr_text_take_expanded();
  }
  // The last closing character ends the condition: from "( a ) + b ) x " the cut leaves "( a ) +
  // b". Without one the text is kept, bar its trailing blanks.
  size_t end = text.rfind(closing);
  if (end != std::string::npos) text.resize(end);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The path record of a statement: paths through it, with -1 for no usable count and 0 when no path
// goes on past it; returns when it ends by returning; jumps when it holds a break or continue;
// case_entries when a label inside it opened a path of an enclosing switch.
void flags(cc_session& session, cc_token_value* v, float paths, int returns, int jumps,
           int case_entries) {
  v->paths = paths;
  v->returns = returns;
  v->jumps = jumps;
  v->case_entries = case_entries;
}

void take_statement(cc_session& session, cc_token_value* v, const cc_token_value& s) {
  flags(session, v, s.paths, s.returns, s.jumps, s.case_entries);
}

// A label of an outer switch inside the body gives a second way in, so its paths cannot be
// combined by the usual sums; a count that is already -1 stays so.
bool broken(cc_session& session, const cc_token_value& body) {
  return body.case_entries != 0 || body.paths == -1;
}

// Entering a loop body or a switch body: P0 is kept by the caller.
void save_paths(cc_session& session, float start) {
  // The totals of the outer construct are stacked, and the body is counted from start: 1 for a
  // loop, whose body is counted per entry, 0 for a switch, where labels open the paths. Callers
  // must read paths_current before calling, as it is overwritten here.
  cc_path_push(session.file.path_stack, session.file.paths_break, session.file.paths_return);
  session.file.paths_current = start;
  session.file.paths_break = 0;
  session.file.paths_return = 0;
}

// Leaving it: R gathers the returns of the body for every path that reached the construct.
void restore_paths(cc_session& session, float p0) {
  float saved_b, saved_r;
  cc_path_pop(session.file.path_stack, &saved_b, &saved_r);
  // With 3 paths reaching the loop, 1 return inside it and 2 returns before it, the total is 2 + 1
  // * 3 = 5.
  session.file.paths_return = cc_path_add(saved_r, cc_path_mul(session.file.paths_return, p0));
  session.file.paths_break = saved_b;
}

// A loop counts its body's paths, the paths that leave by break or continue, and one more. A body
// with 1 plain path and 1 break gives 1 + 1 + 1 = 3; with 2 paths before the loop, 6 go on after
// it. The break total must be used before restore_paths puts back the outer one.
void loop_end(cc_session& session, cc_token_value* value, const cc_token_value& body, float p0) {
  float paths = broken(session, body)
                    ? -1
                    : cc_path_add(cc_path_add(session.file.paths_break, body.paths), 1);
  session.file.paths_current = cc_path_mul(paths, p0);
  restore_paths(session, p0);
  value->paths = paths;
  value->jumps = 0;
  value->case_entries = body.case_entries;
}

// The stack holds the enclosing kinds and context_kind the innermost one, so a break in a switch
// inside a loop is seen as the switch's.
void push_context(cc_session& session, int kind) {
  session.file.context_stack.push_back(session.file.context_kind);
  session.file.context_kind = kind;
}

void pop_context(cc_session& session) {
  // An empty stack means a pop without its push; the context then falls back to none.
  if (session.file.context_stack.empty()) {
    session.file.context_kind = CC_CONTEXT_NONE;
    return;
  }
  session.file.context_kind = session.file.context_stack.back();
  session.file.context_stack.pop_back();
}

// Whether a loop encloses the current point (a switch may lie between).
bool inside_loop(cc_session& session) {
  if (session.file.context_kind == CC_CONTEXT_LOOP) return true;
  for (int kind : session.file.context_stack)
    if (kind == CC_CONTEXT_LOOP) return true;
  return false;
}

void drop(cc_session& session, std::vector<int>& stack) {
  if (!stack.empty()) stack.pop_back();
}

// End of a while or for statement: the end line of the listing, the branch-end probes, the
// control record, the loop's paths, and the loop context left.
void finish_loop(cc_session& session, cc_token_value* value, const cc_token_value& body,
                 int end_kind, const char* end_text, int record, float p0) {
  // The number of the end line goes to the branch-end probe, so the listing comes first.
  int number = listing(session, end_kind, end_text, body.line);
  inst_emit_block_end(session);
  inst_emit_cdx_unless_break(session, number);
  control(session, record, body.line);
  loop_end(session, value, body, p0);
  // A while or for body may run zero times, so a return inside it does not make the loop a
  // returning statement.
  value->returns = 0;
  pop_context(session);
  --session.file.depth;
  value->line = body.line;
  value->text = nullptr;
  drop(session, session.file.label_context_stack);
  session.file.stmt_done = 1;
}

// A label that follows a completed statement opens a new path through the switch.
void open_case_path(cc_session& session, cc_token_value* marker, int keyword_in_source,
                    bool is_case) {
  // Pushes 1 when the label directly follows another label, 0 when a finished statement or the
  // switch header came before.
  session.file.case_join_stack.push_back(1 - session.file.stmt_done);
  cnt_increment(session, CNT_CASE, 1);
  marker->case_entries = 0;
  // For "case 1: case 2: x;" the first label finds stmt_done 1, opens the path and sets it to 0;
  // the second then adds neither a path nor to VG, though CNT_CASE has counted both. A default
  // opens a path but leaves VG alone.
  if (session.file.stmt_done == 1 && in_component()) {
    measure::counter(session, CNT_CASEPATH, keyword_in_source);
    mark(session, "*SD*");
    if (is_case) ++session.file.metrics.VG;
    session.file.paths_current = cc_path_add(session.file.paths_current, 1);
    session.file.stmt_done = 0;
    marker->case_entries = 1;  // this label opened the path
  }
  // Read after the addition: label_end multiplies it by the statement's paths, so the new path has
  // to be part of it.
  marker->paths = session.file.paths_current;
}

void label_end(cc_session& session, cc_token_value* value, const cc_token_value& marker,
               const cc_token_value& s) {
  drop(session, session.file.case_join_stack);
  take_statement(session, value, s);
  if (marker.case_entries) {
    // The entry of a nested label is replaced, not added: in "case 1: case 2: x;" the inner label
    // yields 0 and the outer 1, one entry for the group.
    value->case_entries = 1;
    session.file.paths_current = cc_path_mul(s.paths, marker.paths);
  } else {
    value->case_entries = 0;
  }
  value->line = s.line;
  value->text = nullptr;
  session.file.stmt_done = 1;
}

void recovered(cc_session& session, cc_token_value* value) {
  cc_value_clear(value);
  cnt_line_count_off();
}

void jump_statement(cc_session& session, cc_token_value* value, const char* keyword,
                    const cc_token_value& token, const cc_token_value& semicolon) {
  op(session, keyword, token.in_source);
  op(session, ";", semicolon.in_source);
  value->line = semicolon.line;
  value->text = nullptr;
}

// open_bracket ... '}'
void block_opens(cc_session& session, const cc_token_value& open, const cc_token_value& close) {
  // The pair counts as source text when both braces do, not when a macro supplies one of them.
  op(session, "{}", open.in_source && close.in_source);
  begin_line(session);
}

void block_ends(cc_session& session, cc_token_value* value, const cc_token_value& close) {
  value->text = nullptr;
  value->line = close.line;
  session.file.stmt_done = 1;
}

// RETURN [expr] ';'
void return_statement(cc_session& session, cc_token_value* value, cc_token_value& keyword,
                      const cc_token_value& semicolon) {
  begin_line(session);
  pending_case(session, &keyword);
  control(session, STA_RETU, cc_stmt_line);
  stmt(session);
  jump_statement(session, value, "return", keyword, semicolon);
  if (cc_front().inst && in_component()) inst_emit_return(session, &keyword, semicolon);
  ++session.file.metrics.N_OUT;
  ++session.file.metrics.RETU;
  // The paths that arrive here end here: they move to the return total, and 0 go on. A countable
  // sequence that ends in a return thus has 0 paths, because its last factor is 0.
  session.file.paths_return = cc_path_add(session.file.paths_return, session.file.paths_current);
  session.file.paths_current = 0;
  flags(session, value, 0, 1, 0, 0);
  value->operand = nullptr;
  session.file.stmt_done = 1;
}

// TRY or FINALLY [point] statement
void guarded_block(cc_session& session, cc_token_value* value, const cc_token_value& body) {
  take_statement(session, value, body);
  // Paths through a guarded block get no count, and broken passes the -1 on to an enclosing if or
  // loop.
  flags(session, value, -1, 0, 0, 0);
  value->text = nullptr;
  session.file.stmt_done = 1;
}

}  // namespace

namespace {

// Sequences of statements and their recovery.
bool statement_sequences(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                         cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    // Keeps the paths that reach the next statement, before its own actions change paths_current.
    case instructions_more_stmt_or_decl_at1: value->paths = session.file.paths_current; break;
    case instructions_more_stmt_or_decl: {
      const cc_token_value& seq = rhs[instructions_more_stmt_or_decl::instructions];
      float p0 = rhs[instructions_more_stmt_or_decl::at1].paths;
      const cc_token_value& s = rhs[instructions_more_stmt_or_decl::instruction_ou_declaration];
      // Paths multiply along a sequence, and a case label in the statement adds its entry first: 2
      // paths arriving at a labelled statement with 3 paths give (1 + 2) * 3 = 9.
      session.file.paths_current =
          cc_path_mul(cc_path_add(static_cast<float>(s.case_entries), p0), s.paths);
      float paths;
      // No path falls in from above, as after a break, so the count starts afresh with the
      // labelled statement and what the sequence had before is dropped.
      if (s.case_entries != 0 && p0 == 0)
        paths = s.paths;
      else if (seq.paths == -1 || s.paths == -1)
        paths = -1;
      else
        paths = cc_path_mul(cc_path_add(seq.paths, static_cast<float>(s.case_entries)), s.paths);
      // The sequence returns when its last statement does and no earlier one could jump past it.
      flags(session, value, paths, s.returns && !seq.jumps, seq.jumps || s.jumps,
            (seq.case_entries || s.case_entries) ? 1 : 0);
      break;
    }
    case instructions_more_instr_erreur:
      value->paths = -1;
      session.file.paths_current = -1;
      break;
    case instruction_ou_declaration_declaration:
    case instructions_ou_rien_empty:
    case instruction_ou_rien_empty:
    case expression_ou_rien_empty:
    case expression_ou_rien_expr: flags(session, value, 1, 0, 0, 0); break;
    case instr_erreur_error_semi:
    case instr_bloc_ou_erreur_error_instr_bloc:
      // recovered clears the value, so -1 has to be set after it.
      recovered(session, value);
      value->paths = -1;
      break;
    case expr_paren_error:
    case expr_semicolon_error_semi: recovered(session, value); break;
    case for_clause_data: cc_value_clear(value); break;

    default: return false;
  }
  return true;
}

// Blocks and parenthesised or terminated expressions.
bool statement_blocks(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                      cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case open_bracket_brace_at1:
      // Condition coverage is on for a block inside a component in an instrumented run with that
      // option.
      session.file.mcdc_active =
          in_component() && cc_front().inst && cc_front().condition_coverage ? 1 : 0;
      pending_case(session, &rhs[open_bracket_brace::lbrace]);
      if (cc_front().inst) {
        inst_flush_pending(session);
        if (in_component()) inst_function_begin(session);
      }
      break;
    case instr_bloc_empty:
      block_opens(session, rhs[instr_bloc_empty::open_bracket], rhs[instr_bloc_empty::rbrace]);
      control(session, STA_RIEN, cpp_current_line());
      flags(session, value, 1, 0, 0, 0);
      block_ends(session, value, rhs[instr_bloc_empty::rbrace]);
      break;
    case instr_bloc_declarations:
      block_opens(session, rhs[instr_bloc_declarations::open_bracket],
                  rhs[instr_bloc_declarations::rbrace]);
      take_statement(session, value, rhs[instr_bloc_declarations::instructions_ou_rien]);
      block_ends(session, value, rhs[instr_bloc_declarations::rbrace]);
      break;
    case instr_bloc_stmts:
      block_opens(session, rhs[instr_bloc_stmts::open_bracket], rhs[instr_bloc_stmts::rbrace]);
      take_statement(session, value, rhs[instr_bloc_stmts::instructions]);
      block_ends(session, value, rhs[instr_bloc_stmts::rbrace]);
      break;
    case instr_bloc_error:  // starts no line
      op(session, "{}",
         rhs[instr_bloc_error::open_bracket].in_source && rhs[instr_bloc_error::rbrace].in_source);
      // Cleared before block_ends, which sets the line and marks the statement done.
      recovered(session, value);
      value->paths = -1;
      block_ends(session, value, rhs[instr_bloc_error::rbrace]);
      break;
    case expr_paren_expr:
      value->inst_end = rhs[expr_paren_expr::expr].inst_end +
                        rhs[expr_paren_expr::rparen].inst_end -
                        rhs[expr_paren_expr::expr].inst_start;
      value->in_source = rhs[expr_paren_expr::rparen].in_source;
      break;
    case expr_semicolon_expr_semi:
      value->in_source = rhs[expr_semicolon_expr_semi::semicolon].in_source;
      break;

    default: return false;
  }
  return true;
}

// Expression and empty statements.
bool expression_statements(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                           cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_expr:
      begin_line(session);
      // The simple statements share this order: the listing gets Begin, then the waiting case
      // line, before anything the statement itself adds.
      pending_case(session, &rhs[instruction_expr::expr_semicolon]);
      control(session, STA_RIEN, cc_stmt_line);
      stmt(session);
      op(session, ";", rhs[instruction_expr::expr_semicolon].in_source);
      flags(session, value, 1, 0, 0, 0);
      value->text = nullptr;
      value->operand = nullptr;
      session.file.stmt_done = 1;
      break;
    case instruction_semi:
      begin_line(session);
      pending_case(session, &rhs[instruction_semi::semicolon]);
      control(session, STA_RIEN, cc_stmt_line);
      stmt(session);
      op(session, ";", rhs[instruction_semi::semicolon].in_source);
      flags(session, value, 1, 0, 0, 0);
      break;

    default: return false;
  }
  return true;
}

// if and if-else.
// Reads: the reduction's records (condition, branches, their paths and jumps).
// Changes: the listing, counters, nesting, paths and probes of the session.
// Returns: whether the production is one of if's. On error: none.
bool if_statements(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                   cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case if_sans_else_if_at2:
      begin_line(session);
      // Every if adds 1, with or without an else; a switch adds nothing itself, its case labels
      // do.
      ++session.file.metrics.VG;
      start_text(session, value);
      break;
    case if_sans_else_if_at5:
      value->text = cc_keep_text(take_text(session, rhs[if_sans_else_if::at2], ')'));
      // The paths that reach the if. The then part starts from them, and its reduction puts them
      // back for what follows.
      value->paths = session.file.paths_current;
      // The case line that is still waiting must be listed before the if's own line.
      pending_case(session, &rhs[if_sans_else_if::IF]);
      {
        int number = listing(session, CTL_IF, value->text, cc_stmt_line);
        control(session, STA_SI, cc_stmt_line);
        stmt(session);
        measure::counter(session, CNT_IF, rhs[if_sans_else_if::IF].in_source);
        op(session, "if", rhs[if_sans_else_if::IF].in_source);
        deeper(session);
        boundary(session);
        // A case label that directly starts the branch then opens a path of its own.
        session.file.stmt_done = 1;
        inst_emit_cdx_open(session, number);
      }
      break;
    case if_sans_else_if: {
      const cc_token_value& marker = rhs[if_sans_else_if::at5];
      const cc_token_value& branch = rhs[if_sans_else_if::instruction];
      // Undoes what the then branch did to the count, so an else starts from the paths that
      // reached the if.
      session.file.paths_current = marker.paths;
      take_statement(session, value, branch);
      value->returns = branch.returns;
      value->text = marker.text;  // the condition, for else and the end
      value->line = branch.line;
      inst_emit_block_end(session);
      break;
    }
    case instruction_if_else_at2: {
      pending_case(session);
      int number = listing(session, CTL_ELSE, rhs[instruction_if_else::if_sans_else].text,
                           rhs[instruction_if_else::ELSE].line);
      control(session, STA_SINO, rhs[instruction_if_else::ELSE].line);
      op(session, "else", rhs[instruction_if_else::ELSE].in_source);
      boundary(session);
      value->paths = session.file.paths_current;
      session.file.stmt_done = 1;
      inst_emit_cdx_block(session, cc_inst_buffer, number);
      break;
    }
    case instruction_if_else: {
      const cc_token_value& then = rhs[instruction_if_else::if_sans_else];
      const cc_token_value& other = rhs[instruction_if_else::instruction];
      control(session, STA_FISI, other.line);
      --session.file.depth;
      // The branches' paths add up: 2 in the then part and 3 in the else part give 5, and with 2
      // paths arriving 10 go on.
      float paths = broken(session, then) || broken(session, other)
                        ? -1
                        : cc_path_add(then.paths, other.paths);
      session.file.paths_current = cc_path_mul(paths, rhs[instruction_if_else::at2].paths);
      // Returning needs both branches to return; a jump in one of them is enough for jumps.
      flags(session, value, paths, then.returns && other.returns, then.jumps || other.jumps,
            then.case_entries + other.case_entries);
      value->line = other.line;
      value->text = nullptr;
      session.file.stmt_done = 1;
      inst_emit_block_end(session);
      break;
    }
    case instruction_if: {
      const cc_token_value& then = rhs[instruction_if::if_sans_else];
      pending_case(session);
      // A missing else is still a branch: it gets a line in the listing and a probe with that
      // line's number.
      int number = listing(session, CTL_ELSE, then.text, then.line);
      inst_emit_else_cdx(session, number);
      control(session, STA_FISI, then.line);
      --session.file.depth;
      // The 1 is the path where the condition is false. paths_current still holds the count that
      // the then part's reduction put back, so it is the factor here.
      float paths = broken(session, then) ? -1 : cc_path_add(then.paths, 1);
      session.file.paths_current = cc_path_mul(session.file.paths_current, paths);
      // returns is 0, since a false condition goes on past the if.
      flags(session, value, paths, 0, then.jumps, then.case_entries);
      value->line = then.line;
      value->text = nullptr;
      session.file.stmt_done = 1;
      break;
    }

    default: return false;
  }
  return true;
}

// while loops.
bool while_statements(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                      cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_while_at1:
      // 0 stands for a loop and 1 for a switch; instruction_label_at2 reads the top entry.
      session.file.label_context_stack.push_back(0);
      begin_line(session);
      ++session.file.metrics.VG;
      pending_case(session, &rhs[instruction_while::WHILE]);
      push_context(session, CC_CONTEXT_LOOP);
      // The statement's line is kept here for the control record, which is made after the
      // condition has been read.
      value->line = cc_stmt_line;
      deeper(session);
      inst_emit_kvtbrk(session, &rhs[instruction_while::WHILE]);
      break;
    case instruction_while_at3: start_text(session, value); break;
    case instruction_while_at6: {
      value->text = cc_keep_text(take_text(session, rhs[instruction_while::at3], ')'));
      control(session, STA_TQUE, rhs[instruction_while::at1].line);
      stmt(session);
      measure::counter(session, CNT_WHILE, rhs[instruction_while::WHILE].in_source);
      op(session, "while()", rhs[instruction_while::WHILE].in_source);
      int number = listing(session, CTL_WHILE, value->text, cc_stmt_line);
      boundary(session);
      // The factor for finish_loop; it must be read before save_paths sets paths_current to 1.
      value->paths = session.file.paths_current;
      save_paths(session, 1);
      session.file.stmt_done = 1;
      inst_emit_cdx_open(session, number);
      break;
    }
    case instruction_while:
      finish_loop(session, value, rhs[instruction_while::instruction], CTL_END_WHILE,
                  rhs[instruction_while::at6].text, STA_FITQ, rhs[instruction_while::at6].paths);
      break;

    default: return false;
  }
  return true;
}

// do-while loops.
bool do_statements(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                   cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_do_while_at1:
      // The body comes before the condition, so the counts, the context and the path start are set
      // up here and the condition's text is recorded later.
      begin_line(session);
      ++session.file.metrics.VG;
      pending_case(session, &rhs[instruction_do_while::DO]);
      inst_emit_loop_begin(session, cc_inst_buffer, &rhs[instruction_do_while::DO]);
      control(session, STA_REPE, cc_stmt_line);
      stmt(session);
      measure::counter(session, CNT_DOWHILE, rhs[instruction_do_while::DO].in_source);
      op(session, "do while()", rhs[instruction_do_while::DO].in_source);
      push_context(session, CC_CONTEXT_LOOP);
      deeper(session);
      boundary(session);
      session.file.label_context_stack.push_back(0);
      value->paths = session.file.paths_current;
      save_paths(session, 1);
      session.file.stmt_done = 1;
      break;
    case instruction_do_while_at3: inst_emit_loop_end(session); break;
    case instruction_do_while_at6:
      start_text(session, value);
      inst_drop_tokens(session, &rhs[instruction_do_while::WHILE],
                       &rhs[instruction_do_while::lparen]);  // the loop tail has its own "if ("
      break;
    case instruction_do_while_at9:
      value->text = cc_keep_text(take_text(session, rhs[instruction_do_while::at6], ')'));
      // The exit probe needs the number of the repeat line, so the line is listed as soon as the
      // condition is known.
      inst_emit_loop_exit(session, listing(session, CTL_REPEAT, value->text,
                                           rhs[instruction_do_while::WHILE].line));
      break;
    case instruction_do_while: {
      const cc_token_value& body = rhs[instruction_do_while::instruction];
      inst_drop_tokens(session, &rhs[instruction_do_while::semicolon],
                       &rhs[instruction_do_while::semicolon]);
      pending_case(session);
      listing(session, CTL_END_REPEAT, rhs[instruction_do_while::at9].text,
              rhs[instruction_do_while::semicolon].line);
      control(session, STA_UNTI, rhs[instruction_do_while::WHILE].line);
      op(session, ";", rhs[instruction_do_while::semicolon].in_source);
      loop_end(session, value, body, rhs[instruction_do_while::at1].paths);
      // Unlike in while and for, the body runs at least once, so a body that returns and holds no
      // break or continue makes the loop return. loop_end does not set this field.
      value->returns = body.returns && !body.jumps;
      pop_context(session);
      --session.file.depth;
      value->line = rhs[instruction_do_while::semicolon].line;
      value->text = nullptr;
      drop(session, session.file.label_context_stack);
      session.file.stmt_done = 1;
      break;
    }

    default: return false;
  }
  return true;
}

// for loops.
bool for_statements(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                    cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_for_at1:
      begin_line(session);
      ++session.file.metrics.VG;
      pending_case(session, &rhs[instruction_for::FOR]);
      value->line = cc_stmt_line;
      push_context(session, CC_CONTEXT_LOOP);
      deeper(session);
      session.file.label_context_stack.push_back(0);
      inst_emit_kvtbrk(session, &rhs[instruction_for::FOR]);
      break;
    case instruction_for_at5: start_text(session, value); break;
    case instruction_for_at8:
      // The recording holds the condition up to its semicolon, not up to a parenthesis; the loop's
      // last expression is still to come.
      value->text = cc_keep_text(take_text(session, rhs[instruction_for::at5], ';'));
      // Held in the session until at11, where the probe of the body needs the number.
      session.for_listing = listing(session, CTL_FOR, value->text, rhs[instruction_for::at1].line);
      break;
    case instruction_for_at11:
      boundary(session);
      control(session, STA_POUR, rhs[instruction_for::at1].line);
      stmt(session);
      measure::counter(session, CNT_FOR, rhs[instruction_for::FOR].in_source);
      op(session, "for(;;)", rhs[instruction_for::FOR].in_source);
      value->paths = session.file.paths_current;
      // The body is counted from one path; finish_loop multiplies by the count kept in at11.
      save_paths(session, 1);
      session.file.stmt_done = 1;
      inst_emit_cdx_open(session, session.for_listing);
      break;
    case instruction_for:
      finish_loop(session, value, rhs[instruction_for::instruction], CTL_END_FOR,
                  rhs[instruction_for::at8].text, STA_FIPO, rhs[instruction_for::at11].paths);
      break;

    default: return false;
  }
  return true;
}

// switch, case and default.
// Reads: the reduction's records (the controlling expression, labels, body).
// Changes: the switch records of the listing, case and path counters, context stack, probes.
// Returns: whether the production is one of switch's. On error: none.
bool switch_statements(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                       cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_switch_at2:
      begin_line(session);
      pending_case(session, &rhs[instruction_switch::SWITCH]);
      start_text(session, value);
      session.file.label_context_stack.push_back(1);
      inst_emit_kvtbool(session, &rhs[instruction_switch::SWITCH]);
      break;
    case instruction_switch_at5: {
      // The text is taken outside a component as well, so the recordings are used up; the switch
      // record is made inside one, and its removal at the end has the same test.
      std::string text = take_text(session, rhs[instruction_switch::at2], ')');
      if (in_component()) ctl_push_switch(session, std::move(text));
      control(session, STA_SWCH, cc_stmt_line);
      stmt(session);
      measure::counter(session, CNT_SWITCH, rhs[instruction_switch::SWITCH].in_source);
      op(session, "switch()", rhs[instruction_switch::SWITCH].in_source);
      value->paths = session.file.paths_current;
      // No path enters the body until a label opens one.
      save_paths(session, 0);
      push_context(session, CC_CONTEXT_SWITCH);
      deeper(session);
      boundary(session);
      // One entry per open switch: 0 until its default label sets it to 1.
      session.file.default_seen_stack.push_back(0);
      session.file.stmt_done = 1;
      inst_emit_block_begin(session);
      break;
    }
    case instruction_switch: {
      const cc_token_value& body = rhs[instruction_switch::instruction];
      int default_seen =
          session.file.default_seen_stack.empty() ? 0 : session.file.default_seen_stack.back();
      drop(session, session.file.default_seen_stack);
      int else_case = in_component() ? ctl_pop_switch(session, body.line) : 0;
      // Without a default, the number from ctl_pop_switch goes to an added default probe.
      if (!default_seen) inst_emit_default_probe(session, else_case);
      inst_emit_block_end(session);
      inst_emit_block_end(session);
      // The break total plus what falls out at the end of the body. Two groups that both end in
      // break give 1 * 0 + 2 = 2; if the last has no break, 1 * 1 + 1 = 2 as well. A body without
      // a label contributes 0.
      float paths =
          body.paths == -1
              ? -1
              : cc_path_add(cc_path_mul(static_cast<float>(body.case_entries), body.paths),
                            session.file.paths_break);
      // Without a default, a value that matches no label passes by the switch: one more path, so 2
      // becomes 3. The test keeps -1 from turning into 0.
      if (!default_seen && paths != -1) {
        paths = cc_path_add(paths, 1);
        mark(session, "*SD*");
      }
      float p0 = rhs[instruction_switch::at5].paths;
      session.file.paths_current = cc_path_mul(paths, p0);
      // Must follow the use of paths_break above, since this puts back the outer totals.
      restore_paths(session, p0);
      control(session, STA_FISW, body.line);
      pop_context(session);
      --session.file.depth;
      // A switch returns when its body does and a default catches the other values. Its breaks end
      // here, so jumps and case entries are 0 for the outer statement.
      flags(session, value, paths, body.returns && default_seen, 0, 0);
      value->line = body.line;
      value->text = nullptr;
      drop(session, session.file.label_context_stack);
      session.file.stmt_done = 1;
      break;
    }
    case instruction_case_at1: start_text(session, value); break;
    case instruction_case_at4: {
      std::string text = take_text(session, rhs[instruction_case::at1], ':');
      if (in_component()) ctl_add_case_label(session, text, cc_stmt_line);
      open_case_path(session, value, rhs[instruction_case::CASE].in_source, true);
      boundary(session);
      // This looks for a loop at any distance, so a label in a switch inside a loop is included.
      if (inside_loop(session)) inst_emit_label_reset(session);
      break;
    }
    case instruction_case:
      label_end(session, value, rhs[instruction_case::at4], rhs[instruction_case::instruction]);
      break;
    case instruction_default_at1:
      if (in_component()) ctl_add_default(session, cc_stmt_line);
      open_case_path(session, value, rhs[instruction_default::DEFAULT].in_source, false);
      if (!session.file.default_seen_stack.empty()) session.file.default_seen_stack.back() = 1;
      break;
    case instruction_default_at3:
      boundary(session);
      if (inside_loop(session)) inst_emit_label_reset(session);
      break;
    case instruction_default:
      label_end(session, value, rhs[instruction_default::at1],
                rhs[instruction_default::instruction]);
      break;

    default: return false;
  }
  return true;
}

// break, continue, return and goto.
// Reads: the reduction's records and the innermost context (loop or switch).
// Changes: the jump counters, paths (a jump ends the path), listing and probes of the session.
// Returns: whether the production is one of the jumps. On error: none.
bool jump_statements(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                     cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_break_semi:
      begin_line(session);
      pending_case(session, &rhs[instruction_break_semi::BREAK]);
      ++session.file.metrics.COND_STRUCT;
      control(session, STA_SORT, cc_stmt_line);
      stmt(session);
      // Counted by the innermost construct: a break in a switch within a loop is the switch's;
      // without a context it counts as a loop's.
      measure::counter(
          session,
          session.file.context_kind == CC_CONTEXT_SWITCH ? CNT_BREAK_INSWITCH : CNT_BREAK_INLOOP,
          rhs[instruction_break_semi::BREAK].in_source);
      jump_statement(session, value, "break", rhs[instruction_break_semi::BREAK],
                     rhs[instruction_break_semi::semicolon]);
      // The arriving paths wait in the break total until the loop or switch ends, and 0 go on. 2
      // paths arriving with 1 already waiting make 3.
      session.file.paths_break = cc_path_add(session.file.paths_break, session.file.paths_current);
      session.file.paths_current = 0;
      flags(session, value, 0, 0, 1, 0);
      session.file.stmt_done = 1;
      if (cc_front().inst) {
        // A break that leaves a switch gets no break probe; what is pending is flushed.
        if (session.file.context_kind == CC_CONTEXT_LOOP && inst_probing(session))
          inst_emit_break(session, cc_inst_buffer, &rhs[instruction_break_semi::BREAK],
                          &rhs[instruction_break_semi::semicolon]);
        else
          inst_flush_pending(session);
      }
      break;
    case instruction_continue_semi:
      begin_line(session);
      pending_case(session, &rhs[instruction_continue_semi::CONTINUE]);
      ++session.file.metrics.COND_STRUCT;
      control(session, STA_REBO, cc_stmt_line);
      stmt(session);
      measure::counter(session, CNT_CONTINUE, rhs[instruction_continue_semi::CONTINUE].in_source);
      jump_statement(session, value, "continue", rhs[instruction_continue_semi::CONTINUE],
                     rhs[instruction_continue_semi::semicolon]);
      // Handled like a break: the paths leave the body early and are added in at its end.
      session.file.paths_break = cc_path_add(session.file.paths_break, session.file.paths_current);
      session.file.paths_current = 0;
      flags(session, value, 0, 0, 1, 0);
      session.file.stmt_done = 1;
      break;
    case instruction_return_semi:
      return_statement(session, value, rhs[instruction_return_semi::RETURN],
                       rhs[instruction_return_semi::semicolon]);
      break;
    case instruction_return_expr_semi:
      return_statement(session, value, rhs[instruction_return_expr_semi::RETURN],
                       rhs[instruction_return_expr_semi::semicolon]);
      break;
    case instruction_goto_ident_semi:
      begin_line(session);
      pending_case(session, &rhs[instruction_goto_ident_semi::GOTO]);
      control(session, STA_SAUT, cc_stmt_line);
      if (in_component() && session.store && rhs[instruction_goto_ident_semi::identificateur].text)
        sta_control_target(session.store, rhs[instruction_goto_ident_semi::identificateur].text);
      stmt(session);
      jump_statement(session, value, "goto", rhs[instruction_goto_ident_semi::GOTO],
                     rhs[instruction_goto_ident_semi::semicolon]);
      ++session.file.metrics.GOTO;
      // The target is not followed, so the statement has no path count.
      flags(session, value, -1, 0, 0, 0);
      value->operand = nullptr;
      break;

    default: return false;
  }
  return true;
}

// Structured exceptions and asm statements.
bool exception_and_asm_statements(int production, cc_session& session, cc_token_value* rhs,
                                  int /*count*/, cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_try_at1:
    case instruction_finally_at1:
      flags(session, value, -1, 0, 0, 0);
      session.file.stmt_done = 1;
      break;
    case instruction_try: guarded_block(session, value, rhs[instruction_try::instruction]); break;
    case instruction_finally:
      guarded_block(session, value, rhs[instruction_finally::instruction]);
      break;
    case instruction_leave_semi:
      begin_line(session);
      pending_case(session, &rhs[instruction_leave_semi::LEAVE]);
      ++session.file.metrics.COND_STRUCT;
      control(session, STA_ENAD, cc_stmt_line);
      stmt(session);
      flags(session, value, -1, 0, 0, 0);
      value->line = rhs[instruction_leave_semi::semicolon].line;
      value->text = nullptr;
      break;
    case instruction_except_at2:
      begin_line(session);
      start_text(session, value);
      break;
    case instruction_except_at5: {
      // The call is still needed: it takes the recordings that at2 started.
      take_text(session, rhs[instruction_except::at2], ')');  // the filter's text is not listed
      pending_case(session, &rhs[instruction_except::EXCEPT]);
      control(session, STA_ENAD, cc_stmt_line);
      boundary(session);
      value->paths = session.file.paths_current;  // P as the filter left it
      break;
    }
    case instruction_except:
      // The handler's effect on the count is undone: what follows goes on with the paths that
      // stood after the filter.
      session.file.paths_current = rhs[instruction_except::at5].paths;
      flags(session, value, -1, 0, 0, 0);
      value->line = rhs[instruction_except::instruction].line;
      value->text = nullptr;
      break;
    case instruction_asm:
    case instruction_asm_outputs:
    case instruction_asm_inputs:
    case instruction_asm_clobbers:
      // An asm statement is one path; no control record or statement count is added here.
      flags(session, value, 1, 0, 0, 0);
      value->text = nullptr;
      value->cond_text = value->cond_text_expanded = nullptr;
      break;

    default: return false;
  }
  return true;
}

// Labelled statements.
bool labelled_statements(int production, cc_session& session, cc_token_value* rhs, int /*count*/,
                         cc_token_value* value) {
  using enum cc_prod;
  using namespace cc_rhs;
  switch (static_cast<cc_prod>(production)) {
    case instruction_label_at2:
      begin_line(session);
      mark(session, rhs[instruction_label::identificateur].text);
      // Inside a switch, a plain label straight after a case label (stmt_done still 0) gets an
      // empty control record.
      if (!session.file.label_context_stack.empty() &&
          session.file.label_context_stack.back() == 1 && session.file.stmt_done == 0)
        control(session, STA_RIEN, cc_stmt_line);
      boundary(session);
      flags(session, value, 1, 0, 0, 0);
      if (inside_loop(session)) inst_emit_label_reset(session);
      break;
    case instruction_label:
      // The label itself adds nothing: the statement's paths pass through unchanged.
      take_statement(session, value, rhs[instruction_label::instruction_ou_rien]);
      value->line = rhs[instruction_label::instruction_ou_rien].line;
      value->text = nullptr;
      value->operand = nullptr;
      break;
    default: return false;
  }
  return true;
}

// Which routine handles a production is found once and remembered (in the session).
constexpr cc_action_family kStatementKinds(&statement_sequences, &statement_blocks,
                                           &expression_statements, &if_statements,
                                           &while_statements, &do_statements, &for_statements,
                                           &switch_statements, &jump_statements,
                                           &exception_and_asm_statements, &labelled_statements);

}  // namespace

// Runs the action of one reduction and yields false when no routine here knows the production. The
// reduction's symbols are registered for the instrumentation during the call and withdrawn
// afterwards, because rhs belongs to the caller and must not be used later.
bool cc_statement_actions(cc_session& session, int production, cc_token_value* rhs, int count,
                          cc_token_value* value) {
  inst_statement_symbols(session, rhs, count);
  bool handled = kStatementKinds.run_with(session.dispatch.statement_kinds, production, session,
                                          rhs, count, value);
  inst_statement_symbols(session, nullptr, 0);
  return handled;
}

// To be called before the statements of a source are parsed: start_text and take_text work on what
// the token routine set here records.
void cc_measure_begin_file(cc_session& session) {
  ctl_begin_file(session);
  // Every token of a recorded condition, followed by a blank.
  lex_set_token_text_routine(
      [](std::string_view text, int from_source) { expr_text_add_token(text, from_source != 0); });
}
