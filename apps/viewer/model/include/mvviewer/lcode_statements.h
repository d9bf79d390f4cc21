// Structure-code instructions from the results model's statements: the code of a statement and
// the condition text shown beside its instruction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mvviewer/lcode.h"

class CMvStatement;
class CMvFctComponent;

// The structure code of a control statement of kind `kind` (301..331) whose innermost open
// structure has kind `openKind` (0 when none) and text `openText`; `text` is the statement's
// stored text (in double quotes). 0 where the kind makes no code.
int StructureCodeForStatement(std::wstring_view language, int kind, int openKind,
                              std::wstring_view openText, std::wstring_view text);

// The condition text of a statement, without its quotes and keywords; `forAlternative` asks
// for the text of a case label or default.
std::wstring GetConditionText(const CMvStatement& statement, bool forAlternative);
// The same over a statement's kind and stored text.
std::wstring GetConditionText(int kind, std::wstring_view text, bool forAlternative);

// What the instruction loader reads of one statement of a function, in list order.
struct LCodeStatement {
  int kind = 0;
  int line = 0;          // 0: no line
  std::wstring context;  // ":SI" for control statements
  std::wstring text;     // the stored source text, in double quotes
  std::vector<std::wstring> labels;
  int controlling = -1;   // index of the statement of the first source branch, -1 none
  bool sequence = false;  // a plain sequence, standing for `finalNumber` statements
  int finalNumber = 1;
  bool jump = false;  // a jump to `jumpLabel`
  std::wstring jumpLabel;
  bool doWhileEnd = false;  // a 310 that ends a do ... while loop
  // Destination branches in order: (destination statement index, DDP number).
  std::vector<std::pair<int, int>> branches;
};

// Appends one instruction per control statement after the first instruction (see
// InitInstrList); `slots` receives, per statement, its instruction or null. Returns 1 when
// there is no statement, else 0. The statements are not changed.
int LoadStatementList(LCodeWorkingSet& ws, const std::vector<LCodeStatement>& statements,
                      std::wstring_view language, const std::wstring& sourcePath,
                      std::vector<LCodeInstr*>* slots = nullptr);

// Nearest statement before (after) `index` with a line and a kind 301..331; -1 when none.
int PrevControlStatement(const std::vector<LCodeStatement>& statements, int index);
int NextControlStatement(const std::vector<LCodeStatement>& statements, int index);

// Gives every successor entry the DDP number of the statement branch it carries; `slots` as
// filled by LoadStatementList.
void SetArcDdpNumbers(const std::vector<LCodeStatement>& statements,
                      const std::vector<LCodeInstr*>& slots);

// Replaces every instruction's texts by the condition texts of its statement (head first: the
// statement's own, then that of the case label that starts its alternative).
void AttachConditionTexts(LCodeWorkingSet& ws, const std::vector<LCodeStatement>& statements,
                          const std::vector<LCodeInstr*>& slots);

// The statements of a results-model function in list order, as the loader reads them.
std::vector<LCodeStatement> StatementsOfFunction(const CMvFctComponent& function);

// Counts each call made at a statement on its instruction's call annotations, by callee name;
// returns the number of call relations of the function (0 for an external one).
int AddCallAnnotations(const CMvFctComponent& function, const std::vector<LCodeInstr*>& slots);
