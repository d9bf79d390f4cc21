// Statement codes and the DDP words that go with them. The order is observable: a lookup takes
// the first row of a code, so the later rows of a repeated code only serve readers that match a
// (code, word) pair. Keep this the one list of these pairs.
#pragma once

#include <array>

#include "nubbase/strings.h"

struct MvStmtCodeWord {
  const char16_t* code;
  const char16_t* word;
};

inline constexpr std::array<MvStmtCodeWord, 19> kMvStmtCodeWords = {{
    {u":DEBU", u"Begin"},        {u":SI", u"If"},
    {u":SINO", u"Else"},         {u":POUR", u"For-Loop"},
    {u":FIPO", u"End-For-Loop"}, {u":TQUE", u"While"},
    {u":FITQ", u"End-While"},    {u":REPE", u"Repeat"},
    {u":UNTI", u"End-Repeat"},   {u"!*SD*:", u"Case"},
    {u"!*SD*:", u"Else-Case"},   {u":RADA", u"Throw"},
    {u"!*CD*:", u"Case"},        {u"!*CD*:", u"Else_Case"},
    {u"!*CD*:", u"Exception"},   {u":FISI", u"Else"},
    {u":TQUE", u"For-Loop"},     {u":FITQ", u"End-For_Loop"},
    {u":ELSI", u"Else"},
}};

// The first word listed for code; empty when none.
inline const char16_t* MvDdpWordOfCode(const SString& code) {
  for (const MvStmtCodeWord& row : kMvStmtCodeWords)
    if (code == row.code) return row.word;
  return u"";
}
