/*
 * Loads a control graph file into the function components of a project. Load opens the stream and
 * hands it to a Reader, which takes the header first, then the function blocks, and for Ada
 * projects with the test module active an MC/DC part. The rows of a block become statements in
 * file order, and m_pending carries an open branch from one row to the next, so that the following
 * statement becomes its destination. Jumps, branch numbers and call instances need the whole
 * function, so Finish settles them after the last row. Problems in the text go to the diagnostics
 * and do not change the result of Load.
 */
#include "mvdata/cgrfile.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/derivedfile.h"
#include "mvdata/diagnostics.h"
#include "mvdata/mcdcbuilder.h"
#include "mvdata/project.h"
#include "mvdata/readerhelpers.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/viewtable.h"

namespace {

// These values serve twice: they are compared with the token codes of the lexer, and many are also
// stored as the kind of a statement. Changing one therefore affects both reading and the graph.
// Some kinds without a name here are written as bare numbers in Statement.
enum {
  kAudit = 108,
  kControl = 109,
  kVersion = 110,
  kModule = 111,
  kCtrl = 112,
  kMcdc = 113,
  kFunction = 114,
  kEndDo = 122,
  kEnd = 306,
  kEntry = 124,
  kIf = 304,
  kElse = 305,
  kSwitch = 307,
  kCase = 308,
  kFor = 309,
  kWhile = 310,
  kDo = 311,
  kBreak = 312,
  kContinue = 313,
  kStmt = 315,
  kException = 316,
  kCall = 319,
  kExit = 320,
  kPpIf = 321,
  kPpElsif = 322,
  kPpElse = 323,
  kPpEndif = 324,
  kError = 325,
  kAccept = 327,
  kElsif = 331,
  kBranch = 125,
  kHandler = 126,
  kCatch = 127,
  kFinally = 128,
  kRaise = 129,
  kEndIf = 119,
  kEndSwitch = 120,
  kEndFor = 121,
  kEndHandler = 123,
  kStart = 135,
  kStop = 136,
};

// The first word of an instruction, up to a blank or one of the given stops.
SString FirstWord(const SString& text, const char16_t* stops) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'"')) ++at;
  size_t end = at;
  while (end < text.size() && text[end] != u' ' &&
         std::u16string_view(stops).find(text[end]) == std::u16string_view::npos)
    ++end;
  return text.substr(at, end - at);
}

// The state of one reading.
class Reader {
 public:
  Reader(FILE* stream, const SPathName& path, CMvProject* project)
      : m_lexer(stream, path.GetTail()), m_file(path.GetTail()), m_project(project) {
    m_base = project->pathName;
  }

  void Run() {
    ReadHeader();
    ReadControlPart();
    SString language;
    // Without an API base the language stays empty, which counts as not Ada. The test on Next
    // comes last, so a further token is consumed just when the MC/DC part is wanted.
    if (m_project->GetApiBase()) m_project->GetLanguageString(language);
    if (language == u"ada" && m_project->ModuleActivated(u"test") && Next() == kMcdc)
      ReadMcdcPart();
  }

 private:
  // The text is replaced with each token, so a caller that needs a word later must copy it before
  // reading on.
  int Next() {
    m_code = m_lexer.NextToken();
    m_text = m_lexer.TakeText();
    return m_code;
  }
  // With atToken false, line and column are passed as -1, for problems that belong to the file
  // rather than to the current token.
  void Report(int severity, int number, const SString& text, bool atToken = true) {
    ReportDiagnosticAt(severity, number, m_file.c_str(), atToken ? m_lexer.GetLine() : -1,
                       atToken ? m_lexer.GetColumn() : -1, text.c_str());
  }
  // A wrong token is reported but stays consumed, and out keeps its old value. Number behaves the
  // same way.
  bool Name(SString& out) {
    if (Next() != MV_TOK_WORD) {
      Report(MV_DIAG_ERROR, 1009, u"Missing identifier");
      return false;
    }
    out = m_text;
    return true;
  }
  bool Number(int& out) {
    if (Next() != MV_TOK_NUMBER) {
      Report(MV_DIAG_ERROR, 1010, u"Missing integer value");
      return false;
    }
    out = ReadIntField(m_text);
    return true;
  }
  // A missing string keyword is reported, yet the value after it is still read, so the header loop
  // keeps its step.
  void StringValue(SString& out) {
    if (Next() != MV_TOK_STRING) Report(MV_DIAG_ERROR, 1004, u"Missing atom \"string\"");
    Name(out);
  }

  // Entries may come in any order and unknown tokens are passed over. The module name must appear
  // before the first function block, because FindFunction builds the source path from it.
  void ReadHeader() {
    while (Next() != kCtrl && m_code != MV_TOK_EOF) {
      if (m_code == MV_TOK_APPLICATION) {
        SString name;
        StringValue(name);
      } else if (m_code == MV_TOK_DATE) {
        StringValue(m_date);
      } else if (m_code == kModule) {
        StringValue(m_module);
      } else if (m_code == kAudit) {
        if (Next() != kControl) Report(MV_DIAG_ERROR, 2002, u"Missing atom CONTROL");
        if (Next() != kVersion) Report(MV_DIAG_ERROR, 2003, u"Missing atom VERSION");
        Next();
      }
    }
  }

  void ReadControlPart() {
    while (Next() != kEnd && m_code != MV_TOK_EOF)
      if (m_code == kFunction && !ReadFunction(false)) break;
    // Takes the one token that follows END, so that the next call of Next in Run sees the keyword
    // opening the MC/DC part.
    Next();
  }

  void ReadMcdcPart() {
    while (Next() != kEnd && m_code != MV_TOK_EOF)
      if (m_code == kFunction) ReadFunction(true);
    Next();
  }

  // Finds the block's function; null when the block is to be skipped (reported).
  CMvFctComponent* FindFunction(bool& skipBlock) {
    skipBlock = false;
    SPathName path(m_module.c_str());
    // A relative module name is resolved against the project's path before the source file is
    // looked up.
    path.MakeAbsolutePath(m_base);
    CMvSourceFile* file = m_project->FindSourceFile(path.c_str());
    if (!file) {
      SString text;
      text.Format(u"Unable to load \"%s\" source file", m_module);
      Report(MV_DIAG_WARNING, 2009, text, false);
      return nullptr;
    }
    SString name;
    int start = 0, end = 0;
    if (!Name(name)) return nullptr;
    CompactTypeText(name);
    if (!Number(start) || !Number(end)) return nullptr;
    CMvComponent* component = file->FindComponent(name.c_str(), start, end);
    if (!component || !component->IsFctComponent()) {
      SString text;
      text.Format(u"Unable to load \"%s\" component", name);
      Report(MV_DIAG_WARNING, 2008, text);
      skipBlock = true;
      return nullptr;
    }
    return static_cast<CMvFctComponent*>(component);
  }

  // False when the function was loaded before: the control part ends there.
  bool ReadFunction(bool mcdc) {
    bool skip = false;
    m_function = FindFunction(skip);
    if (!m_function) {
      if (skip) {
        while (Next() != kEnd && m_code != MV_TOK_EOF) {}
        Next();
      }
      return true;
    }
    // Loading twice would append a second set of statements to the first. In the MC/DC part
    // existing statements are expected, so the check does not apply there.
    if (!mcdc && m_function->GetStatementCount() > 0) {
      SString text;
      text.Format(u"This %s file was already loaded", m_file);
      Report(MV_DIAG_ERROR, 2015, text);
      return false;
    }
    m_jumps.clear();
    m_pending = nullptr;
    m_depth = 0;
    m_exceptionDepth.clear();
    // END closes the block just where a row number is expected. END as the keyword after a number
    // is consumed inside the loop and becomes a statement.
    while (Next() != kEnd && m_code != MV_TOK_EOF) {
      if (m_code != MV_TOK_NUMBER) {
        Report(MV_DIAG_ERROR, 1010, u"Missing integer value");
        // After a malformed row, reading goes on with the next token, and tokens are reported one
        // by one until a number starts a new row or END comes.
        continue;
      }
      const int num = ReadIntField(m_text);
      const int keyword = Next();
      const SString word = m_text;
      const MvTablePosition at = m_lexer.GetPosition();
      int branch = 0, line = 0;
      if (!Number(branch)) continue;
      Next();
      const SString instruction = m_text;
      if (!Number(line)) continue;
      if (mcdc) {
        if (keyword != kMcdc) {
          SString text;
          text.Format(u"Unknown \"%s\" statement. Generate ERROR statement", word);
          Report(MV_DIAG_WARNING, 2014, text);
          continue;
        }
        m_builder.decisionNumber = branch;
        m_builder.line = line;
        m_builder.description = instruction;
        // The description must be set before it is parsed, and parsed before Build uses the
        // result.
        m_builder.ParseDescription();
        m_builder.Build(m_function, m_file.c_str(), at);
        continue;
      }
      Statement(num, keyword, word, branch, instruction, line);
    }
    Next();
    if (!mcdc) Finish();
    return true;
  }

  // The function receives the statement first, then the pending branch gets it as destination.
  // Pass linked as false for statements that control flow does not enter from that branch.
  // m_pending itself is left as it is; Statement replaces it once the row is done.
  void Append(CMvStatement* s, bool linked) {
    m_function->LinkStatement(s);
    if (linked && m_pending) m_pending->LinkDestination(s);
  }
  CMvBranch* NewBranch(CMvStmtCtrl* ctrl, int number) {
    auto* b = new CMvBranch(number);
    ctrl->LinkDestinationBranch(b);
    return b;
  }
  // The statement is already in the function, so it is turned into an ERROR statement in place
  // instead of being removed. That happens even when the diagnostics switch is off and nothing is
  // reported.
  void NotFound(CMvStatement* s, const SString& word) {
    s->kind = kError;
    if (!GetDiagnosticsSwitch()) return;
    SString text;
    text.Format(u"Not found control statement for \"%s\" statement", word);
    Report(MV_DIAG_WARNING, 2011, text);
  }
  // For n other than 0 the lookup goes by number. For 0 the last loop of this kind is taken, but
  // just if its first branch is also numbered 0. If the last FOR starts with branch 2, the result
  // is null and the END FOR row goes on to try WHILE.
  CMvStmtCtrl* FindLoop(int kind, int n) const {
    if (n != 0) return m_function->FindStatement(kind, n + 1);
    CMvStmtCtrl* loop = m_function->FindLastCtrlStatement(kind, nullptr);
    if (!loop) return nullptr;
    MvPosition p = loop->GetFirstDestinationBranchPosition();
    if (p && loop->GetNextDestinationBranch(p)->numDDP != 0) return nullptr;
    return loop;
  }
  // Searches backwards for the latest exception statement whose closed flag is set, which here
  // means that its end has not been read yet. It counts just if it was opened at the current
  // handler depth. A try inside a catch body raises the depth from 1 to 2, so its first CATCH does
  // not match the outer statement recorded at 1 and opens its own.
  CMvStmtCtrl* OpenException() const {
    for (int i = m_function->GetStatementCount() - 1; i >= 0; --i) {
      CMvStatement* s = m_function->GetStatementAt(i);
      if (!s || !s->IsStmtCtrl() || s->kind != kException || !s->IsClosed()) continue;
      auto it = m_exceptionDepth.find(s);
      return it != m_exceptionDepth.end() && it->second == m_depth ? static_cast<CMvStmtCtrl*>(s)
                                                                   : nullptr;
    }
    return nullptr;
  }

  // Turns one row into statements. Whatever next holds at the end becomes the pending branch, so a
  // case that leaves it null ends the branch linking, and a case that sets it to m_pending passes
  // the branch on to the following row.
  void Statement(int num, int keyword, const SString& word, int n, const SString& instr, int line) {
    const SString quoted = u"\"" + instr + u"\"";
    auto plain = [&](int kind, const char16_t* code = nullptr) {
      return new CMvStatement(code ? code : word.c_str(), line, 0, 0, kind, num, quoted.c_str());
    };
    auto ctrl = [&](int kind) {
      return new CMvStmtCtrl(word.c_str(), line, 0, 0, kind, num, quoted.c_str());
    };
    CMvBranch* next = nullptr;
    switch (keyword) {
      case kEntry:
        // Just the entry numbered 1 opens the graph with a control statement and a branch. Later
        // entries are added without being a destination, and an entry below 1 adds nothing; both
        // keep the pending branch alive.
        if (num == 1) {
          CMvStmtCtrl* c = ctrl(303);
          Append(c, false);
          next = NewBranch(c, n);
        } else if (num > 1) {
          Append(plain(124), false);
          next = m_pending;
        } else {
          next = m_pending;
        }
        break;
      case kIf:
      case kPpIf:
      case kFor:
      case kDo:
      case kSwitch: {
        int kind = keyword;
        if (keyword == kFor) {
          // Both loop forms arrive under the FOR keyword, so the instruction text decides the
          // kind: `while (i < 3)` gives WHILE, anything else FOR.
          const SString first = FirstWord(instr, u"(");
          kind = first == u"while" ? kWhile : kFor;
        }
        CMvStmtCtrl* c = ctrl(kind);
        // The flag stays true from here until the matching end row clears it with
        // SetClosed(false).
        if (keyword == kIf || keyword == kPpIf || keyword == kSwitch) c->SetClosed(true);
        Append(c, true);
        // A switch gets no branch of its own here; its CASE rows add them.
        if (keyword != kSwitch) next = NewBranch(c, n);
        break;
      }
      case kStmt:
        Append(new CMvStmtSequence(word.c_str(), line, 0, 0, kStmt, num, quoted.c_str(), n), true);
        break;
      case kHandler:
        Append(new CMvStmtSequence(word.c_str(), line, 0, 0, kHandler, num, quoted.c_str(), n),
               false);
        ++m_depth;
        // The handler mark is not a destination. Keeping the branch pending lets it land on the
        // first statement inside the try.
        next = m_pending;
        break;
      case kBranch: {
        // The label is the last word without its semicolon: `goto done;` is cut to `done;` and
        // then to `done`.
        SString label = instr;
        const size_t blank = label.rfind(u' ');
        if (blank != SString::npos) label = label.substr(blank + 1);
        const size_t semi = label.rfind(u';');
        if (semi != SString::npos) label = label.substr(0, semi);
        auto* jump =
            new CMvStmtJump(word.c_str(), line, 0, 0, 314, num, quoted.c_str(), label.c_str(), n);
        Append(jump, true);
        // The target may lie further down and not exist yet, so the link is made in Finish.
        m_jumps.push_back(jump);
        break;
      }
      case kElse:
      case kElsif:
      case kCase:
      case kPpElsif:
      case kPpElse: {
        CMvStatement* s = plain(keyword);
        // Appending comes before the new branch is made, so the statement is still linked to the
        // branch before it. With an empty IF part, the IF branch leads straight to the ELSE.
        Append(s, true);
        const int opener = keyword == kCase                              ? kSwitch
                           : (keyword == kPpElsif || keyword == kPpElse) ? kPpIf
                                                                         : kIf;
        if (CMvStmtCtrl* c = m_function->FindLastCtrlStatement(opener))
          next = NewBranch(c, n);
        else
          NotFound(s, word);
        break;
      }
      case kEndIf:
      case kEndSwitch:
      case kPpEndif: {
        CMvStatement* s = plain(keyword == kPpEndif ? kPpEndif : kEnd);
        Append(s, true);
        const int opener = keyword == kEndIf ? kIf : keyword == kEndSwitch ? kSwitch : kPpIf;
        if (CMvStmtCtrl* c = m_function->FindLastCtrlStatement(opener))
          c->SetClosed(false);
        else
          NotFound(s, word);
        break;
      }
      case kEndFor: {
        CMvStatement* s = plain(kEnd);
        Append(s, true);
        CMvStmtCtrl* loop = FindLoop(kFor, n);
        if (!loop) loop = FindLoop(kWhile, n);
        // This is the way out of the loop, and the statement after the loop becomes its
        // destination.
        if (loop)
          next = NewBranch(loop, n);
        else
          NotFound(s, word);
        break;
      }
      case kEndDo: {
        // A do loop decides at its end, so the control statement is made here and the one created
        // at DO is reduced to a plain statement. The number and destination of its first branch
        // move to the new statement as the way back.
        CMvStmtCtrl* end = ctrl(kWhile);
        // Must come before the destination of the DO branch is read: with an empty body that
        // branch is still pending and gets this very statement as destination.
        Append(end, true);
        CMvStmtCtrl* loop = FindLoop(kDo, n);
        if (!loop) {
          NotFound(end, word);
          break;
        }
        auto* copy = new CMvStatement(loop);
        MvPosition p = loop->GetFirstDestinationBranchPosition();
        CMvBranch* first = p ? loop->GetNextDestinationBranch(p) : nullptr;
        CMvBranch* back = NewBranch(end, first ? first->numDDP : 0);
        if (first && first->GetDestination()) back->LinkDestination(first->GetDestination());
        next = NewBranch(end, n);
        // The index is found by pointer, so it has to be taken before the delete; the plain copy
        // then fills the same place and the statement order is unchanged.
        const int index = m_function->FindStatementIndex(loop);
        delete loop;
        m_function->SetStatementAt(index, copy);
        break;
      }
      case kCatch:
      case kFinally: {
        CMvStmtCtrl* open = OpenException();
        // The first CATCH or FINALLY of a try adds three statements: EXCEPTION, the control
        // statement and a CASE. Later ones at the same depth add just a CASE and a further branch
        // to the same control statement.
        if (!open) {
          Append(new CMvStatement(u"EXCEPTION", line, 0, 0, 326, num, u""), true);
          open = ctrl(kException);
          open->SetClosed(true);
          m_exceptionDepth[open] = m_depth;
          Append(open, false);
          // Replaces the branch already linked to EXCEPTION; the first statement of the catch body
          // becomes the destination of the new one.
          m_pending = NewBranch(open, n);
          Append(plain(kCase), false);
          next = m_pending;
        } else {
          Append(plain(kCase), true);
          next = NewBranch(open, n);
        }
        break;
      }
      case kEndHandler: {
        CMvStatement* s = plain(kEnd);
        Append(s, true);
        // The lookup has to precede the decrement, because it compares with the depth at which the
        // exception was opened. For an inner try at depth 2, clearing the flag and going back to 1
        // makes the outer one visible again.
        if (CMvStmtCtrl* open = OpenException()) {
          open->SetClosed(false);
          --m_depth;
          Append(new CMvStatement(u"ENDEXCEPTION", line, 0, 0, kEnd, num, quoted.c_str()), false);
        } else {
          NotFound(s, word);
        }
        break;
      }
      case kEnd:  // the function's own end
      case kStop: Append(plain(kEnd), true); break;
      case kStart: Append(plain(330), true); break;
      case kExit: {
        // A dot is not a stop, so `System.exit(0);` gives `System.exit`. Calls that end the
        // program become a sequence of one statement, return becomes EXIT, and other words become
        // END.
        const SString first = FirstWord(instr, u"(;\t\n");
        if (first == u"return")
          Append(plain(kExit), true);
        else if (first == u"exit" || first == u"longjmp" || first == u"System.exit" ||
                 first == u"terminate")
          Append(new CMvStmtSequence(word.c_str(), line, 0, 0, kStmt, num, quoted.c_str(), 1),
                 true);
        else
          Append(plain(kEnd), true);
        break;
      }
      case kRaise: Append(plain(317), true); break;
      case kBreak:
      case kContinue:
      case kCall:
      case kAccept:
      case kError:
      case kMcdc: Append(plain(keyword), true); break;
      default: {
        SString text;
        text.Format(u"Unknown \"%s\" statement. Generate ERROR statement", word);
        Report(MV_DIAG_WARNING, 2014, text);
        Append(plain(kError), true);
        break;
      }
    }
    m_pending = next;
  }

  // Runs once per function of the control part, after its last row. The order matters: the closing
  // END is added before the statements are counted, and the branch numbers are shifted, closed up
  // and filled in that sequence.
  void Finish() {
    const int count = m_function->GetStatementCount();
    CMvStatement* last = count ? m_function->GetStatementAt(count - 1) : nullptr;
    if (last && last->kind != kEnd)
      m_function->LinkStatement(new CMvStatement(u"END", last->GetLine(), 0, 0, kEnd, last->num + 1,
                                                 m_function->GetName().c_str()));
    const int total = m_function->GetStatementCount();
    for (CMvStmtJump* jump : m_jumps) {
      const int t = jump->instrJump;
      CMvStatement* target = nullptr;
      for (int k = t; t >= 1 && t <= total && k < total && !target; ++k) {
        CMvStatement* s = m_function->FindNumStatement(k);
        // CASE, HANDLER and ENTRY statements are no landing points, so the search moves on by
        // number. A jump to 7, where 7 is a CASE and 8 a plain statement, is linked to 8 and its
        // stored target becomes 8.
        if (s && s->kind != kCase && s->GetCode() != u"HANDLER" && s->kind != kEntry) target = s;
      }
      if (target) {
        jump->LinkDestination(target);
        jump->instrJump = target->num;
        target->AddLabel(jump->label.c_str());
      } else {
        // A jump without a usable target stays in the graph as an ERROR statement and has no
        // destination.
        jump->kind = kError;
        if (GetDiagnosticsSwitch()) {
          SString text;
          text.Format(u"Inexistent statement at line %d in %s component. Generate ERROR statement",
                      t, m_function->GetName());
          Report(MV_DIAG_WARNING, 2012, text, false);
        }
      }
    }
    SString language;
    if (m_project->GetApiBase()) m_project->GetLanguageString(language);
    const bool ada = language == u"ada";
    std::vector<CMvBranch*> branches;
    for (int i = 0; i < total; ++i) {
      CMvStatement* s = m_function->GetStatementAt(i);
      if (!s || !s->IsStmtCtrl()) continue;
      auto* c = static_cast<CMvStmtCtrl*>(s);
      for (MvPosition p = c->GetFirstDestinationBranchPosition(); p;) {
        CMvBranch* b = c->GetNextDestinationBranch(p);
        // Numbers in the file start at 0 and are moved up by one. Ada loops keep theirs, and in
        // other languages so does a FOR or WHILE branch numbered 0, which then marks it as still
        // to be numbered.
        if (ada ? !c->IsAdaLoop() : !((c->kind == kFor || c->kind == kWhile) && b->numDDP == 0))
          ++b->numDDP;
        branches.push_back(b);
      }
    }
    if (!ada) CloseTryNumbers(branches, total);
    int highest = 0;
    for (CMvBranch* b : branches) highest = std::max(highest, b->numDDP);
    // Branches left at 0 are numbered after the highest. With IF 0, ELSE 1 and a FOR branch 0, the
    // shift gives 1, 2 and 0, and the FOR branch ends as 3.
    for (CMvBranch* b : branches)
      if (b->numDDP == 0) b->numDDP = ++highest;
    PlaceCallInstances(total);
  }

  // A C++ or Java graph numbers a try's HANDLER as a branch, which is none here and which no
  // probe reports: the numbers above it close up, so that the DDPs run from 1 to their count.
  void CloseTryNumbers(const std::vector<CMvBranch*>& branches, int total) {
    std::vector<int> taken;
    for (int i = 0; i < total; ++i) {
      const CMvStatement* s = m_function->GetStatementAt(i);
      if (s && s->kind == kHandler && s->IsStmtSequence()) {
        const int mark = static_cast<const CMvStmtSequence*>(s)->stmtCount;
        // The branches were already moved up by one, so the mark is moved too before it is
        // compared.
        if (mark > 0) taken.push_back(mark + 1);
      }
    }
    for (CMvBranch* b : branches) {
      // The old number is kept for all comparisons while the new one is worked out. With a mark of
      // 2, number 3 is taken, so branches 1, 2, 4, 5 become 1, 2, 3, 4; a branch at 0 stays 0.
      const int n = b->numDDP;
      b->numDDP -= static_cast<int>(
          std::count_if(taken.begin(), taken.end(), [n](int ddp) { return ddp < n; }));
    }
  }

  void PlaceCallInstances(int total) {
    // Instances are collected first, so the walk over the relations is over before any of them is
    // linked or deleted.
    std::vector<CMvCallInstance*> instances;
    for (MvPosition p = m_function->GetFirstToPosition(); p;) {
      CMvRelation* r = m_function->GetNextTo(p);
      if (!r->IsCall()) continue;
      auto* call = static_cast<CMvCall*>(r);
      for (MvPosition q = call->GetFirstCallInstancePosition(); q;)
        instances.push_back(call->GetNextCallInstance(q));
    }
    for (CMvCallInstance* instance : instances) {
      CMvStatement* found = nullptr;
      std::vector<CMvStatement*> lined;
      for (int i = 0; i < total; ++i) {
        CMvStatement* s = m_function->GetStatementAt(i);
        if (!s) continue;
        // An exact line match wins, and the first such statement is taken when several share the
        // line.
        if (s->GetLine() == instance->line) {
          found = s;
          break;
        }
        if (s->GetLine() != 0) lined.push_back(s);
      }
      for (size_t i = 0; !found && i < lined.size(); ++i)
        if (lined[i]->GetLine() < instance->line &&
            (i + 1 == lined.size() || lined[i + 1]->GetLine() > instance->line))
          found = lined[i];
      if (found)
        found->LinkCallInstance(instance);
      else
        delete instance;
    }
  }

  CTableLexer m_lexer;
  SString m_file;
  CMvProject* m_project;
  SPathName m_base;
  SString m_module;
  SString m_date;
  int m_code = 0;
  SString m_text;
  CMvFctComponent* m_function = nullptr;
  CMvBranch* m_pending = nullptr;
  std::vector<CMvStmtJump*> m_jumps;
  int m_depth = 0;
  std::map<const CMvStatement*, int> m_exceptionDepth;
  CMcdcDecisionBuilder m_builder;
};

}  // namespace

CCtrlGraphFile::CCtrlGraphFile(SPathName path, CMvProject* project)
    : m_path(path), m_pProject(project) {
  m_path.MakeAbsolutePath(project->pathName);
}

// Returns 0 once the file could be opened, even if the reader reported errors in it, and 1021 when
// it could not.
int CCtrlGraphFile::Load() {
  FILE* stream = std::fopen(AString(m_path.c_str()).c_str(), "r");
  if (!stream) {
    SString text;
    text.Format(u"File \"%s\" not found", SString(m_path.GetTail()));
    ReportDiagnosticAt(MV_DIAG_ERROR, 1021, m_path.GetTail(), -1, -1, text.c_str());
    return 1021;
  }
  {
    // The inner block ends the Reader, whose lexer was given the stream, before the stream is
    // closed.
    Reader reader(stream, m_path, m_pProject);
    reader.Run();
  }
  std::fclose(stream);
  return 0;
}
