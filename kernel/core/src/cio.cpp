// Character inputs over texts, C streams and text files.
#include "vmcore/cio.h"

#include <algorithm>
#include <cstring>

#include "vmcore/exception.h"
#include "vmcore/mem.h"
#include "vmcore/path.h"

namespace {

char* CopyName(const char* name) {
  if (!name) return nullptr;
  std::size_t n = std::strlen(name) + 1;
  auto* copy = static_cast<char*>(Mem_AllocUSizeSpace(n, _mem_space));
  std::memcpy(copy, name, n);
  return copy;
}

void FreeName(CIO_InputP input) {
  if (input->name) Mem_FreeSizeSpace(input->name, std::strlen(input->name) + 1, _mem_space);
  input->name = nullptr;
}

void GrowPush(CIO_InputP input, int by) {
  long used = input->pushTop - input->pushBase;
  input->pushBase = static_cast<char*>(
      Mem_ReallocSpace(input->pushBase, static_cast<std::size_t>(input->pushSize),
                       static_cast<std::size_t>(input->pushSize + by), _mem_space));
  input->pushSize += by;
  input->pushTop = input->pushBase + used;
}

void PushOne(CIO_InputP input, int c) {
  if (input->pushTop - input->pushBase >= input->pushSize) GrowPush(input, 16);
  *input->pushTop++ = static_cast<char>(c);
  if (c == '\n') {
    if (input->eolAdded == 'n') {
      input->pos.line--;
      input->pos.column = input->prevColumn;
      input->prevColumn = CIO_UNKNOWN_COLUMN;
      input->pos.offset--;
    }
  } else {
    input->pos.column--;
    input->pos.offset--;
  }
}

void ClearPush(CIO_InputP input) {
  input->pushTop = input->pushBase;
  input->prevColumn = CIO_UNKNOWN_COLUMN;
  input->aheadBase = input->aheadNext = input->aheadEnd = nullptr;
}

template <class T>
T* NewInput(const CIO_InputOpsS* ops, const char* name) {
  auto* input = static_cast<T*>(Mem_AllocSizeSpace(sizeof(T), _mem_space));
  input->ops = ops;
  CIO_InputInit(input, name);
  return input;
}

// ---- string input ----

struct StringInputS : CIO_InputS {
  const char* text;
  const char* cursor;
};

// The run of ASCII characters from the cursor is read ahead, the text itself being the
// buffer; a byte above 127 is read alone, as the (signed) char it has always been.
int StringRead(CIO_InputP input) {
  auto* s = static_cast<StringInputS*>(input);
  // Asked once the read-ahead is used up: the cursor is where reading stands.
  s->aheadBase = s->aheadNext = s->aheadEnd = nullptr;
  const char* end = s->cursor;
  while (static_cast<unsigned char>(*end) - 1u < 127u) ++end;
  if (end - s->cursor > 1) {
    s->aheadBase = s->cursor;
    s->aheadNext = s->cursor + 1;
    s->aheadEnd = end;
    const char c = *s->cursor;
    s->cursor = end;
    return c;
  }
  char c = *s->cursor;
  if (c) s->cursor++;
  return c;
}
// The cursor as reading left it: what was read ahead and not taken is still to be read.
void StringSettle(StringInputS* s) {
  if (s->aheadEnd != nullptr) s->cursor = s->aheadNext;
  s->aheadBase = s->aheadNext = s->aheadEnd = nullptr;
}
void StringSeek(CIO_InputP input, CIO_PositionS position) {
  auto* s = static_cast<StringInputS*>(input);
  StringSettle(s);
  s->cursor = s->text + position.offset;
}
void StringBlock(CIO_InputP input, char* buffer, CIO_PositionS from, CIO_PositionS to) {
  auto* s = static_cast<StringInputS*>(input);
  StringSettle(s);
  if (to.offset > from.offset)
    std::memcpy(buffer, s->text + from.offset, static_cast<std::size_t>(to.offset - from.offset));
}
void StringDestroy(CIO_InputP input) { Mem_FreeSizeSpace(input, sizeof(StringInputS), _mem_space); }

const CIO_InputOpsS kStringOps = {StringDestroy, StringRead, StringSeek, StringBlock};

// ---- file input ----

struct FileInputS : CIO_InputS {
  FILE* file;
};

// End of the stream: a read error raises; an unterminated last line gets one line end.
int AtEnd(CIO_InputP input, FILE* file) {
  if (std::ferror(file)) _Exception_Raise(&EX_CIO_FILE, input);
  if (input->pos.column != 0 && input->eolAdded == 'n') {
    input->eolAdded = 'y';
    return '\n';
  }
  return 0;
}

int FileRead(CIO_InputP input) {
  auto* f = static_cast<FileInputS*>(input);
  int c = std::fgetc(f->file);
  if (c == EOF) return AtEnd(input, f->file);
  return c;
}
void FileSeek(CIO_InputP input, CIO_PositionS position) {
  auto* f = static_cast<FileInputS*>(input);
  if (std::fseek(f->file, position.offset, SEEK_SET) != 0)
    _Exception_Raise(&EX_CIO_FILE_SEEK, input);
}
void FileBlock(CIO_InputP input, char* buffer, CIO_PositionS from, CIO_PositionS to) {
  auto* f = static_cast<FileInputS*>(input);
  FileSeek(input, from);
  if (to.offset <= from.offset) return;
  auto n = static_cast<std::size_t>(to.offset - from.offset);
  if (std::fread(buffer, 1, n, f->file) != n) _Exception_Raise(&EX_CIO_FILE, input);
}
void FileDestroy(CIO_InputP input) {
  auto* f = static_cast<FileInputS*>(input);
  if (f->file) std::fclose(f->file);
  Mem_FreeSizeSpace(input, sizeof(FileInputS), _mem_space);
}

const CIO_InputOpsS kFileOps = {FileDestroy, FileRead, FileSeek, FileBlock};

// ---- text-file input ----

constexpr long kBlock = 1024;
constexpr int kAhead = 4096;

struct TextFileInputS : CIO_InputS {
  FILE* file;
  long blockTableSize;
  long* blockTable;
  int pendingEol;
  char ahead[kAhead];  // characters read ahead (CIO_InputS::aheadNext)
};

// Records where in the file the character at a block's first offset starts.
void RecordBlockAt(TextFileInputS* t, long offset, long physical) {
  long entry = offset / kBlock;
  if (entry >= t->blockTableSize) {
    // Grows by half again: a large file records thousands of blocks.
    long size = t->blockTableSize + t->blockTableSize / 2 + 10;
    while (entry >= size) size += 10;
    t->blockTable = static_cast<long*>(Mem_ReallocSpace(
        t->blockTable, t->blockTableSize * sizeof(long), size * sizeof(long), _mem_space));
    t->blockTableSize = size;
  }
  t->blockTable[entry] = physical;
}

void RecordBlock(TextFileInputS* t) {
  long offset = t->pos.offset;
  if (offset % kBlock != 0) return;
  RecordBlockAt(t, offset, std::ftell(t->file));
}

// Next logical character with line-end folding; EOF at the end of the file.
int FoldedByte(FILE* file, int& pendingEol, TextFileInputS* record) {
  for (;;) {
    if (record) RecordBlock(record);
    // The stream is the input's own: no other thread reads it.
    int c = getc_unlocked(file);
    if (c == EOF) return EOF;
    if (c == '\r' || c == '\n') {
      if (pendingEol && pendingEol != c) {
        pendingEol = 0;  // second half of a CR LF or LF CR pair
        continue;
      }
      pendingEol = c;
      return '\n';
    }
    pendingEol = 0;
    return c;
  }
}

// Reads ahead what FoldedByte would give one at a time, recording the blocks met, up to a
// 0 byte or the end of the file (both left to the one-at-a-time read). Only asked while
// nothing is pushed back and no line end has been added, so that the position's offset is
// that of the next character of the file. The bytes come in one block read into the buffer
// and are folded in place: folding never makes more characters than bytes, and runs of
// ordinary bytes stay as they are.
int FillAhead(TextFileInputS* t) {
  const long first = t->pos.offset;
  const long start = std::ftell(t->file);
  if (start < 0) return 0;
  char* const buf = t->ahead;
  const std::size_t got = std::fread(buf, 1, kAhead, t->file);
  int pending = t->pendingEol;
  std::size_t n = 0, i = 0;
  long nextBlock = (first + kBlock - 1) & ~(kBlock - 1);  // the next block's first offset
  while (i < got) {
    int c = static_cast<unsigned char>(buf[i]);
    if (c == 0) break;
    if (c == '\r' || c == '\n') {
      if (pending && pending != c) {
        pending = 0;  // second half of a CR LF or LF CR pair
        ++i;
        continue;
      }
      pending = c;
      c = '\n';
    } else {
      pending = 0;
    }
    if (first + static_cast<long>(n) == nextBlock) {
      RecordBlockAt(t, nextBlock, start + static_cast<long>(i));
      nextBlock += kBlock;
    }
    buf[n++] = static_cast<char>(c);
    ++i;
    // The bytes above CR that follow, up to the next block's start, are characters as they are.
    const std::size_t limit =
        std::min(got, i + static_cast<std::size_t>(nextBlock - first - static_cast<long>(n)));
    std::size_t j = i;
    while (j<limit&& static_cast<unsigned char>(buf[j])> '\r') ++j;
    if (j > i) {
      if (n != i) std::memmove(buf + n, buf + i, j - i);
      n += j - i;
      i = j;
      pending = 0;
    }
  }
  t->pendingEol = pending;
  // A 0 byte is read again by the one-at-a-time read.
  if (i < got && std::fseek(t->file, start + static_cast<long>(i), SEEK_SET) != 0)
    _Exception_Raise(&EX_CIO_FILE_SEEK, t);
  t->aheadBase = t->aheadNext = t->ahead;
  t->aheadEnd = t->ahead + n;
  return static_cast<int>(n);
}

int TextRead(CIO_InputP input) {
  auto* t = static_cast<TextFileInputS*>(input);
  if (t->eolAdded == 'n' && FillAhead(t) > 0) return static_cast<unsigned char>(*t->aheadNext++);
  int c = FoldedByte(t->file, t->pendingEol, t);
  if (c == EOF) return AtEnd(input, t->file);
  return c;
}

// Positions the stream so that the next logical character is the one at position.offset.
void TextPosition(TextFileInputS* t, CIO_PositionS position, bool endIsError) {
  long entry = position.offset / kBlock;
  if (entry >= t->blockTableSize || std::fseek(t->file, t->blockTable[entry], SEEK_SET) != 0)
    _Exception_Raise(&EX_CIO_FILE_SEEK, t);
  int pending = 0;
  for (long k = position.offset % kBlock; k > 0; --k) {
    if (FoldedByte(t->file, pending, nullptr) == EOF) {
      if (std::ferror(t->file) || endIsError) _Exception_Raise(&EX_CIO_FILE, t);
      break;
    }
  }
  t->pendingEol = pending;
}

// Both move the file: what was read ahead is dropped first.
void DropAhead(CIO_InputP input) {
  input->aheadBase = input->aheadNext = input->aheadEnd = nullptr;
}

void TextSeek(CIO_InputP input, CIO_PositionS position) {
  DropAhead(input);
  TextPosition(static_cast<TextFileInputS*>(input), position, false);
}

void TextBlock(CIO_InputP input, char* buffer, CIO_PositionS from, CIO_PositionS to) {
  auto* t = static_cast<TextFileInputS*>(input);
  DropAhead(input);
  TextPosition(t, from, true);
  for (long k = 0; k < to.offset - from.offset; ++k) {
    int c = FoldedByte(t->file, t->pendingEol, nullptr);
    if (c == EOF) _Exception_Raise(&EX_CIO_FILE, input);
    buffer[k] = static_cast<char>(c);
  }
}

void TextDestroy(CIO_InputP input) {
  auto* t = static_cast<TextFileInputS*>(input);
  if (t->file) std::fclose(t->file);
  Mem_FreeSizeSpace(t->blockTable, t->blockTableSize * sizeof(long), _mem_space);
  Mem_FreeSizeSpace(input, sizeof(TextFileInputS), _mem_space);
}

const CIO_InputOpsS kTextOps = {TextDestroy, TextRead, TextSeek, TextBlock};

FILE* OpenOrRaise(const char* path, const char* mode) {
  FILE* file = utffopen(path, mode);
  if (!file) _Exception_Raise(&EX_CIO_FILE_OPEN, path);
  return file;
}

}  // namespace

void CIO_InputInit(CIO_InputP input, const char* name) {
  input->pos.line = 1;
  input->pos.column = 0;
  input->pos.offset = 0;
  input->pushTop = input->pushBase;
  input->aheadBase = input->aheadNext = input->aheadEnd = nullptr;
  input->eolAdded = 'n';
  input->name = CopyName(name);
}

int CIO_InputGetCharSlow(CIO_InputP input) {
  int c;
  if (input->pushTop != input->pushBase) {
    c = *--input->pushTop;
  } else if (input->aheadNext != input->aheadEnd) {
    c = static_cast<unsigned char>(*input->aheadNext++);
  } else {
    // What the source reads now is not the read-ahead: giving it back must not step back.
    input->aheadBase = input->aheadNext;
    c = input->ops->readChar(input);
  }
  if (c == 0) return 0;
  if (c == '\n' && input->eolAdded == 'y') return c;
  CIO_InputCount(input, c);
  return c;
}

void CIO_InputUnputSlow(CIO_InputP input, int character) {
  if (character == 0) return;
  PushOne(input, character);
}

void CIO_InputUnputString(CIO_InputP input, const char* text) {
  auto n = static_cast<int>(std::strlen(text));
  if (input->pushSize - (input->pushTop - input->pushBase) < n) GrowPush(input, n + 16);
  for (int i = n - 1; i >= 0; --i) PushOne(input, text[i]);
}

void CIO_InputSeek(CIO_InputP input, CIO_PositionS position) {
  input->ops->seek(input, position);
  input->pos = position;
  ClearPush(input);
}

void CIO_InputGetBlock(CIO_InputP input, char* buffer, CIO_PositionS from, CIO_PositionS to) {
  input->ops->readBlock(input, buffer, from, to);
  buffer[to.offset - from.offset] = 0;
  input->pos = to;
  ClearPush(input);
}

void CIO_InputSetName(CIO_InputP input, const char* name) {
  char* copy = CopyName(name);
  FreeName(input);
  input->name = copy;
}

void CIO_InputDestroy(CIO_InputP input) {
  if (!input) return;
  if (input->pushBase)
    Mem_FreeSizeSpace(input->pushBase, static_cast<std::size_t>(input->pushSize), _mem_space);
  input->pushBase = input->pushTop = nullptr;
  FreeName(input);
  input->ops->destroy(input);
}

CIO_InputP StringInput_Create(const char* text) {
  auto* s = NewInput<StringInputS>(&kStringOps, "-");
  s->text = text;
  s->cursor = text;
  return s;
}

CIO_InputP FileInput_Attach(FILE* stream) {
  auto* f = NewInput<FileInputS>(&kFileOps, "-");
  f->file = stream;
  return f;
}

CIO_InputP FileInput_Open(const char* path) {
  FILE* file = OpenOrRaise(path, "r");
  CIO_InputP input = FileInput_Attach(file);
  CIO_InputSetName(input, path);
  return input;
}

void FileInput_Close(CIO_InputP input) { CIO_InputDestroy(input); }

CIO_InputP TextFileInput_Attach(FILE* stream) {
  auto* t = NewInput<TextFileInputS>(&kTextOps, "-");
  t->file = stream;
  return t;
}

CIO_InputP TextFileInput_Open(const char* path) {
  FILE* file = OpenOrRaise(path, "rb");
  CIO_InputP input = TextFileInput_Attach(file);
  CIO_InputSetName(input, path);
  return input;
}

void TextFileInput_Close(CIO_InputP input) { CIO_InputDestroy(input); }

long TextFileInput_PhysicalOffset(CIO_InputP input, CIO_PositionS position) {
  auto* t = static_cast<TextFileInputS*>(input);
  long saved = std::ftell(t->file);
  int pending = t->pendingEol;
  TextPosition(t, position, false);
  long result = std::ftell(t->file);
  if (std::fseek(t->file, saved, SEEK_SET) != 0) _Exception_Raise(&EX_CIO_FILE_SEEK, input);
  t->pendingEol = pending;
  return result;
}
