/*
 * Turns the statements of a model function into a linked list of coded instructions, then
 * decorates that list. StatementsOfFunction copies the model into plain records, and
 * LoadStatementList walks them with a stack of open structures to give each kept statement a
 * structure code, labels and operands. It also fills a slots table from statement index to
 * instruction, which the later passes for arc numbers, condition texts and calls use to find their
 * target. Those passes therefore need the same statement vector and a list that has already been
 * loaded; arc numbering also needs the successor arcs in place.
 */
#include "mvviewer/lcode_statements.h"

#include <algorithm>
#include <cwctype>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/relation.h"
#include "mvdata/statement.h"
#include "mvviewer/structure_codes.h"
#include "mvviewer/text.h"

using mvviewer::FromModel;
using mvviewer::ToModel;

namespace {

// Folds one character at a time with towlower, so the result depends on the current C locale for
// letters outside ASCII.
std::wstring Lower(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// Returns a view into the caller's text, valid only as long as that text lives. Input made up
// entirely of the given characters, or empty input, yields an empty view; past that check the
// second search is sure to find a character.
std::wstring_view Trim(std::wstring_view text, std::wstring_view chars) {
  const auto first = text.find_first_not_of(chars);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

bool IsAda(std::wstring_view language) { return Lower(language) == L"ada"; }

// The stored text keeps its quotes and the comparison is exact: "Select" or an unquoted select
// does not match.
bool IsSelect(std::wstring_view text) { return text == L"\"select\""; }

// An Ada loop statement: the text after its first ":" (or all of it), unquoted and trimmed.
bool IsLoopWord(std::wstring_view text) {
  // Skips a loop name: for "L1: loop" the text after the colon is ' loop"', which trims to loop
  // and matches.
  const auto colon = text.find(L':');
  if (colon != text.npos) text = text.substr(colon + 1);
  return Lower(Trim(text, L" \t\"")) == L"loop";
}

// One word, or "when" as the second word: exit when / continue when.
bool IsConditionalExit(std::wstring_view text) {
  text = Trim(text, L" \t\"");
  const auto blank = text.find_first_of(L" \t");
  // A single word such as break counts as an exit, and so does empty text. With more words the
  // second decides: "exit when" is accepted, while "exit outer" is not and ends up as RIEN in
  // StructureCodeForStatement.
  if (blank == text.npos) return true;
  std::wstring_view rest = Trim(text.substr(blank), L" \t");
  const auto end = rest.find_first_of(L" \t");
  return Lower(rest.substr(0, end)) == L"when";
}

int Code(const wchar_t* name) { return StructureCodeFromName(name); }

}  // namespace

// Maps a statement kind to its structure code, or to 0 for a kind or closing combination it does
// not list. openKind and openText describe the innermost open structure, which is the statement
// itself when it opens one, because LoadStatementList pushes before it asks.
int StructureCodeForStatement(std::wstring_view language, int kind, int openKind,
                              std::wstring_view openText, std::wstring_view text) {
  const bool ada = IsAda(language);
  switch (kind) {
    case 303: return Code(L"DEBU");
    case 304: return Code(L"SI");
    case 305: return Code(L"SINO");
    // An end has no code of its own; it takes the one that matches the structure it closes. The
    // caller must therefore pop that structure only after this lookup.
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
    // An ordinary while has already pushed itself, so openKind is 310 and it gives TQUE, even
    // inside a do. The while that ends a do loop is not pushed, sees the 311 and gives UNTI.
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
  return GetConditionText(statement.GetStmtKind(), FromModel(statement.GetInstruction()),
                          forAlternative);
}

// Reduces a stored instruction to its bare condition: quotes go first, then the keywords of the
// kind, then one enclosing pair of parentheses. Kinds without a condition give an empty string.
// Kinds 305 and 306 give text only when they serve as the label of an alternative.
std::wstring GetConditionText(int kind, std::wstring_view stored, bool forAlternative) {
  if (kind == 311 || kind == 314 || kind == 316 || kind == 320 || kind == 326) return {};
  if ((kind == 305 || kind == 306) && !forAlternative) return {};
  std::wstring text(stored);
  // Text without a quote is returned as stored, with its keywords, punctuation and parentheses
  // untouched.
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
    // Depth returning to 0 before the last character means the first parenthesis closes early. In
    // "(a) && (b)" that happens at index 2, so the pair stays; in "(a && (b))" it happens at the
    // final index 9, so the pair goes. One layer is removed at most: "((a))" becomes "(a)".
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

namespace {

bool IsControlKind(const LCodeStatement& s) {
  return s.line != 0 && s.kind >= 301 && s.kind <= 331;
}

// The "*CD*"/"*SD*" rule: the statement starts an alternative of the case or switch that
// controls it. `previous` receives the case label or default before it.
bool StartsAlternative(const std::vector<LCodeStatement>& list, int i, int& previous) {
  const LCodeStatement& s = list[static_cast<std::size_t>(i)];
  const int c = s.controlling;
  // Set before the checks, so the caller receives it even when the answer is false. A true result
  // guarantees that both `controlling` and `previous` are valid indexes, which lets callers use
  // them without checking again.
  previous = PrevControlStatement(list, i);
  if (c < 0 || c >= static_cast<int>(list.size()) || previous < 0) return false;
  const int ck = list[static_cast<std::size_t>(c)].kind;
  const int pk = list[static_cast<std::size_t>(previous)].kind;
  const bool last = i + 1 == static_cast<int>(list.size());
  // Three cases start an alternative: the statement follows a case label, it follows the default
  // of a switch, or it is the end of a switch with no default just before it. The last case is
  // dropped when that end is the final statement.
  return pk == 308 || (pk == 305 && ck == 307) ||
         (s.kind == 306 && ck == 307 && pk != 305 && !last);
}

}  // namespace

// Searches strictly before the index and gives -1 when nothing qualifies, so a caller may step
// through the list by feeding the result back in.
int PrevControlStatement(const std::vector<LCodeStatement>& statements, int index) {
  for (int j = index - 1; j >= 0; --j) {
    if (IsControlKind(statements[static_cast<std::size_t>(j)])) return j;
  }
  return -1;
}

int NextControlStatement(const std::vector<LCodeStatement>& statements, int index) {
  for (int j = index + 1; j < static_cast<int>(statements.size()); ++j) {
    if (IsControlKind(statements[static_cast<std::size_t>(j)])) return j;
  }
  return -1;
}

// Builds the instruction list in ws and returns 0, or 1 for an empty statement list, in which case
// ws is left untouched. ws must already hold its head instruction. When slots is given it gets one
// entry per statement, null for those that produce no instruction.
int LoadStatementList(LCodeWorkingSet& ws, const std::vector<LCodeStatement>& statements,
                      std::wstring_view language, const std::wstring& sourcePath,
                      std::vector<LCodeInstr*>* slots) {
  if (slots) slots->assign(statements.size(), nullptr);
  if (statements.empty()) return 1;
  // The head becomes a RIEN placeholder and a blank instruction is appended behind it. The loop
  // fills whatever is last, so a skipped statement simply leaves the blank for the next one.
  LCodeInstr* first = ws.head;
  SetCode(*first, StructureCodeFromName(L"RIEN"));
  first->sourceLine = 0;
  first->operand.assign(1, L"1");
  first->calls.clear();
  AppendInstr(ws);
  const bool ada = Lower(language) == L"ada";
  std::vector<int> open;      // indexes of the open structures, innermost last
  std::vector<int> counters;  // transparent blocks
  // A label that a body start hands on to the next control statement's instruction; kept here
  // so that loading twice gives the same list.
  std::vector<std::vector<std::wstring>> handedOn(statements.size());
  const int count = static_cast<int>(statements.size());
  for (int i = 0; i < count; ++i) {
    const LCodeStatement& s = statements[static_cast<std::size_t>(i)];
    if (s.kind < 301 || s.kind > 331) continue;
    // A 330 block produces no instruction, and neither does its end. The counter finds that end:
    // for the kinds 330, 304, 306, 306 it goes 1, 2, 1, 0, so the first 306 closes the if normally
    // and the second is swallowed.
    if (s.kind == 330) {
      counters.push_back(1);
      continue;
    }
    if (s.kind == 306 && !counters.empty() && counters.back() > 0) {
      if (--counters.back() == 0) {
        counters.pop_back();
        continue;
      }
    }
    // A case label gets no instruction; StartsAlternative passes its labels on to the statement
    // that follows it.
    if (s.line == 0 || s.kind == 308) continue;
    const int next = NextControlStatement(statements, i);
    // The default of a switch is treated like a case label and skipped. It is recognised by the
    // controller of the next control statement, since kind 305 also stands for an ordinary else.
    if (s.kind == 305 && next >= 0) {
      const int c = statements[static_cast<std::size_t>(next)].controlling;
      if (c >= 0 && c < count && statements[static_cast<std::size_t>(c)].kind == 307) continue;
    }
    LCodeInstr* instr = ws.last;
    if (slots) (*slots)[static_cast<std::size_t>(i)] = instr;
    for (const std::wstring& label : handedOn[static_cast<std::size_t>(i)])
      PushLabel(*instr, label);
    // The first label of a 303 moves to the next control statement, ahead of any label already
    // waiting there. With no next statement it is dropped.
    if (s.kind == 303 && !s.labels.empty()) {
      if (next >= 0)
        handedOn[static_cast<std::size_t>(next)].insert(
            handedOn[static_cast<std::size_t>(next)].begin(), s.labels.front());
    } else {
      for (const std::wstring& label : s.labels) PushLabel(*instr, label);
    }
    int previous = -1;
    if (StartsAlternative(statements, i, previous)) {
      const int ck = statements[static_cast<std::size_t>(s.controlling)].kind;
      // The marker goes on before the labels of the case or default. Kind 316, and kind 307 in
      // Ada, get *CD*; the other alternatives get *SD*.
      PushLabel(*instr, (ck == 316 || (ck == 307 && ada)) ? L"*CD*" : L"*SD*");
      for (const std::wstring& label : statements[static_cast<std::size_t>(previous)].labels)
        PushLabel(*instr, label);
    }
    // Pushing happens before the code lookup and popping after it, so an opening statement sees
    // itself on top and a closing one sees the structure it ends. A while that ends a do loop must
    // not open anything.
    const bool opens = s.kind == 303 || s.kind == 304 || s.kind == 307 || s.kind == 309 ||
                       s.kind == 311 || s.kind == 316 || s.kind == 321 || s.kind == 326 ||
                       s.kind == 329 || (s.kind == 310 && !s.doWhileEnd);
    if (opens) {
      open.push_back(i);
      if (!counters.empty() && counters.back() > 0) ++counters.back();
    }
    const LCodeStatement* top =
        open.empty() ? nullptr : &statements[static_cast<std::size_t>(open.back())];
    // One leading colon is removed: ":x" is stored as "x", and "x" stays as it is.
    instr->codeName = s.context.empty() || s.context[0] != L':' ? s.context : s.context.substr(1);
    instr->code =
        StructureCodeForStatement(language, s.kind, top ? top->kind : 0,
                                  top ? std::wstring_view(top->text) : std::wstring_view(), s.text);
    // The 310 case applies to the while that ends a do loop; an ordinary while has just pushed
    // itself, so the top is a 310 and it stays open. `top` points into the statements, not the
    // stack, and remains valid after the pop.
    if (!open.empty() && (s.kind == 306 || s.kind == 324 || (s.kind == 310 && top->kind == 311)))
      open.pop_back();
    // A sequence carries its final number. A kind 325, or a statement that came out as RIEN such
    // as an exit naming a target, counts as 1.
    if (s.sequence || s.kind == 325 || instr->code == StructureCodeFromName(L"RIEN"))
      PushOperand(*instr, std::to_wstring(s.sequence ? s.finalNumber : 1));
    if (s.jump) PushOperand(*instr, s.jumpLabel);
    instr->sourceLine = s.line;
    if (instr->code == StructureCodeFromName(L"#FISI")) --instr->sourceLine;
    if (instr->code == StructureCodeFromName(L"LOOP")) ++instr->sourceLine;
    instr->sourcePath = sourcePath;
    // When the first instruction filled is a DEBU, the placeholder is no longer needed and the
    // list starts with the DEBU. No slot refers to the placeholder, so none is left dangling.
    if (instr->code == StructureCodeFromName(L"DEBU") && instr->previous == first) {
      ReleaseInstr(ws, first);
      first = instr;
    }
    // An if, else, #if or #else followed directly by its end has an empty arm. An extra RIEN with
    // operand 0 stands in for it, on the line of the end. It has no slot, so SetArcDdpNumbers has
    // to find it by its code.
    if (next >= 0) {
      const int nk = statements[static_cast<std::size_t>(next)].kind;
      if (((s.kind == 305 || s.kind == 304) && nk == 306) ||
          ((s.kind == 323 || s.kind == 321) && nk == 324)) {
        LCodeInstr* empty = AppendInstr(ws);
        SetCode(*empty, StructureCodeFromName(L"RIEN"));
        PushOperand(*empty, L"0");
        empty->sourceLine = statements[static_cast<std::size_t>(next)].line;
        empty->sourcePath = sourcePath;
      }
    }
    if (i + 1 < count) AppendInstr(ws);
  }
  return 0;
}

// Copies the number of each model branch onto the matching successor arc. An arc whose number is 0
// counts as free, so two branches to the same target settle on separate arcs once the first has
// been given a nonzero number. Branches without a match are passed over.
void SetArcDdpNumbers(const std::vector<LCodeStatement>& statements,
                      const std::vector<LCodeInstr*>& slots) {
  const int count = static_cast<int>(statements.size());
  auto at = [&](int i) -> const LCodeStatement& { return statements[static_cast<std::size_t>(i)]; };
  auto slot = [&](int i) -> LCodeInstr* {
    return i >= 0 && i < static_cast<int>(slots.size()) ? slots[static_cast<std::size_t>(i)]
                                                        : nullptr;
  };
  const int fisi = StructureCodeFromName(L"FISI");
  const int rien = StructureCodeFromName(L"RIEN");
  const int loop = StructureCodeFromName(L"LOOP");
  const int hashElsi = StructureCodeFromName(L"#ELSI");
  for (int i = 0; i < count; ++i) {
    const LCodeStatement& s = at(i);
    // This can change while the branches are read: in a #if with more than two branches it moves
    // on to the instruction of the next #ELSI, whose successors then receive the remaining
    // numbers.
    LCodeInstr* owner = slot(i);
    if (!owner || s.kind < 301 || s.kind > 331) continue;
    // Sets the direction of the search when the exact target is not among the successors: towards
    // earlier statements for tests and for the while of a do loop, towards later ones otherwise.
    const bool backward = s.kind == 304 || s.kind == 307 || s.kind == 321 || s.kind == 322 ||
                          s.kind == 331 || s.doWhileEnd;
    const int next = NextControlStatement(statements, i);
    // Tells the two branches of an if with an empty arm apart. When both lead to the 306 that
    // follows, the first looks for the inserted RIEN and the second, seeing this flag, for the
    // end's own instruction.
    bool previousSpecial = false;
    for (const auto& [destination, ddp] : s.branches) {
      int t = destination;
      while (t >= 0 && t < count && at(t).line == 0) t = NextControlStatement(statements, t);
      // A destination of -1, recorded for a branch without a known target, is dropped here, as is
      // one with no control statement after it.
      if (t < 0 || t >= count) continue;
      int wanted = 0;  // a code to look for instead of the target's instruction
      if (s.kind == 304 && t == next && at(t).kind == 305)
        wanted = fisi;
      else if (s.kind == 304 && t == next && at(t).kind == 306 && !previousSpecial)
        wanted = rien;
      previousSpecial = wanted != 0;
      // Moves from statement to statement until a free arc matches, and gives up at the first
      // statement without an instruction.
      for (; t >= 0 && slot(t); t = backward ? PrevControlStatement(statements, t)
                                             : NextControlStatement(statements, t)) {
        auto& successors = owner->successors;
        std::size_t k = 0;
        while (k < successors.size() &&
               !(successors[k].ddpNumber == 0 &&
                 (wanted ? successors[k].target->code == wanted : successors[k].target == slot(t))))
          ++k;
        if (k == successors.size()) continue;
        // The arcs of a LOOP keep their number, but finding a match still ends the search.
        if (owner->code != loop) successors[k].ddpNumber = ddp;
        // The branches after an #elif's are its own.
        if (s.kind == 321 && s.branches.size() > 2 && k + 1 < successors.size() &&
            successors[k + 1].target->code == hashElsi)
          owner = successors[k + 1].target;
        break;
      }
    }
  }
}

// Clears the texts of the whole list first, so it can be run again without piling up duplicates.
// Instructions without a slot, such as an inserted RIEN, end up with no text.
void AttachConditionTexts(LCodeWorkingSet& ws, const std::vector<LCodeStatement>& statements,
                          const std::vector<LCodeInstr*>& slots) {
  for (LCodeInstr* x = ws.head; x; x = x->next) x->texts.clear();
  const int count = static_cast<int>(std::min(statements.size(), slots.size()));
  for (int i = 0; i < count; ++i) {
    LCodeInstr* instr = slots[static_cast<std::size_t>(i)];
    if (!instr) continue;
    const LCodeStatement& s = statements[static_cast<std::size_t>(i)];
    int previous = -1;
    if (StartsAlternative(statements, i, previous)) {
      const LCodeStatement& p = statements[static_cast<std::size_t>(previous)];
      instr->texts.insert(instr->texts.begin(), GetConditionText(p.kind, p.text, true));
    }
    // Inserted at the front after the alternative's text, so the statement's own text is at index
    // 0 and the case label's, if there is one, at index 1. The own entry is added even when it is
    // empty, which keeps those positions fixed.
    instr->texts.insert(instr->texts.begin(), GetConditionText(s.kind, s.text, false));
  }
  ws.textsAttached = true;
}

// Copies the statements into records that no longer depend on the model objects. Links between
// statements become indexes from FindStatementIndex, so the order and number of records must
// follow the model.
std::vector<LCodeStatement> StatementsOfFunction(const CMvFctComponent& function) {
  std::vector<LCodeStatement> out;
  for (MvPosition p = function.GetFirstStatementPosition(); p;) {
    CMvStatement* statement = function.GetNextStatement(p);
    LCodeStatement s;
    // A null statement still gets a default record; skipping it would shift the index of all that
    // follow.
    if (!statement) {
      out.push_back(s);
      continue;
    }
    s.kind = statement->GetStmtKind();
    s.line = statement->GetLine();
    s.context = FromModel(statement->GetCode());
    s.text = FromModel(statement->GetInstruction());
    for (const auto& label : statement->GetLabels()) s.labels.push_back(FromModel(label));
    MvPosition b = statement->GetFirstSrcBranchPosition();
    // The source of the first incoming branch is taken as the controlling statement; further
    // incoming branches are not looked at.
    if (CMvBranch* source = b ? statement->GetNextSrcBranch(b) : nullptr) {
      if (CMvStatement* controller = source->GetSrc()) {
        s.controlling = function.FindStatementIndex(controller);
      }
    }
    if (statement->IsStmtSequence()) {
      s.sequence = true;
      s.finalNumber = static_cast<const CMvStmtSequence*>(statement)->stmtCount;
    }
    if (statement->IsStmtJump()) {
      s.jump = true;
      s.jumpLabel = FromModel(static_cast<const CMvStmtJump*>(statement)->label);
    }
    if (statement->IsStmtCtrl()) {
      auto* ctrl = static_cast<CMvStmtCtrl*>(statement);
      for (MvPosition d = ctrl->GetFirstDestinationBranchPosition(); d;) {
        CMvBranch* branch = ctrl->GetNextDestinationBranch(d);
        if (!branch) continue;
        CMvStatement* destination = branch->GetDestination();
        const int at = destination ? function.FindStatementIndex(destination) : -1;
        s.branches.emplace_back(at, branch->GetNumDDP());
      }
    }
    out.push_back(std::move(s));
  }
  // A while whose branch leads back just after the do that opens its loop ends that loop.
  for (LCodeStatement& s : out) {
    if (s.kind != 310) continue;
    for (const auto& [destination, ddp] : s.branches) {
      const int p = destination >= 0 ? PrevControlStatement(out, destination) : -1;
      if (p >= 0 && out[static_cast<std::size_t>(p)].kind == 311 &&
          out[static_cast<std::size_t>(p)].line <= s.line) {
        s.doWhileEnd = true;
      }
    }
  }
  return out;
}

// Returns the number of call relations, not of call sites, and counts a relation even if none of
// its instances can be placed. An external function gives 0. Counts are added to what the
// instructions already hold, so a second run over the same slots would double them.
int AddCallAnnotations(const CMvFctComponent& function, const std::vector<LCodeInstr*>& slots) {
  if (function.IsExternal()) return 0;
  int calls = 0;
  for (MvPosition p = function.GetFirstToPosition(); p;) {
    CMvRelation* relation = function.GetNextTo(p);
    if (!relation || !relation->IsCall()) continue;
    ++calls;
    auto* call = static_cast<CMvCall*>(relation);
    const std::wstring callee =
        call->GetTo() ? FromModel(call->GetTo()->GetName()) : std::wstring();
    for (MvPosition c = call->GetFirstCallInstancePosition(); c;) {
      CMvCallInstance* instance = call->GetNextCallInstance(c);
      CMvStatement* statement = instance ? instance->GetStatement() : nullptr;
      const int at = statement ? function.FindStatementIndex(statement) : -1;
      // An instance without a statement, or whose statement produced no instruction, gets no
      // annotation.
      if (at < 0 || at >= static_cast<int>(slots.size()) || !slots[static_cast<std::size_t>(at)])
        continue;
      auto& annotations = slots[static_cast<std::size_t>(at)]->calls;
      // Calls are merged by callee name within one instruction: two calls of f in the same
      // statement give one entry with count 2, while a call in another statement gets its own
      // entry.
      auto it = std::find_if(annotations.begin(), annotations.end(),
                             [&](const LCodeCall& a) { return a.callee == callee; });
      if (it != annotations.end())
        ++it->count;
      else
        annotations.push_back(LCodeCall{callee, 1, 0});
    }
  }
  return calls;
}
