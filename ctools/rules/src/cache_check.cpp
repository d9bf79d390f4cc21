// The check of a cache text: its records, read in pieces at once where it can be.
#include "cache_internal.h"

using namespace norms_cache_detail;

namespace {

class Checker {
 public:
  // tokens: where the text's records go as the reader takes them, or null.
  explicit Checker(std::string_view text, cache_tokens* tokens = nullptr)
      : t_(text), p_(text.data()), e_(text.data() + text.size()), out_(tokens ? tokens : &own_) {}

  norms_cache_check_result run() {
    out_->parts.push_back(cache_tokens::room(t_.size()));
    w_ = out_->parts.back().words();
    // Every object takes a few characters at least, but a run record makes many in a few: an
    // estimate, which pushing beyond still grows.
    reserve_large(objs_, t_.size() / 8);
    norms_cache_check_result r;
    if (!header()) return fail(r);
    while (err_.empty()) {
      skip_space();
      if (p_ >= e_) break;
      const char letter = *p_++;
      switch (letter) {
        case 's': string_line(); break;
        case 'n': run_record(); break;
        case 'o':
        case 'g': value_record(letter == 'g'); break;
        case 'l':
          if (!appLine_ && p_ - 2 >= t_.data() && p_[-2] == '\n' && e_ - p_ >= 3 &&
              std::string_view(p_, 3) == " 1 ")  // NC_Application, the same in hexadecimal
            appLine_ = p_;
          link_record();
          break;
        default: err_ = std::string("unknown record \"") + letter + "\""; break;
      }
    }
    if (err_.empty() && strings_ != size_) err_ = "string table shorter than its size";
    if (err_.empty() && acyclic(parent_)) acyclic(copied_);
    if (err_.empty() && !application_) err_ = "truncated cache, no application";
    // No end marker: a file cut at a record boundary shows as objects left without links.
    for (size_t i = 0; err_.empty() && i < objs_.size(); ++i)
      if (!(objs_[i].flags & kLinked) && kTables.linked[objs_[i].cls])
        err_ = "truncated cache, object " + std::to_string(i + 1) + " has no links";
    if (!err_.empty()) return fail(r);
    cache_tokens::finish(out_->parts.back(), w_);
    r.ok = true;
    r.objects = static_cast<unsigned>(objs_.size());
    r.strings = strings_;
    return r;
  }

  // After a check that passed: the tail of the application's type list.
  type_list_tail tail() {
    type_list_tail out;
    if (!appLine_) return out;
    out.found = true;
    std::span<const unsigned> ids;
    std::vector<unsigned> read;
    if (appWords_) {
      // Its records, written by the piece that read the line: the object's id, then the list as
      // its length and its ids (a "0" for none is a length of 0).
      ids = std::span<const unsigned>(appWords_ + 2, appWords_[1]);
    } else {
      p_ = appLine_;
      unsigned number_ = 0;
      number(&number_, "class");
      number(&number_, "object id");
      while (p_ < e_ && *p_ == ' ') ++p_;
      if (p_ < e_ && *p_ == '{') {
        ++p_;
        for (unsigned id = 0; p_ < e_ && *p_ != '}' && number(&id, "list element");)
          read.push_back(id);
      }
      ids = read;
    }
    out.size = ids.size();
    for (size_t i = ids.size() > type_list_tail::kKept ? ids.size() - type_list_tail::kKept : 0;
         i < ids.size(); ++i)
      out.last.emplace_back(ids[i],
                            ids[i] >= 1 && ids[i] <= objs_.size() ? objs_[ids[i] - 1].cls : 0);
    return out;
  }

  // The check of a text as the writer lays it out, in up to `pieces` pieces at once: the
  // header and the string table, then every "n", "o" and "g" line, then every "l" line, a
  // record a line, one blank between fields. True when the text passes, with the result in *r
  // and the records in the tokens as run() gives them. False when the text fails or is laid out
  // otherwise: run() on a fresh checker then decides, and says why a text fails. Whatever it
  // takes, it takes as run() does: what run() refuses, this refuses too.
  // Reads: the text. Changes: the checker's tables and the tokens. Returns: true with *r when
  // the text passes; false on error or on another layout (run() then says which).
  bool run_in_pieces(size_t pieces, norms_cache_check_result* r) {
    if (!header()) return false;
    // The string table's lines open the text, each beginning with "s", and no later line does: the
    // table is read beside the first objects. A text where that is not so fails in one of them.
    const char* const objectsAt = first_line_where(p_, e_, [](char c) { return c != 's'; });
    const char* const links = first_line_where(objectsAt, e_, [](char c) { return c == 'l'; });
    const std::vector<const char*> objectCuts = cuts(objectsAt, links, pieces);
    const std::vector<const char*> linkCuts = cuts(links, e_, pieces);
    const size_t objectPieces = objectCuts.size() - 1;
    const size_t linkPieces = linkCuts.size() - 1;

    std::vector<object_piece> objects(objectPieces);
    for (size_t i = 0; i < objectPieces; ++i) {
      objects[i].b = objectCuts[i];
      objects[i].e = objectCuts[i + 1];
      objects[i].prepare();
    }
    // A word a string at most: string_line refuses more than the table's size.
    out_->parts.push_back(cache_tokens::room(size_));
    bool stringsRead = false;
    run_at_once(objectPieces + 1, [&](size_t i) {
      if (i == 0) {
        stringsRead = read_strings(objectsAt);
        return;
      }
      read_objects(objects[i - 1]);
    });
    if (!stringsRead) return false;
    size_t count = 0;
    for (const object_piece& o : objects) {
      if (!o.ok) return false;
      count += o.objs.size();
      application_ = application_ || o.application;
    }
    if (count > std::numeric_limits<unsigned>::max()) return false;
    reserve_large(objs_, count);
    for (object_piece& o : objects) {
      objs_.insert(objs_.end(), o.objs.begin(), o.objs.end());
      o.objs = {};
    }

    std::vector<link_piece> linked(linkPieces);
    for (size_t i = 0; i < linkPieces; ++i) {
      linked[i].b = linkCuts[i];
      linked[i].e = linkCuts[i + 1];
      linked[i].prepare();
    }
    if (linkPieces > 0) resize_large(parent_, objs_.size());
    // The pieces' marks, zeroed pages of one mapping.
    norms_mapping marks(std::max<size_t>(linkPieces * objs_.size(), 1) * sizeof(uint16_t));
    for (size_t i = 0; i < linkPieces; ++i)
      linked[i].marks = static_cast<uint16_t*>(marks.data()) + i * objs_.size();
    run_at_once(linkPieces, [&](size_t i) { read_links(linked[i]); });
    for (const link_piece& l : linked) {
      if (!l.ok) return false;
      if (!appLine_ && l.appLine) {
        appLine_ = l.appLine;
        appWords_ = l.appWords;
      }
      if (!l.copies.empty() && copied_.size() < objs_.size()) resize_large(copied_, objs_.size());
      for (const auto& [id, first] : l.copies) copied_[id - 1] = first;
    }
    if (!application_) return false;
    // The last checks read apart what no other changes: at once.
    std::array<bool, 3> passed{};
    run_at_once(passed.size(), [&](size_t i) {
      if (i == 0) passed[i] = walked_acyclic(parent_);
      if (i == 1) passed[i] = walked_acyclic(copied_);
      if (i == 2) passed[i] = clash_free(linked);
    });
    if (!passed[0] || !passed[1] || !passed[2]) return false;
    for (object_piece& o : objects) out_->parts.push_back(std::move(o.words));
    for (link_piece& l : linked) out_->parts.push_back(std::move(l.words));
    norms_records_recycle(std::move(marks));
    r->ok = true;
    r->objects = static_cast<unsigned>(objs_.size());
    r->strings = strings_;
    return true;
  }

 private:
  norms_cache_check_result fail(norms_cache_check_result& r) {
    r.ok = false;
    r.error = err_;
    return r;
  }

  bool header() {
    static constexpr std::string_view kHead = "v 3\n";
    if (t_.substr(0, kHead.size()) != kHead) {
      err_ = "not a version 3 cache";
      return false;
    }
    p_ += kHead.size();
    if (t_.substr(kHead.size(), 2) != "S ") {
      err_ = "missing string table size";
      return false;
    }
    p_ += 2;
    unsigned long n = 0;
    size_t digits = 0;
    while (p_ < e_ && *p_ >= '0' && *p_ <= '9' && digits < 10) {
      n = n * 10 + static_cast<unsigned>(*p_++ - '0');
      ++digits;
    }
    if (digits == 0 || p_ >= e_ || *p_ != '\n' || n > t_.size()) {
      err_ = "bad string table size";
      return false;
    }
    ++p_;
    size_ = static_cast<unsigned>(n);
    return true;
  }

  void skip_space() {
    while (p_ < e_ && (*p_ == ' ' || *p_ == '\n')) ++p_;
  }
  bool at_number() const {
    const char* q = p_;
    while (q < e_ && *q == ' ') ++q;
    return q < e_ && hex_digit(*q) >= 0;
  }
  // A hexadecimal number on the current line; sets the error when absent. Inline, with the
  // cursor in a local (the text is chars, whose stores the compiler would otherwise assume
  // alias it) and the error texts out of line: most of the check is reading numbers.
  [[gnu::always_inline]] bool number(unsigned* out, const char* what) {
    // Most numbers: one blank at most before them and far enough from the end that their eight
    // digits and the character after them are in the text. Any other case takes the loop below,
    // which decides the same where both apply.
    if (e_ - p_ >= 10) [[likely]] {
      const auto* p = reinterpret_cast<const unsigned char*>(p_ + (*p_ == ' '));
      unsigned v = kNumberChars[p[0]];
      if (v < kEnd) {
        // Past the eighth digit, the ninth character is read: a digit there is one too many.
        size_t n = 1;
        unsigned d;
        while ((d = kNumberChars[p[n]]) < kEnd && n < 8) {
          v = v * 16 + d;
          ++n;
        }
        if (d == kEnd) {
          *out = v;
          p_ = reinterpret_cast<const char*>(p + n);
          return true;
        }
      }
    }
    return number_loop(out, what);
  }
  [[gnu::noinline]] bool number_loop(unsigned* out, const char* what) {
    const char* p = p_;
    const char* const e = e_;
    while (p < e && *p == ' ') ++p;
    if (p >= e) {
      p_ = p;
      return number_error(what, true);
    }
    const char* const start = p;
    const char* const last = e - p > 9 ? p + 9 : e;  // a ninth digit is already too many
    unsigned long v = 0;
    for (int d; p < last && (d = hex_digit(*p)) >= 0; ++p) v = v * 16 + static_cast<unsigned>(d);
    p_ = p;
    const auto digits = p - start;
    if (digits == 0 || digits > 8 || (p < e && *p != ' ' && *p != '\n' && *p != '}'))
      return number_error(what, false);
    *out = static_cast<unsigned>(v);
    return true;
  }
  [[gnu::noinline, gnu::cold]] bool number_error(const char* what, bool missing) {
    err_ = missing ? std::string("truncated cache, ") + what + " missing"
                   : std::string("bad number for ") + what;
    return false;
  }

  [[gnu::always_inline]] bool class_number(unsigned* c) {
    if (!number(c, "class")) return false;
    return creatable(static_cast<int>(*c)) || class_error(*c);
  }
  [[gnu::noinline, gnu::cold]] bool class_error(unsigned c) {
    err_ = "bad class " + std::to_string(c);
    return false;
  }

  void string_line() {
    const char* end = static_cast<const char*>(std::memchr(p_, '\n', static_cast<size_t>(e_ - p_)));
    if (!end) end = e_;
    std::string_view line(p_, static_cast<size_t>(end - p_));
    p_ = end;
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (strings_ >= size_) {
      err_ = "more strings than the table's size";
      return;
    }
    if (plain_element(line)) {
      ++strings_;
      word('s');
      out_->strings.emplace_back(line);
      return;
    }
    const std::string rest(line);
    int count = 0;
    const char** elements = nullptr;
    if (Tcl_SplitList(nullptr, rest.c_str(), &count, &elements) != TCL_OK) {
      err_ = "malformed string " + std::to_string(strings_ + 1);
      return;
    }
    word('s');
    out_->strings.emplace_back(count > 0 ? elements[0] : "");
    Tcl_Free(reinterpret_cast<char*>(elements));
    ++strings_;
  }

  void run_record() {
    unsigned c = 0, count = 0;
    if (!class_number(&c) || !number(&count, "count")) return;
    if (values_of(static_cast<int>(c)).count != 0) {
      err_ = "class " + std::to_string(c) + " written without its values";
      return;
    }
    if (count == 0 || count > t_.size()) {
      err_ = "bad object count";
      return;
    }
    add_objects(c, count, 0);
    word('n');
    word(c);
    word(count);
  }

  void value_record(bool global) {
    unsigned c = 0;
    if (!class_number(&c)) return;
    if (global && c != NC_SymbolFunction && c != NC_SymbolVariable) {
      err_ = "global record of class " + std::to_string(c);
      return;
    }
    const ValueShape shape = values_of(static_cast<int>(c));
    if (shape.count == 0) {
      err_ = "class " + std::to_string(c) + " written with values";
      return;
    }
    // Every record with values but a file's or a variable's starts with its line, which the
    // model holds in norms_line_t: a larger value would come back as a negative line.
    const norms_family family = kClasses[c].family;
    const bool lined = family != norms_family::File && family != norms_family::Variable;
    constexpr unsigned kLastLine = std::numeric_limits<norms_line_t>::max();
    unsigned* const objects = begin_record(global ? 'g' : 'o', c);
    do {
      unsigned last = 0;
      for (int i = 0; i < shape.count; ++i) {
        unsigned v = 0;
        if (!number(&v, "value")) return;
        word(v);
        if (i == 0 && lined && v > kLastLine) {
          err_ = "line " + std::to_string(v) + " out of range";
          return;
        }
        if (i == shape.stringAt && (v == 0 || v > size_)) {
          err_ = "string number " + std::to_string(v) + " out of the table";
          return;
        }
        last = v;
      }
      add_objects(c, 1, (c == NC_TypeStruct || c == NC_TypeUnion) && last != 0 ? kStands : 0);
      count_one(objects);
    } while (at_number());
  }

  // The words of a record with objects: its letter, its class and its count of objects, which
  // count_one raises. Gives the count's place.
  unsigned* begin_record(char letter, unsigned c) {
    word(static_cast<unsigned>(letter));
    word(c);
    unsigned* count = w_;
    word(0);
    return count;
  }
  void count_one(unsigned* at) { ++*at; }
  void word(unsigned v) { *w_++ = v; }
  void add_objects(unsigned c, unsigned count, uint8_t flags) {
    const object_state o{static_cast<uint8_t>(c), kTables.family[static_cast<size_t>(c)], flags, 0};
    if (count == 1)
      objs_.push_back(o);  // most records: far cheaper than the general insert
    else
      objs_.insert(objs_.end(), count, o);
    if (c == NC_Application) application_ = true;
  }

  // An element is in one list of a link field at most (else the lists run into each other), and
  // a tree's element has one parent.
  // Inline, with its messages out of line: it is asked at every link.
  [[gnu::always_inline]] bool held(unsigned id, char chain, unsigned owner) {
    if (id == 0 || chain == '-') return true;
    if (chain == 't') {
      // Sized by link_record.
      if (parent_[id - 1] != 0 || id == owner) return object_error(id, " held twice");
      parent_[id - 1] = owner;
      return true;
    }
    object_state& o = objs_[id - 1];
    const auto bit = static_cast<uint8_t>(chain_bit(chain));
    if (o.chains & bit) return object_error(id, " in two lists");
    o.chains |= bit;
    return true;
  }
  [[gnu::noinline, gnu::cold]] bool object_error(unsigned id, const char* what) {
    err_ = "object " + std::to_string(id) + what;
    return false;
  }

  // No tree holds itself and no copy stands for itself: following the holders (or the copied
  // declarations) from any object ends.
  bool acyclic(const std::vector<unsigned>& parent_) {
    // Per object, the walk that reached it first (the position of its start, from 1), 0 for
    // none: a walk that meets its own mark went round, one that meets another's ends there.
    // One table for both searches: megabytes, whose fresh pages cost more than clearing them.
    std::vector<unsigned>& walk = walk_;
    std::fill_n(walk.begin(), std::min(walk.size(), parent_.size()), 0u);
    if (walk.size() < parent_.size()) resize_large(walk, parent_.size());
    for (size_t start = 0; start < parent_.size(); ++start) {
      // A walk from an object without holder, or from one already walked, ends where it starts.
      if (parent_[start] == 0 || walk[start] != 0) continue;
      const auto mark = static_cast<unsigned>(start + 1);
      for (size_t i = start;;) {
        if (walk[i] == mark) {
          err_ = "object " + std::to_string(i + 1) + " holds itself";
          return false;
        }
        if (walk[i] != 0) break;
        walk[i] = mark;
        if (parent_[i] == 0) break;
        i = parent_[i] - 1;
      }
    }
    return true;
  }

  // A link names an existing object of the family the link holds (0 for none): a record of
  // another family would be taken for what it is not.
  [[gnu::always_inline]] bool link_id(unsigned id, char family) {
    if (id <= objs_.size() && (id == 0 || objs_[id - 1].family == family)) return true;
    return link_error(id, family);
  }
  [[gnu::noinline, gnu::cold]] bool link_error(unsigned id, char family) {
    if (id > objs_.size()) {
      err_ = "link to object " + std::to_string(id) + " that does not exist";
      return false;
    }
    if (id != 0 && objs_[id - 1].family != family) {
      err_ = "link to object " + std::to_string(id) + " of class " +
             std::to_string(objs_[id - 1].cls) + " where a link of family " + family + " is due";
      return false;
    }
    return true;
  }

  bool link_list(char family, char chain, unsigned owner) {
    firstInList_ = 0;
    while (p_ < e_ && *p_ == ' ') ++p_;
    if (p_ >= e_) {
      err_ = "truncated cache, list missing";
      return false;
    }
    if (*p_ == '0') {
      unsigned zero = 0;
      word(0);
      return number(&zero, "list") && (zero == 0 || (err_ = "malformed list", false));
    }
    if (*p_ != '{') {
      err_ = "malformed list";
      return false;
    }
    ++p_;
    unsigned* const length = w_;
    word(0);
    for (;;) {
      while (p_ < e_ && *p_ == ' ') ++p_;
      if (p_ >= e_ || *p_ == '\n') {
        err_ = "truncated cache, list not closed";
        return false;
      }
      if (*p_ == '}') {
        ++p_;
        *length = static_cast<unsigned>(w_ - length - 1);
        return true;
      }
      unsigned id = 0;
      if (!number(&id, "list element") || !link_id(id, family) || !held(id, chain, owner))
        return false;
      word(id);
      if (firstInList_ == 0) firstInList_ = id;
      if (id == 0) {
        err_ = "null element in a list";
        return false;
      }
    }
  }

  void link_record() {
    unsigned c = 0;
    if (!class_number(&c)) return;
    const char* shape = links_of(static_cast<int>(c));
    if (!shape) {
      err_ = "links for class " + std::to_string(c);
      return;
    }
    unsigned* const objects = begin_record('l', c);
    if (parent_.size() < objs_.size()) resize_large(parent_, objs_.size());  // see held
    do {
      unsigned id = 0;
      if (!number(&id, "object id")) return;
      word(id);
      count_one(objects);
      if (id == 0 || id > objs_.size() || objs_[id - 1].cls != c) {
        err_ = "object " + std::to_string(id) + " is not of class " + std::to_string(c);
        return;
      }
      object_state& o = objs_[id - 1];
      if (o.flags & kLinked) {
        err_ = "object " + std::to_string(id) + " linked twice";
        return;
      }
      o.flags |= kLinked;
      const bool stands = o.flags & kStands;
      for (const char* s = shape; *s; s += 3) {
        char family = s[1];
        char chain = s[2];
        if (family == '*') {
          family = stands ? 'T' : 'D';
          if (family == 'T') chain = '-';  // the one complete declaration, not a chain
        }
        if (*s == 'L') {
          if (!link_list(family, chain, id)) return;
          if (s[1] == '*' && family == 'T' && firstInList_ != 0) {
            if (copied_.size() < objs_.size()) resize_large(copied_, objs_.size());
            copied_[id - 1] = firstInList_;
          }
        } else {
          unsigned target = 0;
          if (!number(&target, "link") || !link_id(target, family) || !held(target, chain, id))
            return;
          word(target);
        }
      }
    } while (at_number());
  }

  std::string_view t_;
  const char* p_;                       // the cursor in t_
  const char* e_;                       // the end of t_
  const char* appLine_ = nullptr;       // after the "l" of the first line "l 1 ..."
  const unsigned* appWords_ = nullptr;  // its records, when a piece read it (see tail)
  unsigned size_ = 0;
  unsigned strings_ = 0;
  // Per object, four bytes: the check asks for them at every link, and they are gone before
  // the model is loaded.
  struct object_state {
    uint8_t cls;
    char family;     // its letter in links_of
    uint8_t flags;   // kLinked, kStands
    uint8_t chains;  // the chain_bit of every list chain that holds it
  };
  static constexpr uint8_t kLinked = 1;  // its "l" entry was read
  static constexpr uint8_t kStands = 2;  // a structure or union that stands for another one
  std::vector<object_state> objs_;
  bool application_ = false;      // an object of class Application was read
  std::vector<unsigned> parent_;  // a tree's element -> its holder (id), 0 for none
  std::vector<unsigned> copied_;  // a structure or union copy -> the declaration it stands for
  std::vector<unsigned> walk_;    // see acyclic
  unsigned firstInList_ = 0;      // the first element of the list last read
  cache_tokens own_;              // the records when nobody asked for them
  cache_tokens* out_;             // where the records go for the reader
  unsigned* w_ = nullptr;         // the next word of out_
  // Why the cache is refused. No colon: the message layer ends a text at its next colon.
  std::string err_;

  // ---- the check in pieces (run_in_pieces)

  // The first line of [b, e) that starts with "l" (e when none), for lines in the writer's
  // order: those that do not start with "l" before those that do. In another order the pieces
  // find a line out of place.
  // The first line at or after b (a line start) that begins with a character `is` takes, where the
  // lines that do come after those that do not (as the writer lays a text out); e when none does.
  template <typename Is>
  static const char* first_line_where(const char* b, const char* e, Is is) {
    auto next_line = [e](const char* q) {
      const auto* nl = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(e - q)));
      return nl ? nl + 1 : e;
    };
    if (b < e && is(*b)) return b;
    const char* lo = b;  // the start of a line that is not taken
    const char* hi = e;  // the start of one that is, or e; the first one is in (lo, hi]
    for (;;) {
      const char* mid = next_line(lo + (hi - lo) / 2);
      if (mid >= hi) break;
      if (is(*mid))
        hi = mid;
      else
        lo = mid;
    }
    for (const char* q = next_line(lo); q < hi; q = next_line(q))
      if (is(*q)) return q;
    return hi;
  }

  // The string table of run_in_pieces, up to end: the same reading as run()'s. True when it holds
  // as many strings as its size says and nothing else.
  bool read_strings(const char* end) {
    w_ = out_->parts.back().words();
    for (;;) {
      const char* q = p_;
      while (q < end && (*q == ' ' || *q == '\n')) ++q;
      if (q >= end) break;
      if (*q != 's') return false;
      p_ = q + 1;
      string_line();
      if (!err_.empty()) return false;
    }
    cache_tokens::finish(out_->parts.back(), w_);
    return strings_ == size_;
  }

  // acyclic over a table that is not needed after: the walks mark it in place, without a
  // table of marks (an entry once walked holds its walk's start with the top bit set instead of
  // its holder, which no other walk asks for again). Ids must leave the top bit free.
  // The pieces' marks joined: no two pieces claimed the same of an object, and every object
  // whose class has an "l" entry was linked.
  template <typename Pieces>
  bool clash_free(const Pieces& pieces) const {
    const size_t n = objs_.size();
    constexpr size_t kBlock = 4096;
    std::array<uint16_t, kBlock> seen{};
    for (size_t from = 0; from < n; from += kBlock) {
      const size_t k = std::min(kBlock, n - from);
      std::fill_n(seen.begin(), k, uint16_t{0});
      uint16_t clash = 0;
      for (const auto& piece : pieces) {
        const uint16_t* m = piece.marks + from;
        for (size_t i = 0; i < k; ++i) {
          clash |= seen[i] & m[i];
          seen[i] |= m[i];
        }
      }
      if (clash) return false;
      for (size_t i = 0; i < k; ++i)
        if (!(seen[i] & kLinkedMark) && kTables.linked[objs_[from + i].cls]) return false;
    }
    return true;
  }

  static bool walked_acyclic(std::vector<unsigned>& parent) {
    constexpr unsigned kWalked = 1u << 31;
    if (parent.size() >= kWalked) return false;
    for (size_t start = 0; start < parent.size(); ++start) {
      if (parent[start] == 0 || (parent[start] & kWalked)) continue;
      const unsigned mark = kWalked | static_cast<unsigned>(start);
      for (size_t i = start;;) {
        const unsigned up = parent[i];
        if (up == mark) return false;  // round to an object of this walk
        if (up == 0 || (up & kWalked)) break;
        parent[i] = mark;
        i = up - 1;
      }
    }
    return true;
  }

  // [b, e) cut at line starts into up to n pieces of about the same size, as their bounds.
  static std::vector<const char*> cuts(const char* b, const char* e, size_t n) {
    std::vector<const char*> at{b};
    for (size_t i = 1; i < n; ++i) {
      const char* q = b + static_cast<size_t>(e - b) * i / n;
      if (q <= at.back()) continue;
      const auto* nl = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(e - q)));
      if (!nl || nl + 1 >= e) break;
      if (nl + 1 > at.back()) at.push_back(nl + 1);
    }
    if (e > at.back()) at.push_back(e);
    if (at.size() == 1) at.push_back(e);  // one empty piece
    return at;
  }

  // A number of one to eight hexadecimal digits at p, before e; p goes past it.
  [[gnu::always_inline]] static bool digits(const char*& p, const char* e, unsigned* out) {
    if (e - p > 8) [[likely]] {  // the ninth character is in the text: no bound to watch
      const auto* q = reinterpret_cast<const unsigned char*>(p);
      unsigned v = kNumberChars[q[0]];
      if (v >= kEnd) return false;
      size_t n = 1;
      for (unsigned d; (d = kNumberChars[q[n]]) < kEnd;) {
        v = v * 16 + d;
        if (++n > 8) return false;
      }
      *out = v;
      p += n;
      return true;
    }
    const auto* q = reinterpret_cast<const unsigned char*>(p);
    const auto* const end = reinterpret_cast<const unsigned char*>(e);
    const auto* const last = end - q > 8 ? q + 8 : end;
    const auto* const start = q;
    unsigned v = 0;
    for (unsigned d; q < last && (d = kNumberChars[*q]) < kEnd; ++q) v = v * 16 + d;
    if (q == start || (q < end && kNumberChars[*q] < kEnd)) return false;
    *out = v;
    p = reinterpret_cast<const char*>(q);
    return true;
  }
  // A blank, then a number.
  [[gnu::always_inline]] static bool field(const char*& p, const char* e, unsigned* out) {
    if (p >= e || *p != ' ') return false;
    ++p;
    return digits(p, e, out);
  }
  static bool line_end(const char* p, const char* e) { return p >= e || *p == '\n'; }

  // A piece of "n", "o" and "g" lines: its objects, as objs_ takes them, and its records.
  struct object_piece {
    const char* b = nullptr;
    const char* e = nullptr;
    cache_tokens::part words;
    std::vector<object_state> objs;
    bool application = false;
    bool ok = false;
    // Its room, made by the caller before the pieces start: a thread that allocates gets an
    // allocator's arena of its own, whose fresh pages cost more than the thread saves.
    void prepare() {
      words = cache_tokens::room(static_cast<size_t>(e - b));
      reserve_large(objs, static_cast<size_t>(e - b) / 8);
    }
  };

  // The checks of run_record and value_record on a piece; on a thread of its own, it reads
  // nothing of the checker but the text and the table's size.
  void read_objects(object_piece& piece) const {
    const char* p = piece.b;
    const char* const e = piece.e;
    unsigned* w = piece.words.words();
    std::vector<object_state>& objs = piece.objs;
    constexpr unsigned kLastLine = std::numeric_limits<norms_line_t>::max();
    while (p < e) {
      const char letter = *p;
      if (letter == '\n') {
        ++p;
        continue;
      }
      ++p;
      unsigned c = 0;
      if (!field(p, e, &c) || !creatable(static_cast<int>(c))) return;
      const object_state o{static_cast<uint8_t>(c), kTables.family[c], 0, 0};
      if (c == NC_Application) piece.application = true;
      const ValueShape shape = values_of(static_cast<int>(c));
      if (letter == 'n') {
        unsigned count = 0;
        if (shape.count != 0 || !field(p, e, &count) || count == 0 || count > t_.size() ||
            !line_end(p, e))
          return;
        objs.insert(objs.end(), count, o);
        *w++ = 'n';
        *w++ = c;
        *w++ = count;
        continue;
      }
      if ((letter != 'o' && letter != 'g') || shape.count == 0 ||
          (letter == 'g' && c != NC_SymbolFunction && c != NC_SymbolVariable))
        return;
      const norms_family family = kClasses[c].family;
      const bool lined = family != norms_family::File && family != norms_family::Variable;
      const bool structured = c == NC_TypeStruct || c == NC_TypeUnion;
      *w++ = static_cast<unsigned>(letter);
      *w++ = c;
      unsigned* const count = w++;
      *count = 0;
      do {
        unsigned v = 0;
        for (int i = 0; i < shape.count; ++i) {
          if (!field(p, e, &v)) return;
          *w++ = v;
          if (i == 0 && lined && v > kLastLine) return;
          if (i == shape.stringAt && (v == 0 || v > size_)) return;
        }
        object_state one = o;
        if (structured && v != 0) one.flags = kStands;
        objs.push_back(one);
        ++*count;
      } while (!line_end(p, e));
    }
    cache_tokens::finish(piece.words, w);
    piece.ok = true;
  }

  // A piece of "l" lines: its records, its first line of the application's links, the copies
  // it names (a copy -> the declaration it stands for).
  struct link_piece {
    const char* b = nullptr;
    const char* e = nullptr;
    cache_tokens::part words;
    const char* appLine = nullptr;
    const unsigned* appWords = nullptr;  // its first object's id in words, then its links
    std::vector<std::pair<unsigned, unsigned>> copies;
    uint16_t* marks = nullptr;  // what the piece claimed, by object (see read_links)
    bool ok = false;
    // As object_piece::prepare; a piece names few copies, if any.
    void prepare() {
      words = cache_tokens::room(static_cast<size_t>(e - b));
      copies.reserve(64);
    }
  };
  // A piece's claims on an object: its "l" entry, a place in a tree, a place in a list chain.
  static constexpr uint16_t kLinkedMark = 1;
  static constexpr uint16_t kHeldMark = 2;
  static constexpr int kChainShift = 2;  // the chain_bit of a list chain, shifted
  static_assert((0xffu << kChainShift) <= 0xffffu);

  // The checks of link_record on a piece. Pieces run at once, each marking its claims in marks of
  // its own: two claims of one piece clash here, claims of two pieces when the marks are joined
  // (see clash_free). The holders in parent_ are stored by the piece that claims the place, so
  // the value there counts only when no two pieces claimed it.
  // Reads: the piece's "l" lines and the objects' classes. Changes: the piece's marks, the
  // holders in parent_, the piece's words and copies. Returns: nothing; piece.ok says whether
  // every line passed. On error: it stops at the first line that fails (piece.ok stays false),
  // and the whole text is then checked again by run().
  void read_links(link_piece& piece) {
    const char* p = piece.b;
    const char* const e = piece.e;
    unsigned* w = piece.words.words();
    uint16_t* const marks = piece.marks;
    const size_t n = objs_.size();
    auto link_id = [&](unsigned id, char family) {
      return id <= n && (id == 0 || objs_[id - 1].family == family);
    };
    auto held = [&](unsigned id, char chain, unsigned owner) {
      if (id == 0 || chain == '-') return true;
      uint16_t& mark = marks[id - 1];
      if (chain == 't') {
        if (id == owner || (mark & kHeldMark)) return false;
        mark |= kHeldMark;
        std::atomic_ref<unsigned>(parent_[id - 1]).store(owner, std::memory_order_relaxed);
        return true;
      }
      const auto bit = static_cast<uint16_t>(chain_bit(chain) << kChainShift);
      if (mark & bit) return false;
      mark |= bit;
      return true;
    };
    while (p < e) {
      if (*p == '\n') {
        ++p;
        continue;
      }
      if (*p != 'l') return;
      ++p;
      unsigned c = 0;
      if (!field(p, e, &c) || !creatable(static_cast<int>(c))) return;
      const char* const shape = links_of(static_cast<int>(c));
      if (!shape) return;
      if (!piece.appLine && c == NC_Application && p < e && p[-1] == '1' && p[-2] == ' ' &&
          p[-3] == 'l' && *p == ' ') {
        piece.appLine = p - 2;
        piece.appWords = w + 3;  // past the letter, the class and the count
      }
      *w++ = 'l';
      *w++ = c;
      unsigned* const count = w++;
      *count = 0;
      do {
        unsigned id = 0;
        if (!field(p, e, &id)) return;
        *w++ = id;
        ++*count;
        if (id == 0 || id > n || objs_[id - 1].cls != c) return;
        if (marks[id - 1] & kLinkedMark) return;
        marks[id - 1] |= kLinkedMark;
        const bool stands = objs_[id - 1].flags & kStands;
        for (const char* s = shape; *s; s += 3) {
          char family = s[1];
          char chain = s[2];
          if (family == '*') {
            family = stands ? 'T' : 'D';
            if (family == 'T') chain = '-';
          }
          if (p >= e || *p != ' ') return;
          ++p;
          if (*s != 'L') {
            unsigned target = 0;
            if (!digits(p, e, &target) || !link_id(target, family) || !held(target, chain, id))
              return;
            *w++ = target;
            continue;
          }
          if (p < e && *p == '0') {
            unsigned zero = 0;
            if (!digits(p, e, &zero) || zero != 0) return;
            *w++ = 0;
            continue;
          }
          if (p >= e || *p != '{') return;
          ++p;
          unsigned* const length = w++;
          unsigned first = 0;
          if (p < e && *p == '}') {
            ++p;
          } else {
            for (;;) {
              unsigned x = 0;
              if (!digits(p, e, &x) || x == 0 || !link_id(x, family) || !held(x, chain, id)) return;
              *w++ = x;
              if (first == 0) first = x;
              if (p < e && *p == ' ') {
                ++p;
              } else if (p < e && *p == '}') {
                ++p;
                break;
              } else {
                return;
              }
            }
          }
          *length = static_cast<unsigned>(w - length - 1);
          if (s[1] == '*' && family == 'T' && first != 0) piece.copies.emplace_back(id, first);
        }
      } while (!line_end(p, e));
    }
    cache_tokens::finish(piece.words, w);
    piece.ok = true;
  }
};

}  // namespace

int norms_cache_valid(const char* fileName) {
  std::FILE* f = std::fopen(fileName, "rb");
  if (!f) return 0;
  char head[5] = {};
  const size_t n = std::fread(head, 1, 4, f);
  std::fclose(f);
  return n == 4 && std::memcmp(head, "v 3\n", 4) == 0 ? 1 : 0;
}

namespace norms_cache_detail {

// How many pieces a text of that size is checked in at once: one below a few megabytes, where a
// thread would cost more than it saves; four at most. On the SQLite amalgamation's cache (20 MB)
// two to four pieces took the check from 35 to about 25 ms on a busy machine, and four left the
// lowest peak (each piece's records go as soon as they are loaded); more gained nothing, their
// threads clashing on the objects' flags and faulting their fresh pages in at once.
size_t pieces_for(size_t bytes) {
  constexpr size_t kPiece = size_t{2} << 20;
  constexpr size_t kMost = 4;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<size_t>(bytes / kPiece, 1, std::min(cores, kMost));
}

// A check that also gives what the reader needs from it (when it passes): the tail of the
// type list and the text's records in *tokens. A text as the writer lays it out is checked in
// pieces at once (none: never); any other, or one that fails, is checked again whole, which
// says why.
norms_cache_check_result check_text(std::string_view text, type_list_tail* tail,
                                    cache_tokens* tokens, size_t pieces) {
  if (pieces > 0) {
    Checker checker(text, tokens);
    norms_cache_check_result r;
    if (checker.run_in_pieces(pieces, &r)) {
      *tail = checker.tail();
      return r;
    }
  }
  *tokens = cache_tokens();
  Checker checker(text, tokens);
  norms_cache_check_result r = checker.run();
  if (r.ok)
    *tail = checker.tail();
  else
    *tokens = cache_tokens();
  return r;
}

}  // namespace norms_cache_detail

norms_cache_check_result norms_cache_check(std::string_view text) {
  return norms_cache_check(text, pieces_for(text.size()));
}

norms_cache_check_result norms_cache_check(std::string_view text, size_t pieces) {
  type_list_tail tail;
  cache_tokens tokens;
  return check_text(text, &tail, &tokens, pieces);
}
