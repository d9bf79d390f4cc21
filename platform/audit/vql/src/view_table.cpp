// Writing and reading view tables.
#include "vql/view_table.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sstream>

namespace plat::audit {

namespace {

// Tokens: a word, a number, a quoted text (doubled quotes stand for one), any other character.
struct Token {
  enum Kind { kEnd, kWord, kNumber, kText, kOther } kind = kEnd;
  std::string text;
};

// Splits the whole text into tokens. Outside quotes, tabs and line breaks only separate tokens, so
// a reader cannot tell from them where a row ends. Once the text is used up, Next gives kEnd on
// every further call, so callers may read on past the end.
class Lexer {
 public:
  explicit Lexer(std::string text) : text_(std::move(text)) {}

  Token Next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    Token token;
    if (pos_ >= text_.size()) return token;
    char c = text_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      token.kind = Token::kWord;
      while (pos_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        token.text += text_[pos_++];
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      token.kind = Token::kNumber;
      // The first character is taken whatever it is, because it may be the minus sign. For -1.5e+3
      // the steps take "-", "1", ".", "5", "e", "+" and "3"; a lone minus also comes out as a
      // number.
      token.text += text_[pos_++];
      TakeDigits(&token.text);
      if (Peek() == '.') {
        token.text += text_[pos_++];
        TakeDigits(&token.text);
      }
      if (Peek() == 'e' || Peek() == 'E') {
        token.text += text_[pos_++];
        if (Peek() == '+' || Peek() == '-') token.text += text_[pos_++];
        TakeDigits(&token.text);
      }
    } else if (c == '"') {
      token.kind = Token::kText;
      ++pos_;
      for (;;) {
        // pos_ stays on the line break, so the next token starts on the following line and one
        // unclosed quote cannot swallow the rest of the file.
        if (pos_ >= text_.size() || text_[pos_] == '\n') {
          token.kind = Token::kOther;  // a text cut by the end of its line
          break;
        }
        if (text_[pos_] == '"') {
          // Two quotes in a row are one quote of the text, a single one ends it: "a""b" gives a"b.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
            token.text += '"';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        token.text += text_[pos_++];
      }
    } else {
      token.kind = Token::kOther;
      token.text = std::string(1, c);
      ++pos_;
    }
    return token;
  }

 private:
  // The zero given at the end of the text equals none of the characters Next compares it with, so
  // those tests need no bounds check of their own.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void TakeDigits(std::string* out) {
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      *out += text_[pos_++];
  }

  std::string text_;
  std::size_t pos_ = 0;
};

// Appends text between double quotes: a double quote doubled, a line break a blank. Runs of
// ordinary characters are copied whole.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  auto holds = [&](char c) { return std::memchr(text.data(), c, text.size()) != nullptr; };
  if (!holds('"') && !holds('\n') && !holds('\r')) {  // most texts: copied whole
    out += text;
    out += '"';
    return;
  }
  // run marks the first character not yet copied. For a"b the loop copies a, then two quotes, and
  // moves run to b, which the append after the loop copies.
  const char* run = text.data();
  const char* end = run + text.size();
  for (const char* p = run; p != end; ++p) {
    if (*p != '"' && *p != '\n' && *p != '\r') continue;
    out.append(run, static_cast<std::size_t>(p - run));
    out.append(*p == '"' ? "\"\"" : " ");
    run = p + 1;
  }
  out.append(run, static_cast<std::size_t>(end - run));
  out += '"';
}

// What the writer holds before it writes; a table's rows go out in pieces of about this size.
constexpr std::size_t kWriteChunk = 1 << 16;

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendQuoted(out, text);
  return out;
}

// Rows go to a temporary file beside path, which takes the final name only in Finish. The header
// is only put into buffer_ here. When the file cannot be opened, rows may still be added: Flush
// drops them and Finish returns false.
ViewTableWriter::ViewTableWriter(const std::string& path, const ViewTable& header)
    : path_(path), temporary_(path + ".tmp") {
  out_ = std::fopen(temporary_.c_str(), "wb");
  if (out_ == nullptr) {
    failed_ = true;
    return;
  }
  buffer_.reserve(kWriteChunk + 1024);
  buffer_ += "VQL VIEW\nDATE string ";
  AppendQuoted(buffer_, header.date);
  if (!header.title.empty()) {
    buffer_ += "\nTITLE string ";
    AppendQuoted(buffer_, header.title);
  }
  buffer_ += "\nAPPLICATION string ";
  AppendQuoted(buffer_, header.application);
  if (!header.config.empty()) {
    buffer_ += "\nCONFIG string ";
    AppendQuoted(buffer_, header.config);
  }
  buffer_ += "\nCOLUMNS ";
  buffer_ += std::to_string(header.columns.size());
  buffer_ += '\n';
  // Names and types go out unquoted, and ReadViewTable takes exactly one token for each, so each
  // must be a single token to the Lexer.
  for (const ViewColumn& column : header.columns) (buffer_ += column.name) += '\t';
  buffer_ += '\n';
  for (const ViewColumn& column : header.columns) (buffer_ += column.type) += '\t';
  buffer_ += "\nDATA\n";
}

ViewTableWriter::~ViewTableWriter() { Discard(); }

void ViewTableWriter::Text(std::string_view text) {
  Separate();
  AppendQuoted(buffer_, text);
}

void ViewTableWriter::Word(std::string_view text) {
  Separate();
  buffer_ += text;
}

void ViewTableWriter::Number(long value) {
  Separate();
  // The longest 64-bit value, -9223372036854775808, has 20 characters, so to_chars has room enough
  // and error needs no test.
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  buffer_.append(digits, static_cast<std::size_t>(end - digits));
}

void ViewTableWriter::EndRow() {
  buffer_ += '\n';
  rowStarted_ = false;
  if (buffer_.size() >= kWriteChunk) Flush();
}

// A short write sets failed_, and later calls then write nothing more. The buffer is emptied all
// the same, so a long table does not pile up in memory after a failure.
void ViewTableWriter::Flush() {
  if (out_ != nullptr && !failed_ && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
    failed_ = true;
  buffer_.clear();
}

bool ViewTableWriter::Finish() {
  if (out_ == nullptr) return false;
  Flush();
  // fclose writes out what stdio still holds, so a full disk may show only here. out_ is cleared
  // at once, so that the destructor's Discard neither closes the file again nor removes anything.
  bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  if (failed_ || !closed) {
    std::remove(temporary_.c_str());
    failed_ = true;
    return false;
  }
  // Until this rename succeeds, a table already at path stays as it was.
  std::error_code error;
  std::filesystem::rename(temporary_, path_, error);
  if (error) {
    std::remove(temporary_.c_str());
    failed_ = true;
    return false;
  }
  return true;
}

void ViewTableWriter::Discard() {
  if (out_ == nullptr) return;
  std::fclose(out_);
  out_ = nullptr;
  std::remove(temporary_.c_str());
  failed_ = true;
}

bool WriteViewTable(const std::string& path, const ViewTable& table) {
  ViewTableWriter out(path, table);
  for (const auto& row : table.rows) {
    for (const ViewCell& cell : row) out.Cell(cell);
    out.EndRow();
  }
  return out.Finish();
}

bool ReadViewTable(const std::string& path, ViewTable* table, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Lexer lexer(text.str());
  *table = ViewTable();
  // The header words are accepted anywhere before COLUMNS, so the check waits until the loop has
  // ended. Tokens that no branch knows are skipped one by one.
  bool header = false;
  Token token = lexer.Next();
  // Header statements up to COLUMNS; values follow their type word.
  while (token.kind != Token::kEnd && !(token.kind == Token::kWord && token.text == "COLUMNS")) {
    if (token.kind == Token::kWord && token.text == "VQL") {
      token = lexer.Next();
      header = token.kind == Token::kWord && token.text == "VIEW";
    } else if (token.kind == Token::kWord && (token.text == "DATE" || token.text == "APPLICATION" ||
                                              token.text == "TITLE" || token.text == "CONFIG")) {
      std::string key = token.text;
      lexer.Next();  // the type word
      std::string value = lexer.Next().text;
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
  // A header without COLUMNS is accepted as a table with no columns and no rows.
  if (token.kind == Token::kEnd) return true;
  long count = std::strtol(lexer.Next().text.c_str(), nullptr, 10);
  // The limit is tested before the resize, so a wrong count cannot ask for a huge allocation. A
  // count that is no number reads as 0.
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
  // Without columns the inner loop below would never take a token, and the outer one would never
  // end.
  if (count == 0) return true;
  // Rows: count values each; a last row cut short gets empty values.
  for (token = lexer.Next(); token.kind != Token::kEnd;) {
    // Rows are cut by count, not by line: with 3 columns, 7 values give two full rows and a third
    // with one value and two empty ones. Each pass leaves token on the next row's first value.
    std::vector<ViewCell> row;
    for (long i = 0; i < count; ++i) {
      if (token.kind == Token::kEnd) {
        row.push_back(ViewCell());
        continue;
      }
      row.push_back(ViewCell{token.text, token.kind == Token::kText});
      token = lexer.Next();
    }
    table->rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace plat::audit
