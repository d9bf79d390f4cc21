// Dialect configurations: built-in dialects, queries, iteration, and the configuration-file
// reader and writer.
#include <syn_c/c_conf.h>

#include <cctype>
#include <cstring>
#include <string>

#include <syn_c/c_types.h>
#include <vmcore/mem.h>

#include "c_env.h"

// Kind names by value: the index is the kind stored in configurations and written to files.
const char* const C_ConfTypeNames[33] = {"%NOT_DEFINED",
                                         "%STORAGE_CLASS",
                                         "%TYPE_SPECIFIER",
                                         "%TYPE_QUALIFIER",
                                         "%TYPE_NAME",
                                         "%IDENTIFIER",
                                         "%ACCESS_SPECIFIER",
                                         "%STRING_MACRO",
                                         "%EXPRESSION_MACRO",
                                         "%STATEMENT_MACRO",
                                         "%DECLARATION_MACRO",
                                         "%TYPE_MACRO",
                                         "%OPEN_BLOCK_MACRO",
                                         "%CLOSE_BLOCK_MACRO",
                                         "%OPEN_LOOP_MACRO",
                                         "%CLOSE_LOOP_MACRO",
                                         "%STRING_FUNC_MACRO",
                                         "%EXPRESSION_FUNC_MACRO",
                                         "%STATEMENT_FUNC_MACRO",
                                         "%DECLARATION_FUNC_MACRO",
                                         "%TYPE_FUNC_MACRO",
                                         "%IDENTIFIER_FUNC_MACRO",
                                         "%OPEN_BLOCK_FUNC_MACRO",
                                         "%CLOSE_BLOCK_FUNC_MACRO",
                                         "%OPEN_LOOP_FUNC_MACRO",
                                         "%CLOSE_LOOP_FUNC_MACRO",
                                         "%COMMENT_MACRO",
                                         "%COMMENT_FUNC_MACRO",
                                         "%COMMENT_LINE_MACRO",
                                         "%SQL_MACRO_START",
                                         "%SQL_MACRO_TYPE",
                                         "%PP_AS_COMMENT",
                                         nullptr};

// The order is a contract: Parse uses the index of the matched name in its own list EMPTY, ANSI_C,
// C++ to pick from C_PredefConfs, so the three sequences must stay in step.
const char* const C_PredefConfsString[4] = {"EMPTY", "ANSI_C", "C++", nullptr};

// C_InitConf fills entries 1 and 2. Entry 0 stays null and stands for the empty dialect, which the
// lookup and iteration functions accept as a configuration without words.
C_ConfP C_PredefConfs[3] = {nullptr, nullptr, nullptr};

namespace {

// The value raised with EX_C_CONF_PARSE is itself the message text, so it is handed back without
// formatting.
const char* ConfParseText(const Exception_ObjectS*, const void* value) {
  return static_cast<const char*>(value);
}

const Exception_HandlerTableS kConfParseTable[] = {{EX_HANDLER_STRING, ConfParseText},
                                                   {nullptr, nullptr}};

}  // namespace

EXCEPTION_DEFINE(EX_C_CONF_PARSE, ExceptionFunc_EX_ANY, kConfParseTable)

namespace {

// Null after C_InitConf until a configuration is set; lookups then find no configured word and
// still consult the type-name tables.
C_ConfP current = nullptr;
bool builtInsMade = false;

// The text an EX_C_CONF_PARSE carries; it must outlive the raise.
std::string raisedText;

// Built-in dialects, each word in the order it is added (row by row, column by column).
struct BuiltInGroup {
  int kind;
  // Unfilled places are null and MakeBuiltIn skips them. The longest row, the C++ type specifiers,
  // uses 11 of the 12.
  const char* words[12];
};
const BuiltInGroup kAnsiC[] = {
    {C_CONF_STORAGE_CLASS, {"auto", "register", "static", "extern", "typedef"}},
    {C_CONF_TYPE_SPECIFIER,
     {"void", "char", "short", "int", "long", "float", "double", "signed", "unsigned"}},
    {C_CONF_TYPE_QUALIFIER, {"const", "volatile"}},
};
const BuiltInGroup kCxx[] = {
    {C_CONF_STORAGE_CLASS,
     {"auto", "register", "static", "mutable", "typedef", "friend", "inline", "virtual",
      "explicit"}},
    {C_CONF_TYPE_SPECIFIER,
     {"void", "bool", "char", "wchar_t", "short", "int", "long", "float", "double", "signed",
      "unsigned"}},
    {C_CONF_TYPE_QUALIFIER, {"const", "volatile"}},
    {C_CONF_ACCESS_SPECIFIER, {"private", "protected", "public"}},
};

// The words accepted in a %PP_AS_COMMENT section. They need a list of their own because '#' is
// refused in the words of the other kinds.
const char* const kDirectiveWords[] = {"#line",  "#pragma",  "#error", "#define",
                                       "#undef", "#include", "#"};

// Copies the characters without a terminator, so the allocated block must come zero-filled for the
// copy to end properly.
char* CopyWord(const char* word) {
  std::size_t n = std::strlen(word);
  auto* copy = static_cast<char*>(Mem_AllocSizeSpace(n + 1, _mem_space));
  std::memcpy(copy, word, n);
  return copy;
}

// The size passed back is computed from the word itself, so a stored word must keep its length for
// as long as the entry lives.
void FreeEntry(C_ConfEntryP entry) {
  Mem_FreeSizeSpace(entry->word, std::strlen(entry->word) + 1, _mem_space);
  Mem_FreeSizeSpace(entry, sizeof(C_ConfEntryS), _mem_space);
}

// Makes room for words of up to n characters and does not shrink. The added slots must read as
// null, because C_ConfSetType creates a list just where it finds a null slot.
void GrowIndex(C_ConfP conf, int n) {
  if (n <= conf->maxLength) return;
  conf->byLength = static_cast<TListS**>(Mem_ReallocSpace(
      conf->byLength, sizeof(TListS*) * conf->maxLength, sizeof(TListS*) * n, _mem_space));
  conf->maxLength = n;
}

// Words are grouped by length, those of n characters at index n - 1: "int" is in byLength[2].
// Length 0, a length beyond the index and a null configuration answer null, as does a length for
// which no list was made.
TListS* Slot(C_ConfP conf, std::size_t n) {
  if (conf == nullptr || n == 0 || n > static_cast<std::size_t>(conf->maxLength)) return nullptr;
  return conf->byLength[n - 1];
}

// Frees every entry and list; the record itself stays.
void ClearConf(C_ConfP conf) {
  for (int i = 0; i < conf->maxLength; ++i) {
    TListS* list = conf->byLength[i];
    if (list == nullptr) continue;
    for (int k = 0; k < list->count; ++k) FreeEntry(static_cast<C_ConfEntryP>(list->items[k]));
    TList_Destroy(list);
    Mem_FreeSizeSpace(list, sizeof(TListS), _mem_space);
  }
  Mem_FreeSizeSpace(conf->byLength, sizeof(TListS*) * conf->maxLength, _mem_space);
  conf->byLength = nullptr;
  conf->maxLength = 0;
}

// The null test matters: before C_InitConf the predefined entries are null too, and a null
// configuration would compare equal to them.
bool IsBuiltIn(C_ConfP conf) {
  return conf != nullptr && (conf == C_PredefConfs[1] || conf == C_PredefConfs[2]);
}

// Words already in the target take the kind they have in the source. Words of equal length arrive
// in source order, so a copy made into an empty configuration iterates like its source.
void AddAll(C_ConfP to, C_ConfP from) {
  C_ConfCursorS cursor;
  for (C_ConfEntryP e = C_Conf_First(from, &cursor); cursor.length > 0; e = C_Conf_Next(&cursor))
    C_ConfSetType(to, e->word, e->kind);
}

C_ConfP MakeBuiltIn(const BuiltInGroup* groups, std::size_t count) {
  C_ConfP conf = C_CreateConf();
  for (std::size_t g = 0; g < count; ++g)
    for (const char* word : groups[g].words)
      if (word != nullptr) C_ConfSetType(conf, word, groups[g].kind);
  return conf;
}

// ---- configuration-file reader ----

bool Printable(int c) { return c > 32 && c < 127; }
// These characters are tokens by themselves and also end a word, so "%IDENTIFIER:foo;" reads as
// four tokens without blanks.
bool IsSingle(int c) { return c == '=' || c == ':' || c == ';'; }

// Tokenizer over a seekable input. It can step back by one token: saved_ holds the position from
// before the latest Next, which serves both GiveBack and the position in error messages.
class Reader {
 public:
  explicit Reader(CIO_InputP input) : in_(input) {}

  // Reads one token; false at the end of the input. The position before it is kept for
  // giving it back and for error reports.
  bool Next(std::string& token) {
    // Taken before blanks and comments are skipped, so an error is reported from where the search
    // for the token began, just after the previous one.
    saved_ = in_->pos;
    token.clear();
    int c;
    for (;;) {
      c = CIO_InputGetChar(in_);
      if (c == 0) return false;
      // Control characters, spaces and bytes from 127 up all separate tokens here; inside quotes
      // they are kept.
      if (!Printable(c)) continue;
      if (c == '/') {
        CIO_PositionS afterSlash = in_->pos;
        int d = CIO_InputGetChar(in_);
        if (d == '*') {
          SkipComment();
          continue;
        }
        // Not a comment: the character after the slash goes back, and the slash starts an ordinary
        // word.
        CIO_InputSeek(in_, afterSlash);
      }
      break;
    }
    if (IsSingle(c)) {
      token.assign(1, static_cast<char>(c));
      return true;
    }
    if (c == '"') {
      // The opening quote stays in the token, so quoted text can match neither a keyword nor a
      // word of a section. A doubled quote stands for one: "a""b" gives the token "a"b, with its
      // opening quote and no closing one.
      token.assign(1, '"');
      for (;;) {
        int d = CIO_InputGetChar(in_);
        if (d == 0) return true;
        if (d == '"') {
          CIO_PositionS afterQuote = in_->pos;
          int e = CIO_InputGetChar(in_);
          if (e == '"') {
            token += '"';
            continue;
          }
          // The character after the closing quote belongs to the next token.
          CIO_InputSeek(in_, afterQuote);
          return true;
        }
        token += static_cast<char>(d);
      }
    }
    token.assign(1, static_cast<char>(c));
    // A word runs to a blank, a single-character token or the end of the input. Comments are not
    // looked for here, so one must be set off from the word before it. The blank is consumed; '=',
    // ':' and ';' are put back to be read as tokens.
    for (;;) {
      CIO_PositionS before = in_->pos;
      int d = CIO_InputGetChar(in_);
      if (d == 0 || !Printable(d)) return true;
      if (IsSingle(d)) {
        CIO_InputSeek(in_, before);
        return true;
      }
      token += static_cast<char>(d);
    }
  }

  void GiveBack() { CIO_InputSeek(in_, saved_); }

  // Raises EX_C_CONF_PARSE with the input's name and the saved line and column; control does not
  // come back to the parser.
  [[noreturn]] void Fail() {
    std::string line = std::to_string(saved_.line);
    std::string column = std::to_string(saved_.column);
    raisedText = syn_c::Message(
        "syn_c:parCconf", {in_->name != nullptr ? in_->name : "", line.c_str(), column.c_str()});
    _Exception_Raise(&EX_C_CONF_PARSE, raisedText.c_str());
  }

  // Reads a token that must be one of the texts; answers its index.
  int Expect(std::initializer_list<const char*> texts) {
    std::string token;
    if (!Next(token)) Fail();
    int i = 0;
    for (const char* t : texts) {
      if (token == t) return i;
      ++i;
    }
    Fail();
  }

 private:
  void SkipComment() {
    int previous = 0;
    for (;;) {
      int c = CIO_InputGetChar(in_);
      if (c == 0) return;
      if (previous == '*' && c == '/') return;
      previous = c;
    }
  }

  CIO_InputP in_;
  CIO_PositionS saved_{};
};

// Answers -1 for a token that is no kind name, which ends the list of sections in Parse. The bound
// must stop before the null closing the table, since a std::string cannot be compared with a null
// pointer.
int KindOfName(const std::string& token) {
  for (int k = 0; k < C_CONF_KIND_COUNT; ++k)
    if (token == C_ConfTypeNames[k]) return k;
  return -1;
}

// Decides where the word list of a section ends. Letters, digits and underscores are accepted,
// even with a digit first; kind names begin with '%', so a section lacking its ';' stops at the
// next kind name and fails there.
bool IsWordOfKind(const std::string& token, int kind) {
  if (kind == C_CONF_PP_AS_COMMENT) {
    for (const char* w : kDirectiveWords)
      if (token == w) return true;
    return false;
  }
  if (token.empty()) return false;
  // The unsigned type keeps the argument of isalnum in its valid range for bytes above 127.
  for (unsigned char c : token)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

// Reads a header, then sections of the form "kind : words ;", then the end mark. Changes are
// applied as they are read, so a failure leaves conf half changed; C_ConfRead therefore passes a
// working copy. For a word named twice the later section wins.
void Parse(Reader& reader, C_ConfP conf) {
  reader.Expect({"%START_C_CONFIGURATION"});
  reader.Expect({"="});
  int mode = reader.Expect({"copy", "add"});
  // "copy" starts from nothing, while "add" keeps the words already there: "add EMPTY" changes
  // nothing by itself.
  if (mode == 0) C_ConfEmpty(conf);
  int which = reader.Expect({"EMPTY", "ANSI_C", "C++"});
  // Before C_InitConf has run the predefined dialects are null, and this adds no words.
  if (which > 0) AddAll(conf, C_PredefConfs[which]);
  reader.Expect({";"});
  std::string token;
  for (;;) {
    if (!reader.Next(token)) break;
    int kind = KindOfName(token);
    if (kind < 0) {
      // The token is not a kind name; it is read again below, where it has to be the end mark.
      reader.GiveBack();
      break;
    }
    reader.Expect({":"});
    for (;;) {
      if (!reader.Next(token)) break;
      if (!IsWordOfKind(token, kind)) {
        reader.GiveBack();
        break;
      }
      // A %NOT_DEFINED section removes words: "copy C++ ; %NOT_DEFINED : bool ;" gives the C++
      // dialect without bool.
      C_ConfSetType(conf, token.c_str(), kind);
    }
    reader.Expect({";"});
  }
  reader.Expect({"%END_C_CONFIGURATION"});
}

// Owns a configuration until released; frees it when an exception passes.
struct ConfHolder {
  C_ConfP conf;
  ~ConfHolder() {
    if (conf != nullptr) C_ConfDestroy(conf);
  }
};

}  // namespace

// Each call clears the current configuration, but the built-in dialects are made once, so pointers
// to them stay valid across calls.
void C_InitConf() {
  current = nullptr;
  if (builtInsMade) return;
  builtInsMade = true;
  C_PredefConfs[0] = nullptr;
  C_PredefConfs[1] = MakeBuiltIn(kAnsiC, std::size(kAnsiC));
  C_PredefConfs[2] = MakeBuiltIn(kCxx, std::size(kCxx));
}

// No field is set here: an empty configuration is the all-zero record, so the allocation must be
// zero-filled.
C_ConfP C_CreateConf() {
  return static_cast<C_ConfP>(Mem_AllocSizeSpace(sizeof(C_ConfS), _mem_space));
}

// A null source gives an empty configuration. Entries and words are duplicated, so the two can be
// changed and destroyed independently.
C_ConfP C_CopyConf(C_ConfP conf) {
  C_ConfP copy = C_CreateConf();
  if (conf != nullptr) {
    GrowIndex(copy, conf->maxLength);
    AddAll(copy, conf);
  }
  return copy;
}

// Adds a word, changes the kind of a known one in place, or removes it when the kind is
// C_CONF_NOT_DEFINED. The word is copied, so the caller's text may go away. Empty words are not
// stored.
void C_ConfSetType(C_ConfP conf, const char* word, int kind) {
  if (conf == nullptr || word == nullptr) return;
  std::size_t n = std::strlen(word);
  if (kind == C_CONF_NOT_DEFINED) {
    TListS* list = Slot(conf, n);
    if (list == nullptr) return;
    for (int i = 0; i < list->count; ++i) {
      auto* e = static_cast<C_ConfEntryP>(list->items[i]);
      if (std::strcmp(e->word, word) == 0) {
        // The list stays allocated even when its last entry goes; iteration passes over empty
        // lists.
        TList_Remove(list, i);
        FreeEntry(e);
        return;
      }
    }
    return;
  }
  if (n == 0) return;
  GrowIndex(conf, static_cast<int>(n));
  TListS*& list = conf->byLength[n - 1];
  if (list == nullptr) list = static_cast<TListS*>(Mem_AllocSizeSpace(sizeof(TListS), _mem_space));
  for (int i = 0; i < list->count; ++i) {
    auto* e = static_cast<C_ConfEntryP>(list->items[i]);
    if (std::strcmp(e->word, word) == 0) {
      e->kind = kind;
      return;
    }
  }
  auto* e = static_cast<C_ConfEntryP>(Mem_AllocSizeSpace(sizeof(C_ConfEntryS), _mem_space));
  e->word = CopyWord(word);
  e->kind = kind;
  TList_Append(list, e);
}

// The configuration is asked first, then the type-name tables. A null configuration still reaches
// the tables.
int C_ConfGetType(C_ConfP conf, const char* word) {
  int kind = C_CONF_NOT_DEFINED;
  if (word == nullptr) return kind;
  if (TListS* list = Slot(conf, std::strlen(word))) {
    for (int i = 0; i < list->count; ++i) {
      auto* e = static_cast<C_ConfEntryP>(list->items[i]);
      if (e->word[0] == word[0] && std::strcmp(e->word, word) == 0) {
        kind = e->kind;
        break;
      }
    }
  }
  // A configured kind wins over the type-name tables, except plain identifier: a word configured
  // as C_CONF_IDENTIFIER is still answered as C_CONF_TYPE_NAME when the tables know it as a type.
  if (kind != C_CONF_NOT_DEFINED && kind != C_CONF_IDENTIFIER) return kind;
  if (*word != 0 && C_IsTypeName(word) == 1) return C_CONF_TYPE_NAME;
  return kind;
}

// Unlike ClearConf, keeps the index and the lists for the words added next.
void C_ConfEmpty(C_ConfP conf) {
  if (conf == nullptr) return;
  for (int i = 0; i < conf->maxLength; ++i) {
    TListS* list = conf->byLength[i];
    if (list == nullptr) continue;
    for (int k = 0; k < list->count; ++k) FreeEntry(static_cast<C_ConfEntryP>(list->items[k]));
    list->count = 0;
  }
}

void C_ConfDestroy(C_ConfP conf) {
  // The built-in dialects live as long as the process: others keep pointers to them.
  if (conf == nullptr || IsBuiltIn(conf)) return;
  // The current pointer must not be left on freed memory, so the ANSI C dialect takes over.
  if (conf == current) current = C_PredefConfs[1];
  ClearConf(conf);
  Mem_FreeSizeSpace(conf, sizeof(C_ConfS), _mem_space);
}

C_ConfP C_SetCurrentConf(C_ConfP conf) {
  current = conf;
  return conf;
}

C_ConfP C_GetCurrentConf() { return current; }

int C_CurrentConfGetType(const char* word) { return C_ConfGetType(current, word); }

namespace {

// Finds the first entry of the longest non-empty length not above from, or marks the cursor
// finished with length 0. The cursor's left holds how many entries of that length follow the one
// returned.
C_ConfEntryP MoveDown(C_ConfCursorS* cursor, int from) {
  for (int n = from; n > 0; --n) {
    TListS* list = Slot(cursor->conf, static_cast<std::size_t>(n));
    if (list != nullptr && list->count > 0) {
      cursor->length = n;
      cursor->place = 0;
      cursor->left = list->count - 1;
      return static_cast<C_ConfEntryP>(list->items[0]);
    }
  }
  cursor->length = 0;
  cursor->left = 0;
  cursor->place = 0;
  return nullptr;
}

}  // namespace

// Iteration goes from long words to short ones, and by order of addition within a length: the ANSI
// C dialect gives register, unsigned, volatile, then typedef. The end shows as cursor length 0
// along with a null result.
C_ConfEntryP C_Conf_First(C_ConfP conf, C_ConfCursorS* cursor) {
  cursor->conf = conf;
  return MoveDown(cursor, conf != nullptr ? conf->maxLength : 0);
}

// The number of entries left was taken when the length was entered, so words of that length must
// not be removed during the walk.
C_ConfEntryP C_Conf_Next(C_ConfCursorS* cursor) {
  if (cursor->length <= 0) return nullptr;
  if (cursor->left > 0) {
    TListS* list = Slot(cursor->conf, static_cast<std::size_t>(cursor->length));
    --cursor->left;
    ++cursor->place;
    return static_cast<C_ConfEntryP>(list->items[cursor->place]);
  }
  return MoveDown(cursor, cursor->length - 1);
}

void C_ConfRead(C_ConfP conf, CIO_InputP input) {
  // Read into a working copy so that a file with a syntax error changes nothing.
  ConfHolder work{C_CopyConf(conf)};
  Reader reader(input);
  Parse(reader, work.conf);
  // Swapping the contents keeps the address of conf, so the current configuration can be reread in
  // place. The holder then frees the old contents.
  std::swap(conf->maxLength, work.conf->maxLength);
  std::swap(conf->byLength, work.conf->byLength);
}

// Writes one section per word. The "copy EMPTY" header makes C_ConfRead drop what it held before,
// so the file stands for the whole configuration and not for an addition.
void C_ConfWrite(C_ConfP conf, FILE* file) {
  std::fprintf(file, "%%START_C_CONFIGURATION = copy EMPTY ;\n");
  C_ConfCursorS cursor;
  for (C_ConfEntryP e = C_Conf_First(conf, &cursor); cursor.length > 0; e = C_Conf_Next(&cursor)) {
    const char* kindName =
        e->kind >= 0 && e->kind < C_CONF_KIND_COUNT ? C_ConfTypeNames[e->kind] : "%NOT_DEFINED";
    std::fprintf(file, "%s : %s ;\n", kindName, e->word);
  }
  std::fprintf(file, "%%END_C_CONFIGURATION\n");
}

// The name is tried as given, then under syn_c++ in the installation's data directory. A file
// found in neither place raises EX_C_CONF_PARSE. A syntax error is displayed instead, and the
// caller gets an empty configuration while the current one stays as it was. On success the result
// also becomes current. The caller owns it either way.
C_ConfP C_OpenConf(const char* name) {
  ConfHolder conf{C_CreateConf()};
  CIO_InputP input = nullptr;
  // A failed open is swallowed, leaving input null, so that the second place can be tried.
  Exception_Protect([&] { input = TextFileInput_Open(name); }, [] {});
  if (input == nullptr) {
    std::string dir = syn_c::InstalSubDir("data");
    if (!dir.empty()) {
      std::string path = dir + "/syn_c++/" + name;
      Exception_Protect([&] { input = TextFileInput_Open(path.c_str()); }, [] {});
      // Errors then show the name the caller asked for, not the path in the data directory.
      if (input != nullptr) CIO_InputSetName(input, name);
    }
  }
  if (input == nullptr) {
    raisedText = syn_c::Message("syn_c:uknCconf", {name});
    _Exception_Raise(&EX_C_CONF_PARSE, raisedText.c_str());
  }
  bool ok = Exception_Protect([&] { C_ConfRead(conf.conf, input); },
                              [&] {
                                TextFileInput_Close(input);
                                input = nullptr;
                                syn_c::Display(Exception_Text());
                              });
  if (ok) {
    TextFileInput_Close(input);
    C_SetCurrentConf(conf.conf);
  }
  C_ConfP result = conf.conf;
  // Releases the holder, whose destructor would otherwise free the configuration being returned.
  conf.conf = nullptr;
  return result;
}
