// Structure-code instructions from the results model's statements: the code of a statement and
// the condition text shown beside its instruction.
#pragma once

#include <string>
#include <string_view>

class CMvStatement;

// The structure code of a control statement of kind `kind` (301..331) whose innermost open
// structure has kind `openKind` (0 when none) and text `openText`; `text` is the statement's
// stored text (in double quotes). 0 where the kind makes no code.
int StructureCodeForStatement(std::wstring_view language, int kind, int openKind,
                              std::wstring_view openText, std::wstring_view text);

// The condition text of a statement, without its quotes and keywords; `forAlternative` asks
// for the text of a case label or default.
std::wstring GetConditionText(const CMvStatement& statement, bool forAlternative);
