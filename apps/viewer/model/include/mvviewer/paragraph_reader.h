// Reader of text files cut into paragraphs by marker lines, token by token.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "mvviewer/errors.h"
#include "mvviewer/object.h"

// Closes a file the reader opened.
struct CReaderFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CReaderFile = std::unique_ptr<std::FILE, CReaderFileCloser>;

// Holds a path and the warnings of a read. The reading state (file, line, cursor, join mode,
// last token) belongs to the reader, so two readers can read two files at once.
//
// Lines are handled as pieces of at most kPieceLength characters, newline included: the line
// operations see each piece of a longer line as a line of its own, while character and token
// reads go on across pieces.
class CParagraphReader : public CObject {
 public:
  static constexpr std::size_t kPieceLength = 511;

  explicit CParagraphReader(std::wstring path = {}) : path_(std::move(path)) {}

  CIterator<const CErrorRecord*>* NewMessageIterator() const;
  void AddMessage(CErrorRecord record) { messages_.push_back(std::move(record)); }
  // Takes one record (one the message iterator gave) out of the list.
  bool RemoveMessage(const CErrorRecord* record) { return RemoveErrorRecord(messages_, record); }
  // Hands the messages over to the caller and empties the list.
  CErrorList TakeMessages() { return std::exchange(messages_, {}); }
  void AddWarning(int code, std::wstring text);

  const std::wstring& GetPath() const { return path_; }
  void SetPath(std::wstring path) { path_ = std::move(path); }

  // Opens the path for reading; throws CMrvException 6503 with " <path>" when it cannot.
  CReaderFile Open() const;
  void Close(CReaderFile& file) { file.reset(); }

  // Reads from file (still owned by the caller), counting lines in *lineCounter; join mode off.
  void BeginRead(std::FILE* file, int* lineCounter);
  // Join mode on: a backslash at the end of a line reads as one blank.
  void SetJoinLines(bool join) { join_ = join; }

  // The next character, 0 at the end of the file. A newline counts a line; a backslash before
  // the newline joins the two lines.
  int GetChar();
  // True when text from its start is a whole paragraph-marker line (the marker and a newline).
  static bool IsParagraphMarker(std::string_view text);

  // Token reads: 1 when a token was read (then in GetToken(), or GetInt() for ReadInt), else 0
  // with nothing consumed. No token starts a new paragraph.
  int ReadInt();
  int ReadItem();  // ends at white space, ',' or '#'; white space after it skipped
  int ReadItem2() { return ReadItem(); }
  int ReadWordToQuote();      // ends at white space or '\''; white space after it skipped
  int ReadWord();             // ends at white space, which is consumed
  int ReadWordAndSkipLine();  // ReadWord, then the rest of the line
  int ReadQuoted();  // up to the next '\'' or the end of the file; then the rest of the line
  int SkipRestOfLine();

  // Line operations on whole pieces. They start with the current line when nothing of it has
  // been consumed yet, else with the next one.
  int MatchLine(std::string_view text);  // equal: moves to the next line, 1
  int IsLine(std::string_view text);     // equal: 1, nothing consumed
  int FindCharInLine(char c);
  int SkipPastLine(std::string_view text);  // to the line after the one equal to text
  int FindLine(std::string_view text);      // to the line equal to text
  // To the line equal to text, or to one that starts with '/'; 0 at the end of the file.
  int FindLineBeforeSlash(std::string_view text);
  int SkipToParagraph();  // to the next marker line
  // Makes the rest of the current line the next thing read again.
  void UnreadLine();

  const std::string& GetToken() const { return token_; }
  int GetInt() const { return int_; }
  // The current piece, newline included when it holds one; empty before the first read.
  std::string_view GetLine() const;
  bool AtEnd() const { return eof_; }
  // The character that ended the last token read (0 at the end of the file).
  int GetStopChar() const { return lastStop_; }

 protected:
  // Moves to the line a line operation starts with; false at the end of the file.
  bool StartLine();

 private:
  // Reads the next physical line whole; false at the end of the file.
  bool LoadLine();
  // Leaves the current piece for the next one; false at the end of the file.
  bool Advance();
  // Loads a line when none is left; true when the cursor is at the start of a piece.
  bool AtLineStart();
  std::size_t PieceStart() const;
  bool PieceEquals(std::string_view text) const;
  void CountLine(int delta);
  void GiveBack();
  // Blanks and tabs skipped, the next character given back; false when it opens a marker line
  // or the file ends.
  bool StartToken();
  int ReadUntil(bool (*stop)(int), bool skipWhiteAfter, bool consumeStop);
  void SkipWhite();

  std::wstring path_;
  CErrorList messages_;

  std::FILE* file_ = nullptr;
  int* lineCounter_ = nullptr;
  bool join_ = false;
  bool eof_ = false;
  std::string line_;  // the whole physical line, newline included when it has one
  std::size_t pieceStart_ = 0;
  std::size_t pieceEnd_ = 0;      // end of the current piece in line_
  std::size_t cursor_ = 0;        // next character in line_
  std::size_t lastStart_ = 0;     // where the character GetChar returned last began
  bool lastCounted_ = false;      // whether that character counted a line
  bool lastValid_ = false;        // whether there is a character to give back
  int lastStop_ = 0;              // the character that ended the last token, 0 at the end
  unsigned long lineSerial_ = 0;  // changes with every line read
  std::string token_;
  int int_ = 0;
};
