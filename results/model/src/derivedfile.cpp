/*
 * Loads a project's analysis results from text tables into its object model of source files,
 * components, metric values, rule violations and relations. LoadAudit, LoadRules and
 * LoadCheckerResults are the entry points; they settle currentFile and go through ReadViewFile,
 * which makes a fresh CViewTable, parses the header and hands the lexer to a reader for the rows.
 * Readers pull rows with ReadRow and mostly pick cells by column code, while metric columns start
 * at a fixed position. Order matters: browser rows create the components that the class and
 * function tables only look up. Graph and dependency rows are gathered as entries first and linked
 * afterwards, because a row may name a node that comes later.
 */
#include "mvdata/derivedfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "mvdata/callinstance.h"
#include "mvdata/component.h"
#include "mvdata/diagnostics.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/readerhelpers.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/values.h"
#include "nubbase/error.h"
#include "span.h"

namespace {

// Exactly one space counts as blank, which is also the fill that ReadFunctionOrClassTable gives to
// cells a short row leaves out.
bool IsBlank(const SString& text) { return text == u" "; }
// Covers both fills handed to ReadRow, the empty string and the single space, so a test with it
// works in any of the readers.
bool IsVoid(const SString& text) { return text.empty() || IsBlank(text); }
bool Contains(const SString& text, const char16_t* part) {
  return text.find(part) != SString::npos;
}

// A text holds at most one %s, because ReportImportMessage formats it with a single argument.
struct ImportMessage {
  int number;
  int severity;
  const char16_t* text;
};
constexpr ImportMessage kImportMessages[] = {
    {1002, MV_DIAG_ERROR, u"Missing atom VIEW"},
    {1008, MV_DIAG_WARNING, u"Missing atom DATA"},
    {1011, MV_DIAG_WARNING, u"Missing scope for \"%s\" component"},
    {1012, MV_DIAG_WARNING, u"Unable to create friend relation for \"%s\" component"},
    {1013, MV_DIAG_WARNING, u"Unable to create child relation for \"%s\" component"},
    {1015, MV_DIAG_WARNING, u"Source file \"%s\" not found. Unable to load date-time for it"},
    {1016, MV_DIAG_WARNING, u"Unable to create inheritance relation for \"%s\" component"},
    {1017, MV_DIAG_WARNING, u"Unable to create use relation for \"%s\" component"},
    {1018, MV_DIAG_WARNING, u"Unable to create call relation for \"%s\" component"},
    {1019, MV_DIAG_WARNING, u"Undefined \"%s\" metric in ali file"},
    {1020, MV_DIAG_WARNING, u"%s"},
    {1021, MV_DIAG_ERROR, u"File \"%s\" not found"},
    {2008, MV_DIAG_WARNING, u"Unable to load \"%s\" component"},
    {2009, MV_DIAG_WARNING, u"Unable to load \"%s\" source file"},
};

// Kind words of the browser file.
enum class BrowserKind { kNone, kFunction, kMemberDecl, kMethod, kFriendDecl, kClass };
// Words are compared whole and no word stands in two of these lists, so the order of the tests in
// KindOfWord does not affect the result. A new word must keep to one list.
constexpr const char16_t* kFunctionWords[] = {u"func-stat-def",
                                              u"func-glob-def",
                                              u"template-func-stat-def",
                                              u"template-func-glob-def",
                                              u"proc_body",
                                              u"proc_decl",
                                              u"gen_proc",
                                              u"proc_ren",
                                              u"pack_body",
                                              u"gen_pack",
                                              u"pack_decl",
                                              u"task_body",
                                              u"task_decl",
                                              u"func_body",
                                              u"func_decl",
                                              u"func_ren",
                                              u"gen_func",
                                              u"prot_func_body",
                                              u"prot_func_decl",
                                              u"prot_proc_body",
                                              u"prot_proc_decl",
                                              u"entry_body",
                                              u"entry_decl",
                                              u"prot_body",
                                              u"prot_entr_body",
                                              u"prot_entr_decl",
                                              u"main_sub"};
// Member and friend declarations are recognised, but ReadBrowser has no branch for them: such a
// row creates no component, though its module cell still selects the current source file.
constexpr const char16_t* kMemberWords[] = {u"class-meth-private",
                                            u"class-meth-protected",
                                            u"class-meth-public",
                                            u"class-meth-stat-private",
                                            u"class-meth-stat-protected",
                                            u"class-meth-stat-public",
                                            u"template-class-meth-private",
                                            u"template-class-meth-public",
                                            u"template-class-meth-protected",
                                            u"template-class-meth-stat-private",
                                            u"template-class-meth-stat-public",
                                            u"template-class-meth-stat-protected"};
constexpr const char16_t* kMethodWords[] = {u"class-meth-def",
                                            u"template-class-meth-def",
                                            u"method",
                                            u"method-public",
                                            u"method-private",
                                            u"method-protected",
                                            u"method-class",
                                            u"method-class-public",
                                            u"method-class-private",
                                            u"method-class-protected",
                                            u"method-abstract",
                                            u"method-abstract-public",
                                            u"method-abstract-private",
                                            u"method-abstract-protected"};
constexpr const char16_t* kFriendWords[] = {u"friend-decl", u"template-friend-decl"};
constexpr const char16_t* kClassWords[] = {
    u"type-class",   u"template-type-class", u"template-type-struct",
    u"interface",    u"interface-public",    u"class",
    u"class-public", u"class-abstract",      u"class-abstract-public"};

// The array's length is deduced, so a word list can grow without a count to keep in step.
template <size_t N>
bool OneOf(const SString& word, const char16_t* const (&words)[N]) {
  return std::any_of(std::begin(words), std::end(words),
                     [&](const char16_t* w) { return word == w; });
}

BrowserKind KindOfWord(const SString& word) {
  if (OneOf(word, kFunctionWords)) return BrowserKind::kFunction;
  if (OneOf(word, kMemberWords)) return BrowserKind::kMemberDecl;
  if (OneOf(word, kMethodWords)) return BrowserKind::kMethod;
  if (OneOf(word, kFriendWords)) return BrowserKind::kFriendDecl;
  if (OneOf(word, kClassWords)) return BrowserKind::kClass;
  return BrowserKind::kNone;
}

// Works by substring: "func-stat-def" and "class-meth-stat-public" give 201,
// "method-abstract-public" gives 204, and a plain "method" gives -1. ReadBrowser relies on 201 to
// decide whether a function's name needs its module in front.
int SpecifierOf(const SString& word) {
  if (Contains(word, u"stat")) return 201;
  if (Contains(word, u"abstract")) return 204;
  return -1;
}

// Only the part after the last dash counts: "method-class-protected" gives 13, while
// "class-meth-def" ends in "def" and gives -1. A word without a dash is compared whole.
int AccessOf(const SString& word) {
  const size_t dash = word.rfind(u'-');
  const SString last = dash == SString::npos ? word : SString(word.substr(dash + 1));
  if (last == u"public") return 12;
  if (last == u"private") return 11;
  if (last == u"protected") return 13;
  return -1;
}

// Examples from kClassWords: "template-type-class" gives 401, "template-type-struct" 402 and
// "interface-public" 403.
int ClassKindOf(const SString& word) {
  if (Contains(word, u"class")) return 401;
  if (Contains(word, u"struct")) return 402;
  if (Contains(word, u"interface")) return 403;
  return -1;
}

// The child relation is created even when there is no parent; it then hangs on the source
// component alone. ReadBrowser uses this for rows whose scope cannot be found and reports the gap
// separately.
void LinkChild(CMvComponent* from, CMvComponent* to) {
  auto* child = new CMvChild;
  from->LinkTo(child);
  if (to) child->LinkTo(to);
}

// A relation from one component to another; the source component owns it.
template <class R>
R* LinkRelation(CMvComponent* from, CMvComponent* to) {
  // Unlike LinkChild, neither end is tested for null here, so the caller has to check both first,
  // as BuildGraphRelations does.
  auto* relation = new R;
  from->LinkTo(relation);
  relation->LinkTo(to);
  return relation;
}

// Where an entry's row was read, when it was given its position.
std::unique_ptr<MvTablePosition> PositionOf(const CMvImportEntry& entry) {
  // An entry has no attachment when its table lacks a name column; the null result then makes
  // ReportImportMessage give -1 for line and column.
  const CTableLexer* lexer = entry.GetAttachment();
  return lexer ? std::make_unique<MvTablePosition>(lexer->GetPosition()) : nullptr;
}

}  // namespace

CDerivedFileLoader::CDerivedFileLoader(const SPathName& path, CMvProject* project)
    : m_pProject(project), m_pMetricBase(project->GetMetricBase()) {
  // The path is made absolute before it is copied to currentFile, since later names such as
  // "browser.dat" are resolved against m_basePath. The project is dereferenced without a test and
  // must not be null.
  m_basePath = path;
  m_basePath.MakeAbsolutePath(project->pathName);
  currentFile = m_basePath;
}

CDerivedFileLoader::~CDerivedFileLoader() = default;

// A number without an entry in the table prints nothing. The file named in the diagnostic is the
// tail of currentFile, so that member has to be set before any reader runs. The return value is 0
// in every case; callers choose their own failure code.
int CDerivedFileLoader::ReportImportMessage(int number, const MvTablePosition* position,
                                            const char16_t* argument) {
  for (const ImportMessage& m : kImportMessages) {
    if (m.number != number) continue;
    SString text;
    text.Format(m.text, SString(argument));
    ReportDiagnosticAt(m.severity, number, currentFile.GetTail(), position ? position->line : -1,
                       position ? position->column : -1, text.c_str());
  }
  return 0;
}

// Without an API base the result is empty, matches none of the language names tested below, and
// leaves the readers on their general branch.
SString CDerivedFileLoader::ProjectLanguage() const {
  SString text;
  if (m_pProject->GetApiBase()) m_pProject->GetLanguageString(text);
  return text;
}

// A language matches by its own name or by the answer of the get_ala_language property.
// Comparisons on ProjectLanguage() see only the own name, so the two tests can differ for the same
// project and are not interchangeable.
bool CDerivedFileLoader::ProjectLanguageIs(const char16_t* language) const {
  if (!m_pProject->GetApiBase()) return false;
  SString text;
  m_pProject->GetLanguageString(text);
  if (text == language) return true;
  m_pProject->GetStringProp(u"api::%s::get_ala_language ", text);
  return text == language;
}

// Reads tokens up to the COLUMNS keyword, passing over those it does not know. An end of file on
// the way is no error: the result is 0 as well, and the view keeps its initial column count.
int CDerivedFileLoader::ReadHeader(CTableLexer& lexer) {
  CViewTable& view = *m_pView;
  // Consumes two tokens, a string and then the value. A token of another kind does not stop the
  // reading; the text of the second one is taken in either case.
  auto valueOf = [&](SString& out) {
    if (lexer.NextToken() != MV_TOK_STRING) ReportImportMessage(1004, nullptr, u"");
    const int code = lexer.NextToken();
    if (code != MV_TOK_WORD && code != MV_TOK_NUMBER) ReportImportMessage(1009, nullptr, u"");
    out = lexer.TakeText();
  };
  for (;;) {
    const int code = lexer.NextToken();
    if (code == MV_TOK_EOF) return 0;
    if (code == MV_TOK_COLUMNS) break;
    if (code == MV_TOK_VQL) {
      // VIEW is expected right after VQL. If another token comes, it is reported and dropped, and
      // the header is read on.
      if (lexer.NextToken() != MV_TOK_VIEW) {
        const MvTablePosition at = lexer.GetPosition();
        ReportImportMessage(1002, &at, u"");
      }
    } else if (code == MV_TOK_APPLICATION) {
      SString value;
      valueOf(value);
      // The base for relative module paths is this loader's own path, whatever value the file
      // carries; the value only sets applicationBase. ReadGraph later uses the two together to
      // move absolute paths from one tree to the other.
      view.projectBase = m_basePath;
      if (!value.empty()) {
        view.applicationBase = SPathName(value.c_str());
        view.applicationBase.AddPathElement(u"D");
      }
    } else if (code == MV_TOK_TITLE) {
      valueOf(view.title);
    } else if (code == MV_TOK_DATE) {
      valueOf(view.date);
    }
  }
  // The token after COLUMNS is the number of columns. Zero or a negative number ends the header
  // here with no columns taken over.
  lexer.NextToken();
  const int n = ReadIntField(lexer.TakeText());
  if (n <= 0) return 0;
  // The count is only the file's word: room is made for each name and type once it has been
  // read, so a count larger than the file holds ends at the file's end, not in a huge request.
  for (auto* list : {&view.columnNames, &view.columnTypes}) {
    // Slot 0 is an unused placeholder, so names, types and values share 1-based column numbers.
    // The file gives all names first and then all types: with a count of 3, tokens 1 to 3 are
    // names and 4 to 6 are types.
    list->assign(1, SString());
    for (int i = 1; i <= n; ++i) {
      if (lexer.NextToken() == MV_TOK_EOF) return 0;
      list->push_back(lexer.TakeText());
    }
  }
  // The count is set only once both lists are complete, so a header cut short never leaves a count
  // larger than the lists that are indexed with it.
  view.columnCount = n;
  view.values.assign(static_cast<std::size_t>(n) + 1, SString());
  return 0;
}

// Opens currentFile, reads the header and runs the reader on the rows. Only a failure to open
// gives a non-zero result, 1021, and silent turns that into 0 without a message. Trouble met
// inside the rows is reported but does not change the result.
int CDerivedFileLoader::ReadViewFile(const std::function<void(CTableLexer&)>& reader, bool silent) {
  m_pView = std::make_unique<CViewTable>(m_basePath);
  // Drops a token that ExpectData may have held back in an earlier file, which would otherwise
  // become the first cell of this one.
  m_nPending = 0;
  FILE* stream = std::fopen(AString(currentFile.c_str()).c_str(), "r");
  if (!stream) {
    m_pView.reset();
    if (silent) return 0;
    ReportImportMessage(1021, nullptr, currentFile.GetTail());
    return 1021;
  }
  {
    // The inner block ends the lexer's life before the stream it reads from is closed.
    CTableLexer lexer(stream, currentFile.GetTail());
    ReadHeader(lexer);
    reader(lexer);
  }
  std::fclose(stream);
  // The view and its entries end here, so no reader may keep a pointer to an entry, a row or a
  // cell beyond its own call.
  m_pView.reset();
  return 0;
}

// A missing DATA keyword is only a warning. The token read in its place is held back and handed
// out by the next ReadRow, so no cell is lost. The readers ignore the return value and read the
// rows in both cases.
bool CDerivedFileLoader::ExpectData(CTableLexer& lexer) {
  const int code = lexer.NextToken();
  if (code == MV_TOK_DATA) return true;
  const MvTablePosition at = lexer.GetPosition();
  ReportImportMessage(1008, &at, u"");
  // The token that came is the first value of the rows.
  m_nPending = code;
  m_pendingText = lexer.TakeText();
  return false;
}

// Column numbers start at 1, so the 0 returned for a table without a name column matches no column
// in ReadRow and no lexer copy is made.
int CDerivedFileLoader::NameColumn() const {
  for (int i = 1; i <= m_pView->columnCount; ++i)
    if (m_pView->GetColumnCode(i) == MV_COL_NAME) return i;
  return 0;
}

// Rows have no end mark: a row is simply the next columnCount tokens. If the file ends after two
// of four tokens, the row is still delivered, with columns 3 and 4 holding the fill and marked not
// present. An end at the first column returns false, as does a table without columns, so the
// readers' loops stop.
bool CDerivedFileLoader::ReadRow(CTableLexer& lexer, const char16_t* fill,
                                 std::vector<MvTablePosition>* positions, int copyColumn,
                                 std::unique_ptr<CTableLexer>* copy) {
  CViewTable& view = *m_pView;
  const int n = view.columnCount;
  // The cells are reset for each row, so a short last row shows the fill and not the values of the
  // row before.
  view.values.assign(n + 1, SString(fill));
  view.present.assign(n + 1, false);
  if (positions) positions->assign(n + 1, MvTablePosition{});
  for (int i = 1; i <= n; ++i) {
    int code;
    SString text;
    // The token held back by ExpectData is used up first. The lexer has not moved since it was
    // taken, so the position recorded below still belongs to this cell.
    if (m_nPending) {
      code = m_nPending;
      text = std::move(m_pendingText);
      m_nPending = 0;
    } else {
      code = lexer.NextToken();
      text = lexer.TakeText();
    }
    if (code == MV_TOK_EOF) return i > 1;
    view.values[i] = std::move(text);
    view.present[i] = true;
    if (positions) (*positions)[i] = lexer.GetPosition();
    // The copy freezes the lexer at the name cell while the original reads on. It becomes the
    // entry's attachment, from which PositionOf later tells where the row stood.
    if (copy && i == copyColumn) *copy = std::make_unique<CTableLexer>(lexer);
  }
  return n > 0;
}

// Finds a cell by column code, independent of where the column stands. When the view has no value
// for the code the result is empty, not the row's fill, which is why callers often test with
// IsVoid.
SString CDerivedFileLoader::Cell(int code) const {
  const SString* value = m_pView->GetValue(m_pView->GetColumnIndex(code));
  return value ? *value : SString();
}

// An unreadable file gives an empty date, with warning 1015 only while diagnostics are switched
// on.
SString CDerivedFileLoader::FileDate(const SPathName& path) {
  SString date;
  if (::access(AString(path.c_str()).c_str(), R_OK) == 0) {
    GetFileDateString(path, date);
    return date;
  }
  if (GetDiagnosticsSwitch()) ReportImportMessage(1015, nullptr, path.GetTail());
  return date;
}

// Finds or creates a source file. The path text is the key, so callers make it absolute first; a
// relative spelling would miss the known file and create a second one. giveLanguage and warnNew
// act only on a newly created file.
CMvSourceFile* CDerivedFileLoader::SourceFileFor(const SPathName& path, bool giveLanguage,
                                                 bool warnNew, const MvTablePosition* position) {
  CMvSourceFile* file = m_pProject->FindSourceFile(path.c_str());
  if (file) {
    // A file still without a date is tried again at each lookup, so one that was unreadable before
    // can get its date later.
    if (file->date.empty()) file->date = FileDate(path);
    return file;
  }
  file = new CMvSourceFile(path, 0, u"", 0);
  file->date = FileDate(path);
  // Linking to the project comes at once, so that the next row with the same path finds this
  // object.
  m_pProject->LinkSourceFile(file);
  if (giveLanguage && m_pProject->GetLanguage() && !file->GetLanguage())
    file->LinkLanguage(m_pProject->GetLanguage());
  if (warnNew && GetDiagnosticsSwitch()) ReportImportMessage(2009, position, path.GetTail());
  return file;
}

// Resolves against projectBase, which ReadHeader sets when it meets the APPLICATION entry; the
// header therefore has to be read before any row.
CMvSourceFile* CDerivedFileLoader::RowSourceFile(const SString& module) {
  SPathName path(module.c_str());
  path.MakeAbsolutePath(m_pView->projectBase);
  return SourceFileFor(path, true, false, nullptr);
}

// Readers note an unknown column on row after row; this keeps each name once, in order of first
// appearance, so it is reported once and not per row.
void CDerivedFileLoader::NoteUndefined(std::vector<SString>& list, const SString& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void CDerivedFileLoader::ReportUndefined(std::vector<SString>& list) {
  if (!GetDiagnosticsSwitch()) return;
  for (const SString& name : list) ReportImportMessage(1019, nullptr, name.c_str());
}

// The text goes through atof, so a cell that is blank or not numeric is stored as 0 and not left
// out. A component without metric values is passed over.
void CDerivedFileLoader::StoreValue(CMvComponent* component, int index, const SString& cell) {
  if (CMvMetricValues* values = component->GetMetricValues())
    values->AddMetricValueInPosition(static_cast<float>(std::atof(AString(cell.c_str()))), index);
}

// --- Names ---------------------------------------------------------------------------------

void CDerivedFileLoader::GetUnqualifiedName(const SString& name, SString& out) const {
  // For cpp the qualified name is itself the wanted signature; the dot and colon rules below apply
  // to the other languages.
  if (ProjectLanguageIs(u"cpp")) {
    out = name;
    return;
  }
  // Keeps what follows the last colon: "A::B::f" becomes "f". It is used only when the name holds
  // a colon.
  auto colonRule = [&] {
    const size_t colon = name.rfind(u':');
    out = name.substr(colon + 1);
  };
  const bool hasColon = name.find(u':') != SString::npos;
  const size_t paren = name.rfind(u'(');
  if (paren == SString::npos) {
    // The return type is cut off before the last dot is sought, as it may contain dots itself. For
    // "P.Max RETURN Lib.Int" the head is "P.Max", its dot is at 1, and the result is "Max RETURN
    // Lib.Int".
    const size_t ret = name.find(u" RETURN ");
    const SString head = ret == SString::npos ? name : SString(name.substr(0, ret));
    const size_t dot = head.rfind(u'.');
    if (dot != SString::npos)
      out = name.substr(dot + 1);
    else if (hasColon)
      colonRule();
    else
      out = name;
    return;
  }
  // Dots inside the parameter list must not count, so only the head is searched: "Pkg.Put(X.T)"
  // splits into "Pkg.Put" and "(X.T)" and gives "Put(X.T)".
  const SString head = name.substr(0, paren), tail = name.substr(paren);
  const size_t dot = head.rfind(u'.');
  if (dot == SString::npos)
    out = head + tail;
  else if (hasColon)
    colonRule();
  else
    out = head.substr(dot + 1) + tail;
}

void CDerivedFileLoader::ReplaceVoidParameters(SString& text) {
  // Works in place; 6 is the length of "(void)", and the step of 2 moves past the "()" just
  // written. In "f(void)" the match is at 1, the text becomes "f()", and the search goes on at 3.
  for (size_t at = 0; (at = text.find(u"(void)", at)) != SString::npos; at += 2)
    text.replace(at, 6, u"()");
}

// --- Browser file ---------------------------------------------------------------------------

void CDerivedFileLoader::ReadBrowser(CTableLexer& lexer) {
  // Creates functions, methods and classes in file order. A method's or class's owner is looked up
  // while its own row is handled, so it is found only if its row came earlier or it was loaded
  // before.
  const bool diag = GetDiagnosticsSwitch();
  CMvApplication* application = m_pProject->GetApplication();
  if (application) application->SetDate(FileDate(m_pProject->pathName).c_str());
  ExpectData(lexer);
  CViewTable& view = *m_pView;
  // Kept across rows: a row whose module cell is empty or blank belongs to the source file named
  // last.
  CMvSourceFile* file = nullptr;
  std::vector<MvTablePosition> positions;
  while (ReadRow(lexer, u"", &positions)) {
    view.row = std::make_unique<CViewRow>();
    CViewRow& row = *view.row;
    for (int i = 1; i <= view.columnCount; ++i) {
      if (!view.present[i]) continue;
      const SString& v = view.values[i];
      switch (view.GetColumnCode(i)) {
        case MV_COL_MODULE:
          row.module = v;
          if (!IsVoid(v)) file = RowSourceFile(v);
          break;
        case MV_COL_START: row.start = ReadIntField(v); break;
        case MV_COL_STOP: row.stop = ReadIntField(v); break;
        case MV_COL_LINE: row.line = ReadIntField(v); break;
        case MV_COL_NAME: row.name = v; break;
        case MV_COL_TYPE: row.type = v; break;
        case MV_COL_SCOPE: row.scope = v; break;
        default: break;
      }
    }
    // Messages point to the row's last column. ReadRow has returned true, so the list holds at
    // least one column besides slot 0.
    const MvTablePosition at = positions.empty() ? MvTablePosition{} : positions.back();
    auto duplicate = [&] {
      if (!diag) return;
      SString text, head;
      head.Format(u"Duplicated component \"%s\" not loaded", row.name);
      text.Format(u"%s in %s source file.", head, row.module);
      ReportImportMessage(1020, &at, text.c_str());
    };
    // Two messages belong together here: the scope was not found (1011), and so the child relation
    // has no parent (1013).
    auto noScope = [&](const SString& name) {
      if (!diag) return;
      ReportImportMessage(1011, &at, name.c_str());
      ReportImportMessage(1013, &at, name.c_str());
    };
    if (row.name.empty()) {
      if (diag) ReportImportMessage(2008, &at, row.name.c_str());
      view.row.reset();
      continue;
    }
    const BrowserKind kind = KindOfWord(row.type);
    const int specifier = SpecifierOf(row.type);
    const int length = MvSpanLength(row.start, row.stop);
    if (kind == BrowserKind::kFunction) {
      SString name = row.name;
      // Static functions get their module as a prefix, so equal names in two files stay apart:
      // "init" in "src/a.c" becomes "src/a.c/init".
      if (specifier == 201) name = SPathName(row.module.c_str()) + u"/" + row.name;
      SString signature;
      // Uses the name as read, not the prefixed one, so the module path stays out of the
      // signature.
      GetUnqualifiedName(row.name, signature);
      bool skip = false;
      // In Ada a declaration and its body carry the same name. An earlier declaration or generic
      // gives way to the new row, and a declaration that comes after a body is dropped silently.
      // The old object must be gone before the lookup below, which would otherwise take the body
      // for a duplicate. The language object's name is compared in capitals here, unlike the
      // language string elsewhere.
      if (m_pProject->GetLanguage() && m_pProject->GetLanguage()->GetName() == u"ADA") {
        if (CMvComponent* old = m_pProject->FindComponent(name.c_str())) {
          if (Contains(old->GetType(), u"_decl") || Contains(old->GetType(), u"gen_"))
            delete old;  // the body replaces the declaration
          else if (Contains(row.type, u"_decl") || Contains(row.type, u"gen_"))
            skip = true;
        }
      }
      if (!skip) {
        // Functions must be unique only within their source file, whereas methods and classes are
        // checked across the whole project. Without a current file no check is made.
        if (file && file->FindComponent(name.c_str())) {
          duplicate();
        } else {
          auto* function =
              new CMvFunction(row.type.c_str(), row.line, row.start, length, name.c_str(), 0,
                              view.date.c_str(), row.scope.c_str(), specifier, signature.c_str());
          if (file) function->LinkSourceFile(file);
          function->LinkProject(m_pProject);
          // A function's parent is the application, whatever its scope cell says.
          LinkChild(function, application);
          if (!application) noScope(name);
        }
      }
    } else if (kind == BrowserKind::kMethod) {
      SString scope = row.scope;
      // Lookups compare text, so type names are put through CompactTypeText here as in the metric
      // and graph readers; dropping it in one place would make names miss each other.
      CompactTypeText(scope);
      SString name = row.name;
      // With an empty scope the bare name is kept, and the duplicate test below runs on that.
      if (!scope.empty()) m_pProject->MakeComponentName(scope, row.name, name);
      if (m_pProject->FindComponent(name.c_str())) {
        duplicate();
      } else {
        auto* method = new CMvMethod(row.type.c_str(), row.line, row.start, length, name.c_str(), 0,
                                     view.date.c_str(), row.scope.c_str(), specifier,
                                     row.name.c_str(), AccessOf(row.type));
        if (file) method->LinkSourceFile(file);
        method->LinkProject(m_pProject);
        CMvComponent* owner = m_pProject->FindComponent(method->GetScope().c_str());
        LinkChild(method, owner);
        if (!owner) noScope(name);
      }
    } else if (kind == BrowserKind::kClass) {
      SString scope = row.scope;
      CompactTypeText(scope);
      // A scope that merely repeats the application's name adds no prefix, so such a class keeps
      // its plain name.
      const bool scoped = !scope.empty() && (!application || scope != application->GetName());
      SString name = row.name;
      if (scoped) m_pProject->MakeComponentName(scope, row.name, name);
      if (m_pProject->FindComponent(name.c_str())) {
        duplicate();
      } else {
        auto* cls = new CMvClass(row.type.c_str(), row.line, row.start, length, name.c_str(), 0,
                                 view.date.c_str(), row.scope.c_str(), row.name.c_str(),
                                 ClassKindOf(row.type));
        if (file) cls->LinkSourceFile(file);
        cls->LinkProject(m_pProject);
        // A class without a scope is a child of the application; otherwise its enclosing component
        // must already be known, or the relation is left without a parent.
        CMvComponent* owner =
            scope.empty() ? application : m_pProject->FindComponent(cls->GetClassScope().c_str());
        LinkChild(cls, owner);
        if (!owner) noScope(name);
      }
    }
    view.row.reset();
  }
}

// --- Metric tables --------------------------------------------------------------------------

void CDerivedFileLoader::ReadApplicationTable(CTableLexer& lexer) {
  // Only the first row is used, as the table describes a single object. Each of its columns is
  // treated as a possible metric, without leading columns to skip.
  ExpectData(lexer);
  CViewTable& view = *m_pView;
  if (!ReadRow(lexer, u"")) return;
  // The application is looked up as the component that bears the project's path name. If it is
  // absent, the table is left unused and nothing is reported.
  CMvComponent* application = m_pProject->FindComponent(m_pProject->pathName.c_str());
  if (!application || !m_pMetricBase) return;
  for (int i = 1; i <= view.columnCount; ++i) {
    // The number selects the level of the metric: 0 for functions, 1 for classes, 2 for the
    // application, 3 for modules and 4 for the other table. An index of -1 means no such metric at
    // that level.
    const int index = m_pMetricBase->GetBasicMetricIndex(view.columnNames[i].c_str(), 2, false);
    if (index != -1)
      StoreValue(application, index, view.values[i]);
    else if (GetDiagnosticsSwitch())
      NoteUndefined(m_undefinedApplication, view.columnNames[i]);
  }
  ReportUndefined(m_undefinedApplication);
}

// Adds metric values to components that exist already. A row whose source file or component is
// unknown is skipped, with a warning if diagnostics are on; nothing is created here, so the
// browser file has to be loaded first.
void CDerivedFileLoader::ReadFunctionOrClassTable(CTableLexer& lexer, bool classes) {
  const bool diag = GetDiagnosticsSwitch();
  ExpectData(lexer);
  CViewTable& view = *m_pView;
  const int n = view.columnCount;
  const bool java = ProjectLanguageIs(u"java");
  const SString language = ProjectLanguage();
  // Maps each column to its metric index, so the name lookup in the metric base runs only while
  // the first matched row is handled. -1 stands for a column that is no metric.
  std::vector<int> cache(n + 1, -1);
  std::vector<SString>& undefined = classes ? m_undefinedClass : m_undefinedFunction;
  bool firstDone = false;
  std::vector<MvTablePosition> positions;
  while (ReadRow(lexer, u" ", &positions)) {
    // A function row whose first cell is a single space carries no function and is dropped without
    // a message.
    if (!classes && n >= 1 && IsBlank(view.values[1])) continue;
    const MvTablePosition at = positions.back();
    SPathName path(Cell(MV_COL_MODULE).c_str());
    path.MakeAbsolutePath(view.projectBase);
    CMvSourceFile* file = m_pProject->FindSourceFile(path.c_str());
    if (!file) {
      if (diag) ReportImportMessage(2009, &at, Cell(MV_COL_MODULE).c_str());
      continue;
    }
    SString name;
    CMvComponent* component = nullptr;
    // first is the column where the metrics start. It depends on the table kind and language,
    // because the number of descriptive columns in front differs; excluded is a column to skip
    // within that range.
    int first = 0, excluded = -1;
    if (classes) {
      name = Cell(MV_COL_CLASS);
      CompactTypeText(name);
      if (java) {
        const SString scope = Cell(MV_COL_SCOPE);
        // MakeComponentName writes into name, so it is given a copy as input and does not read
        // what it is overwriting.
        if (!IsVoid(scope)) m_pProject->MakeComponentName(scope, SString(name), name);
        first = 8;
      } else {
        first = 7;
      }
      component = file->FindComponent(name.c_str());
    } else if (java) {
      const SString cls = Cell(MV_COL_CLASS), sig = Cell(MV_COL_METHSIG);
      name = sig;
      if (!IsVoid(cls)) m_pProject->MakeComponentName(cls, sig, name);
      component = file->FindComponent(name.c_str());
      first = 9;
    } else {
      name = Cell(MV_COL_FUNCSIG);
      CompactTypeText(name);
      // Start and stop are part of the lookup, so functions with equal names in one file can be
      // told apart by their place.
      component = file->FindComponent(name.c_str(), ReadIntField(Cell(MV_COL_START)),
                                      ReadIntField(Cell(MV_COL_STOP)));
      excluded = view.GetColumnIndex(MV_COL_FUNCSIG);
      // For languages without a fixed layout here, the metrics follow directly after the signature
      // column: with the signature in column 5, first is 6.
      first = language == u"cpp" ? 7 : language == u"ada" ? 9 : excluded + 1;
    }
    if (!component) {
      if (diag) ReportImportMessage(2008, &at, name.c_str());
      continue;
    }
    if (!classes) {
      // The test guards the cast below. A type cell of static, inline or extern then replaces the
      // specifier set when the component was created; any other word leaves it as it was.
      if (!component->IsFctComponent()) continue;
      auto* function = static_cast<CMvFctComponent*>(component);
      const SString type = Cell(MV_COL_TYPE);
      if (type == u"static") function->SetSpecifier(201);
      if (type == u"inline") function->SetSpecifier(202);
      if (type == u"extern") function->SetSpecifier(203);
    }
    // Column 0 is the placeholder slot, so the loop never starts below 1.
    for (int c = std::max(first, 1); c <= n; ++c) {
      if (c == excluded) continue;
      if (!firstDone && m_pMetricBase)
        cache[c] =
            m_pMetricBase->GetBasicMetricIndex(view.columnNames[c].c_str(), classes ? 1 : 0, false);
      if (cache[c] != -1)
        StoreValue(component, cache[c], view.values[c]);
      else if (diag && (classes || firstDone))
        NoteUndefined(undefined, view.columnNames[c]);
    }
    // Set only after a row has found its component. Skipped rows leave it false, since they never
    // reached the loop that fills the cache.
    firstDone = true;
  }
  ReportUndefined(undefined);
}

void CDerivedFileLoader::ReadFunctionTable(CTableLexer& lexer) {
  ReadFunctionOrClassTable(lexer, false);
}
void CDerivedFileLoader::ReadClassTable(CTableLexer& lexer) {
  ReadFunctionOrClassTable(lexer, true);
}

// Unlike the class and function tables, this one creates a component for each accepted row. Module
// rows need a source file that is already known; rows of the other table need none.
void CDerivedFileLoader::ReadModuleOrOther(CTableLexer& lexer, bool other) {
  const bool diag = GetDiagnosticsSwitch();
  ExpectData(lexer);
  CViewTable& view = *m_pView;
  const int n = view.columnCount;
  const bool java = ProjectLanguageIs(u"java");
  const SString language = ProjectLanguage();
  // Java module tables have one more leading column, so their metrics start at 4 and not 3.
  const int first = other ? 3 : java ? 4 : 3;
  // In cpp module tables the type column can lie among the metric columns and must be stepped
  // over. The -1 used otherwise equals no column number.
  const int typeColumn = !other && language == u"cpp" ? view.GetColumnIndex(MV_COL_TYPE) : -1;
  std::vector<int> cache(n + 1, -1);
  bool firstRow = true;
  std::vector<MvTablePosition> positions;
  while (ReadRow(lexer, u"", &positions)) {
    const MvTablePosition at = positions.back();
    CMvComponent* component;
    if (other) {
      SString name = Cell(MV_COL_COMPONENT);
      CompactTypeText(name);
      component = new CMvComponent(u"", 0, 0, 0, name.c_str(), 0, currentFile.c_str());
      component->LinkProject(m_pProject);
      // One value for the whole project: each row overwrites it, so the type of the last row
      // remains.
      m_pProject->userKind = Cell(MV_COL_TYPE);
    } else {
      SPathName path(Cell(MV_COL_MODULE).c_str());
      path.MakeAbsolutePath(view.projectBase);
      CMvSourceFile* file = m_pProject->FindSourceFile(path.c_str());
      if (!file) {
        if (diag) ReportImportMessage(2009, &at, path.c_str());
        continue;
      }
      component = new CMvModule(u"", -1, -1, -1, Cell(MV_COL_MODULE).c_str(), -1,
                                Cell(MV_COL_MTIME).c_str());
      component->LinkProject(m_pProject);
      component->LinkSourceFile(file);
      const SString package = Cell(MV_COL_PACKAGE);
      if (java && !package.empty()) m_packages.emplace_back(path, package);
    }
    for (int c = first; c <= n; ++c) {
      if (c == typeColumn) continue;
      if (firstRow && m_pMetricBase)
        cache[c] =
            m_pMetricBase->GetBasicMetricIndex(view.columnNames[c].c_str(), other ? 4 : 3, false);
      if (cache[c] != -1)
        StoreValue(component, cache[c], view.values[c]);
      else if (diag)
        NoteUndefined(m_undefinedModule, view.columnNames[c]);
    }
    // Reached only by accepted rows; one skipped for its unknown source file leaves the cache to
    // be filled by the next.
    firstRow = false;
  }
  ReportUndefined(m_undefinedModule);
  // Module and other tables share this list. Without clearing it, names noted in one table would
  // be reported again under the file name of the other.
  m_undefinedModule.clear();
}

void CDerivedFileLoader::ReadModuleTable(CTableLexer& lexer) { ReadModuleOrOther(lexer, false); }
void CDerivedFileLoader::ReadOtherTable(CTableLexer& lexer) { ReadModuleOrOther(lexer, true); }

// --- Dependency graph -----------------------------------------------------------------------

void CDerivedFileLoader::ReadDependencyGraph(CTableLexer& lexer) {
  // Works in three passes: rows become entries, then each entry gets its source file, then the
  // include links are drawn. Linking during the first pass would miss targets whose rows come
  // later.
  const bool diag = GetDiagnosticsSwitch();
  ExpectData(lexer);
  CViewTable& view = *m_pView;
  const int nameColumn = NameColumn();
  std::unique_ptr<CTableLexer> at;
  while (ReadRow(lexer, u"", nullptr, nameColumn, &at)) {
    MvImportEntryDesc d;
    // A target of 0 marks a node that points nowhere and is skipped in the last pass; -1 stands
    // until a NODE2 cell has been read.
    d.target = -1;
    for (int i = 1; i <= view.columnCount; ++i) {
      if (!view.present[i]) continue;
      const SString& v = view.values[i];
      switch (view.GetColumnCode(i)) {
        case MV_COL_NODE1: d.key = ReadIntField(v); break;
        case MV_COL_NAME: d.name = v; break;
        case MV_COL_TYPE: d.type = ReadIntField(v); break;
        case MV_COL_MODULE: d.module = SPathName(v.c_str()); break;
        case MV_COL_START: d.start = ReadIntField(v); break;
        case MV_COL_STOP: d.stop = ReadIntField(v); break;
        case MV_COL_NODE2: d.target = ReadIntField(v); break;
        default: break;
      }
    }
    if (IsVoid(d.name)) continue;
    auto entry = std::make_unique<CImportRecord>(std::move(d));
    // Ownership of the lexer copy passes to the entry, leaving the pointer empty for the next row.
    entry->SetAttachment(at.release());
    view.AddEntry(std::move(entry));
  }
  // Entries of type 0 carry the file's path as their name; for other types the path is in the
  // module field.
  auto pathOf = [&](const CMvImportEntry& e) {
    SPathName path(e.m_nType != 0 ? e.m_strModule.c_str() : e.m_strName.c_str());
    path.MakeAbsolutePath(view.projectBase);
    return path;
  };
  // After this pass both ends of a link can be found whatever the row order. New files are warned
  // about at their row's position; known ones are only given a missing date.
  for (const auto& e : view.Entries()) {
    const SPathName path = pathOf(*e);
    if (!m_pProject->FindSourceFile(path.c_str()))
      SourceFileFor(path, false, diag, PositionOf(*e).get());
    else
      SourceFileFor(path, false, false, nullptr);
  }
  for (const auto& r : view.Entries()) {
    if (r->m_nTarget == 0) continue;
    // Dependency rows are stored as CImportRecord, the same entry type that ReadGraph uses for
    // inheritance, hence the kind asked for here.
    CMvImportEntry* s = view.FindEntry(r->m_nTarget, MV_ENTRY_INHERITANCE);
    if (!s) continue;
    const SPathName from = pathOf(*r), to = pathOf(*s);
    CMvSourceFile* includer = m_pProject->FindSourceFile(from.c_str());
    CMvSourceFile* included = m_pProject->FindSourceFile(to.c_str());
    if (!includer || !included) {
      if (diag && !includer) ReportImportMessage(2009, PositionOf(*r).get(), from.GetTail());
      if (diag && !included) ReportImportMessage(2009, PositionOf(*s).get(), to.GetTail());
      continue;
    }
    // Several rows may describe the same pair of files; the test keeps one link per pair.
    if (!includer->IncludesPresent(included)) includer->LinkIncludes(included);
  }
}

// --- Standards and checker results ---------------------------------------------------------

void CDerivedFileLoader::ReadRuleRows(CTableLexer& lexer, bool derogation, bool checker) {
  // Shared by standards files and checker results. A checker row names its rule in the RULENAME
  // column and its component in a column of its own; a standards row uses RULE, may carry a label,
  // and finds its component through its span.
  ExpectData(lexer);
  CViewTable& view = *m_pView;
  // Stays in force while rows have no module cell. An empty cell resets it to null here, which the
  // browser reader does not do, and turns the row into a statement about the rule itself or the
  // whole project.
  CMvSourceFile* file = nullptr;
  while (ReadRow(lexer, u"")) {
    view.row = std::make_unique<CViewRow>();
    CViewRow& row = *view.row;
    // A row without a line cell keeps -1, which without a source file means the state "CHECKED"
    // below.
    row.line = -1;
    for (int i = 1; i <= view.columnCount; ++i) {
      if (!view.present[i]) continue;
      const SString& v = view.values[i];
      switch (view.GetColumnCode(i)) {
        case MV_COL_MODULE: file = v.empty() ? nullptr : RowSourceFile(v); break;
        case MV_COL_START: row.start = ReadIntField(v); break;
        case MV_COL_STOP: row.stop = ReadIntField(v); break;
        case MV_COL_LINE: row.line = ReadIntField(v); break;
        case MV_COL_RULE:
          if (!checker) row.rule = v;
          break;
        case MV_COL_RULENAME:
          if (checker) row.rule = v;
          break;
        case MV_COL_LABEL:
          if (!checker) row.label = v;
          break;
        case MV_COL_VIOLATION: row.violation = v; break;
        case MV_COL_COMPONENT: row.component = v; break;
        default: break;
      }
    }
    // Standards rows fall back to the label when the violation text is empty; checker rows do not.
    const SString text = checker || !row.violation.empty() ? row.violation : row.label;
    if (!row.rule.empty()) {
      CMvRule* rule = m_pProject->FindRule(row.rule.c_str());
      if (!rule) {
        // A rule is created on its first mention and linked to the project, so later rows and
        // files share it. Its definition in the metric base is attached if there is one.
        rule = new CMvRule(row.rule.c_str(), u"", nullptr);
        m_pProject->LinkRule(rule);
        if (m_pMetricBase)
          if (CMvBasicRule* basic = m_pMetricBase->FindRule(row.rule.c_str()))
            rule->LinkBasicRule(basic);
      }
      // An unknown component is created as a function, so that the violation has something to hang
      // on. The search covers the current source file or, without one, the whole project.
      auto componentNamed = [&](const SString& name) -> CMvComponent* {
        if (name.empty()) return nullptr;
        CMvComponent* c =
            file ? file->FindComponent(name.c_str()) : m_pProject->FindComponent(name.c_str());
        if (c) return c;
        auto* function = new CMvFunction(u"function", row.line, 0, 0, name.c_str(), 0,
                                         view.date.c_str(), u"", 0, name.c_str());
        if (file) function->LinkSourceFile(file);
        function->LinkProject(m_pProject);
        return function;
      };
      if (file) {
        CMvRuleViolation* violation;
        CMvComponent* component = nullptr;
        if (checker) {
          violation = new CMvRuleViolation(text.c_str(), row.line, 0, 0);
          component = componentNamed(row.component);
        } else {
          violation = new CMvRuleViolation(text.c_str(), row.line, row.start,
                                           MvSpanLength(row.start, row.stop));
          // Takes the first class of the file that starts before the violation and passes the end
          // test for its stop position; the search stops there, so the list's order decides
          // between nested classes. With no match the violation is linked to the rule and file
          // only.
          for (MvPosition p = file->GetFirstComponentPosition(); p;) {
            CMvComponent* c = file->GetNextComponent(p);
            if (c->IsClass() && c->GetStart() < row.start &&
                MvBeforeSpanEnd(row.stop, c->GetStart(), c->GetLength())) {
              component = c;
              break;
            }
          }
        }
        violation->SetDerogation(derogation);
        violation->LinkRule(rule);
        violation->LinkSourceFile(file);
        if (component) violation->LinkComponent(component);
      } else if (row.line < 0) {
        // A negative line without a source file describes the rule, not a place: -2 gives "ERROR",
        // -1 "CHECKED", and -3 or lower "UNKNOWN". A later row for the same rule overwrites the
        // state and message.
        rule->ruleState = row.line == -2 ? u"ERROR" : row.line == -1 ? u"CHECKED" : u"UNKNOWN";
        rule->message = text;
      } else if (checker) {
        // A checker violation outside any file goes to the named component, or to the application
        // when none is named. A standards row in the same position creates no violation.
        auto* violation = new CMvRuleViolation(text.c_str(), row.line, 0, 0);
        violation->SetDerogation(derogation);
        violation->LinkRule(rule);
        CMvComponent* component = row.component.empty()
                                      ? static_cast<CMvComponent*>(m_pProject->GetApplication())
                                      : componentNamed(row.component);
        if (component) violation->LinkComponent(component);
      }
    }
    view.row.reset();
  }
}

void CDerivedFileLoader::ReadStandards(CTableLexer& lexer, bool derogation) {
  ReadRuleRows(lexer, derogation, false);
}
void CDerivedFileLoader::ReadCheckerResults(CTableLexer& lexer, bool derogation) {
  ReadRuleRows(lexer, derogation, true);
}

// --- Graph files ----------------------------------------------------------------------------

namespace {
enum GraphMode { kNoGraph, kCallGraph, kUseGraph, kInheritanceGraph };

// The kind of graph is known only from the file's name, so a renamed file, or a new name not
// listed here, is read without effect.
GraphMode GraphModeOf(const char16_t* tail) {
  const std::u16string_view name(tail);
  if (name == u"functions_call.graph" || name == u"functions.graph") return kCallGraph;
  if (name == u"classes_use.graph") return kUseGraph;
  if (name == u"classes_inheritance.graph") return kInheritanceGraph;
  return kNoGraph;
}
}  // namespace

// Gathers the rows as entries, then makes the components, then the relations. Node numbers can
// refer forward, so neither of the later steps could be done row by row.
void CDerivedFileLoader::ReadGraph(CTableLexer& lexer) {
  const GraphMode mode = GraphModeOf(currentFile.GetTail());
  ExpectData(lexer);
  CViewTable& view = *m_pView;
  const int nameColumn = NameColumn();
  std::unique_ptr<CTableLexer> at;
  while (ReadRow(lexer, u"", nullptr, nameColumn, &at)) {
    // The rows of an unknown graph are still consumed but give no entries, so the two build steps
    // below have nothing to do.
    if (mode == kNoGraph) continue;
    MvImportEntryDesc d;
    int callLine = 0;
    for (int i = 1; i <= view.columnCount; ++i) {
      if (!view.present[i]) continue;
      const SString& v = view.values[i];
      switch (view.GetColumnCode(i)) {
        case MV_COL_NODE1: d.key = ReadIntField(v); break;
        case MV_COL_NAME:
          d.name = v;
          CompactTypeText(d.name);
          break;
        case MV_COL_TYPE: d.type = ReadIntField(v); break;
        case MV_COL_MODULE: {
          SPathName module(v.c_str());
          // An absolute path under the recorded application is made relative, so that
          // EntrySourceFile can resolve it against this project's base and reach the file in the
          // present tree.
          if (module.IsAbsolutePath() && !view.applicationBase.empty())
            module.MakeRelativePath(view.applicationBase);
          d.module = module;
          break;
        }
        case MV_COL_START: d.start = ReadIntField(v); break;
        case MV_COL_STOP: d.stop = ReadIntField(v); break;
        case MV_COL_NODE2: d.target = ReadIntField(v); break;
        case MV_COL_CALL_LINE: callLine = ReadIntField(v); break;
        default: break;
      }
    }
    std::unique_ptr<CMvImportEntry> entry;
    if (mode == kCallGraph) {
      if (auto* known = static_cast<CCallImportEntry*>(
              view.FindEntryWithTarget(d.key, d.target, MV_ENTRY_CALL))) {
        if (callLine > 0) known->callLines.push_back(callLine);
        continue;
      }
      auto call = std::make_unique<CCallImportEntry>(std::move(d));
      if (callLine > 0) call->callLines.push_back(callLine);
      entry = std::move(call);
    } else if (mode == kUseGraph) {
      entry = std::make_unique<CUseImportEntry>(std::move(d));
    } else {
      entry = std::make_unique<CImportRecord>(std::move(d));
    }
    entry->SetAttachment(at.release());
    view.AddEntry(std::move(entry));
  }
  // Must come first: call relations take their ends from m_entryComponents, which this fills.
  BuildGraphComponents();
  BuildGraphRelations();
  // The keys are pointers to entries of the current view, which is destroyed after this reader
  // returns; left in place they would dangle.
  m_entryComponents.clear();
}

// An entry without a module has no source file, and the caller then searches the whole project.
// Otherwise an unknown file is created, with warning 2009 at the entry's row.
CMvSourceFile* CDerivedFileLoader::EntrySourceFile(const CMvImportEntry& entry) {
  if (IsVoid(entry.m_strModule)) return nullptr;
  SPathName path(entry.m_strModule.c_str());
  path.MakeAbsolutePath(m_pView->projectBase);
  return SourceFileFor(path, false, true, PositionOf(entry).get());
}

// Finds or creates the component behind each entry and records it in m_entryComponents. Classes
// are matched by name across the project, call nodes within their source file when it is known.
void CDerivedFileLoader::BuildGraphComponents() {
  CViewTable& view = *m_pView;
  const bool cpp = ProjectLanguageIs(u"cpp");
  for (const auto& e : view.Entries()) {
    if (e->IsInheritanceEntry() || e->IsUseEntry()) {
      if (e->m_nType == 7 || e->m_nType == 8) {
        // Entries of type 7 or 8 become components only if they take part in a relation, by
        // pointing to a target or being pointed at. Isolated ones are left out so they do not fill
        // the project.
        const bool linked = e->m_nTarget != 0 ||
                            view.IsReferenced(e->m_nKey, MV_ENTRY_INHERITANCE) ||
                            view.IsReferenced(e->m_nKey, MV_ENTRY_USE);
        if (!linked) continue;
      }
      if (CMvComponent* known = m_pProject->FindComponent(e->m_strName.c_str())) {
        m_entryComponents[e.get()] = known;
        continue;
      }
      const char16_t* type = e->m_nType == 7 || e->m_nType == 8 ? u"type-struct"
                             : e->m_nType == 6                  ? u"template-type-class"
                             : cpp                              ? u"type-class"
                                                                : u"class";
      CMvSourceFile* file = EntrySourceFile(*e);
      auto* cls = new CMvClass(type, 0, e->m_nStart, MvSpanLength(e->m_nStart, e->m_nStop),
                               e->m_strName.c_str(), 0, u"", u"", e->m_strName.c_str(), 401);
      cls->LinkProject(m_pProject);
      if (file) cls->LinkSourceFile(file);
      m_entryComponents[e.get()] = cls;
      continue;
    }
    if (!e->IsCallEntry()) continue;
    CMvSourceFile* file = EntrySourceFile(*e);
    CMvComponent* component = nullptr;
    if (file) {
      // A start of -2 means the entry has no usable span, so the name alone decides; otherwise the
      // span must fit as well.
      component = e->m_nStart == -2
                      ? file->FindComponent(e->m_strName.c_str())
                      : file->FindComponent(e->m_strName.c_str(), e->m_nStart, e->m_nStop);
    } else {
      CompactTypeText(e->m_strName);
      component = m_pProject->FindComponent(e->m_strName.c_str());
      if (!component && !e->m_strModule.empty()) {
        SString qualified;
        qualified.Format(u"%s/%s", SPathName(e->m_strModule.c_str()).GetBaseName(), e->m_strName);
        component = m_pProject->FindComponent(qualified.c_str());
      }
    }
    if (!component) {
      SString signature;
      GetUnqualifiedName(e->m_strName, signature);
      const size_t colon = e->m_strName.rfind(u"::");
      // A name with "::" becomes a method and its scope is what precedes the last one: in
      // "A::B::run" that is at 4, giving "A::B". Any other name becomes a plain function.
      if (e->m_strName.find(u':') == SString::npos || colon == SString::npos) {
        component =
            new CMvFunction(u"function", 0, e->m_nStart, MvSpanLength(e->m_nStart, e->m_nStop),
                            e->m_strName.c_str(), 0, u"", u"", 0, signature.c_str());
        component->LinkProject(m_pProject);
        if (file) component->LinkSourceFile(file);
      } else {
        const SString scope = e->m_strName.substr(0, colon);
        auto* method =
            new CMvMethod(u"method", 0, e->m_nStart, MvSpanLength(e->m_nStart, e->m_nStop),
                          e->m_strName.c_str(), 0, u"", scope.c_str(), 0, signature.c_str(), 0);
        method->LinkProject(m_pProject);
        if (file) method->LinkSourceFile(file);
        CMvComponent* owner = m_pProject->FindComponent(scope.c_str());
        // A missing owner is created as an empty class, so the method still gets a parent and
        // later methods of the same scope find it.
        if (!owner) {
          owner = new CMvClass(u"class", 0, 0, 0, scope.c_str(), 0, u"", u"", scope.c_str(), 401);
          owner->LinkProject(m_pProject);
        }
        // The scope may name a component that is no class; the method then stays without a child
        // relation.
        if (owner->IsClass()) LinkChild(method, owner);
        component = method;
      }
    }
    m_entryComponents[e.get()] = component;
  }
}

// Draws one relation per entry that has a target. If either end is missing, the entry is skipped
// and the rest still go on.
void CDerivedFileLoader::BuildGraphRelations() {
  CViewTable& view = *m_pView;
  const bool diag = GetDiagnosticsSwitch();
  for (const auto& e : view.Entries()) {
    if (e->m_nTarget == 0) continue;
    const int kind = e->IsCallEntry()  ? MV_ENTRY_CALL
                     : e->IsUseEntry() ? MV_ENTRY_USE
                                       : MV_ENTRY_INHERITANCE;
    const int message = kind == MV_ENTRY_CALL ? 1018 : kind == MV_ENTRY_USE ? 1017 : 1016;
    // The kind is part of the search, so a node number is matched only against entries of the same
    // sort of graph.
    CMvImportEntry* target = view.FindEntry(e->m_nTarget, kind);
    // Call ends come from the map because equal function names can occur in several files; classes
    // are found by name. A map entry that is missing gives null and is caught by the test below.
    CMvComponent* from = kind == MV_ENTRY_CALL ? m_entryComponents[e.get()]
                                               : m_pProject->FindComponent(e->m_strName.c_str());
    CMvComponent* to = nullptr;
    if (target)
      to = kind == MV_ENTRY_CALL ? m_entryComponents[target]
                                 : m_pProject->FindComponent(target->m_strName.c_str());
    if (!from || !to) {
      if (diag) {
        // Names the end that is missing. When not even a target entry exists there is no name for
        // it, so the calling entry's own name is given.
        const SString& missing = !from ? e->m_strName : target ? target->m_strName : e->m_strName;
        ReportImportMessage(message, PositionOf(*e).get(), missing.c_str());
      }
      continue;
    }
    if (kind == MV_ENTRY_INHERITANCE) {
      LinkRelation<CMvInheritance>(from, to);
    } else if (kind == MV_ENTRY_USE) {
      // The direction is turned round: the entry's target becomes the source and owner of the use
      // relation, and the entry itself the component it leads to.
      LinkRelation<CMvUse>(to, from);
    } else {
      auto* call = LinkRelation<CMvCall>(from, to);
      const auto& lines = static_cast<const CCallImportEntry&>(*e).callLines;
      for (size_t i = 0; i < lines.size(); ++i) {
        // Instances are numbered from 0 in the order in which the rows gave the lines.
        auto* instance = new CMvCallInstance(static_cast<int>(i), lines[i]);
        instance->LinkCall(call);
      }
    }
  }
}

// --- Table file and the loading procedures --------------------------------------------------

void CDerivedFileLoader::ReadTableFile(CTableLexer& lexer) {
  // Fills m_modules, which LoadAudit checks before it loads anything else. A row without a module
  // name is skipped only if that cell is a single space.
  ExpectData(lexer);
  while (ReadRow(lexer, u"")) {
    const SString module = Cell(MV_COL_MODULE);
    if (IsBlank(module)) continue;
    int number = 0;
    const SString* id = nullptr;
    for (int i = 1; i <= m_pView->columnCount; ++i)
      if (m_pView->GetColumnCode(i) == MV_COL_MODULE_ID) id = m_pView->GetValue(i);
    // Without a module id column the number stays 0.
    if (id) number = ReadIntField(*id);
    // A module listed twice keeps its first place in the list but takes the data of the later row,
    // so it counts once in LoadAudit.
    auto known = std::find_if(m_modules.begin(), m_modules.end(),
                              [&](const ModuleRecord& r) { return r.path == module; });
    ModuleRecord record{module, Cell(MV_COL_LANGUAGE), Cell(MV_COL_OPTIONS), number};
    if (known != m_modules.end())
      *known = std::move(record);
    else
      m_modules.push_back(std::move(record));
  }
}

// Resolves the name against the base path and leaves currentFile set to it. With onlyReadable an
// absent file is optional and gives 0 without a message; otherwise ReadViewFile reports it and
// returns 1021.
int CDerivedFileLoader::ReadBeside(const char16_t* name,
                                   const std::function<void(CTableLexer&)>& reader,
                                   bool onlyReadable) {
  currentFile = SPathName(name);
  currentFile.MakeAbsolutePath(m_basePath);
  if (onlyReadable && ::access(AString(currentFile.c_str()).c_str(), R_OK) != 0) return 0;
  return ReadViewFile(reader);
}

// Loads the components that the other tables refer to. An Ada project with the test module active
// also gets its function graph at this point, after the browser rows so that known functions are
// reused. The first non-zero result is kept.
int CDerivedFileLoader::BrowserStep() {
  int result = ReadBeside(
      u"browser.dat", [this](CTableLexer& l) { ReadBrowser(l); }, true);
  const SString language = ProjectLanguage();
  if (language == u"ada" && m_pProject->ModuleActivated(u"test")) {
    const int r = ReadBeside(
        u"functions.graph", [this](CTableLexer& l) { ReadGraph(l); }, true);
    if (!result) result = r;
  }
  return result;
}

int CDerivedFileLoader::ReadKind(const char16_t* kind) {
  // The project's property names the file for each kind. For "call" the request is
  // "api::%s::get_file_to_load call ", with the placeholder left for GetStringProp and a closing
  // space. An empty answer means there is nothing to load and counts as success.
  SString format(u"api::%s::get_file_to_load ");
  format += kind;
  format += u' ';
  SString answer;
  // A failed evaluation's result is its error message, no file name.
  if (m_pProject->GetStringProp(format.c_str(), answer) != 0 || answer.empty()) return 0;
  currentFile = SPathName(answer.c_str());
  currentFile.MakeAbsolutePath(m_basePath);
  const std::u16string_view k(kind);
  // Calls the chosen member function as the row reader; silent decides whether a missing file is a
  // failure.
  auto run = [&](void (CDerivedFileLoader::*reader)(CTableLexer&), bool silent = false) {
    return ReadViewFile([&](CTableLexer& l) { (this->*reader)(l); }, silent);
  };
  if (k == u"call" || k == u"inheritance" || k == u"use") {
    // A project without calls leaves no call graph: its absence is no failure.
    return run(&CDerivedFileLoader::ReadGraph,
               std::u16string_view(currentFile.GetTail()) == u"functions_call.graph");
  }
  if (k == u"dependency") return run(&CDerivedFileLoader::ReadDependencyGraph);
  if (k == u"application") return run(&CDerivedFileLoader::ReadApplicationTable);
  if (k == u"module") return run(&CDerivedFileLoader::ReadModuleTable);
  if (k == u"class") return run(&CDerivedFileLoader::ReadClassTable);
  if (k == u"function") return run(&CDerivedFileLoader::ReadFunctionTable);
  // Any kind not named above is read as the other table, whose absence is not reported.
  return run(&CDerivedFileLoader::ReadOtherTable, true);
}

int CDerivedFileLoader::LoadAudit(bool loadedBefore) {
  int result = ReadBeside(
      u"morvane.tab", [this](CTableLexer& l) { ReadTableFile(l); }, false);
  const int count = static_cast<int>(m_modules.size());
  // Goes on only if some module's number equals the count of modules: with three records one must
  // bear number 3, while two records numbered 1 and 3 stop here. An empty list stops too, and
  // hands back the result of reading the table.
  if (std::none_of(m_modules.begin(), m_modules.end(),
                   [&](const ModuleRecord& r) { return r.number == count; }))
    return result;
  if (!loadedBefore) result = BrowserStep();
  // The order is deliberate in effect: graphs and dependencies create source files and components,
  // which the module, class and function tables then look up.
  for (const char16_t* kind : {u"call", u"inheritance", u"use", u"dependency", u"application",
                               u"module", u"class", u"function", u"other"}) {
    // A failing kind does not stop the others; the first non-zero result is the one returned.
    const int r = ReadKind(kind);
    if (!result) result = r;
  }
  return result;
}

// Results are added up, so non-zero tells that something failed, but the sum need not be a single
// message number. Both rule files are optional and are skipped when unreadable.
int CDerivedFileLoader::LoadRules(bool loadedBefore) {
  int result = loadedBefore ? 0 : BrowserStep();
  result += ReadBeside(
      u"standards.chk", [this](CTableLexer& l) { ReadStandards(l, false); }, true);
  // The same row layout as the file before; the flag only marks each violation as a derogation.
  result += ReadBeside(
      u"standards.drg", [this](CTableLexer& l) { ReadStandards(l, true); }, true);
  return result;
}

// Loads no browser file itself. Components named in the results that are still unknown are created
// by ReadRuleRows, and a missing file is reported and returns 1021.
int CDerivedFileLoader::LoadCheckerResults(const SPathName& file, bool derogation) {
  currentFile = file;
  currentFile.MakeAbsolutePath(m_basePath);
  return ReadViewFile([&](CTableLexer& l) { ReadCheckerResults(l, derogation); });
}
