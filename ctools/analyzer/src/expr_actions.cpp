// Expression actions: Halstead operator and operand counts, calls and call records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyzer/actions.h"
#include "analyzer/instrument.h"
#include "analyzer/state.h"
#include "ccfront/session.h"
#include "measure.h"

namespace {

using measure::in_component;
using measure::op;

// Counts the pending operand of a primary expression and lets it go.
void count_pending(cc_token_value* v, int flag) { measure::operand(v->operand, flag); }

char* dup(const char* s) { return s ? strdup(s) : nullptr; }

// Binary operators of productions 62 to 77, in production order.
const char* const kBinary[] = {
    "+", "-", "*", "/", "%", "<<", ">>", "<=", ">=", "<", ">", "==", "!=", "&", "|", "^"};

void member(cc_token_value* rhs, cc_token_value* value, const char* joint) {
  cc_token_value& object = rhs[1];
  int in_source = object.in_source && rhs[2].in_source && rhs[3].in_source;
  value->in_source = in_source;
  value->operand = nullptr;
  value->operand_prefix = 0;
  if (in_source && object.operand) {
    std::string chain = std::string(object.operand) + joint + (rhs[3].text ? rhs[3].text : "");
    value->operand = strdup(chain.c_str());
    value->operand_prefix = static_cast<int>(strlen(object.operand));
  }
  // The member's name stays as the expression's name: s.f(x) calls f.
  value->text = rhs[3].text;
}

void call(cc_token_value* rhs, cc_token_value* value) {
  cc_token_value& callee = rhs[1];
  cc_component* record = nullptr;
  if (in_component()) {
    ++cc_metrics.CALL;
    if (callee.text) {
      int created = 0;
      record = cc_component_lookup(callee.text, &created);
      if (created) ++cc_metrics.UPRO;
    }
    if (cc_store) sta_call_add(cc_store, record, callee.line, callee.in_source);
    if (callee.operand && callee.operand_prefix > 0) {
      std::string object(callee.operand, static_cast<size_t>(callee.operand_prefix));
      measure::operand(object.c_str(), callee.in_source);
    }
  }
  // The call's text runs to its closing parenthesis; the probe wraps all of it.
  value->inst_end = rhs[4].inst_end;
  if (in_component() && cc_instrumenting) {
    inst_statement_symbols(rhs, 4);
    inst_emit_call(record, callee.text, callee.stmt_macro, callee.inst_start, &value->inst_end);
    inst_statement_symbols(nullptr, 0);
  }
  value->text = nullptr;
  value->operand = nullptr;
  value->operand_prefix = 0;
  value->line = callee.line;
}

}  // namespace

void cc_expression_actions(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  (void)count;
  switch (production) {
    case 35: op("& unary", rhs[1].in_source); break;
    case 36: op("- unary", rhs[1].in_source); break;
    case 37: op("+ unary", rhs[1].in_source); break;
    case 38: op("++", rhs[1].in_source); break;
    case 39: op("--", rhs[1].in_source); break;
    case 40: op("~", rhs[1].in_source); break;
    case 41: op("!", rhs[1].in_source); break;
    case 43:
    case 47:
    case 49: op(",", rhs[2].in_source); break;
    case 50:
      count_pending(&rhs[1], rhs[1].in_source);
      value->operand = nullptr;
      value->text = nullptr;
      break;
    case 51: op("* unary", rhs[1].in_source); break;
    case 53:
    case 54: op("sizeof", rhs[1].in_source); break;
    case 55:
    case 56: op("alignof", rhs[1].in_source); break;
    case 78:
      op("&&", rhs[2].in_source);
      measure::counter(CNT_ANDTHEN, rhs[2].in_source);
      break;
    case 79:
      op("||", rhs[2].in_source);
      measure::counter(CNT_ORELSE, rhs[2].in_source);
      break;
    case 80:
      op("?:", rhs[2].in_source);
      measure::counter(CNT_TERNARY, rhs[2].in_source);
      break;
    case 81:
    case 82: op(rhs[2].text ? rhs[2].text : "=", rhs[2].in_source); break;
    case 83:
    case 84:
      value->operand = dup(rhs[1].text);
      value->operand_prefix = 0;
      break;
    case 85:
    case 86:
    case 100: value->operand_prefix = 0; break;
    case 101: {
      count_pending(&rhs[1], rhs[1].in_source);
      int start = rhs[1].inst_start;
      *value = rhs[2];
      value->inst_start = start;
      value->operand_prefix = 0;
      break;
    }
    case 87:
      op("()", rhs[1].in_source && rhs[2].in_source);
      value->operand = nullptr;
      value->text = nullptr;
      value->line = rhs[1].line;
      break;
    case 88:
      *value = cc_token_value{};
      cnt_line_count_off();
      break;
    case 89: value->operand = nullptr; break;
    case 90: call(rhs, value); break;
    case 91:
      op("[]", rhs[2].in_source && rhs[3].in_source);
      count_pending(&rhs[1], rhs[1].in_source);
      value->operand = nullptr;
      break;
    case 92: member(rhs, value, "."); break;
    case 95: member(rhs, value, "->"); break;
    case 96:
    case 97:
      op(production == 96 ? "++" : "--", rhs[2].in_source);
      count_pending(&rhs[1], rhs[1].in_source);
      value->operand = nullptr;
      break;
    case 98:
    case 99:
      op("asm", rhs[1].in_source);
      value->operand = nullptr;
      break;
    default:
      if (production >= 62 && production <= 77) op(kBinary[production - 62], rhs[2].in_source);
      break;
  }
}
