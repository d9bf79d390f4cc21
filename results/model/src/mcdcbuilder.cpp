/*
 * Turns a decision description with word operators such as "and" and "not" into a tree of
 * decisions linked to a statement. ParseDescription splits the text into conditions, vectors and
 * expression; Build then finds the statement, has Parse make the tree and attaches its root. Parse
 * takes tokens from NextToken and reduces them through Apply on an operand stack with a matching
 * stack of parenthesis counts. The caller must supply the line and decision number, which
 * ParseDescription does not set.
 */
#include "mvdata/mcdcbuilder.h"

#include <algorithm>
#include <cstdlib>

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/derivedfile.h"
#include "mvdata/diagnostics.h"
#include "mvdata/statement.h"
#include "mvdata/testvector.h"

namespace {

// Codes up to kNot index kOperators. Values from kCondition up carry a condition index, so 12
// means conditions[2].
enum { kOpen = 0, kClose = 1, kOr = 2, kAnd = 3, kXor = 4, kNot = 5, kEnd = 9, kCondition = 10 };

struct OperatorEntry {
  const char16_t* text;
  int precedence;
};
// Indexed by operator code.
constexpr OperatorEntry kOperators[] = {
    {u"(", 0}, {u")", 0}, {u"or", 1}, {u"and", 2}, {u"xor", 3}, {u"not", 4},
};

int OperatorOf(const SString& word) {
  for (int code = kOr; code <= kNot; ++code)
    if (word == kOperators[code].text) return code;
  return -1;
}

SString Negated(const CMvDecision* d) {
  SString out;
  for (int i = 0; i < d->notOperator; ++i) out += u"not ";
  return out + d->GetText();
}

}  // namespace

void CMcdcDecisionBuilder::ParseDescription() {
  conditions.clear();
  trueVectors.clear();
  falseVectors.clear();
  expression.clear();
  std::vector<SString> fields;
  for (size_t at = 0; at < description.size();) {
    // When no colon is left, the end is clamped to the text size, which takes in the last field
    // and ends the loop.
    const size_t end = std::min(description.find(u':', at), description.size());
    if (end > at) fields.emplace_back(description.substr(at, end - at));
    at = end + 1;
  }
  size_t at = 0;
  auto next = [&]() -> const SString* { return at < fields.size() ? &fields[at++] : nullptr; };
  // A missing, negative or non-numeric count is taken as 0, so the list stays empty.
  auto count = [&] {
    const SString* f = next();
    return f ? std::max(0, std::atoi(AString(f->c_str()).c_str())) : 0;
  };
  if (const SString* f = next()) ddp = std::atoi(AString(f->c_str()).c_str());
  for (auto* list : {&conditions, &trueVectors, &falseVectors}) {
    const int n = count();
    for (int i = 0; i < n; ++i)
      if (const SString* f = next()) list->push_back(*f);
  }
  if (const SString* f = next()) expression = *f;
}

int CMcdcDecisionBuilder::NextToken() {
  SString word;
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  auto condition = [&]() -> int {
    // The whole word must match, and of equal conditions the first index is returned.
    for (size_t i = 0; i < conditions.size(); ++i)
      if (word == conditions[i]) return kCondition + static_cast<int>(i);
    return -1;
  };
  while (m_cursor < m_text.size()) {
    const char16_t c = m_text[m_cursor];
    if (word.empty()) {
      ++m_cursor;
      if (blank(c)) continue;
      if (c == u'(') return kOpen;
      if (c == u')') return kClose;
      word += c;
      continue;
    }
    if (blank(c)) {
      ++m_cursor;
      // Operators are tried before conditions, so a condition spelled exactly "and" is read as the
      // operator.
      if (const int op = OperatorOf(word); op >= 0) return op;
      if (const int cond = condition(); cond >= 0) return cond;
      if (word == u"then" || word == u"else") {
        word.clear();
        continue;
      }
      word += c;  // a condition text may hold blanks
      continue;
    }
    // The cursor stays put, so the next call returns kClose. If the word is no condition yet, the
    // ")" joins it: with a condition "f(x)", "f(x" does not match and reading goes on to "f(x)".
    if (c == u')')
      if (const int cond = condition(); cond >= 0) return cond;  // ")" comes next
    word += c;
    ++m_cursor;
  }
  return kEnd;
}

bool CMcdcDecisionBuilder::Apply() {
  const int op = m_operators.back();
  // The operator is taken off before the checks, so the stack shrinks even when operands are
  // missing.
  m_operators.pop_back();
  if (op == kNot) {
    if (m_operands.empty()) return false;
    ++m_operands.back()->notOperator;
    return true;
  }
  if (op == kOpen || m_operands.size() < 2) return op == kOpen;
  CMvDecision* right = PopOperand();
  CMvDecision* left = PopOperand();
  SString text = Negated(left) + u" " + kOperators[op].text + u" " + Negated(right);
  auto* d = new CMvDecision(text.c_str(), 0, 0, 0, 0, 0);
  // Token codes become operator numbers: "and" 0, "or" 1, "xor" 2.
  auto* link = new CMvBooleanOperator(op == kAnd ? 0 : op == kOr ? 1 : 2);
  d->LinkDown(left);
  left->LinkNext(link);
  right->LinkPrevious(link);
  // Recorded so that Build can tell joined decisions from strays.
  m_linked.push_back(left);
  m_linked.push_back(right);
  PushOperand(d);
  return true;
}

void CMcdcDecisionBuilder::PushOperand(CMvDecision* d) {
  // The two stacks must stay the same length, as each count belongs to the operand at its
  // position.
  m_operands.push_back(d);
  m_parentheses.push_back(0);
  m_created.push_back(d);
}

// The parentheses that closed around an operand are put around its text once, when it leaves
// the stack: wrapping at each ")" would copy the text once a level.
CMvDecision* CMcdcDecisionBuilder::PopOperand() {
  CMvDecision* d = m_operands.back();
  if (const size_t n = m_parentheses.back(); n > 0)
    d->SetText((std::u16string(n, u'(') + d->GetText() + std::u16string(n, u')')).c_str());
  m_operands.pop_back();
  m_parentheses.pop_back();
  return d;
}

void CMcdcDecisionBuilder::Parse() {
  // The added pair lets the final ")" end the last condition and reduce every operator still
  // waiting.
  m_text.Format(u"(%s)", expression);
  m_cursor = 0;
  m_operands.clear();
  m_parentheses.clear();
  m_operators.clear();
  m_created.clear();
  m_linked.clear();
  for (int token; (token = NextToken()) != kEnd;) {
    if (token >= kCondition) {
      PushOperand(new CMvDecision(conditions[token - kCondition].c_str(), 0, 0, 0, 0, 0));
    } else if (token == kOpen || token == kNot) {
      m_operators.push_back(token);
    } else if (token == kClose) {
      while (!m_operators.empty() && m_operators.back() != kOpen)
        if (!Apply()) break;
      if (!m_operands.empty()) ++m_parentheses.back();
      if (!m_operators.empty() && m_operators.back() == kOpen) m_operators.pop_back();
    } else {
      // Reducing on equal precedence groups to the left. In "a and b or c", "or" (1) first reduces
      // "and" (2), so "a and b" becomes its left operand.
      while (!m_operators.empty() &&
             kOperators[m_operators.back()].precedence >= kOperators[token].precedence)
        if (!Apply()) break;
      m_operators.push_back(token);
    }
  }
  // What is left on the stack keeps its texts with their parentheses.
  std::vector<CMvDecision*> left;
  while (!m_operands.empty()) left.push_back(PopOperand());
  // Popping reversed the order, so it is turned round again; the counts restart at 0 because the
  // parentheses are now in the texts.
  m_operands.assign(left.rbegin(), left.rend());
  m_parentheses.assign(m_operands.size(), 0);
}

void CMcdcDecisionBuilder::Build(CMvFctComponent* function, const char16_t* file,
                                 const MvTablePosition& position) {
  // Looked up before Parse, so no decision is created when there is no statement to hold it.
  CMvStatement* statement = function->FindDecisionStatement(line, ddp);
  if (!statement) {
    SString text;
    text.Format(u"For \"%s\" component cannot find the statement from \"%d\" line",
                function->GetName(), line);
    ReportDiagnosticAt(MV_DIAG_WARNING, 228, SPathName(file).GetTail(), position.line,
                       position.column, text.c_str());
    return;
  }
  Parse();
  // The last decision created is the root; without any recognised condition an empty decision
  // takes its place.
  CMvDecision* root = m_created.empty() ? new CMvDecision : m_created.back();
  // A malformed expression can leave operands no operator joined: they belong to nothing.
  for (CMvDecision* d : m_created)
    if (d != root && std::find(m_linked.begin(), m_linked.end(), d) == m_linked.end()) delete d;
  // These lists may still point to decisions just deleted.
  m_created.clear();
  m_operands.clear();
  root->decisionNumber = decisionNumber;
  root->SetDDPNumber(ddp);
  root->SetLine(line);
  root->SetText(SString(u"(" + expression + u")").c_str());
  statement->LinkDecision(root);
  for (const SString& v : trueVectors) root->LinkTestTrue(new CMvTestVectorTrue(v.c_str()));
  for (const SString& v : falseVectors) root->LinkTestFalse(new CMvTestVectorFalse(v.c_str()));
}
