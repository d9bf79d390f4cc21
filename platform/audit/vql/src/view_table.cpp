// Writing and reading view tables.
#include "vql/view_table.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace plat::audit {

namespace {

// Tokens: a word, a number, a quoted text (doubled quotes stand for one), any other character.
struct Token {
  enum Kind { kEnd, kWord, kNumber, kText, kOther } kind = kEnd;
  std::string text;
};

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
        if (pos_ >= text_.size() || text_[pos_] == '\n') {
          token.kind = Token::kOther;  // a text cut by the end of its line
          break;
        }
        if (text_[pos_] == '"') {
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
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void TakeDigits(std::string* out) {
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      *out += text_[pos_++];
  }

  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"')
      out += "\"\"";
    else if (c == '\n' || c == '\r')
      out += ' ';
    else
      out += c;
  }
  return out + "\"";
}

bool WriteViewTable(const std::string& path, const ViewTable& table) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "VQL VIEW\n";
    out << "DATE string " << QuoteText(table.date) << "\n";
    if (!table.title.empty()) out << "TITLE string " << QuoteText(table.title) << "\n";
    out << "APPLICATION string " << QuoteText(table.application) << "\n";
    if (!table.config.empty()) out << "CONFIG string " << QuoteText(table.config) << "\n";
    out << "COLUMNS " << table.columns.size() << "\n";
    for (const ViewColumn& column : table.columns) out << column.name << '\t';
    out << "\n";
    for (const ViewColumn& column : table.columns) out << column.type << '\t';
    out << "\nDATA\n";
    for (const auto& row : table.rows) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) out << '\t';
        out << (row[i].quoted ? QuoteText(row[i].text) : row[i].text);
      }
      out << "\n";
    }
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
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
  if (token.kind == Token::kEnd) return true;
  long count = std::strtol(lexer.Next().text.c_str(), nullptr, 10);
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
  // Rows: count values each; a last row cut short gets empty values.
  for (token = lexer.Next(); token.kind != Token::kEnd;) {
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
