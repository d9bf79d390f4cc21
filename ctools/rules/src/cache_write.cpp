// The writer of a cache: the model's records walked and written as text.
#include "cache_internal.h"

using namespace norms_cache_detail;

namespace {

// A string as one Tcl list element on a single line: braces when they quote it cleanly,
// backslashes when it holds a line break (the reader takes the rest of the line).
std::string tcl_element(const std::string& s) {
  // Tcl_ScanElement puts the quoting it chose in flags, and Tcl_ConvertElement must get the same
  // flags back. A text a b, for example, comes out as {a b}.
  int flags = 0;
  int need = Tcl_ScanElement(s.c_str(), &flags);
  // Inside braces a line break would be copied as it stands and split the record over two lines.
  // With braces forbidden, Tcl writes it as a backslash and a letter.
  if (s.find_first_of("\r\n") != std::string::npos) flags |= TCL_DONT_USE_BRACES;
  // The scan gives an upper bound on the length, without the closing NUL that the conversion
  // writes, hence the extra byte. The resize below cuts the string to the length really used.
  std::string out(static_cast<size_t>(need) + 1, '\0');
  int len = Tcl_ConvertElement(s.c_str(), out.data(), flags);
  out.resize(static_cast<size_t>(len));
  return out;
}

// A number in lower-case hexadecimal (as "%x" writes it) after a blank, or without one.
void put_hex(std::string& out, unsigned v, bool blank = true) {
  // to_chars writes no NUL, so r.ptr alone marks the end. A 32-bit value takes at most 8 digits
  // after the blank; 255 gives " ff", or "ff" when blank is false.
  char buf[16];
  buf[0] = ' ';
  const auto r = std::to_chars(buf + 1, buf + sizeof buf, v, 16);
  out.append(blank ? buf : buf + 1, r.ptr);
}

}  // namespace

// Numbers start at 1 and follow the order of first use: a, b, a gives 1, 2, 1. A null text counts
// as the empty string. Writer calls this in the strings pass to fill the table and again in the
// objects pass to look a number up, so both passes must ask for the same texts.
unsigned norms_cache_records::string(const char* text) {
  std::string s = text ? text : "";
  auto [it, added] = numbers_.try_emplace(s, static_cast<unsigned>(strings_.size() + 1));
  if (added) strings_.push_back(s);
  return it->second;
}

// The count and the texts are fixed here, so the strings pass must be over: a text first met later
// would get a number that has no line in the table. The nth "s" line is string number n. Whatever
// out_ held before is replaced.
void norms_cache_records::begin() {
  out_ = "v 3\nS " + std::to_string(strings_.size()) + "\n";
  for (const std::string& s : strings_) out_ += "s " + tcl_element(s) + "\n";
}

// Objects without values are not written one by one but counted; three in a row of class 31 become
// the line "n 1f 3". Record lines start with their line break instead of ending with it, which
// leaves the last line open for more values.
void norms_cache_records::flush_run() {
  if (runCount_ == 0) return;
  out_ += "\nn";
  put_hex(out_, static_cast<unsigned>(runClass_));
  put_hex(out_, runCount_);
  runCount_ = 0;
  runClass_ = 0;
}

// Only counts the object, so the text is written later by flush_run: on a change of class, before
// a line with values or links, or at the end. The id advances at once. Links are written with the
// walk's ids, so one object must be made for each walked record, in the walk's order.
unsigned norms_cache_records::object(int cls) {
  if (runCount_ != 0 && runClass_ != cls) flush_run();
  runClass_ = cls;
  ++runCount_;
  lineKind_ = 0;  // a run between value lines ends the open line
  return nextId_++;
}

unsigned norms_cache_records::object(int cls, std::initializer_list<unsigned> values, bool global) {
  // The counted run comes before this object in id order, so it has to reach the text first.
  flush_run();
  char kind = global ? 'g' : 'o';
  // Neighbours of the same class and kind share one line: two objects of class 5 with the values
  // 10 1 and 11 1 give "o 5 a 1 b 1". Nothing marks where one ends and the next begins, so the
  // number of values must depend on the class alone, as it does in Writer::objects.
  if (lineKind_ != kind || lineClass_ != cls) {
    out_ += '\n';
    out_ += kind;
    put_hex(out_, static_cast<unsigned>(cls));
    lineKind_ = kind;
    lineClass_ = cls;
  }
  for (unsigned v : values) put_hex(out_, v);
  return nextId_++;
}

void norms_cache_records::links(int cls, unsigned id, std::initializer_list<link> ls) {
  links(cls, id, std::vector<link>(ls));
}

void norms_cache_records::links(int cls, unsigned id, const std::vector<link>& ls) {
  // After the objects pass a run may still be counting; it must be written before the first link
  // line.
  flush_run();
  if (lineKind_ != 'l' || lineClass_ != cls) {
    out_ += "\nl";
    put_hex(out_, static_cast<unsigned>(cls));
    lineKind_ = 'l';
    lineClass_ = cls;
  }
  // The owner's id comes first, then its links in the order given. Object 10 with a list of 3 and
  // 17 and a single link to nothing adds " a {3 11} 0" to the line.
  put_hex(out_, id);
  for (const link& l : ls) {
    if (!l.isList) {
      put_hex(out_, l.id);
    } else if (l.ids.empty()) {
      // An empty list takes the same form as a single link with id 0, so a link keeps its place on
      // the line even when it holds nothing.
      out_ += " 0";
    } else {
      out_ += " {";
      // The first id follows the brace without a blank.
      for (size_t i = 0; i < l.ids.size(); ++i) put_hex(out_, l.ids[i], i != 0);
      out_ += '}';
    }
  }
}

// A run at the very end has no later record to push it out, so it is written here. A second call
// adds nothing, since the count is then zero.
const std::string& norms_cache_records::text() {
  flush_run();
  return out_;
}

// ---- writer --------------------------------------------------------------------------------

namespace {

// One step of the walk. The family tells which type rec may be cast to; cls is found once during
// the walk and is not 0, because add refuses such records.
struct Walked {
  norms_family family;
  MRecord* rec;
  int cls;
};

template <typename T>
std::vector<T*> list_of(T* head, T* T::*next) {
  std::vector<T*> out;
  for (T* e = head; e; e = e->*next) out.push_back(e);
  return out;
}

// The walk that all three passes follow; a record reached twice is kept once.
class ModelWalk {
 public:
  explicit ModelWalk(MApplication* app) {
    // At most every live record is walked: the table is made once at that size.
    size_t live = 0;
    // Relies on the family numbers running from 0 without gaps and on Variable being the last. A
    // family placed after it would be missing from the estimate, which costs a rehash or a
    // reallocation but changes no id.
    for (int f = 0; f <= static_cast<int>(norms_family::Variable); ++f)
      live += norms_live_count(static_cast<norms_family>(f));
    ids_.reserve(live);
    order.reserve(live);
    // From here on the order of the steps decides the ids, so moving a step renumbers the records.
    // A file is followed at once by its own comments: two files with one comment each give file 1,
    // comment 2, file 3, comment 4.
    for (MFile* f = app->file; f; f = f->next) {
      add(norms_family::File, f);
      for (MComment* c = f->comment; c; c = c->next) add(norms_family::Comment, c);
    }
    // scope reads its argument without a test, hence the check for null here.
    if (app->scopeGlobal) scope(app->scopeGlobal);
    add(norms_family::Application, app);
    for (MFileInclusion* i = app->fileInclusion; i; i = i->next)
      add(norms_family::FileInclusion, i);
    for (MInstruction* i = app->instruction; i; i = i->nextApp) add(norms_family::Instruction, i);
    for (MLabel* l = app->label; l; l = l->nextApp) add(norms_family::Label, l);
    for (MExpression* e = app->expression; e; e = e->nextApp) add(norms_family::Expression, e);
    // The plain types go before the relay copies, so fields or values that a copy shares with its
    // original get their ids while the original is walked.
    types(app->type);
    types(app->relayType);
  }

  std::vector<Walked> order;
  // Object ids: the position in the walk, from 1 (0 for a record outside it).
  unsigned id(const MRecord* r) const {
    if (!r) return 0;
    auto it = ids_.find(r);
    return it == ids_.end() ? 0 : it->second;
  }

 private:
  bool add(norms_family f, MRecord* r) {
    // False means that nothing was added: no record, no class for it, or a record already
    // numbered.
    if (!r) return false;
    const int cls = norms_record_class(f, r);
    // The test for class 0 comes first, so such a record takes no id. The insertion then both
    // detects a repeat and gives the number, which is the size of the list plus one and so matches
    // the index in order.
    if (cls == 0 || !ids_.try_emplace(r, static_cast<unsigned>(order.size() + 1)).second)
      return false;
    order.push_back({f, r, cls});
    return true;
  }
  void scope(MScope* s) {
    if (ids_.count(s)) return;  // never walk a scope tree twice (nor round a cycle)
    // The scope's own definitions come before the scope in the walk, and its inner scopes after
    // it.
    for (MSymbol* y = s->symbolDef; y; y = y->next) add(norms_family::Symbol, y);
    for (MFunction* f = s->functionDef; f; f = f->next) add(norms_family::Function, f);
    for (MVariable* v = s->variableDef; v; v = v->next) add(norms_family::Variable, v);
    // The scope has its id before the recursion below starts; this is what makes the test at the
    // top stop on a scope that contains itself.
    if (!add(norms_family::Scope, s)) return;
    for (MScope* c = s->subScope; c; c = c->nextSibling) scope(c);
  }
  void types(MType* head) {
    for (MType* t = head; t; t = t->nextApp) {
      add(norms_family::Type, t);
      for (MQualifier* q = t->qualifier; q; q = q->next) add(norms_family::Qualifier, q);
      if (t->kind == K_TypeStruct || t->kind == K_TypeUnion)
        for (MTypeField* f = t->typeField; f; f = f->next) add(norms_family::TypeField, f);
      if (t->kind == K_TypeEnum)
        for (MEnumValue* v = t->enumValue; v; v = v->next) add(norms_family::EnumValue, v);
    }
  }
  std::unordered_map<const MRecord*, unsigned> ids_;
};

// Values are written as unsigned hexadecimal, so a negative one, such as -1, is written as 0.
unsigned uvalue(long v) { return v < 0 ? 0u : static_cast<unsigned>(v); }

// Turns one model into text. The walk is made once, in the constructor, and the three passes read
// the same order, so the number of a record is the same as an object, as an owner of links and as
// a target.
class Writer {
 public:
  explicit Writer(MApplication* app) : app_(app), walk_(app) {
    unsigned n = 0;
    // The counter advances even when a file number is already in the map, so a position stays the
    // place in the list. Files numbered 7 and 3, in that order, get 1 and 2.
    for (MFile* f = app->file; f; f = f->next) position_.try_emplace(f->fileNumber, ++n);
  }

  // The order is fixed: the string table must be full before begin writes it, and the objects come
  // before the links that name them by id.
  std::string run() {
    strings();
    out_.begin();
    objects();
    links();
    return out_.text();
  }

 private:
  unsigned file_position(uint16_t number) const {
    auto it = position_.find(number);
    return it == position_.end() ? 0 : it->second;
  }

  // Pass 1: every constant value, file pathname and symbol name, in walk order.
  void strings() {
    // This must cover each text that the objects pass asks for: constant values, pathnames and
    // symbol names.
    for (const Walked& w : walk_.order) {
      switch (w.family) {
        case norms_family::Expression:
          if (w.cls == NC_ExpressionConstant)
            out_.string(norms_text(static_cast<MExpression*>(w.rec)->value).c_str());
          break;
        case norms_family::File:
          out_.string(norms_text(static_cast<MFile*>(w.rec)->pathname).c_str());
          break;
        case norms_family::Symbol:
          out_.string(norms_text(static_cast<MSymbol*>(w.rec)->name).c_str());
          break;
        default: break;
      }
    }
  }

  // Pass 0: the objects with their values.
  // Reads: the walked records and their values. Changes: the records written (out_) and the
  // string table. Returns: nothing. On error: none.
  void objects() {
    for (const Walked& w : walk_.order) {
      // Classes without a header have no place in the sources; their line and file count as 0,
      // though not all of them write these values.
      const MHeader* h = norms_header(w.cls, w.rec);
      const unsigned line = h ? h->line : 0;
      const unsigned file = h ? file_position(h->fileNumber) : 0;
      switch (w.family) {
        case norms_family::Comment:
          out_.object(w.cls,
                      {line, file, uvalue(norms_int(static_cast<MComment*>(w.rec)->lineCount))});
          break;
        case norms_family::Expression: {
          auto* e = static_cast<MExpression*>(w.rec);
          const unsigned paren = uvalue(norms_int(e->parenCount));
          if (w.cls == NC_ExpressionConstant)
            out_.object(w.cls, {line, file, paren, out_.string(norms_text(e->value).c_str())});
          else
            out_.object(w.cls, {line, file, paren});
          break;
        }
        case norms_family::File:
          out_.object(w.cls,
                      {out_.string(norms_text(static_cast<MFile*>(w.rec)->pathname).c_str())});
          break;
        case norms_family::FileInclusion:
        case norms_family::Label:
        case norms_family::Scope: out_.object(w.cls, {line, file}); break;
        case norms_family::Instruction:
          if (is_symbol_instruction(w.cls)) {
            // An instruction about a symbol has four values, with the storage code in both the
            // third and the fourth place.
            const unsigned storage = uvalue(static_cast<MInstruction*>(w.rec)->storage);
            out_.object(w.cls, {line, file, storage, storage});
          } else {
            out_.object(w.cls, {line, file});
          }
          break;
        case norms_family::Symbol: {
          auto* y = static_cast<MSymbol*>(w.rec);
          // Without the test on definedIn, a symbol that belongs to no scope would count as global
          // in an application that has no global scope, since both pointers are null.
          const bool global = (w.cls == NC_SymbolFunction || w.cls == NC_SymbolVariable) &&
                              y->definedIn && y->definedIn == app_->scopeGlobal;
          out_.object(w.cls, {line, file, out_.string(norms_text(y->name).c_str())}, global);
          break;
        }
        case norms_family::Type: {
          auto* t = static_cast<MType*>(w.rec);
          if (is_integer_type(w.cls))
            out_.object(w.cls, {line, file, norms_int(t->implicit) != 0 ? 1u : 0u});
          else if (w.cls == NC_TypeFunction)
            out_.object(w.cls, {line, file, uvalue(norms_int(t->arity))});
          else if (w.cls == NC_TypeStruct || w.cls == NC_TypeUnion)
            out_.object(w.cls, {line, file, t->relayMark ? 1u : 0u});
          else
            out_.object(w.cls, {line, file});
          break;
        }
        case norms_family::Variable:
          out_.object(w.cls,
                      {norms_int(static_cast<MVariable*>(w.rec)->persistent) != 0 ? 1u : 0u});
          break;
        // The other families have no values and go into counted runs.
        default: out_.object(w.cls); break;
      }
    }
  }

  using link = norms_cache_records::link;
  link one(const MRecord* r) const { return norms_cache_records::one(walk_.id(r)); }
  template <typename T>
  link many(T* head, T* T::*next) const {
    // The ids keep the order of the list.
    std::vector<unsigned> ids;
    for (T* e = head; e; e = e->*next)
      if (unsigned i = walk_.id(e)) ids.push_back(i);  // a record outside the walk is left out
    return norms_cache_records::list(std::move(ids));
  }

  // Pass 2: the links, for the classes that have them.
  // Reads: the walked records' lists and single links (a record outside the walk is left out).
  // Changes: the records written (out_). Returns: nothing. On error: none.
  void links() {
    for (const Walked& w : walk_.order) {
      if (!links_of(w.cls)) continue;
      // A class has a fixed number and order of links; a missing one is written as 0 and not
      // skipped, because only its place on the line tells which link it is.
      std::vector<link> ls;
      switch (w.family) {
        case norms_family::Application: {
          auto* a = static_cast<MApplication*>(w.rec);
          ls = {many(a->type, &MType::nextApp),
                many(a->relayType, &MType::nextApp),
                many(a->expression, &MExpression::nextApp),
                many(a->label, &MLabel::nextApp),
                many(a->instruction, &MInstruction::nextApp),
                many(a->file, &MFile::next),
                many(a->fileInclusion, &MFileInclusion::next)};
          break;
        }
        case norms_family::EnumValue: {
          auto* v = static_cast<MEnumValue*>(w.rec);
          ls = {one(v->value), one(v->symbol)};
          break;
        }
        case norms_family::Expression: {
          auto* e = static_cast<MExpression*>(w.rec);
          if (w.cls == NC_ExpressionComplex)
            ls = {many(e->operand, &MExpression::nextOperand), one(e->function)};
          else if (w.cls == NC_ExpressionSymbol)
            ls = {one(e->symbol)};
          else if (w.cls == NC_ExpressionInstruction)
            ls = {one(e->instruction)};
          else
            ls = {one(e->type)};
          break;
        }
        case norms_family::File:
          ls = {many(static_cast<MFile*>(w.rec)->comment, &MComment::next)};
          break;
        case norms_family::FileInclusion:
          ls = {one(static_cast<MFileInclusion*>(w.rec)->included)};
          break;
        case norms_family::Function: {
          auto* f = static_cast<MFunction*>(w.rec);
          ls = {many(f->symbol, &MSymbol::nextOwner), one(f->scopeFunction), one(f->typeFunction)};
          break;
        }
        case norms_family::Instruction: {
          auto* i = static_cast<MInstruction*>(w.rec);
          ls = {many(i->tag, &MLabel::nextTag)};
          switch (w.cls) {
            case NC_InstructionGoto: ls.push_back(one(i->target)); break;
            case NC_InstructionExpression:
            case NC_InstructionReturn: ls.push_back(one(i->expression)); break;
            case NC_InstructionFor:
              // The casts give the five pointers one common type, which the braced list needs.
              for (const MRecord* r :
                   {static_cast<MRecord*>(i->initialization), static_cast<MRecord*>(i->condition),
                    static_cast<MRecord*>(i->increment), static_cast<MRecord*>(i->body),
                    static_cast<MRecord*>(i->scopeBlock)})
                ls.push_back(one(r));
              break;
            case NC_InstructionDoWhile:
            case NC_InstructionSwitch:
            case NC_InstructionWhile: ls.insert(ls.end(), {one(i->condition), one(i->body)}); break;
            case NC_InstructionIf:
              // The false branch comes before the true one.
              ls.insert(ls.end(), {one(i->condition), one(i->ifFalse), one(i->ifTrue)});
              break;
            case NC_InstructionBlock:
              ls.insert(ls.end(),
                        {many(i->sequence, &MInstruction::nextBlock), one(i->scopeBlock)});
              break;
            case NC_InstructionDeclaration:
            case NC_InstructionTentativeDefinition:
              ls.insert(ls.end(), {one(i->symbol), one(i->definedIn), one(i->same)});
              break;
            case NC_InstructionDefinition:
              ls.insert(ls.end(),
                        {one(i->symbol), one(i->definedIn), one(i->initialization), one(i->same)});
              break;
            default: break;
          }
          break;
        }
        case norms_family::Label: {
          auto* l = static_cast<MLabel*>(w.rec);
          ls = {w.cls == NC_LabelCase ? one(l->target) : one(l->symbol)};
          break;
        }
        case norms_family::Scope: {
          auto* s = static_cast<MScope*>(w.rec);
          ls = {many(s->symbolDef, &MSymbol::next), many(s->subScope, &MScope::nextSibling),
                many(s->variableDef, &MVariable::next), many(s->functionDef, &MFunction::next)};
          if (w.cls == NC_ScopeStructure) ls.push_back(one(s->typeStructured));
          break;
        }
        case norms_family::Symbol: ls = {one(static_cast<MSymbol*>(w.rec)->typeTagged)}; break;
        case norms_family::Type: {
          auto* t = static_cast<MType*>(w.rec);
          ls = {many(t->qualifier, &MQualifier::next)};
          switch (w.cls) {
            case NC_TypeArray: ls.insert(ls.end(), {one(t->type), one(t->size)}); break;
            case NC_TypePointer:
            case NC_TypeMeta: ls.push_back(one(t->type)); break;
            case NC_TypeSymbol: ls.insert(ls.end(), {one(t->symbol), one(t->ancestor)}); break;
            case NC_TypeStruct:
            case NC_TypeUnion:
              if (t->relayMark) {
                // A relay copy names its original in place of the fields it shares with it. The
                // list form is kept, so the record has the same shape as that of a plain structure
                // or union.
                std::vector<unsigned> ids;
                if (unsigned c = walk_.id(t->copied)) ids.push_back(c);
                ls.push_back(norms_cache_records::list(std::move(ids)));
              } else {
                ls.push_back(many(t->typeField, &MTypeField::next));
              }
              break;
            // A copy shares the values of the enumeration it copies; they are written there.
            case NC_TypeEnum:
              ls.push_back(t->relayMark ? norms_cache_records::list({})
                                        : many(t->enumValue, &MEnumValue::next));
              break;
            case NC_TypeFunction: {
              std::vector<unsigned> ids;
              // Parameters hang on cells of their own, so a type that several parameters share can
              // appear more than once in the list.
              for (MTypeCell* c = t->parameter; c; c = c->next)
                if (unsigned i = walk_.id(c->type)) ids.push_back(i);
              ls.insert(ls.end(), {one(t->type), norms_cache_records::list(std::move(ids))});
              break;
            }
            case NC_TypeTypeof: ls.push_back(one(t->expression)); break;
            default: break;
          }
          break;
        }
        case norms_family::TypeField: {
          auto* f = static_cast<MTypeField*>(w.rec);
          ls = {one(f->type), one(f->symbol)};
          if (w.cls == NC_TypeBitField) ls.push_back(one(f->length));
          break;
        }
        case norms_family::Variable: {
          auto* v = static_cast<MVariable*>(w.rec);
          ls = {many(v->symbol, &MSymbol::nextOwner), one(v->type)};
          break;
        }
        // This continues the loop over the records, so a family without a case here gets no link
        // line.
        default: continue;
      }
      out_.links(w.cls, walk_.id(w.rec), ls);
    }
  }

  MApplication* app_;
  ModelWalk walk_;
  std::unordered_map<uint16_t, unsigned> position_;  // file number -> position in the file list
  norms_cache_records out_;
};

}  // namespace

// A null application gives an empty text, without even the version line.
std::string norms_cache_write(MApplication* app) { return app ? Writer(app).run() : std::string(); }

// Saves the current application and returns 1, or reports the system error and returns 0.
int norms_cache_save(const char* fileName) {
  const std::string text = norms_cache_write(norms_application);
  // With an error code the library call does not throw. The code is not tested: if the directories
  // could not be made, the write below fails and reports it. A bare file name has an empty parent,
  // and nothing is made.
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!file_replace_utf8(fileName, text)) {
    msg_report_errno(MSG_ERROR, fileName);
    return 0;
  }
  return 1;
}
