// Builds a decision tree from the textual description a control-graph file gives for one
// decision: its conditions, its true and false test vectors and its expression in the words of
// the analysed language ("and", "or", "xor", "not", "and then", "or else").
#pragma once

#include <vector>

#include "mvdata/viewtable.h"
#include "nubbase/strings.h"

class CMvDecision;
class CMvFctComponent;

class CMcdcDecisionBuilder {
 public:
  CMcdcDecisionBuilder() = default;
  CMcdcDecisionBuilder(const CMcdcDecisionBuilder&) = delete;
  CMcdcDecisionBuilder& operator=(const CMcdcDecisionBuilder&) = delete;
  virtual ~CMcdcDecisionBuilder() = default;

  // Splits the description: "ddp:n:cond...:t:true...:f:false...:expression", runs of ':' as
  // one separator; fields missing at the end leave their items out.
  void ParseDescription();
  // Builds the tree, links its root to the statement at the decision's line and attaches the
  // vectors. file and position name the control-graph file's place for the warning given when
  // there is no such statement.
  void Build(CMvFctComponent* function, const char16_t* file, const MvTablePosition& position);

  int decisionNumber = 0;
  int line = 0;
  int ddp = 0;
  SString description;
  std::vector<SString> conditions;
  std::vector<SString> trueVectors;
  std::vector<SString> falseVectors;
  SString expression;

 private:
  // The next token of the expression: an operator code 0..5, 9 at the end, 10 + i for
  // condition i.
  int NextToken();
  // Applies the operator on top of the stack; false when its operands are missing.
  bool Apply();
  // Parses the expression; the created decisions in creation order.
  void Parse();
  // The operand stack with the parentheses closed around each entry.
  void PushOperand(CMvDecision* d);
  CMvDecision* PopOperand();

  SString m_text;
  size_t m_cursor = 0;
  std::vector<CMvDecision*> m_operands;
  std::vector<size_t> m_parentheses;  // beside m_operands
  std::vector<int> m_operators;
  std::vector<CMvDecision*> m_created;
  std::vector<CMvDecision*> m_linked;
};
