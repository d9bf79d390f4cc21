// The analyzer's actions of the program, definitions, function definitions and declarations,
// and the dispatch of every reduction to the action areas.
#include "analyzer/actions.h"
#include "analyzer/paths.h"

#include <cstring>

#include "analyzer/state.h"
#include "analyzer/store.h"
#include "ccfront/declarations.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"
#include "ctutil/msg.h"
#include "analyzer/control_listing.h"
#include "analyzer/counts.h"
#include "analyzer/instrument.h"

namespace {

int g_skip_first_param = 0;  // the parameter just reduced had specifiers and no declarator
int g_abstract_empty = 0;    // the abstract declarator reduced last was empty

// After the declarator of a function definition.
void definition_begins(cc_token_value& declarator, cc_token_value* value) {
  cc_component_begin(declarator.text, declarator.line);
  cc_label_context_stack.push_back(0);
  cc_path_stack.push_back(cc_path_cell(cc_paths_current));
  cc_path_stack.push_back(cc_path_cell(cc_paths_return));
  cc_path_stack.push_back(cc_path_cell(cc_paths_break));
  cc_paths_current = 1;
  cc_paths_return = 0;
  cc_paths_break = 0;
  value->paths = 1;
}

float pop_path() {
  if (cc_path_stack.empty()) return 0;
  int v = cc_path_stack.back();
  cc_path_stack.pop_back();
  return static_cast<float>(v);
}

void definition_ends(const cc_token_value& body) {
  float path = body.paths == -1 ? -1.0f : cc_paths_return + body.paths;
  if (body.returns == 0) ++cc_metrics.N_OUT;
  cc_component_end(cpp_current_line(), path, body.returns);
  cnt_reset_comments();
  if (!cc_label_context_stack.empty()) cc_label_context_stack.pop_back();
  cc_paths_break = pop_path();
  cc_paths_return = pop_path();
  cc_paths_current = pop_path();
}

}  // namespace

void cc_definition_actions(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  switch (production) {
    case 8: cc_param_count = 0; break;
    case 9:
      cc_param_count = 0;
      cnt_reset_comments();
      break;
    case 10: cnt_reset_comments(); break;
    case 17:
    case 30:
    case 31:
    case 32:
    case 199:
    case 200:
    case 201:
    case 202:
    case 203:
    case 210:
    case 211:
    case 212:
    case 213:
    case 222:
    case 223:
    case 224:
    case 225:
    case 226:
    case 180:
    case 251:
    case 307:
    case 309:
    case 380:
    case 382:
      // Recovery ended: the skipped lines are no longer counted.
      cnt_line_count_off();
      break;
    case 479: cnt_line_count_on(); break;
    case 21:
    case 24: definition_begins(rhs[3], value); break;
    case 27: definition_begins(rhs[2], value); break;
    case 22:
    case 25:
    case 28: cc_take_param_count(); break;
    case 23:
    case 26:
    case 29: definition_ends(rhs[count]); break;
    case 33:
    case 34:
      // The identifier is also the pending operand of a primary expression (a copy: the
      // record's old operand stays with the token's record, which the driver frees).
      value->operand = value->text ? strdup(value->text) : nullptr;
      value->operand_prefix = 0;
      break;
    default: break;
  }
}

void cc_declaration_actions(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  (void)count;
  (void)value;
  switch (production) {
    case 109:
    case 110:
    case 111:
    case 112:
      if (cc_instrumenting) inst_flush_line(cc_inst_buffer);
      cc_stmt_done = 1;
      break;
    case 113:
      if (cc_instrumenting) inst_flush_line(cc_inst_buffer);
      cc_stmt_done = 1;
      break;
    case 198:
    case 209:
      if (!cc_declaring_typedef) ++cc_metrics.LVAR;
      break;
    case 221:
      if (!cc_declaring_typedef) ++cc_metrics.LVAR;
      break;
    case 156:
    case 161:
      // An initialised declarator inside a function is a statement; its '=' an operator.
      if (cc_in_component && cc_store) {
        sta_count_add(cc_store, STA_COUNT_STATEMENTS, 1);
        occ_count(cc_store, 5, "=", rhs[4].in_source);
      }
      break;

    // Parameter counting (PARA).
    case 264: g_abstract_empty = 1; break;
    case 265: g_abstract_empty = 0; break;
    case 391:
      if (g_abstract_empty) g_skip_first_param = 1;
      break;
    case 387:
      if (g_skip_first_param)
        g_skip_first_param = 0;
      else
        ++cc_param_count;
      break;
    case 388:
      ++cc_param_count;
      g_skip_first_param = 0;
      break;
    case 385: ++cc_param_count; break;
    case 386:
      if (cpp_ansi_enabled()) cc_warning_here("ANSI C requires formal parameter before \"...\"");
      break;
    case 394:
    case 395: ++cc_param_count; break;
    default: break;
  }
}

void cc_analyzer_actions(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  mcdc_actions_before(production, rhs, count, value);
  cc_track_declarations(production, rhs, count, value);
  cc_definition_actions(production, rhs, count, value);
  cc_declaration_actions(production, rhs, count, value);
  cc_expression_actions(production, rhs, count, value);
  cc_statement_actions(production, rhs, count, value);
  mcdc_actions_after(production, rhs, count, value);
}
