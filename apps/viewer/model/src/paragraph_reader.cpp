#include "mvviewer/paragraph_reader.h"

#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "mvviewer/text.h"
#include "nubbase/strings.h"

namespace {

constexpr int kOpenFailed = 6503;

// The marker lines of the analyzer's paragraph result files.
constexpr std::array<std::string_view, 15> kMarkers = {".EF.", ".EM.", ".DT.", ".DC.", ".DA.",
                                                       ".SC.", ".CA.", ".CC.", ".CD.", ".SA.",
                                                       "*NA*", "*CV*", "*CM*", "*MO*", "*FI*"};

bool IsWhite(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool StopsItem(int c) { return IsWhite(c) || c == ',' || c == '#'; }
bool StopsWordToQuote(int c) { return IsWhite(c) || c == '\''; }
bool StopsQuoted(int c) { return c == '\''; }

std::string_view WithoutLineEnd(std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
  return piece;
}

}  // namespace

CIterator<const CErrorRecord*>* CParagraphReader::NewMessageIterator() const {
  std::vector<const CErrorRecord*> records;
  records.reserve(messages_.size());
  for (const CErrorRecord& record : messages_) records.push_back(&record);
  return new CVectorIterator<const CErrorRecord*>(std::move(records));
}

void CParagraphReader::AddWarning(int code, std::wstring text) {
  messages_.emplace_back(CErrorRecord::kWarning, code, std::move(text));
}

CReaderFile CParagraphReader::Open() const {
  const std::string name = nub::ToUtf8(mvviewer::ToModel(path_));
  CReaderFile file(std::fopen(name.c_str(), "r"));
  if (!file) throw CMrvException(kOpenFailed, L" " + path_);
  return file;
}

void CParagraphReader::BeginRead(std::FILE* file, int* lineCounter) {
  file_ = file;
  lineCounter_ = lineCounter;
  join_ = false;
  eof_ = false;
  line_.clear();
  cursor_ = 0;
  lastStart_ = 0;
  lastCounted_ = false;
  lastValid_ = false;
  lastStop_ = 0;
  token_.clear();
  int_ = 0;
}

bool CParagraphReader::LoadLine() {
  line_.clear();
  cursor_ = 0;
  lastValid_ = false;
  if (file_ == nullptr || eof_) {
    eof_ = true;
    return false;
  }
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), file_) != nullptr) {
    line_ += buffer.data();
    if (!line_.empty() && line_.back() == '\n') break;
  }
  if (line_.empty()) {
    eof_ = true;
    return false;
  }
  ++lineSerial_;
  return true;
}

void CParagraphReader::CountLine(int delta) {
  if (lineCounter_ != nullptr) *lineCounter_ += delta;
}

int CParagraphReader::GetChar() {
  if (cursor_ >= line_.size() && !LoadLine()) return 0;
  lastStart_ = cursor_;
  lastValid_ = true;
  lastCounted_ = false;
  const char c = line_[cursor_++];
  if (c == '\n') {
    CountLine(1);
    lastCounted_ = true;
    return c;
  }
  if (c == '\\' && cursor_ < line_.size() && line_[cursor_] == '\n') {
    CountLine(1);
    ++cursor_;
    if (join_) {
      lastCounted_ = true;
      return ' ';
    }
    return GetChar();
  }
  return static_cast<unsigned char>(c);
}

void CParagraphReader::GiveBack() {
  if (!lastValid_) return;
  cursor_ = lastStart_;
  if (lastCounted_) CountLine(-1);
  lastValid_ = false;
  lastCounted_ = false;
}

std::size_t CParagraphReader::PieceStart() const {
  if (line_.empty()) return 0;
  const std::size_t at = std::min(cursor_, line_.size() - 1);
  return at - at % kPieceLength;
}

std::string_view CParagraphReader::GetLine() const {
  if (line_.empty()) return {};
  const std::size_t start = PieceStart();
  return std::string_view(line_).substr(start, kPieceLength);
}

bool CParagraphReader::IsParagraphMarker(std::string_view text) {
  for (std::string_view marker : kMarkers) {
    // The line end as a text-mode read of a CRLF file would give it.
    if (text.starts_with(marker)) {
      const std::string_view end = text.substr(marker.size());
      if (end.starts_with('\n') || end.starts_with("\r\n")) return true;
    }
  }
  return false;
}

bool CParagraphReader::Advance() {
  if (line_.empty()) return LoadLine();
  const std::size_t end = std::min(PieceStart() + kPieceLength, line_.size());
  // A piece left before its end was not counted by the character reads.
  if (cursor_ < end) CountLine(1);
  if (end < line_.size()) {
    cursor_ = end;
    lastValid_ = false;
    return true;
  }
  return LoadLine();
}

bool CParagraphReader::StartLine() {
  if (cursor_ >= line_.size()) return LoadLine();
  if (cursor_ % kPieceLength == 0) return true;
  return Advance();
}

bool CParagraphReader::AtLineStart() {
  if (cursor_ >= line_.size() && !LoadLine()) return false;
  return cursor_ % kPieceLength == 0;
}

bool CParagraphReader::PieceEquals(std::string_view text) const {
  return WithoutLineEnd(GetLine()) == text;
}

bool CParagraphReader::StartToken() {
  int c = 0;
  do {
    c = GetChar();
  } while (c == ' ' || c == '\t');
  if (c == 0) return false;
  GiveBack();
  if (cursor_ % kPieceLength == 0 && (c == '.' || c == '*') &&
      IsParagraphMarker(std::string_view(line_).substr(cursor_, kPieceLength))) {
    return false;
  }
  return true;
}

void CParagraphReader::SkipWhite() {
  int c = 0;
  do {
    c = GetChar();
  } while (IsWhite(c));
  if (c != 0) GiveBack();
}

int CParagraphReader::ReadUntil(bool (*stop)(int), bool skipWhiteAfter, bool consumeStop) {
  token_.clear();
  lastStop_ = 0;
  if (!StartToken()) return 0;
  int c = 0;
  while ((c = GetChar()) != 0) {
    if (stop(c)) break;
    if (token_.size() < kPieceLength) token_ += static_cast<char>(c);
  }
  lastStop_ = c;
  if (c != 0 && (token_.empty() || !(consumeStop || IsWhite(c)))) GiveBack();
  if (token_.empty()) return 0;
  if (skipWhiteAfter) SkipWhite();
  return 1;
}

int CParagraphReader::ReadItem() { return ReadUntil(StopsItem, true, false); }
int CParagraphReader::ReadWordToQuote() { return ReadUntil(StopsWordToQuote, true, false); }
int CParagraphReader::ReadWord() { return ReadUntil(IsWhite, false, false); }

int CParagraphReader::ReadWordAndSkipLine() {
  if (ReadWord() == 0) return 0;
  if (lastStop_ != '\n' && lastStop_ != 0) SkipRestOfLine();
  return 1;
}

int CParagraphReader::ReadQuoted() {
  if (ReadUntil(StopsQuoted, false, true) == 0) return 0;
  if (lastStop_ == '\'') SkipRestOfLine();
  return 1;
}

int CParagraphReader::ReadInt() {
  token_.clear();
  lastStop_ = 0;
  if (!StartToken()) return 0;
  const std::size_t start = cursor_;
  const int countBefore = lineCounter_ != nullptr ? *lineCounter_ : 0;
  const unsigned long serialBefore = lineSerial_;
  int c = GetChar();
  if (c != '-' && !std::isdigit(c)) {
    GiveBack();
    return 0;
  }
  std::string digits(1, static_cast<char>(c));
  while ((c = GetChar()) != 0 && std::isdigit(c)) {
    if (digits.size() < kPieceLength) digits += static_cast<char>(c);
  }
  lastStop_ = c;
  if (c != '.' && c != 0) GiveBack();
  int value = 0;
  if (digits != "-") {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
      // Out of int's range: no number. Put the cursor back when the line is still the same.
      if (lineSerial_ == serialBefore) {
        cursor_ = start;
        lastValid_ = false;
        if (lineCounter_ != nullptr) *lineCounter_ = countBefore;
      }
      return 0;
    }
  }
  int_ = value;
  token_ = std::to_string(value);
  do {
    c = GetChar();
  } while (c == ' ' || c == '\t');
  if (c != 0) GiveBack();
  return 1;
}

int CParagraphReader::SkipRestOfLine() {
  int c = 0;
  do {
    c = GetChar();
  } while (c != 0 && c != '\n');
  return 1;
}

int CParagraphReader::MatchLine(std::string_view text) {
  if (!AtLineStart() || !PieceEquals(text)) return 0;
  Advance();
  return 1;
}

int CParagraphReader::IsLine(std::string_view text) {
  return AtLineStart() && PieceEquals(text) ? 1 : 0;
}

int CParagraphReader::FindCharInLine(char wanted) {
  if (cursor_ < line_.size() && line_[cursor_] == '\n') return 0;
  int c = 0;
  while ((c = GetChar()) != 0) {
    if (c == static_cast<unsigned char>(wanted)) return 1;
    if (c == '\n') return 0;
  }
  return 0;
}

int CParagraphReader::SkipPastLine(std::string_view text) {
  if (!StartLine()) return 0;
  do {
    if (PieceEquals(text)) {
      Advance();
      return 1;
    }
  } while (Advance());
  return 0;
}

int CParagraphReader::FindLine(std::string_view text) {
  if (!StartLine()) return 0;
  do {
    if (PieceEquals(text)) return 1;
  } while (Advance());
  return 0;
}

int CParagraphReader::FindLineBeforeSlash(std::string_view text) {
  if (!StartLine()) return 0;
  do {
    if (GetLine().starts_with('/') || PieceEquals(text)) return 1;
  } while (Advance());
  return 0;
}

int CParagraphReader::SkipToParagraph() {
  if (!StartLine()) return 0;
  do {
    if (IsParagraphMarker(GetLine())) return 1;
  } while (Advance());
  return 0;
}

void CParagraphReader::UnreadLine() {
  line_.erase(0, cursor_);
  cursor_ = 0;
  lastValid_ = false;
}
