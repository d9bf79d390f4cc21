// File and string displayers: fixed-width character devices for both print streams.
#include <cstring>

#include <treekit/pp.h>
#include <vmcore/mem.h>
#include <vmcore/path.h>

EXCEPTION_DEFINE(EX_PP_IO_ERROR, ExceptionFunc_EX_ANY, nullptr)

namespace {

// The blanks that move the output position along a line are written only when text follows
// them, so that no line ends in blanks: `at` is the column the output has really reached.
struct FileDisplayerS {
  PP_DisplayerS common;
  FILE* file;
  char* name;
  int owns;
  int at;
};

struct StringDisplayerS {
  PP_DisplayerS common;
  char* text;
  int capacity;
  int length;
  int at;
};

// The cast relies on the common part being the first member of the struct, so that both share one
// address; the same holds for the string variant.
FileDisplayerS* AsFile(PP_DisplayerP d) { return reinterpret_cast<FileDisplayerS*>(d); }
StringDisplayerS* AsString(PP_DisplayerP d) { return reinterpret_cast<StringDisplayerS*>(d); }

[[noreturn]] void IoError() { _Exception_Raise(&EX_PP_IO_ERROR, nullptr); }

int Width(PP_DisplayerP d) { return d->width; }

// Every char counts as one column and every text as one line, so a text of 5 bytes is 5 wide.
// PutAt advances by the same length, which keeps a caller's own column count in step.
void Measure(PP_DisplayerP, const char*, int length, void*, int* width, int* height,
             int* baseline) {
  *width = length;
  *height = 1;
  *baseline = 0;
}

void* Attribute(PP_DisplayerP, PP_Context, PP_ContextDataP) { return nullptr; }

// Nothing to do for gaps, because PutAt produces the blanks between texts from the recorded
// columns.
void FillGap(PP_DisplayerP, void*, int, int, unsigned int, void*) {}
void DrawRegion(PP_DisplayerP, void*, const PP_ExtentS*) {}

// ---- file ----

void FileWrite(FileDisplayerS* f, const char* text, std::size_t length) {
  // A short write raises the exception, so callers need no result to check.
  if (length != 0 && std::fwrite(text, 1, length, f->file) != length) IoError();
}

void FileBegin(PP_DisplayerP d) {
  FileDisplayerS* f = AsFile(d);
  // An attached file, or one still open from an earlier begin, is used as it is. Otherwise the
  // file is opened by name in mode "w", which discards its former content, also when a second
  // document begins after an end. Having neither file nor name raises the exception.
  if (f->file == nullptr) {
    f->file = f->name != nullptr ? utffopen(f->name, "w") : nullptr;
    if (f->file == nullptr) IoError();
    f->owns = 1;
  }
  d->line = 1;
  d->column = 1;
  f->at = 1;
}

void FileEnd(PP_DisplayerP d) {
  FileDisplayerS* f = AsFile(d);
  if (f->file == nullptr) return;
  if (!f->owns) {
    // An attached file stays with its owner, ready for the next document.
    if (std::fflush(f->file) != 0) IoError();
    return;
  }
  FILE* file = f->file;
  // Cleared before the close is checked: if fclose fails and the exception leaves this function, a
  // later destroy must not close the same FILE again.
  f->file = nullptr;
  if (std::fclose(file) != 0) IoError();
}

void FileRepeat(FileDisplayerS* f, char c, int count);

// Writes text at the current position, after the blanks that lead to it.
template <class Sink>
void PutAt(PP_DisplayerP d, Sink* sink, void (*repeat)(Sink*, char, int),
           void (*write)(Sink*, const char*, int), const char* text, int length) {
  // Empty text returns before the blanks are written, so a move followed by nothing leaves no
  // trace on the line.
  if (length <= 0) return;
  if (d->column > sink->at) repeat(sink, ' ', d->column - sink->at);
  write(sink, text, length);
  // After "ab" from column 1 both positions are 3; a move to column 5 and the text "c" write two
  // blanks and then "c", and both become 6. If the wanted column lies behind the real one, no
  // blank is written and the text follows directly.
  sink->at = (d->column > sink->at ? d->column : sink->at) + length;
  d->column += length;
}

void FileWriteText(FileDisplayerS* f, const char* text, int length) {
  FileWrite(f, text, static_cast<std::size_t>(length));
}

void FilePutText(PP_DisplayerP d, const char* text, int length, void*, int, int, int, unsigned int,
                 void*) {
  PutAt(d, AsFile(d), FileRepeat, FileWriteText, text, length);
}

// Line feeds and blanks go out in pieces of at most eight.
void FileRepeat(FileDisplayerS* f, char c, int count) {
  char piece[8];
  std::memset(piece, c, sizeof piece);
  while (count > 0) {
    // A count of 20 goes out as 8, 8 and 4; zero or a negative count writes nothing.
    int n = count < 8 ? count : 8;
    FileWrite(f, piece, static_cast<std::size_t>(n));
    count -= n;
  }
}

// Moves the output position forward: new-lines are written through repeat at once, blanks when
// text follows them.
template <class Sink>
void MoveForward(PP_DisplayerP d, Sink* sink, void (*repeat)(Sink*, char, int), int column,
                 int line) {
  if (line > d->line) {
    repeat(sink, '\n', line - d->line);
    d->column = 1;
    // The real column must restart with the new line. Had it stayed at 9, a move to column 5 of
    // the next line would write no blanks at all.
    sink->at = 1;
  }
  d->line = line;
  d->column = column;
}

void FileMoveTo(PP_DisplayerP d, int column, int line) {
  MoveForward(d, AsFile(d), FileRepeat, column, line);
}

// Entries are matched by position, so their order must follow the fields of PP_DisplayerTypeS.
const PP_DisplayerTypeS kFileType = {0,       Width,       Measure, Attribute,  FileBegin,
                                     FileEnd, FilePutText, FillGap, DrawRegion, FileMoveTo,
                                     nullptr, nullptr,     nullptr, nullptr};

// ---- string ----

// Grows the buffer when no more than length characters remain free.
void StringReserve(StringDisplayerS* s, int length) {
  // The comparison is strict so that one byte stays free for the terminator. With capacity 257 and
  // length 200, adding 100 characters finds only 57 free, so the buffer grows to 301 + 256 = 557.
  if (s->capacity - s->length > length) return;
  int needed = s->length + length + 1;
  int capacity = needed + 256;
  s->text = static_cast<char*>(Mem_ReallocSpace(s->text, static_cast<std::size_t>(s->capacity),
                                                static_cast<std::size_t>(capacity), _mem_space));
  s->capacity = capacity;
}

void StringAppend(StringDisplayerS* s, const char* text, int length) {
  // Must run before the target address is computed, as growing may move the buffer.
  StringReserve(s, length);
  std::memcpy(s->text + s->length, text, static_cast<std::size_t>(length));
  s->length += length;
  s->text[s->length] = '\0';
}

void StringRepeat(StringDisplayerS* s, char c, int count) {
  StringReserve(s, count);
  std::memset(s->text + s->length, c, static_cast<std::size_t>(count));
  s->length += count;
  s->text[s->length] = '\0';
}

// Only the position is reset; the text collected so far stays, so further documents are appended
// until PP_StringDisplayerReset empties it.
void StringBegin(PP_DisplayerP d) {
  d->line = 1;
  d->column = 1;
  AsString(d)->at = 1;
}

void StringEnd(PP_DisplayerP) {}

void StringPutText(PP_DisplayerP d, const char* text, int length, void*, int, int, int,
                   unsigned int, void*) {
  PutAt(d, AsString(d), StringRepeat, StringAppend, text, length);
}

void StringMoveTo(PP_DisplayerP d, int column, int line) {
  MoveForward(d, AsString(d), StringRepeat, column, line);
}

const PP_DisplayerTypeS kStringType = {0,         Width,         Measure, Attribute,  StringBegin,
                                       StringEnd, StringPutText, FillGap, DrawRegion, StringMoveTo,
                                       nullptr,   nullptr,       nullptr, nullptr};

// The block is exactly the text plus its terminator, the size PP_FileDisplayerDestroy works out
// again with strlen when it frees the name.
char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(Mem_AllocUSizeSpace(size, _mem_space));
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

// With a null file the displayer owns what it later opens by name and closes it at the end. A
// given file stays the caller's: it is flushed at the end of a document, never closed here.
PP_DisplayerP PP_FileDisplayerMakeAttach(const char* fileName, FILE* file) {
  auto* f = static_cast<FileDisplayerS*>(Mem_AllocSizeSpace(sizeof(FileDisplayerS), _mem_space));
  f->common.type = &kFileType;
  f->common.line = 1;
  f->common.column = 1;
  // This width is only reported to callers; longer lines are not broken here.
  f->common.width = 80;
  f->file = file;
  f->owns = file == nullptr;
  f->name = CopyText(fileName);
  f->at = 1;
  return &f->common;
}

PP_DisplayerP PP_FileDisplayerMake(const char* fileName) {
  return PP_FileDisplayerMakeAttach(fileName, nullptr);
}

void PP_FileDisplayerDestroy(PP_DisplayerP d) {
  if (d == nullptr) return;
  FileDisplayerS* f = AsFile(d);
  if (f->name != nullptr) Mem_FreeSizeSpace(f->name, std::strlen(f->name) + 1, _mem_space);
  // Reached with an open file when a document was begun but not ended.
  if (f->owns && f->file != nullptr) std::fclose(f->file);
  Mem_FreeSizeSpace(f, sizeof(FileDisplayerS), _mem_space);
}

PP_DisplayerP PP_StringDisplayerMake() {
  auto* s =
      static_cast<StringDisplayerS*>(Mem_AllocSizeSpace(sizeof(StringDisplayerS), _mem_space));
  s->common.type = &kStringType;
  s->common.line = 1;
  s->common.column = 1;
  s->common.width = 80;
  s->at = 1;
  return &s->common;
}

// The text is emptied and the position goes back to the start.
void PP_StringDisplayerReset(PP_DisplayerP d) {
  StringDisplayerS* s = AsString(d);
  // The buffer and its capacity are kept for reuse.
  s->length = 0;
  if (s->text != nullptr) s->text[0] = '\0';
  d->line = 1;
  d->column = 1;
  s->at = 1;
}

// The result is the displayer's own buffer: later output may move it, and destroying the displayer
// frees it.
char* PP_StringDisplayerGetString(PP_DisplayerP d) {
  StringDisplayerS* s = AsString(d);
  if (s->text == nullptr) StringReserve(s, 0);
  return s->text;
}

void PP_StringDisplayerDestroy(PP_DisplayerP d) {
  if (d == nullptr) return;
  StringDisplayerS* s = AsString(d);
  // The size passed must be that of the last allocation, so text and capacity have to change
  // together.
  if (s->text != nullptr)
    Mem_FreeSizeSpace(s->text, static_cast<std::size_t>(s->capacity), _mem_space);
  Mem_FreeSizeSpace(s, sizeof(StringDisplayerS), _mem_space);
}
