// Lexer kit: readers over character inputs that restore the input when they do not match.
#include "vmcore/clex.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "vmcore/mem.h"

namespace {

// Characters come as ints that may be negative (bytes above 127 from texts): classify them
// as unsigned chars so the C classification functions stay defined.
bool IsSpace(int c) { return c != 0 && std::isspace(static_cast<unsigned char>(c)); }
bool IsDigit(int c) { return c != 0 && std::isdigit(static_cast<unsigned char>(c)); }
bool IsAlpha(int c) { return c != 0 && std::isalpha(static_cast<unsigned char>(c)); }
bool IsAlnum(int c) { return c != 0 && std::isalnum(static_cast<unsigned char>(c)); }
int Upper(int c) { return std::toupper(static_cast<unsigned char>(c)); }

void Reset(CLex_LexerP l) { l->token.length = 0; }

// NUL-terminates the token buffer and makes it the current text.
char* Finish(CLex_LexerP l) {
  MemBuf_Charcat(&l->token, 0);
  l->token.length--;
  l->text = l->token.data;
  return l->text;
}

int Fail(CLex_LexerP l) {
  CLex_UnputBuf(l);
  Finish(l);
  return 0;
}

int EndOfToken(CLex_LexerP l) { return l->ops && l->ops->endOfToken ? l->ops->endOfToken(l) : 1; }

void Release(CLex_LexerP l, bool destroyCurrent) {
  for (int i = 0; i < l->inputs.count; ++i)
    CIO_InputDestroy(static_cast<CIO_InputP>(l->inputs.items[i]));
  TList_Destroy(&l->inputs);
  if (l->separators) Mem_FreeSizeSpace(l->separators, std::strlen(l->separators) + 1, _mem_space);
  MemBuf_Free(&l->token);
  MemBuf_Free(&l->content);
  if (destroyCurrent) CIO_InputDestroy(l->input);
  Mem_FreeSizeSpace(l, sizeof(CLex_LexerS), _mem_space);
}

// One group of decimal digits, optionally signed; see the readers that use it.
bool DigitGroup(CLex_LexerP l, bool signAllowed, bool required) {
  int c = CLex_Input(l);
  if (c == 0) return !required;
  if (!IsDigit(c)) {
    if (signAllowed && (c == '+' || c == '-')) {
      c = CLex_Input(l);
      if (!IsDigit(c)) return false;  // the caller gives the whole token back
    } else {
      CLex_Unput(l, c);
      return !required;
    }
  }
  do c = CLex_Input(l);
  while (IsDigit(c));
  CLex_Unput(l, c);
  return true;
}

int Quoted(CLex_LexerP l, int quote) {
  Reset(l);
  l->content.length = 0;
  if (CLex_Input(l) != quote) return Fail(l);
  for (;;) {
    int c = CLex_Input(l);
    if (c == 0) return Fail(l);
    if (c == quote) {
      int next = CLex_Input(l);
      if (next != quote) {
        CLex_Unput(l, next);
        break;
      }
    }
    MemBuf_Charcat(&l->content, c);
  }
  if (!EndOfToken(l)) return Fail(l);
  MemBuf_Charcat(&l->content, 0);
  l->content.length--;
  Finish(l);
  l->value = l->content.data;
  return 1;
}

int CheckText(CLex_LexerP l, const char* text, bool ignoreCase) {
  CLex_SkipNullTokens(l);
  Reset(l);
  for (const char* p = text; *p; ++p) {
    int c = CLex_Input(l);
    bool same = ignoreCase ? c != 0 && Upper(c) == Upper(static_cast<unsigned char>(*p)) : c == *p;
    if (!same) {
      CLex_Unput(l, c);
      return Fail(l);
    }
  }
  l->value = Finish(l);
  return 1;
}

int CheckWord(CLex_LexerP l, const char* word, bool ignoreCase) {
  if (!CheckText(l, word, ignoreCase)) return 0;
  if (!EndOfToken(l)) return Fail(l);
  return 1;
}

}  // namespace

CLex_LexerP CLex_Open(CIO_InputP input, CLex_OpsP ops) {
  auto* l = static_cast<CLex_LexerP>(Mem_AllocSizeSpace(sizeof(CLex_LexerS), _mem_space));
  MemBuf_Init(&l->token, 0);
  MemBuf_Init(&l->content, 0);
  l->input = input;
  l->ops = ops;
  Finish(l);
  l->value = l->text;
  return l;
}

void CLex_Close(CLex_LexerP lexer) {
  if (lexer) Release(lexer, true);
}

void CLex_Detach(CLex_LexerP lexer) {
  if (lexer) Release(lexer, false);
}

void CLex_Include(CLex_LexerP lexer, CIO_InputP input) {
  TList_Append(&lexer->inputs, lexer->input);
  lexer->input = input;
}

int CLex_Input(CLex_LexerP lexer) {
  int c = CIO_InputGetChar(lexer->input);
  while (c == 0 && lexer->inputs.count > 0) {
    CIO_InputDestroy(lexer->input);
    lexer->input = static_cast<CIO_InputP>(lexer->inputs.items[lexer->inputs.count - 1]);
    TList_Remove(&lexer->inputs, lexer->inputs.count - 1);
    c = CIO_InputGetChar(lexer->input);
  }
  if (c != 0) MemBuf_Charcat(&lexer->token, c);
  return c;
}

void CLex_Unput(CLex_LexerP lexer, int character) {
  if (character == 0) return;
  CIO_InputUnput(lexer->input, character);
  if (lexer->token.length > 0) {
    lexer->token.length--;
    lexer->token.data[lexer->token.length] = 0;  // a look-ahead leaves text as it was
  }
}

void CLex_UnputBuf(CLex_LexerP lexer) {
  while (lexer->token.length > 0) {
    lexer->token.length--;
    CIO_InputUnput(lexer->input, lexer->token.data[lexer->token.length]);
  }
}

int CLex_SkipSpaces(CLex_LexerP lexer) {
  return lexer->ops->skipSpaces ? lexer->ops->skipSpaces(lexer) : 0;
}

void CLex_SkipNullTokens(CLex_LexerP lexer) {
  CLex_FunctionF comments = lexer->ops->skipComments;
  for (;;) {
    if (comments)
      while (comments(lexer) != 0) {}
    if (!CLex_SkipSpaces(lexer)) break;
    if (!comments || comments(lexer) == 0) break;
  }
}

int CLex_CheckEnd(CLex_LexerP lexer) {
  int c = CLex_Input(lexer);
  if (c == 0) return 1;
  CLex_Unput(lexer, c);
  return 0;
}

int CLex_CheckSeparator(CLex_LexerP lexer) {
  int c = CLex_Input(lexer);
  if (c == 0) return 1;
  int found = lexer->separators && std::strchr(lexer->separators, static_cast<char>(c)) ? 1 : 0;
  CLex_Unput(lexer, c);
  return found;
}

int CLex_GetChar(CLex_LexerP lexer) {
  Reset(lexer);
  int c = CLex_Input(lexer);
  lexer->ivalue = c;
  Finish(lexer);
  return c;
}

int CLex_CheckOperator(CLex_LexerP lexer, const char* text) {
  return CheckText(lexer, text, false);
}
int CLex_CheckIOperator(CLex_LexerP lexer, const char* text) {
  return CheckText(lexer, text, true);
}
int CLex_CheckKeyword(CLex_LexerP lexer, const char* word) { return CheckWord(lexer, word, false); }
int CLex_CheckIKeyword(CLex_LexerP lexer, const char* word) { return CheckWord(lexer, word, true); }

int CLex_GetToken(CLex_LexerP lexer) {
  CLex_SkipNullTokens(lexer);
  for (int i = 0; i < CLEX_MAX_READERS && lexer->ops->readers[i]; ++i)
    if (lexer->ops->readers[i](lexer) != 0) return i + 3;
  Reset(lexer);
  int c = CLex_Input(lexer);
  if (c == 0) return -1;
  CLex_Unput(lexer, c);
  Finish(lexer);
  return 0;
}

int CLex_GetSpaces(CLex_LexerP lexer) {
  Reset(lexer);
  int c;
  while (IsSpace(c = CLex_Input(lexer))) {}
  CLex_Unput(lexer, c);
  Finish(lexer);
  return lexer->token.length > 0 ? 1 : 0;
}

int CLex_GetNone(CLex_LexerP lexer) {
  Reset(lexer);
  Finish(lexer);
  return 0;
}

int CLex_GetCSymbol(CLex_LexerP lexer) {
  Reset(lexer);
  int c = CLex_Input(lexer);
  if (!IsAlpha(c) && c != '_') return Fail(lexer);
  while (IsAlnum(c = CLex_Input(lexer)) || c == '_') {}
  CLex_Unput(lexer, c);
  if (!EndOfToken(lexer)) return Fail(lexer);
  lexer->value = Finish(lexer);
  return 1;
}

int CLex_GetQString(CLex_LexerP lexer) { return Quoted(lexer, '\''); }
int CLex_GetDQString(CLex_LexerP lexer) { return Quoted(lexer, '"'); }

int CLex_GetCChar(CLex_LexerP lexer) {
  Reset(lexer);
  if (CLex_Input(lexer) != '\'') return Fail(lexer);
  for (;;) {
    int c = CLex_Input(lexer);
    if (c == 0) return Fail(lexer);
    if (c == '\'') break;
    if (c == '\\' && (c = CLex_Input(lexer)) == 0) return Fail(lexer);
    lexer->ivalue = c;
  }
  if (!EndOfToken(lexer)) return Fail(lexer);
  Finish(lexer);
  return 1;
}

int CLex_GetInteger(CLex_LexerP lexer) {
  Reset(lexer);
  if (!DigitGroup(lexer, true, true) || !EndOfToken(lexer)) return Fail(lexer);
  // strtol saturates where atol would overflow; the value is then cut to 32 bits.
  lexer->ivalue = static_cast<int32_t>(std::strtol(Finish(lexer), nullptr, 10));
  return 1;
}

int CLex_GetFloat(CLex_LexerP lexer) {
  Reset(lexer);
  if (!DigitGroup(lexer, true, true)) return Fail(lexer);
  int c = CLex_Input(lexer);
  if (c == '.') {
    DigitGroup(lexer, false, false);
    c = CLex_Input(lexer);
  }
  if (c == 'e' || c == 'E') {
    if (!DigitGroup(lexer, true, true)) return Fail(lexer);
  } else {
    CLex_Unput(lexer, c);
  }
  if (!EndOfToken(lexer)) return Fail(lexer);
  lexer->dvalue = std::strtod(Finish(lexer), nullptr);
  return 1;
}

int CLex_GetDate(CLex_LexerP lexer) {
  Reset(lexer);
  for (int group = 0; group < 3; ++group) {
    if (group > 0) {
      int c = CLex_Input(lexer);
      if (c != '/') {
        CLex_Unput(lexer, c);
        return Fail(lexer);
      }
    }
    if (!DigitGroup(lexer, true, true)) return Fail(lexer);
  }
  if (!EndOfToken(lexer)) return Fail(lexer);
  lexer->value = Finish(lexer);
  return 1;
}

int CLex_GetCComment(CLex_LexerP lexer) {
  Reset(lexer);
  if (CLex_Input(lexer) != '/') return Fail(lexer);
  if (CLex_Input(lexer) != '*') return Fail(lexer);
  bool escaped = false;
  int c = CLex_Input(lexer);
  for (;;) {
    if (c == 0) {
      lexer->value = Finish(lexer);
      return -1;
    }
    if (c == '\\') {
      escaped = !escaped;
    } else if (c == '*' && !escaped) {
      c = CLex_Input(lexer);
      if (c == '/') break;
      continue;  // the character after the star is examined in turn
    } else {
      escaped = false;
    }
    c = CLex_Input(lexer);
  }
  lexer->value = Finish(lexer);
  return 1;
}

int CLex_GetAdaComment(CLex_LexerP lexer) {
  Reset(lexer);
  if (CLex_Input(lexer) != '-') return Fail(lexer);
  if (CLex_Input(lexer) != '-') return Fail(lexer);
  int c;
  while ((c = CLex_Input(lexer)) != 0 && c != '\n') {}
  CLex_Unput(lexer, c);
  lexer->value = Finish(lexer);
  return 1;
}

int CheckCommandEnd(CLex_LexerP lexer, TListS* words) {
  if (!words) return 0;
  int result = 1;
  int matched = 0;
  for (; matched < words->count; ++matched) {
    CLex_SkipNullTokens(lexer);
    const char* word = static_cast<const char*>(words->items[matched]);
    if (!CLex_GetCSymbol(lexer)) {
      result = 0;
      break;
    }
    if (std::strcmp(lexer->value, word) != 0) {
      CLex_UnputBuf(lexer);
      result = 0;
      break;
    }
  }
  MemBufS given{};
  for (int i = 0; i < matched; ++i) {
    MemBuf_Strcat(&given, static_cast<const char*>(words->items[i]));
    MemBuf_Charcat(&given, ' ');
  }
  if (matched > 0) {
    MemBuf_Charcat(&given, 0);
    CIO_InputUnputString(lexer->input, given.data);
  }
  MemBuf_Free(&given);
  return result;
}
