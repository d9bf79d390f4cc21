// Instruction lists for tests: one structure-code instruction per row, and a one-line dump.
#pragma once

#include <string>
#include <vector>

#include "mvviewer/lcode.h"
#include "mvviewer/structure_codes.h"
#include "strings_env.h"

struct LCodeRow {
  const wchar_t* code;
  const wchar_t* operand = nullptr;
  const wchar_t* label = nullptr;
};

// Appends one instruction per row after the list's last one.
inline void AppendRows(LCodeWorkingSet& ws, const std::vector<LCodeRow>& rows) {
  for (const LCodeRow& r : rows) {
    LCodeInstr* x = AppendInstr(ws);
    SetCode(*x, StructureCodeFromName(r.code));
    if (r.operand) PushOperand(*x, r.operand);
    if (r.label) PushLabel(*x, r.label);
  }
}

// "CODE#number" per instruction ("!" after the code when structuring rewrote it), and
// "->number" per arc (j: jump, v: virtual).
inline std::string DumpInstrList(const LCodeWorkingSet& ws) {
  std::string out;
  for (const LCodeInstr* x : InstrList(ws)) {
    out += Utf8(x->codeName) + (x->rewritten ? "!" : "") + "#" + std::to_string(x->number);
    for (const auto& s : x->successors) {
      out +=
          " ->" + std::to_string(s.target->number) + (s.jump ? "j" : "") + (s.isVirtual ? "v" : "");
    }
    out += "; ";
  }
  return out;
}
