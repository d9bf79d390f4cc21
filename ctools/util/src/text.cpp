/*
 * Provides growable text buffers, integer formatting, pooled integer cells, recordings of
 * expression text and packed condition vectors. An allocation failure checked here ends in
 * msg_fatal, and the code after such a check relies on that call not returning. A recording is
 * opened by a start call, filled by the add calls and closed by a take call, whose result points
 * into the recording's own buffer. Condition vectors are rendered to strings that pass into one
 * growing table, which owns them until cvec_table_free. The pools, the cell free list, both
 * recordings and that table are global state shared by all callers.
 */
#include "ctutil/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ctutil/containers.h"
#include "ctutil/msg.h"

long inst_insert_offset = 0;

namespace {
pool g_tbuf_pool = POOL_INIT(tbuf, 100);

// With a null p this is a plain allocation, so first allocation and growth share one failure
// check.
void* checked_realloc(void* p, size_t n) {
  void* q = realloc(p, n);
  if (!q) msg_fatal("Insufficient memory allocation.");
  return q;
}

// Doubles the size and adds 10, or takes the requested size when that is larger: 100 becomes 210,
// or 500 if 500 is asked for. Two bytes beyond size are allocated on top.
void tbuf_grow(tbuf* b, size_t requested) {
  size_t size = 2 * b->size + 10;
  if (requested > size) size = requested;
  // The block may move, so the write position is kept as an offset and rebuilt from the new start.
  size_t used = static_cast<size_t>(b->pos - b->start);
  b->start = static_cast<char*>(checked_realloc(b->start, size + 2));
  b->pos = b->start + used;
  b->size = size;
}

// Room for n more characters and the terminator.
void tbuf_room(tbuf* b, size_t n) {
  // An offset stays true while tbuf_grow moves the block, so it is read once before the loop. With
  // size 10 and 7 used, 2 more fit (9 > 9 fails), while 3 more grow the buffer to 30.
  size_t used = static_cast<size_t>(b->pos - b->start);
  while (used + n > b->size - 1) tbuf_grow(b, 0);
}
}  // namespace

// ---------------------------------------------------------------- text buffer

tbuf* tbuf_new(size_t size) {
  // A size of 0 would make size - 1 in tbuf_room wrap to a huge number, and the buffer would then
  // never grow.
  if (size < 2) size = 2;
  tbuf* b = static_cast<tbuf*>(pool_alloc(&g_tbuf_pool));
  b->start = static_cast<char*>(checked_realloc(nullptr, size + 2));
  b->start[0] = '\0';
  b->pos = b->start;
  b->size = size;
  return b;
}

const char* tbuf_text(const tbuf* b) { return b ? b->start : nullptr; }
// This is a pointer distance, so a zero byte put in by tbuf_putc counts, unlike with strlen.
size_t tbuf_length(const tbuf* b) { return b ? static_cast<size_t>(b->pos - b->start) : 0; }

void tbuf_putc(tbuf* b, int c) {
  if (!b) msg_fatal("Attempt to handle null pointer.");
  tbuf_room(b, 1);
  *b->pos++ = static_cast<char>(c);
  *b->pos = '\0';
}

// A null s adds nothing, but a null buffer is fatal. The source must not lie inside b, because
// growing can release the memory it points to before the copy.
void tbuf_append(tbuf* b, const char* s) {
  if (!b) msg_fatal("Attempt to handle null pointer.");
  if (!s) return;
  size_t n = strlen(s);
  tbuf_room(b, n);
  memcpy(b->pos, s, n);
  b->pos += n;
  *b->pos = '\0';
}

void tbuf_append_word(tbuf* b, const char* s) { tbuf_append_with(b, s, ' '); }

// Only the opening quote is supplied here; the closing one is the caller's c1. With s = abc, c1 =
// '"' and c2 = ' ' the result is "abc" and a space. Nothing inside s is escaped.
void tbuf_append_quoted(tbuf* b, const char* s, int c1, int c2) {
  tbuf_putc(b, '"');
  tbuf_append(b, s);
  tbuf_putc(b, c1);
  tbuf_putc(b, c2);
}

void tbuf_append_with(tbuf* b, const char* s, int c) {
  tbuf_append(b, s);
  tbuf_putc(b, c);
}

// Returns the new total length, not the end of the inserted part. Inserting XY at offset 1 of abcd
// gives aXYbcd and returns 6; an offset past the end appends.
size_t tbuf_insert(tbuf* b, const char* s, size_t offset) {
  if (!b) msg_fatal("Attempt to handle null pointer.");
  size_t len = tbuf_length(b);
  if (offset > len) offset = len;
  // The tail is copied out first because appending s overwrites it in place.
  std::string tail(b->start + offset, len - offset);
  b->pos = b->start + offset;
  *b->pos = '\0';
  tbuf_append(b, s);
  tbuf_append(b, tail.c_str());
  return tbuf_length(b);
}

int tbuf_pop_char(tbuf* b) {
  if (!b || b->pos == b->start) return 0;
  // The cast keeps bytes above 127 positive; 0 is left to mean an empty or null buffer.
  int c = static_cast<unsigned char>(*--b->pos);
  *b->pos = '\0';
  return c;
}

void tbuf_reserve(tbuf* b, size_t size) {
  if (b && size > b->size) tbuf_grow(b, size);
}

// Unlike tbuf_rewind, this also resets the global insert offset, whichever buffer is passed and
// even for null.
void tbuf_clear(tbuf* b) {
  inst_insert_offset = 0;
  tbuf_rewind(b);
}

void tbuf_rewind(tbuf* b) {
  if (!b) return;
  b->pos = b->start;
  *b->pos = '\0';
}

void tbuf_free(tbuf* b) {
  if (!b) return;
  free(b->start);
  pool_free(&g_tbuf_pool, b);
}

// ---------------------------------------------------------------- string builder

sbuf* sbuf_new() {
  sbuf* sb = static_cast<sbuf*>(calloc(1, sizeof(sbuf)));
  if (!sb) msg_fatal("Insufficient memory allocation.");
  sb->capacity = 256;
  sb->data = static_cast<char*>(checked_realloc(nullptr, sb->capacity));
  // Text starts in the middle, which leaves a gap in front that sbuf_room can use before it has to
  // enlarge the block.
  sb->begin = sb->end = 128;
  return sb;
}

void sbuf_reset(sbuf* sb) {
  if (sb) sb->begin = sb->end = 128;
}

namespace {
// Makes room at the end either by sliding the text towards the front or by enlarging the block, in
// steps of at least 128. In a new buffer (end 128, capacity 256) 127 characters fit; 128 do not,
// and since begin 128 is not above 128 the capacity becomes 384. Once sbuf_getc has moved begin to
// 200, the text slides to 72 instead.
void sbuf_room(sbuf* sb, size_t n) {
  // The end must stay below the capacity so that the text can be terminated.
  while (sb->end + n >= sb->capacity) {
    size_t amount = n < 128 ? 128 : n;
    if (sb->begin > amount) {
      // Source and target can overlap, so memcpy would not do.
      memmove(sb->data + sb->begin - amount, sb->data + sb->begin, sb->end - sb->begin);
      sb->begin -= amount;
      sb->end -= amount;
    } else {
      sb->capacity += amount;
      sb->data = static_cast<char*>(checked_realloc(sb->data, sb->capacity));
    }
  }
}
}  // namespace

void sbuf_putc(sbuf* sb, int c) {
  sbuf_room(sb, 1);
  sb->data[sb->end++] = static_cast<char>(c);
}

void sbuf_append(sbuf* sb, const char* s) {
  if (!s) return;
  size_t n = strlen(s);
  sbuf_room(sb, n);
  memcpy(sb->data + sb->end, s, n);
  sb->end += n;
}

// The terminator is written only here, so data is not a C string between calls. The pointer holds
// until the next change to the builder.
const char* sbuf_text(sbuf* sb) {
  sb->data[sb->end] = '\0';
  return sb->data + sb->begin;
}

// Copies the text before freeing the builder and leaves the caller's pointer null, so a second
// take gives an empty string.
std::string sbuf_take(sbuf** sbp) {
  if (!sbp || !*sbp) return {};
  std::string text = sbuf_text(*sbp);
  sbuf_free(sbp);
  return text;
}

void sbuf_free(sbuf** sbp) {
  if (!sbp || !*sbp) return;
  free((*sbp)->data);
  free(*sbp);
  *sbp = nullptr;
}

// Returns 1 when there was nothing to take back, and 0 on success.
int sbuf_unputc(sbuf* sb) {
  if (sb->end == sb->begin) return 1;
  --sb->end;
  return 0;
}

int sbuf_getc(sbuf* sb) {
  if (sb->begin >= sb->end) return 0;
  return static_cast<unsigned char>(sb->data[sb->begin++]);
}

int sbuf_trim_blanks(sbuf* sb) {
  int dropped = 0;
  // strchr also finds the terminator of its own search string, so a zero byte would count as a
  // blank without the second test. Newline is not in the set and stops the trimming.
  while (sb->end > sb->begin && strchr("\b\t\v\f\r ", sb->data[sb->end - 1]) &&
         sb->data[sb->end - 1] != '\0') {
    --sb->end;
    ++dropped;
  }
  return dropped;
}

// ---------------------------------------------------------------- strings

int str_equal(const char* a, const char* b) {
  if (a == b) return 1;  // the usual case of the counters: one component's own name
  if (!a || !b) return 0;
  return strcmp(a, b) == 0;
}

namespace {
int digit_count(unsigned long v) {
  int d = 1;
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}
}  // namespace

// Fits value into width characters: in full if possible, else as one digit and an exponent, else
// as a row of stars. 12345 gives 12345 at width 5, 1e4 at widths 4 and 3, and ** at width 2. The
// leading digit is cut, not rounded, so 19999 also becomes 1e4.
std::string str_from_int(long value, int width) {
  bool negative = value < 0;
  // The negation is done unsigned because the most negative long has no positive counterpart.
  unsigned long magnitude =
      negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  int d = digit_count(magnitude);
  char text[64];
  if (width >= d + (negative ? 1 : 0)) {
    snprintf(text, sizeof text, "%ld", value);
  } else if (width - 2 < digit_count(static_cast<unsigned long>(d)) + (negative ? 1 : 0)) {
    return std::string(static_cast<size_t>(width > 0 ? width : 0), '*');
  } else {
    unsigned long scale = 1;
    for (int i = 1; i < d; ++i) scale *= 10;
    long mantissa = static_cast<long>(magnitude / scale);
    snprintf(text, sizeof text, "%lde%d", negative ? -mantissa : mantissa, d - 1);
  }
  return text;
}

void* mem_alloc(size_t n) {
  // Null here means an empty request, not a failure, which is fatal.
  if (n == 0) return nullptr;
  return checked_realloc(nullptr, n);
}

void* mem_dup_n(const void* bytes, size_t n) {
  if (!bytes || n == 0) return nullptr;
  void* copy = mem_alloc(n);
  memcpy(copy, bytes, n);
  return copy;
}

// ---------------------------------------------------------------- integer cells

namespace {
cc_int_cell* g_free_cells = nullptr;
std::vector<cc_int_cell*>& cell_blocks() {
  static auto* blocks = new std::vector<cc_int_cell*>;
  return *blocks;
}
}  // namespace

cc_int_cell* cc_int_cell_new(long value) {
  if (!g_free_cells) {
    auto* block = static_cast<cc_int_cell*>(checked_realloc(nullptr, 1000 * sizeof(cc_int_cell)));
    cell_blocks().push_back(block);
    // Filling from the back makes the list hand out block[0] first and then rising addresses.
    for (int i = 999; i >= 0; --i) {
      block[i].next_free = g_free_cells;
      g_free_cells = &block[i];
    }
  }
  cc_int_cell* cell = g_free_cells;
  g_free_cells = cell->next_free;
  cell->next_free = nullptr;
  cell->value = value;
  return cell;
}

void cc_int_cell_free(cc_int_cell** cell) {
  if (!cell || !*cell) return;
  (*cell)->next_free = g_free_cells;
  g_free_cells = *cell;
  *cell = nullptr;
}

// ---------------------------------------------------------------- recordings

namespace {
// Only the address of this array matters; read as an argument list it would be empty.
const char* const g_no_parens_mark[1] = {nullptr};
// While on is set, text is not null, since start creates it; the add functions depend on this.
struct recording {
  bool on = false;
  tbuf* text = nullptr;
};
recording g_written, g_expanded;

// Does not clear the buffer. Starting again without a take in between goes on with the text
// gathered so far.
void start(recording& r) {
  r.on = true;
  if (!r.text) r.text = tbuf_new(512);
}
const char* take(recording& r) {
  if (!r.text) return "";
  // Drops the space that add_token leaves behind the last token: "a + b " becomes "a + b".
  if (r.on) tbuf_pop_char(r.text);
  *r.text->pos = '\0';
  r.on = false;
  // The text stays readable until the buffer is written again.
  const char* text = tbuf_text(r.text);
  // Only the position goes back. tbuf_rewind would write a terminator at the start and wipe the
  // text being returned.
  r.text->pos = r.text->start;
  return text;
}
}  // namespace

const char* const* const expr_text_no_parens = g_no_parens_mark;

void expr_text_start_written() { start(g_written); }
void expr_text_start_expanded() { start(g_expanded); }
void expr_text_add_written(const char* text) {
  if (g_written.on) tbuf_append(g_written.text, text);
}
namespace {
// The view need not be terminated, so its length rules the copy, and room for token and space is
// made at once.
void add_token(recording& r, std::string_view text) {
  tbuf_room(r.text, text.size() + 1);
  memcpy(r.text->pos, text.data(), text.size());
  r.text->pos += text.size();
  *r.text->pos++ = ' ';
  *r.text->pos = '\0';
}
}  // namespace

void expr_text_add_token(std::string_view text, bool from_source) {
  if (g_expanded.on) add_token(g_expanded, text);
  if (from_source && g_written.on) add_token(g_written, text);
}
void expr_text_add_macro_call(const char* name, const char* const* arguments) {
  if (!g_written.on) return;
  tbuf_append(g_written.text, name);
  // Compared by address and before the loop: the mark leaves a bare M, a null or empty list gives
  // M(), and a, b give M(a, b).
  if (arguments == expr_text_no_parens) return;
  tbuf_putc(g_written.text, '(');
  for (int i = 0; arguments && arguments[i]; ++i) {
    if (i) tbuf_append(g_written.text, ", ");
    tbuf_append(g_written.text, arguments[i]);
  }
  tbuf_putc(g_written.text, ')');
}
const char* expr_text_take_written() { return take(g_written); }
const char* expr_text_take_expanded() { return take(g_expanded); }
// Pointers returned by earlier take calls are dead after this; a later start makes new buffers.
void expr_text_release() {
  for (recording* r : {&g_written, &g_expanded}) {
    tbuf_free(r->text);
    r->text = nullptr;
    r->on = false;
  }
}

// ---------------------------------------------------------------- condition vectors

namespace {
pool g_cvec_pool = POOL_INIT(cvec, 20);
pool g_mcdc_pool = POOL_INIT(cvec_entry, 300);
pool g_named_pool = POOL_INIT(named_entry, 20);
int g_cvec_table_size = 0;
}  // namespace

cvec_entry* cvec_table = nullptr;
int cvec_table_base = 0;
int cvec_table_count = 0;
long named_entry_counter = 0;

// Writes one cell of a packed array. With i = 3, per_byte = 2 and bits = 4 the cell is in byte 1
// under mask 0xF0, and its neighbour keeps its value. Excess bits of value are cut off.
void nibble_set(unsigned char* cells, int i, int value, int per_byte, int bits) {
  int shift = bits * (i % per_byte);
  unsigned mask = ((1u << bits) - 1u) << shift;
  unsigned char& byte = cells[i / per_byte];
  byte =
      static_cast<unsigned char>((byte & ~mask) | ((static_cast<unsigned>(value) << shift) & mask));
}

int nibble_get(const unsigned char* cells, int i, int per_byte, int bits) {
  int shift = bits * (i % per_byte);
  return static_cast<int>((cells[i / per_byte] >> shift) & ((1u << bits) - 1u));
}

// Takes ownership of cells, which cvec_free passes to free. The separate bits array has one zeroed
// bit per cell, so 9 cells need 2 bytes.
cvec* cvec_new_with(int n, unsigned char* cells) {
  cvec* v = static_cast<cvec*>(pool_alloc(&g_cvec_pool));
  v->n = n < 0 ? 0 : n;
  v->cells = cells;
  if (v->n > 0)
    v->bits = static_cast<unsigned char*>(calloc(static_cast<size_t>((v->n + 7) / 8), 1));
  return v;
}

cvec* cvec_new(int n) {
  if (n < 0) n = 0;
  size_t bytes = static_cast<size_t>((n + 1) / 2);
  unsigned char* cells = nullptr;
  if (bytes) {
    cells = static_cast<unsigned char*>(mem_alloc(bytes));
    // Sets every cell to 15, two cells to a byte; 5 cells take 3 bytes.
    memset(cells, 0xFF, bytes);
  }
  return cvec_new_with(n, cells);
}

void cvec_set(cvec* v, int i, int value) {
  if (v && i >= 0 && i < v->n) nibble_set(v->cells, i, value, 2, 4);
}

int cvec_get(const cvec* v, int i) {
  if (!v || i < 0 || i >= v->n) return CVEC_UNKNOWN;
  return nibble_get(v->cells, i, 2, 4);
}

// The caller frees the result. A null vector gives an empty string, and a value that is neither
// false nor true shows as '-'.
char* cvec_text(const cvec* v) {
  int n = v ? v->n : 0;
  char* text = static_cast<char*>(checked_realloc(nullptr, static_cast<size_t>(n) + 1));
  for (int i = 0; i < n; ++i) {
    int value = cvec_get(v, i);
    text[i] = value == CVEC_FALSE ? '0' : value == CVEC_TRUE ? '1' : '-';
  }
  text[n] = '\0';
  return text;
}

// Each copy is pushed on the front, so a, b, c comes back as c, b, a. The bits are not copied and
// start at zero.
cvec* cvec_copy_list(const cvec* chain) {
  cvec* result = nullptr;
  for (const cvec* v = chain; v; v = v->next) {
    cvec* copy = cvec_new_with(v->n, static_cast<unsigned char*>(
                                         mem_dup_n(v->cells, static_cast<size_t>((v->n + 1) / 2))));
    copy->next = result;
    result = copy;
  }
  return result;
}

// Joins the vectors not skipped behind their number, as in 2:01-:1-0, and adds each rendering to
// the table as well. An empty chain gives 0. The caller frees the returned string, but not the
// single texts.
char* cvec_list_text(const cvec* chain, int (*skip)(const cvec*), int decision, int a, int b,
                     int c) {
  std::string texts;
  int taken = 0;
  for (const cvec* v = chain; v; v = v->next) {
    if (skip && skip(v)) continue;
    char* t = cvec_text(v);
    texts += ':';
    texts += t;
    cvec_table_add(decision, t, a, b, c);  // the table owns t
    ++taken;
  }
  std::string result = std::to_string(taken) + texts;
  char* s = strdup(result.c_str());
  if (!s) msg_fatal("Insufficient memory allocation.");
  return s;
}

void cvec_table_add(int decision, char* text, int first, int second, int third) {
  int index = cvec_table_base + cvec_table_count;
  if (!cvec_table || index >= g_cvec_table_size) {
    int size = 2 * index + 2;
    // The zero fill matters: cvec_table_free frees the text of every slot, used or not. Index 0
    // makes 2 slots, index 2 makes 6.
    auto* table = static_cast<cvec_entry*>(calloc(static_cast<size_t>(size), sizeof(cvec_entry)));
    if (!table) msg_fatal("Insufficient memory allocation.");
    if (cvec_table)
      memcpy(table, cvec_table, static_cast<size_t>(g_cvec_table_size) * sizeof(cvec_entry));
    free(cvec_table);
    cvec_table = table;
    g_cvec_table_size = size;
  }
  cvec_table[index] = {first, decision, text, second, third};
  ++cvec_table_count;
}

void cvec_table_free() {
  // Runs over the allocated size rather than the count, so entries below cvec_table_base are freed
  // too.
  if (cvec_table)
    for (int i = 0; i < g_cvec_table_size; ++i) free(cvec_table[i].text);
  free(cvec_table);
  cvec_table = nullptr;
  g_cvec_table_size = 0;
  cvec_table_base = cvec_table_count = 0;
}

void cvec_free(cvec* v) {
  if (!v) return;
  free(v->cells);
  free(v->bits);
  pool_free(&g_cvec_pool, v);
}

void cvec_free_all(cvec* chain) {
  while (chain) {
    cvec* next = chain->next;
    cvec_free(chain);
    chain = next;
  }
}

// Copies text, unlike cvec_table_add, which takes over the caller's string.
cvec_entry* mcdc_entry_new(int first, int decision, const char* text, int second, int third) {
  auto* e = static_cast<cvec_entry*>(pool_alloc(&g_mcdc_pool));
  *e = {first, decision, text ? strdup(text) : nullptr, second, third};
  return e;
}

void mcdc_entry_free(cvec_entry* entry) {
  if (!entry) return;
  free(entry->text);
  pool_free(&g_mcdc_pool, entry);
}

// The name is copied, but datum stays the caller's and is not freed with the entry. seq numbers
// the entries in order of creation.
named_entry* named_entry_new(const char* name, void* datum) {
  auto* e = static_cast<named_entry*>(pool_alloc(&g_named_pool));
  e->name = name ? strdup(name) : nullptr;
  e->datum = datum;
  e->seq = named_entry_counter++;
  return e;
}

void named_entry_free(named_entry* entry) {
  if (!entry) return;
  free(entry->name);
  pool_free(&g_named_pool, entry);
}
