// Writing and reading view tables.
#include "vql/view_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace plat::audit {

namespace {

// Tokens: a word, a number, a quoted text (doubled quotes stand for one), any other character.
// The text is a view into the table's text, or into the lexer's own copy for a text whose
// doubled quotes were undone; it holds until the next token is read.
struct Token {
  enum Kind { kEnd, kWord, kNumber, kText, kOther } kind = kEnd;
  std::string_view text;
  std::size_t start = 0;  // where it begins in the table's text
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Each token's text is taken a run of characters at a time: tables of a large application
  // hold millions of cells.
  Token Next() {
    const std::size_t size = text_.size();
    while (pos_ < size && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    Token token;
    if (pos_ >= size) return token;
    char c = text_[pos_];
    const std::size_t first = pos_;
    token.start = first;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      token.kind = Token::kWord;
      while (pos_ < size &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        ++pos_;
      token.text = text_.substr(first, pos_ - first);
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      token.kind = Token::kNumber;
      ++pos_;
      SkipDigits();
      if (Peek() == '.') {
        ++pos_;
        SkipDigits();
      }
      if (Peek() == 'e' || Peek() == 'E') {
        ++pos_;
        if (Peek() == '+' || Peek() == '-') ++pos_;
        SkipDigits();
      }
      token.text = text_.substr(first, pos_ - first);
    } else if (c == '"') {
      token.kind = Token::kText;
      const std::size_t open = ++pos_;
      bool doubled = false;
      unquoted_.clear();
      for (;;) {
        // The next quote, unless the line ends first.
        const char* from = text_.data() + pos_;
        const auto* quote = static_cast<const char*>(std::memchr(from, '"', size - pos_));
        const std::size_t span =
            quote != nullptr ? static_cast<std::size_t>(quote - from) : size - pos_;
        const auto* line = static_cast<const char*>(std::memchr(from, '\n', span));
        const std::size_t stop =
            pos_ + (line != nullptr ? static_cast<std::size_t>(line - from) : span);
        if (doubled) unquoted_.append(text_.substr(pos_, stop - pos_));
        const std::size_t end = stop;
        pos_ = stop;
        bool cut = pos_ >= size || text_[pos_] == '\n';
        if (!cut && pos_ + 1 < size && text_[pos_ + 1] == '"') {
          if (!doubled) unquoted_.assign(text_.substr(open, end - open));
          doubled = true;
          unquoted_ += '"';
          pos_ += 2;
          continue;
        }
        if (cut)
          token.kind = Token::kOther;  // a text cut by the end of its line
        else
          ++pos_;
        token.text = doubled ? std::string_view(unquoted_) : text_.substr(open, end - open);
        break;
      }
    } else {
      token.kind = Token::kOther;
      token.text = text_.substr(pos_, 1);
      ++pos_;
    }
    return token;
  }

  std::size_t Position() const { return pos_; }

 private:
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void SkipDigits() {
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string unquoted_;
};

// Writes text between double quotes at out, which has room for twice its size and two: a double
// quote doubled, a line break a blank. Runs of ordinary characters are copied whole. Returns the
// end of what it wrote.
char* PutQuoted(char* out, std::string_view text) {
  *out++ = '"';
  const char* run = text.data();
  const char* end = run + text.size();
  auto holds = [&](char c) { return std::memchr(run, c, text.size()) != nullptr; };
  if (text.empty() || (!holds('"') && !holds('\n') && !holds('\r'))) {  // most texts: whole
    if (!text.empty()) std::memcpy(out, run, text.size());
    out += text.size();
    *out++ = '"';
    return out;
  }
  for (const char* p = run; p != end; ++p) {
    if (*p != '"' && *p != '\n' && *p != '\r') continue;
    std::memcpy(out, run, static_cast<std::size_t>(p - run));
    out += p - run;
    if (*p == '"') {
      *out++ = '"';
      *out++ = '"';
    } else {
      *out++ = ' ';
    }
    run = p + 1;
  }
  std::memcpy(out, run, static_cast<std::size_t>(end - run));
  out += end - run;
  *out++ = '"';
  return out;
}

void AppendQuoted(std::string& out, std::string_view text) {
  std::size_t at = out.size();
  out.resize(at + 2 * text.size() + 2);
  out.resize(static_cast<std::size_t>(PutQuoted(out.data() + at, text) - out.data()));
}

// What the writer holds before it writes; a table's rows go out in pieces of about this size.
constexpr std::size_t kWriteChunk = 1 << 16;

// The most of a table that is read: what a device or a pipe gives without end stops there.
constexpr std::size_t kMaxTableBytes = std::size_t{1} << 30;

// Whether a cell's text, written as it stands, is one the reader keeps: one token, the whole of
// it, that is written back as it stands (a quoted text without carriage return, a word, a
// number, a character of its own).
bool CellAsWritten(std::string_view cell) {
  Lexer lexer(cell);
  const Token token = lexer.Next();
  if (token.kind == Token::kEnd || token.start != 0 || lexer.Position() != cell.size())
    return false;
  if (token.kind == Token::kText && cell.find('\r') != std::string_view::npos) return false;
  if (token.kind == Token::kOther && (cell.size() != 1 || cell[0] == '"')) return false;
  return true;
}

// The table a writer kept (ViewTableWriter::KeepText), known by its file's identity when it was
// put in place: a file renamed over it, written to or touched since is another one.
struct KeptTable {
  std::string head, rows;
  bool held = true;  // rows holds the rows; else only their form is known, the file holds them
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};
std::mutex keptMutex;
std::optional<KeptTable> kept;

bool SameFile(const struct stat& now, const KeptTable& table) {
  return now.st_dev == table.device && now.st_ino == table.inode && now.st_size == table.size &&
         now.st_mtim.tv_sec == table.modified.tv_sec &&
         now.st_mtim.tv_nsec == table.modified.tv_nsec;
}

void Keep(const std::string& path, std::string head, std::string rows, bool held) {
  struct stat now {};
  const std::size_t size = head.size() + rows.size();
  // A text the reader would refuse is not kept: it is read, and refused, as before. Rows left in
  // the file are read, and checked, there.
  const bool keep = ::stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
                    (held ? static_cast<std::size_t>(now.st_size) == size
                          : static_cast<std::size_t>(now.st_size) >= size) &&
                    size <= kMaxTableBytes && head.find('\0') == std::string::npos &&
                    rows.find('\0') == std::string::npos;
  std::lock_guard<std::mutex> lock(keptMutex);
  kept.reset();
  if (keep)
    kept = KeptTable{std::move(head), std::move(rows), held,       now.st_dev,
                     now.st_ino,      now.st_size,     now.st_mtim};
}

// The kept header and rows of the table at path, taken, when the file is still the one written;
// held false: only their form is known.
bool TakeKept(const std::string& path, std::string* head, std::string* rows, bool* held) {
  std::lock_guard<std::mutex> lock(keptMutex);
  if (!kept) return false;
  struct stat now {};
  if (::stat(path.c_str(), &now) != 0 || !SameFile(now, *kept)) return false;
  *head = std::move(kept->head);
  *rows = std::move(kept->rows);
  *held = kept->held;
  kept.reset();
  return true;
}

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendQuoted(out, text);
  return out;
}

ViewTableWriter::ViewTableWriter(const std::string& path, const ViewTable& header)
    : out_(path), columns_(header.columns.size()) {
  if (!out_.IsOpen()) {
    failed_ = true;
    return;
  }
  std::string head = "VQL VIEW\nDATE string ";
  AppendQuoted(head, header.date);
  if (!header.title.empty()) {
    head += "\nTITLE string ";
    AppendQuoted(head, header.title);
  }
  head += "\nAPPLICATION string ";
  AppendQuoted(head, header.application);
  if (!header.config.empty()) {
    head += "\nCONFIG string ";
    AppendQuoted(head, header.config);
  }
  head += "\nCOLUMNS ";
  head += std::to_string(header.columns.size());
  head += '\n';
  for (const ViewColumn& column : header.columns) (head += column.name) += '\t';
  head += '\n';
  for (const ViewColumn& column : header.columns) (head += column.type) += '\t';
  head += "\nDATA\n";
  buffer_.resize(std::max(kWriteChunk + 1024, head.size()));
  Put(head);
}

void ViewTableWriter::Grow(std::size_t n) {
  buffer_.resize(std::max(2 * buffer_.size(), used_ + n));
}

void ViewTableWriter::Put(std::string_view text) {
  char* at = Room(text.size());
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  used_ += text.size();
}

void ViewTableWriter::Text(std::string_view text) {
  Separate();
  ++cells_;
  char* at = Room(2 * text.size() + 2);
  used_ += static_cast<std::size_t>(PutQuoted(at, text) - at);
}

void ViewTableWriter::Rows(std::string&& text) {
  if (!keepText_ || !rows_.empty() || used_ != headHeld_) {
    Rows(std::string_view(text));
    return;
  }
  Flush();
  if (!failed_ && !out_.Write(text)) failed_ = true;
  rows_ = std::move(text);
}

void ViewTableWriter::Rows(std::string_view text) {
  if (text.size() >= kWriteChunk) {
    Flush();
    if (keepText_) rows_ += text;
    if (!failed_ && !out_.Write(text)) failed_ = true;
    return;
  }
  Put(text);
  if (used_ >= kWriteChunk) Flush();
}

void ViewTableWriter::Word(std::string_view text) {
  Separate();
  ++cells_;
  if ((keepText_ || keepForm_) && rowsAsWritten_ && !CellAsWritten(text)) rowsAsWritten_ = false;
  Put(text);
}

void ViewTableWriter::Number(long value) {
  // A tab, a sign and the digits of any long.
  char* at = Room(2 + std::numeric_limits<long>::digits10 + 1);
  char* p = at;
  if (rowStarted_) *p++ = '\t';
  rowStarted_ = true;
  ++cells_;
  p = std::to_chars(p, at + 2 + std::numeric_limits<long>::digits10 + 1, value).ptr;
  used_ += static_cast<std::size_t>(p - at);
}

void ViewTableWriter::EndRow() {
  *Room(1) = '\n';
  ++used_;
  rowStarted_ = false;
  if (cells_ != columns_) rowsAsWritten_ = false;
  cells_ = 0;
  if (used_ >= kWriteChunk) Flush();
}

void ViewTableWriter::Flush() {
  if (keepText_) rows_.append(buffer_.data() + headHeld_, used_ - headHeld_);
  headHeld_ = 0;
  if (!failed_ && used_ != 0 && !out_.Write(std::string_view(buffer_.data(), used_)))
    failed_ = true;
  flushed_ = flushed_ || used_ != 0;
  used_ = 0;
}

void ViewTableWriter::KeepText() {
  if (keepText_ || flushed_ || rowStarted_ || !out_.IsOpen()) return;
  // Nothing but the header is held yet.
  keepText_ = true;
  head_.assign(buffer_.data(), used_);
  headHeld_ = used_;
}

void ViewTableWriter::KeepForm() {
  if (keepText_ || keepForm_ || flushed_ || rowStarted_ || !out_.IsOpen()) return;
  keepForm_ = true;
  head_.assign(buffer_.data(), used_);
}

bool ViewTableWriter::Finish() {
  if (!out_.IsOpen()) return false;
  Flush();
  if (failed_ || !out_.Commit()) {
    out_.Abandon();
    failed_ = true;
    return false;
  }
  if ((keepText_ || keepForm_) && rowsAsWritten_ && !rowStarted_)
    Keep(out_.Target(), std::move(head_), std::move(rows_), keepText_);
  head_ = {};
  rows_ = {};
  return true;
}

bool WriteViewTable(const std::string& path, const ViewTable& table) {
  ViewTableWriter out(path, table);
  for (const auto& row : table.rows) {
    for (const ViewCell& cell : row) out.Cell(cell);
    out.EndRow();
  }
  return out.Finish();
}

namespace {

// The whole text of a table. A NUL byte is no part of any table: the file is something else.
bool ReadTableText(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  // Read in place: a file's size says how much room to take; a device or a pipe grows it.
  std::error_code unknown;
  const std::uintmax_t expected = std::filesystem::file_size(path, unknown);
  // An eighth more, untouched unless used: rows kept of a large table may be added to in place
  // (ViewTableWriter::Rows).
  if (!unknown) {
    const auto size = static_cast<std::size_t>(std::min<std::uintmax_t>(expected, kMaxTableBytes));
    text->reserve(size + size / 8 + 1);
  }
  constexpr std::size_t kPiece = 1 << 16;
  for (;;) {
    const std::size_t held = text->size();
    text->resize(held + kPiece);
    in.read(text->data() + held, static_cast<std::streamsize>(kPiece));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    text->resize(held + got);
    if (got == 0) break;
    if (std::string_view(text->data() + held, got).find('\0') != std::string_view::npos) {
      *error = path + ": not a view table (it holds a NUL byte)";
      return false;
    }
    if (text->size() > kMaxTableBytes) {
      *error = path + ": larger than 1 GiB";
      return false;
    }
  }
  if (in.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace

namespace {

// Whether the rows from at on are as WriteViewTable writes rows of count cells: one tab between
// two cells, a line break after each row, and each cell written back as it stands (a quoted text
// without carriage return, a word, a number, a character of its own).
bool RowsAsWritten(std::string_view text, std::size_t at, long count) {
  Lexer lexer(text.substr(at));
  std::size_t place = 0;
  const std::size_t size = text.size() - at;
  while (place < size) {
    for (long i = 0; i < count; ++i) {
      if (i > 0 && (place >= size || text[at + place++] != '\t')) return false;
      const Token token = lexer.Next();
      if (token.kind == Token::kEnd || token.start != place) return false;
      const std::size_t end = lexer.Position();
      const std::string_view span = text.substr(at + place, end - place);
      if (token.kind == Token::kText && span.find('\r') != std::string_view::npos) return false;
      if (token.kind == Token::kOther && (span.size() != 1 || span[0] == '"')) return false;
      place = end;
    }
    if (place >= size || text[at + place++] != '\n') return false;
  }
  return true;
}

bool ReadTable(const std::string& path, ViewTable* table, std::string* rows, std::string* error) {
  if (rows != nullptr) rows->clear();
  std::string text, keptRows;
  // A kept table's rows are as written: only its header is read (and, when only their form was
  // kept, the rows taken from the file).
  bool held = false;
  const bool asWritten = rows != nullptr && TakeKept(path, &text, &keptRows, &held);
  if (asWritten && !held) text.clear();
  if ((!asWritten || !held) && !ReadTableText(path, &text, error)) return false;
  Lexer lexer(text);
  *table = ViewTable();
  bool header = false;
  Token token = lexer.Next();
  // Header statements up to COLUMNS; values follow their type word.
  while (token.kind != Token::kEnd && !(token.kind == Token::kWord && token.text == "COLUMNS")) {
    if (token.kind == Token::kWord && token.text == "VQL") {
      token = lexer.Next();
      header = token.kind == Token::kWord && token.text == "VIEW";
    } else if (token.kind == Token::kWord && (token.text == "DATE" || token.text == "APPLICATION" ||
                                              token.text == "TITLE" || token.text == "CONFIG")) {
      std::string key(token.text);
      lexer.Next();  // the type word
      std::string value(lexer.Next().text);
      if (key == "DATE") table->date = value;
      if (key == "APPLICATION") table->application = value;
      if (key == "TITLE") table->title = value;
      if (key == "CONFIG") table->config = value;
    }
    token = lexer.Next();
  }
  if (!header) {
    *error = path + ": no VQL VIEW header";
    return false;
  }
  if (token.kind == Token::kEnd) return true;
  long count = std::strtol(std::string(lexer.Next().text).c_str(), nullptr, 10);
  if (count < 0 || count > 10000) {
    *error = path + ": bad column count";
    return false;
  }
  table->columns.resize(static_cast<std::size_t>(count));
  for (auto& column : table->columns) column.name = lexer.Next().text;
  for (auto& column : table->columns) column.type = lexer.Next().text;
  token = lexer.Next();
  if (!(token.kind == Token::kWord && token.text == "DATA")) {
    *error = path + ": DATA missing";
    return false;
  }
  if (count == 0) return true;
  // The rows begin on the line after DATA's.
  if (asWritten && held) {
    *rows = std::move(keptRows);
    return true;
  }
  if (rows != nullptr && lexer.Position() < text.size() && text[lexer.Position()] == '\n' &&
      (asWritten || RowsAsWritten(text, lexer.Position() + 1, count))) {
    text.erase(0, lexer.Position() + 1);  // in place: a large table is not held twice
    *rows = std::move(text);
    return true;
  }
  // Rows: count values each; a last row cut short gets empty values.
  for (token = lexer.Next(); token.kind != Token::kEnd;) {
    std::vector<ViewCell> row;
    row.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
      if (token.kind == Token::kEnd) {
        row.push_back(ViewCell());
        continue;
      }
      row.push_back(ViewCell{std::string(token.text), token.kind == Token::kText});
      token = lexer.Next();
    }
    table->rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

bool ReadViewTable(const std::string& path, ViewTable* table, std::string* error) {
  return ReadTable(path, table, nullptr, error);
}

bool ReadViewTableKeepingRows(const std::string& path, ViewTable* table, std::string* rows,
                              std::string* error) {
  return ReadTable(path, table, rows, error);
}

void KeptRowCells(std::string_view row, std::size_t count, std::vector<std::string_view>* cells) {
  cells->clear();
  Lexer lexer(row);
  for (std::size_t i = 0; i < count; ++i) {
    const Token token = lexer.Next();
    if (token.kind == Token::kEnd) break;
    cells->push_back(row.substr(token.start, lexer.Position() - token.start));
  }
}

std::string KeptCellText(std::string_view cell) {
  if (cell.size() < 2 || cell.front() != '"') return std::string(cell);
  std::string_view inner = cell.substr(1, cell.size() - 2);
  std::string text;
  text.reserve(inner.size());
  for (std::size_t at = 0; at < inner.size(); ++at) {
    text += inner[at];
    if (inner[at] == '"') ++at;  // the second of a doubled quote
  }
  return text;
}

}  // namespace plat::audit
