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
struct CIO_InputS {
  const CIO_InputOpsS* ops;
  CIO_PositionS pos;
  int prevColumn;  // column where the previous line ended; 32767: unknown
  char* pushBase;
  int pushSize;
  char* pushTop;
  char* name;     // owned; "-" for streams and texts, the path for opened files
  char eolAdded;  // 'y' once the line end added after an unterminated last line was read
};

constexpr int CIO_UNKNOWN_COLUMN = 32767;

void CIO_InputInit(CIO_InputP input, const char* name);
int CIO_InputGetChar(CIO_InputP input);
void CIO_InputUnput(CIO_InputP input, int character);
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
