#include "mvviewer/lcode_statements.h"

#include <cwctype>

#include "mvdata/statement.h"
#include "mvviewer/structure_codes.h"
#include "mvviewer/text.h"

using mvviewer::FromModel;
using mvviewer::ToModel;

namespace {

std::wstring Lower(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

std::wstring_view Trim(std::wstring_view text, std::wstring_view chars) {
  const auto first = text.find_first_not_of(chars);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

bool IsAda(std::wstring_view language) { return Lower(language) == L"ada"; }

bool IsSelect(std::wstring_view text) { return text == L"\"select\""; }

// An Ada loop statement: the text after its first ":" (or all of it), unquoted and trimmed.
bool IsLoopWord(std::wstring_view text) {
  const auto colon = text.find(L':');
  if (colon != text.npos) text = text.substr(colon + 1);
  return Lower(Trim(text, L" \t\"")) == L"loop";
}

// One word, or "when" as the second word: exit when / continue when.
bool IsConditionalExit(std::wstring_view text) {
  text = Trim(text, L" \t\"");
  const auto blank = text.find_first_of(L" \t");
  if (blank == text.npos) return true;
  std::wstring_view rest = Trim(text.substr(blank), L" \t");
  const auto end = rest.find_first_of(L" \t");
  return Lower(rest.substr(0, end)) == L"when";
}

int Code(const wchar_t* name) { return StructureCodeFromName(name); }

}  // namespace

int StructureCodeForStatement(std::wstring_view language, int kind, int openKind,
                              std::wstring_view openText, std::wstring_view text) {
  const bool ada = IsAda(language);
  switch (kind) {
    case 303: return Code(L"DEBU");
    case 304: return Code(L"SI");
    case 305: return Code(L"SINO");
    case 306:
      switch (openKind) {
        case 303: return Code(L"FIN");
        case 304: return Code(L"FISI");
        case 307:
          if (!ada) return Code(L"FISW");
          return Code(IsSelect(openText) ? L"FISE" : L"FICA");
        case 309: return Code(ada && IsLoopWord(openText) ? L"FILO" : L"FIPO");
        case 310: return Code(L"FITQ");
        case 311: return Code(L"UNTI");
        case 316: return Code(L"FICA");
        case 321: return Code(L"#FISI");
        case 326: return Code(L"FXAD");
        case 329: return Code(L"FILO");
        default: return 0;
      }
    case 307:
      if (!ada) return Code(L"SWCH");
      return Code(IsSelect(text) ? L"SELE" : L"CAS");
    case 309: return Code(ada && IsLoopWord(text) ? L"LOOP" : L"POUR");
    case 310: return Code(openKind == 311 ? L"UNTI" : L"TQUE");
    case 311: return Code(L"REPE");
    case 312: return Code(IsConditionalExit(text) ? L"SORT" : L"RIEN");
    case 313: return Code(IsConditionalExit(text) ? L"REBO" : L"RIEN");
    case 314: return Code(L"SAUT");
    case 315: return Code(L"RIEN");
    case 316: return Code(L"CAS");
    case 317: return Code(L"RADA");
    case 318: return Code(L"ETIQ");
    case 320: return Code(L"RETU");
    case 321: return Code(L"#SI");
    case 322: return Code(L"#ELSI");
    case 323: return Code(L"#SINO");
    case 324: return Code(L"#FISI");
    case 325: return Code(L"PERROR");
    case 326: return Code(L"EXAD");
    case 327: return Code(L"ENAD");
    case 328: return Code(L"FNAD");
    case 329: return Code(L"LOOP");
    case 331: return Code(L"ELSI");
    default: return 0;
  }
}

std::wstring GetConditionText(const CMvStatement& statement, bool forAlternative) {
  const int kind = statement.GetStmtKind();
  if (kind == 311 || kind == 314 || kind == 316 || kind == 320 || kind == 326) return {};
  if ((kind == 305 || kind == 306) && !forAlternative) return {};
  std::wstring text = FromModel(statement.GetInstruction());
  if (text.find(L'"') == text.npos) return text;
  const bool dropPunctuation = kind == 308 || kind == 312 || kind == 313;
  std::wstring bare;
  for (wchar_t c : text) {
    if (c == L'"' || (dropPunctuation && (c == L';' || c == L':'))) continue;
    bare.push_back(c);
  }
  const char16_t* keywords = nullptr;
  const char16_t* replacements = u"";
  switch (kind) {
    case 304: keywords = u"if;then"; break;
    case 307: keywords = u"switch;select;case"; break;
    case 308: keywords = u"case;catch;when;=>"; break;
    case 309: keywords = u"for;loop"; break;
    case 310: keywords = u"while"; break;
    case 312: keywords = u"break;exit"; break;
    case 313: keywords = u"continue"; break;
    case 321:
      keywords = u"#ifndef;#ifdef;#if";
      // The replaced word takes a blank beside it with it: give the blank back.
      replacements = u"ndef ;def ;";
      break;
    case 322: keywords = u"#elif"; break;
    case 324: keywords = u"#endif"; break;
    case 327: keywords = u"accept"; break;
    case 331: keywords = u"elsif;then"; break;
    default: return bare;
  }
  // The keyword replacement is the statement's own; run it over the unquoted text.
  CMvStatement scratch;
  scratch.SetInstruction(ToModel(bare).c_str());
  std::wstring result(
      Trim(FromModel(scratch.ConditionMultipleReplace(keywords, replacements)), L" "));
  // Outer parentheses go only when they enclose the whole text: "(a) && (b)" stays as it is.
  if (result.size() >= 2 && result.front() == L'(' && result.back() == L')') {
    int depth = 0;
    bool whole = true;
    for (std::size_t i = 0; i < result.size(); ++i) {
      if (result[i] == L'(')
        ++depth;
      else if (result[i] == L')' && --depth == 0 && i + 1 < result.size())
        whole = false;
    }
    if (whole) result = result.substr(1, result.size() - 2);
  }
  return result;
}
