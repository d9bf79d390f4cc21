// Character inputs: texts, files and text files read character by character with positions,
// pushback, seeks and block copies. Errors raise the EX_CIO family (vmcore/exception.h).
#pragma once

#include <cstdio>

struct CIO_PositionS {
  int line;     // from 1
  int column;   // characters since the last line end
  long offset;  // characters consumed since the start = offset of the next character
};
typedef CIO_PositionS* CIO_PositionP;

struct CIO_InputS;
typedef CIO_InputS* CIO_InputP;

struct CIO_InputOpsS {
  void (*destroy)(CIO_InputP input);
  int (*readChar)(CIO_InputP input);  // 0 at the end
  void (*seek)(CIO_InputP input, CIO_PositionS position);
  void (*readBlock)(CIO_InputP input, char* buffer, CIO_PositionS from, CIO_PositionS to);
};

// Common part of every input; implementations extend it. Records come zero-filled from the
// default memory space and are freed with their size by destroy.
constexpr int CIO_UNKNOWN_COLUMN = 32767;

struct CIO_InputS {
  const CIO_InputOpsS* ops;
  CIO_PositionS pos;
  int prevColumn;  // column where the previous line ended; 32767: unknown
  char* pushBase;
  int pushSize;
  char* pushTop;
  char* name;     // owned; "-" for streams and texts, the path for opened files
  char eolAdded;  // 'y' once the line end added after an unterminated last line was read
  // Characters the input has already taken from its source, in order, none of them 0; they
  // are read without a call while no pushback is pending. Inputs that read ahead own the
  // storage; a seek or a block copy drops what is left.
  const char* aheadBase;
  const char* aheadNext;
  const char* aheadEnd;
};

void CIO_InputInit(CIO_InputP input, const char* name);
// The out-of-line paths of the two below: pushback, the source's own read, the end.
int CIO_InputGetCharSlow(CIO_InputP input);
void CIO_InputUnputSlow(CIO_InputP input, int character);

// Moves the position over a character just read (line ends count lines).
inline void CIO_InputCount(CIO_InputP input, int c) {
  input->pos.offset++;
  if (c == '\n') {
    input->prevColumn = input->pos.column;
    input->pos.line++;
    input->pos.column = 0;
  } else {
    input->pos.column++;
  }
}

// Scanners read every character through these, so the common case is inline: the next
// character read ahead, and a character given back that is the one just read from there.
inline int CIO_InputGetChar(CIO_InputP input) {
  if (input->pushTop == input->pushBase && input->aheadNext != input->aheadEnd) {
    const int c = static_cast<unsigned char>(*input->aheadNext++);
    CIO_InputCount(input, c);
    return c;
  }
  return CIO_InputGetCharSlow(input);
}
// Giving back the character just read ahead steps back over it: what follows is the same.
// (Only ASCII: a pushed-back byte above 127 reads back as a negative char, as it always has.)
inline void CIO_InputUnput(CIO_InputP input, int character) {
  if (character > 0 && character < 0x80 && input->pushTop == input->pushBase &&
      input->aheadNext != input->aheadBase &&
      input->aheadNext[-1] == static_cast<char>(character)) {
    --input->aheadNext;
    if (character == '\n') {
      input->pos.line--;
      input->pos.column = input->prevColumn;
      input->prevColumn = CIO_UNKNOWN_COLUMN;
    } else {
      input->pos.column--;
    }
    input->pos.offset--;
    return;
  }
  CIO_InputUnputSlow(input, character);
}
void CIO_InputUnputString(CIO_InputP input, const char* text);
void CIO_InputSeek(CIO_InputP input, CIO_PositionS position);
// buffer holds to.offset - from.offset + 1 bytes; it is NUL-terminated.
void CIO_InputGetBlock(CIO_InputP input, char* buffer, CIO_PositionS from, CIO_PositionS to);
void CIO_InputSetName(CIO_InputP input, const char* name);
void CIO_InputDestroy(CIO_InputP input);

// Reads a NUL-terminated text that the caller keeps alive until the input is destroyed.
CIO_InputP StringInput_Create(const char* text);
// Takes ownership of the stream.
CIO_InputP FileInput_Attach(FILE* stream);
// Raises EX_CIO_FILE_OPEN with the path when it cannot be opened.
CIO_InputP FileInput_Open(const char* path);
void FileInput_Close(CIO_InputP input);
// Text files: read in binary, every CR, LF, CR LF or LF CR is one line end (10).
CIO_InputP TextFileInput_Attach(FILE* stream);
CIO_InputP TextFileInput_Open(const char* path);
void TextFileInput_Close(CIO_InputP input);
long TextFileInput_PhysicalOffset(CIO_InputP input, CIO_PositionS position);
