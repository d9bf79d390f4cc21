// Building the modules read from a static results archive into the project: components, source
// and static files, control graphs with their DDP branches, labels, jumps and calls.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/diagnostics.h"
#include "mvdata/importentry.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/stafile.h"
#include "mvdata/statement.h"
#include "mvdata/staticfile.h"
#include "mvdata/stmtcodes.h"

namespace {

struct KindRow {
  std::u16string_view text;
  int kind;
};

// Statement kinds by statement code; the first matching row counts.
constexpr std::array<KindRow, 34> kKindByCode = {{
    {u":DEBU", 303}, {u":FIN", 306},  {u":RIEN", 315}, {u":SI", 304},   {u":FISI", 335},
    {u":SINO", 333}, {u":POUR", 309}, {u":FIPO", 337}, {u":TQUE", 310}, {u":FITQ", 338},
    {u":REPE", 311}, {u":ELSI", 305}, {u":UNTI", 339}, {u":SWCH", 307}, {u"!*SD*:", 308},
    {u":FISW", 336}, {u":SAUT", 314}, {u":ETIQ", 318}, {u":SORT", 312}, {u":REBO", 313},
    {u":RADA", 317}, {u":EXAD", 326}, {u":LOOP", 329}, {u":CAS", 316},  {u"!*CD*:", 340},
    {u":EXCA", 312}, {u":FICA", 306}, {u":FXAD", 306}, {u":RETU", 320}, {u":ENAD", 327},
    {u":FNAD", 328}, {u":SELE", 307}, {u":FISE", 336}, {u":FILO", 306},
}};

// Statement kinds by DDP word.
constexpr std::array<KindRow, 14> kKindByWord = {{
    {u"Begin", 303},
    {u"If", 304},
    {u"Else", 333},
    {u"For-Loop", 309},
    {u"End-For-Loop", 337},
    {u"While", 310},
    {u"End-While", 338},
    {u"Repeat", 311},
    {u"End-Repeat", 339},
    {u"Case", 308},
    {u"Else-Case", 334},
    {u"Else_Case", 334},
    {u"Throw", 317},
    {u"Exception", 340},
}};

// Zero means "not in the table", so no row may use 0 as its kind.
template <std::size_t N>
int KindOf(const std::array<KindRow, N>& table, std::u16string_view text) {
  for (const KindRow& row : table)
    if (row.text == text) return row.kind;
  return 0;
}

// These kinds become CMvStmtCtrl objects. A repeat loop is represented by its end, 339; its start,
// 311, is a plain statement.
bool IsControlKind(int kind) {
  return kind == 303 || kind == 304 || kind == 307 || kind == 309 || kind == 310 || kind == 316 ||
         kind == 339;
}

// Code and word must stand in the same row; a code may have several rows with different words.
bool Pairs(const SString& code, const SString& word) {
  return std::ranges::any_of(kMvStmtCodeWords, [&](const MvStmtCodeWord& row) {
    return code == row.code && word == row.word;
  });
}

SString WithoutBlanks(std::u16string_view text) {
  SString out;
  for (char16_t c : text)
    if (c != u' ') out += c;
  return out;
}

// The search goes on from the place of the erasure, so adjacent occurrences are all removed. The
// text to remove must not be empty, or find would match at the same place for ever.
void RemoveAll(SString& text, std::u16string_view what) {
  for (auto at = text.find(what); at != SString::npos; at = text.find(what, at))
    text.erase(at, what.size());
}

// The function type of a name: 201 for a path-like name ("dir/f") that is not a member.
int ComponentType(const SString& name) {
  return name.find(u"::") == SString::npos && name.find(u'/') != SString::npos ? 201 : 203;
}

}  // namespace

// ---- paths

SPathName MvArchiveSourceBase(const CMvProject& project) {
  // Without a project directory the project's own path is the base. A relative project directory
  // is first placed below the directory of dataDirectory.
  if (project.projectDirectory.IsEmpty()) return project.pathName;
  SPathName base = project.projectDirectory;
  if (!base.IsAbsolutePath()) {
    base = SPathName(project.dataDirectory.GetDirectory());
    base.AddPathElement(project.projectDirectory.c_str());
  }
  base.AddPathElement(u"D");
  return base;
}

SPathName MvArchiveSourcePath(const CMvProject& project, const SString& path) {
  SPathName full(path);
  if (!full.IsAbsolutePath()) full.MakeAbsolutePath(MvArchiveSourceBase(project));
  std::vector<char16_t> buffer(1024);
  // The long form is taken only when its length fits the buffer; otherwise the absolute path made
  // above is kept.
  if (MvGetLongPathName(full.c_str(), buffer.data(), 1024) < 1024) full = buffer.data();
  return full;
}

// ---- building

struct CStaFile::BuildState {
  CStaModule* module = nullptr;
  CMvFctComponent* function = nullptr;
  // A branch whose source is known but whose destination is not: the next statement built becomes
  // its destination.
  CMvBranch* pending = nullptr;
  // An entry turns true once ":SINO" or ":ELSI" is met; the last entry belongs to the innermost
  // ":SI".
  std::vector<bool> ifElseSeen;  // one entry per open ":SI"
};

void CStaFile::BuildModules() {
  if (!m_pProject) return;
  // The application is found once, before the loop, because each function built is linked to it as
  // a child.
  CMvApplication* application = nullptr;
  for (MvPosition p = m_pProject->GetFirstComponentPosition(); p && !application;) {
    CMvComponent* c = m_pProject->GetNextComponent(p);
    if (c->IsApplication()) application = static_cast<CMvApplication*>(c);
  }
  const SVector<SString>& names = m_pHeader->componentNames;
  // Names are taken from last to first, which fixes the order in which ordinals are given out.
  // Empty names and names without a module are skipped, and a module that cannot be built does not
  // stop the others.
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (name->empty()) continue;
    auto found = m_pHeader->modules.find(*name);
    if (found != m_pHeader->modules.end()) BuildModule(*found->second, application);
  }
}

// Returns 0 when the module is built, 223 for an empty source path, and -1 when there is no source
// path or the component is refused. Source files linked before such a return stay linked.
int CStaFile::BuildModule(CStaModule& module, CMvApplication* application) {
  // The static file stands for the archive, so all its modules share one object.
  CMvStaticFile* staticFile = m_pProject->FindStaticFile(m_path.c_str());
  if (!staticFile) {
    staticFile = new CMvStaticFile(m_path);
    m_pProject->LinkStaticFile(staticFile);
  }
  // With several source paths, the component goes to the last one.
  CMvSourceFile* last = nullptr;
  for (const SString& path : module.sourcePaths) {
    if (path.empty()) {
      SString text;
      text.Format(u"Undefined source file for \"%s\" component", module.name);
      ReportDiagnostic(MV_DIAG_WARNING, 223, m_path.c_str(), -1, 0, text.c_str());
      return 223;
    }
    last = FindOrCreateSourceFile(module, path);
    if (!staticFile->SourceFilePresent(last)) staticFile->LinkSourceFile(last);
  }
  if (!last) return -1;
  CMvFctComponent* function = FindOrCreateComponent(module, last, application);
  if (!function) return -1;
  for (const SString& entry : module.entries) function->AddEntry(entry.c_str());

  BuildState state;
  state.module = &module;
  state.function = function;
  int index = 0;
  // A copy, since the marker is cut out of the label below.
  for (CStaStatementRecord record : module.statements) {
    // The index counts records from 1 and is the key under which BuildCalls finds their calls. A
    // synthetic statement shares the index of its record and does not advance it.
    ++index;
    const char16_t* marker = record.label.find(u"!*SD*") != SString::npos   ? u"!*SD*"
                             : record.label.find(u"!*CD*") != SString::npos ? u"!*CD*"
                                                                            : nullptr;
    // A marker in a label stands for a case statement of its own, built ahead of the record that
    // carries it. A label "!*SD*10" gives a statement with code "!*SD*:", and then the record is
    // built with the label "10".
    if (marker) {
      CStaStatementRecord synthetic;
      synthetic.code = SString(marker) + u":";
      synthetic.line = record.line;
      BuildStatement(state, synthetic, index, true);
      RemoveAll(record.label, marker);
    }
    BuildStatement(state, record, index, false);
  }
  // Jumps are resolved once all statements exist, because a jump may lead forward to a label not
  // built until later.
  ResolveJumps(function);
  return 0;
}

CMvSourceFile* CStaFile::FindOrCreateSourceFile(const CStaModule& module, const SString& path) {
  const SPathName full = MvArchiveSourcePath(*m_pProject, path);
  CMvSourceFile* file = m_pProject->FindSourceFile(full.c_str());
  if (!file) {
    file = new CMvSourceFile(full, 0, module.archiveDate.c_str(), -1);
    m_pProject->LinkSourceFile(file);
  } else if (file->date.empty()) {
    // Only a missing date is filled in; a file that has one keeps it.
    file->date = module.archiveDate;
  }
  CMvMetricBase* base = m_pProject->GetMetricBase();
  // No metric base and an unknown language end in the same warning, and the file is still
  // returned, without a new language. A file that already has a language keeps it.
  CMvLanguage* language = base ? base->FindLanguage(module.language.c_str()) : nullptr;
  if (!language) {
    SString text;
    text.Format(u"Undefined \"%s\" language in metric base definition file", module.language);
    ReportDiagnostic(MV_DIAG_WARNING, 215, m_path.c_str(), -1, 0, text.c_str());
  } else if (!file->GetLanguage()) {
    file->LinkLanguage(language);
  }
  return file;
}

// Returns null only for a refused duplicate. An undated component, such as a callee BuildCalls
// made before its own module was read, is completed here with date, source file and line.
CMvFctComponent* CStaFile::FindOrCreateComponent(const CStaModule& module, CMvSourceFile* file,
                                                 CMvApplication* application) {
  const SString& name = module.name;
  const int type = ComponentType(name);
  CMvComponent* found = m_pProject->FindComponent(name.c_str());
  CMvFctComponent* function = nullptr;
  if (!found) {
    if (name.find(u"::") == SString::npos)
      function = new CMvFunction(u"Function", module.firstLine, -1, -1, name.c_str(), 0,
                                 module.date.c_str(), u"", type, u"");
    else
      function = new CMvMethod(u"Method", module.firstLine, -1, -1, name.c_str(), 0,
                               module.date.c_str(), u"", -1, u"", -1);
    function->LinkProject(m_pProject);
    function->LinkSourceFile(file);
  } else {
    // A component of that name that is not a function cannot take a control graph: it counts as
    // a duplicate.
    const bool dated = !found->GetDate().empty();
    // A dated component is accepted only if it belongs to this source file and its line is still
    // 0.
    if (!found->IsFctComponent() ||
        (dated && (found->GetSourceFile() != file || found->GetLine() != 0))) {
      SString text;
      text.Format(u"Duplicate \"%s\" component. Component not loaded.", name);
      // The switch is set for this one warning and then put back as the caller had it.
      const bool saved = GetDiagnosticsSwitch();
      SetDiagnosticsSwitch(true);
      ReportDiagnostic(MV_DIAG_WARNING, 224, file->GetFileName().c_str(), -1, 0, text.c_str());
      SetDiagnosticsSwitch(saved);
      return nullptr;
    }
    function = static_cast<CMvFctComponent*>(found);
    if (!dated) {
      function->SetDate(module.date.c_str());
      function->LinkSourceFile(file);
    }
    function->SetLine(module.firstLine);
    if (function->IsFunction()) function->SetSpecifier(type);
  }
  // The ordinal is drawn only after the duplicate check, so a refused component uses up no number.
  function->SetOrdinal(file->NextComponentOrdinal());
  // Without an application the function is still built; only its child relation is missing.
  if (application) {
    auto* child = new CMvChild;
    child->LinkFrom(application);
    child->LinkTo(function);
  } else {
    ReportDiagnostic(MV_DIAG_WARNING, 216, m_path.c_str(), -1, 0, u"Current application is void");
  }
  return function;
}

// Turns one record into a statement, joins it to the branch still pending and may leave a new one
// pending. Records must come in archive order, as the if-nesting, the pending branch and the
// remaining DDP records carry over from one call to the next.
void CStaFile::BuildStatement(BuildState& state, const CStaStatementRecord& source, int index,
                              bool synthetic) {
  // A copy, because the line may be replaced by the one in the DDP record.
  CStaStatementRecord r = source;
  CMvFctComponent* function = state.function;
  auto& ddps = state.module->ddps;

  // 1. The DDP record that belongs to the statement.
  auto match = std::ranges::find_if(ddps, [&](const CStaDdpRecord& d) {
    // The first record whose word fits the code is taken. As used records are erased at the end,
    // equal words are handed out in their order.
    if (!Pairs(r.code, d.word)) return false;
    if (r.code != u":FISI") return true;
    // The end of an if takes a record only when that if had no else: the record then stands for
    // the path that skips the body. The nesting must still hold the entry here, so step 2 comes
    // after.
    return d.line == r.line && !state.ifElseSeen.empty() && !state.ifElseSeen.back();
  });
  const CStaDdpRecord empty;
  const CStaDdpRecord& ddp = match != ddps.end() ? *match : empty;

  // 2. The if-nesting.
  if (r.code == u":SI") {
    state.ifElseSeen.push_back(false);
  } else if (r.code == u":SINO" || r.code == u":ELSI") {
    // The tests for an empty list let an unmatched else or end of if pass without touching the
    // nesting.
    if (!state.ifElseSeen.empty()) state.ifElseSeen.back() = true;
  } else if (r.code == u":FISI") {
    if (!state.ifElseSeen.empty()) state.ifElseSeen.pop_back();
  }

  // 3. The kind.
  int kind = ddp.word.empty() ? 0 : KindOf(kKindByWord, ddp.word);
  // The DDP word decides first and the code only when the word gives nothing. A ":FISI" with the
  // word "Else" thus gets 333, while ":FISI" alone gets 335.
  if (kind == 0) kind = KindOf(kKindByCode, r.code);
  if (kind == 0) {
    SString text;
    text.Format(u"Unknown \"%s\" statement", r.code);
    ReportDiagnostic(MV_DIAG_WARNING, 219, m_path.c_str(), -1, 0, text.c_str());
    // The pending branch and the DDP records stay as they were, so the next known statement takes
    // up the branch.
    return;
  }

  // 4. The statement.
  auto linkPending = [&](CMvStatement* s, bool clear) {
    // When clear is false the branch stays pending, so the next statement is linked to it as well
    // unless a new branch replaces it.
    if (state.pending) state.pending->LinkDestination(s);
    if (clear) state.pending = nullptr;
  };
  auto lineFromRecord = [&] {
    if (ddp.line > 0) r.line = ddp.line;
  };
  CMvStatement* statement = nullptr;
  if (IsControlKind(kind)) {
    SString instruction = ddp.text;
    if (ddp.line > 0) {
      // The opening statement keeps its own line and shows the DDP line as its instruction,
      // right-aligned in six columns.
      if (r.code == u":DEBU")
        instruction.Format(u"%6d", ddp.line);
      else
        r.line = ddp.line;
    }
    auto* ctrl = new CMvStmtCtrl(r.code.c_str(), r.line, -1, -1, kind, index, instruction.c_str());
    statement = ctrl;
    // The old branch ends here, and this must happen before a new one takes its place in pending.
    linkPending(ctrl, true);
    ctrl->LinkFctComponent(function);
    // Kinds 307 and 316 start no branch themselves; their branches are made later by the case
    // statements 308 and 340.
    if (kind != 307 && kind != 316 && ddp.line > 0)
      state.pending = MakeDdpBranch(state, ctrl, kind, ddp.number);
    // MakeDdpBranch needs 339 to recognise the end of a repeat loop; only afterwards does the
    // statement take the kind of a while loop.
    if (kind == 339) ctrl->kind = 310;
  } else if (kind == 314) {
    auto* jump = new CMvStmtJump(r.code.c_str(), r.line, -1, -1, 314, index, u"", u"", 0);
    // The blanks go first, then the first character: "/ 10" gives the label "10".
    jump->label = WithoutBlanks(r.argument);
    if (!jump->label.empty()) jump->label.erase(0, 1);
    statement = jump;
    linkPending(jump, true);
  } else if (r.code == u":RIEN") {
    // The count lies between the leading slashes and the next one: "/12/x" gives 12, and an
    // argument without digits gives 0.
    std::u16string_view argument(r.argument);
    while (!argument.empty() && argument.front() == u'/') argument.remove_prefix(1);
    int count = 0;
    for (char16_t c : argument.substr(0, argument.find(u'/'))) {
      if (c < u'0' || c > u'9') break;
      // The check after each digit lets at most 100000000 into the next step, so count cannot pass
      // 1000000009 and stays within int.
      count = count * 10 + (c - u'0');
      if (count > 100000000) break;  // no real block is that long
    }
    statement = new CMvStmtSequence(u":RIEN", r.line, 0, 0, 315, index, u"", count);
    linkPending(statement, true);
  } else if (kind == 308 || kind == 340) {
    lineFromRecord();
    // Both case kinds are stored as 308; the original kind still goes to MakeDdpBranch, which uses
    // it to tell a 307 source from a 316 one.
    statement = new CMvStatement(r.code.c_str(), r.line, -1, -1, 308, index, ddp.text.c_str());
    linkPending(statement, false);
    if (ddp.number > 0) state.pending = MakeDdpBranch(state, statement, kind, ddp.number);
  } else if (kind == 333 || kind == 334) {
    lineFromRecord();
    // The end of an if or switch arrives here when its DDP word gave 333 or 334; it is stored as
    // an end, 306, not as an else, 305.
    const bool end = r.code == u":FISI" || r.code == u":FISW";
    statement =
        new CMvStatement(r.code.c_str(), r.line, -1, -1, end ? 306 : 305, index, ddp.text.c_str());
    linkPending(statement, false);
    if (ddp.number > 0) state.pending = MakeDdpBranch(state, statement, kind, ddp.number);
    if (r.code == u":FISI") {
      // The branch just made for the missing else ends at this very statement, so the if gets its
      // second path. The if is closed afterwards, since MakeDdpBranch had to look it up first.
      linkPending(statement, true);
      function->CloseStmtCtrl(304);
    }
  } else if (kind >= 335 && kind <= 338) {
    lineFromRecord();
    statement = new CMvStatement(r.code.c_str(), r.line, -1, -1, 306, index, ddp.text.c_str());
    linkPending(statement, true);
    // The branch made here leaves the construct that ends and leads to whatever statement follows.
    if (ddp.number > 0) state.pending = MakeDdpBranch(state, statement, kind, ddp.number);
    // Indexed by kind - 335, so the order matters: 335 closes 304, 336 closes 307, 337 closes 309
    // and 338 closes 310.
    constexpr int kClosed[] = {304, 307, 309, 310};
    function->CloseStmtCtrl(kClosed[kind - 335]);
  } else {
    SString text = ddp.text;
    // The record's own argument, less its first character, has priority over the DDP text. A
    // repeat start gets no text here, as its condition is known only at the end of the loop.
    if (!r.argument.empty()) text = r.argument.substr(1);
    statement = new CMvStatement(r.code.c_str(), r.line, -1, -1, kind, index,
                                 r.code == u":REPE" ? u"" : text.c_str());
    linkPending(statement, true);
  }

  // 5.-7. Function, calls and labels.
  if (!statement->IsStmtCtrl()) statement->LinkFctComponent(function);
  // A synthetic statement has the index of the real one, so building its calls would enter them
  // twice.
  if (!synthetic) BuildCalls(state, statement, index);
  std::u16string_view label(r.label);
  while (!label.empty()) {
    const auto bang = label.find(u'!');
    // A label field can hold several labels: "10!20" gives "10" and "20", and empty pieces are
    // dropped.
    const SString piece = WithoutBlanks(label.substr(0, bang));
    if (!piece.empty()) statement->AddLabel(piece.c_str());
    label = bang == label.npos ? std::u16string_view() : label.substr(bang + 1);
  }

  // 8. A DDP taken is consumed.
  if (match != ddps.end() && match->number > 0) ddps.erase(match);
}

// Returns the branch whose destination is still to come, or null when no source statement is
// found. The caller puts the result in pending.
CMvBranch* CStaFile::MakeDdpBranch(BuildState& state, CMvStatement* statement, int kind,
                                   int number) {
  if (statement->IsStmtCtrl()) {
    auto* ctrl = static_cast<CMvStmtCtrl*>(statement);
    auto* branch = new CMvBranch(number);
    ctrl->LinkDestinationBranch(branch);
    // A repeat end has two branches. With number 8, branch 8 is returned and leaves the loop,
    // while branch 7 leads back to its start.
    if (kind != 339) return branch;
    // The end of a repeat loop: the branch back to the loop's body goes to the repeat statement.
    auto* back = new CMvBranch(number - 1);
    ctrl->LinkDestinationBranch(back);
    const SString& instruction = ctrl->GetInstruction();
    const auto open = instruction.find(u'(');
    const auto close = instruction.rfind(u')');
    // The condition runs from the first "(" to the last ")", so inner brackets survive: "(a(i) >
    // 3)" gives "a(i) > 3". Without such a pair the instruction stays as it is and the start of
    // the loop is not searched for.
    if (open != SString::npos && close != SString::npos && close > open) {
      const SString inside(instruction.substr(open + 1, close - open - 1));
      ctrl->SetInstruction(inside.c_str());
      if (!state.function->FindLastStatement(311, back, inside.c_str())) {
        SString text;
        text.Format(u"Source statement not found for \"%d\" DDP branch", number - 1);
        ReportDiagnostic(MV_DIAG_WARNING, 220, m_path.c_str(), -1, 0, text.c_str());
      }
    }
    // The loop is complete with this statement, and BuildStatement makes no CloseStmtCtrl call for
    // it.
    ctrl->SetClosed(true);
    return branch;
  }
  // The kind of the control statement the branch starts from: cases lead to their switch, else and
  // end of if to the if, loop ends to their loop.
  int sourceKind = 0;
  switch (kind) {
    case 308:
    case 334:
    case 336: sourceKind = 307; break;
    case 333:
    case 335: sourceKind = 304; break;
    case 337: sourceKind = 309; break;
    case 338: sourceKind = 310; break;
    case 340: sourceKind = 316; break;
    default: return nullptr;
  }
  CMvStmtCtrl* source = state.function->FindBranchSource(sourceKind);
  if (!source) {
    SString text;
    text.Format(u"Source statement not found for \"%d\" DDP branch", number);
    ReportDiagnostic(MV_DIAG_WARNING, 220, m_path.c_str(), -1, 0, text.c_str());
    return nullptr;
  }
  auto* branch = new CMvBranch(number);
  // Only the source is linked here; the destination follows when the next statement is built.
  branch->LinkSrc(source);
  return branch;
}

// One call relation is kept for each pair of caller and callee, and each record adds an instance
// that ties it to the statement.
void CStaFile::BuildCalls(BuildState& state, CMvStatement* statement, int index) {
  auto found = state.module->calls.find(index);
  if (found == state.module->calls.end()) return;
  CMvFctComponent* function = state.function;
  for (const CStaCallRecord& record : found->second) {
    SString name = record.callee;
    // For kind 328 the name carries an entry after the last slash: "T/e" is looked up as "T", and
    // a callee made here gets "T/e" as its entry.
    if (statement->kind == 328)
      if (const auto slash = name.rfind(u'/'); slash != SString::npos) name.resize(slash);
    CMvComponent* callee = m_pProject->FindComponent(name.c_str());
    CMvCall* call = nullptr;
    if (callee) {
      // An earlier call to the same callee is reused, so repeated calls add instances, not
      // relations.
      for (MvPosition p = function->GetFirstToPosition(); p && !call;) {
        CMvRelation* relation = function->GetNextTo(p);
        if (relation->IsCall() && relation->GetTo() == callee)
          call = static_cast<CMvCall*>(relation);
      }
    } else {
      // Named as looked up, so that the next call of the same callee finds it.
      if (name.find(u"::") == SString::npos)
        callee = new CMvFunction(u"Function", -1, -1, -1, name.c_str(), 0, u"", u"",
                                 name.find(u'/') == SString::npos ? 203 : 201, u"");
      else
        callee = new CMvMethod(u"Method", -1, -1, -1, name.c_str(), 0, u"", u"", -1, u"", -1);
      if (statement->kind == 328) callee->AddEntry(record.callee.c_str());
      // The callee has no date yet, which lets FindOrCreateComponent complete it if its own module
      // is read later.
      m_pProject->LinkComponent(callee);
    }
    if (!call) {
      call = new CMvCall;
      function->LinkTo(call);
      call->LinkTo(callee);
    }
    auto* instance = new CMvCallInstance(function->GetNextCallNumber(), record.line);
    instance->LinkCall(call);
    instance->LinkStatement(statement);
  }
}

// Each jump is tied to the first statement, in statement order, that bears its label. A jump whose
// label is nowhere in the function keeps no destination and gives warning 221.
void CStaFile::ResolveJumps(CMvFctComponent* function) {
  for (MvPosition p = function->GetFirstStatementPosition(); p;) {
    CMvStatement* s = function->GetNextStatement(p);
    if (s->kind != 314 || !s->IsStmtJump()) continue;
    auto* jump = static_cast<CMvStmtJump*>(s);
    CMvStatement* destination = nullptr;
    for (MvPosition q = function->GetFirstStatementPosition(); q && !destination;) {
      CMvStatement* candidate = function->GetNextStatement(q);
      if (candidate->LabelPresent(jump->label.c_str())) destination = candidate;
    }
    if (destination) {
      jump->LinkDestination(destination);
    } else {
      SString text;
      text.Format(u"Inexistent destination statement for \"%s\" label", jump->label);
      ReportDiagnostic(MV_DIAG_WARNING, 221, m_path.c_str(), -1, 0, text.c_str());
    }
  }
}
