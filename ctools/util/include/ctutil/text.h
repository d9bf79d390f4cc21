// Text buffers, string builder, string helpers and the small value records of the C tools.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// ---------------------------------------------------------------- text buffer
struct tbuf {
  char* start;
  char* pos;    // write position; the text is kept terminated
  size_t size;  // usable size; the block holds size + 2 bytes
};
tbuf* tbuf_new(size_t size);
const char* tbuf_text(const tbuf* b);  // none for a missing buffer
size_t tbuf_length(const tbuf* b);
void tbuf_putc(tbuf* b, int c);
void tbuf_append(tbuf* b, const char* s);
void tbuf_append_word(tbuf* b, const char* s);                    // s and a blank
void tbuf_append_quoted(tbuf* b, const char* s, int c1, int c2);  // '"', s, c1, c2
void tbuf_append_with(tbuf* b, const char* s, int c);
size_t tbuf_insert(tbuf* b, const char* s, size_t offset);  // yields the new length
int tbuf_pop_char(tbuf* b);                                 // the removed character, 0 when empty
void tbuf_reserve(tbuf* b, size_t size);
void tbuf_clear(tbuf* b);  // also resets inst_insert_offset
void tbuf_rewind(tbuf* b);
void tbuf_free(tbuf* b);
// The instrumenter's current insertion offset into its text buffer; tbuf_clear resets it.
extern long inst_insert_offset;

// ---------------------------------------------------------------- string builder
struct sbuf {
  char* data;
  size_t capacity;
  size_t end;
  size_t begin;
};
sbuf* sbuf_new();
void sbuf_reset(sbuf* sb);
void sbuf_putc(sbuf* sb, int c);
void sbuf_append(sbuf* sb, const char* s);
const char* sbuf_text(sbuf* sb);
std::string sbuf_take(sbuf** sb);  // the text; frees the builder
void sbuf_free(sbuf** sb);
int sbuf_unputc(sbuf* sb);       // 1 when empty, else 0
int sbuf_getc(sbuf* sb);         // 0 at the end
int sbuf_trim_blanks(sbuf* sb);  // how many were dropped

// ---------------------------------------------------------------- strings
int str_equal(const char* a, const char* b);  // a missing string equals only a missing one
// The number in at most width characters: as it is, else as <first digit>e<exponent>, else
// width stars.
std::string str_from_int(long value, int width);
// Hash of a text for unordered containers keyed by strings (with std::equal_to<>): looked up by a
// string view or a C string without making a string.
struct ct_text_hash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
void* mem_alloc(size_t n);
void* mem_dup_n(const void* bytes, size_t n);

// ---------------------------------------------------------------- integer cells
struct cc_int_cell {
  long value;
  cc_int_cell* next_free;
};
cc_int_cell* cc_int_cell_new(long value);
void cc_int_cell_free(cc_int_cell** cell);

// ---------------------------------------------------------------- constant-expression recordings
// Mark passed as the argument vector of a macro called without parentheses.
extern const char* const* const expr_text_no_parens;
void expr_text_start_written();
void expr_text_start_expanded();
void expr_text_add_written(const char* text);
// A token's text and a blank: to the expanded recording, and to the written one when from_source.
void expr_text_add_token(std::string_view text, bool from_source);
void expr_text_add_macro_call(const char* name, const char* const* arguments);
const char* expr_text_take_written();
const char* expr_text_take_expanded();
// Turns both recordings off and frees their buffers.
void expr_text_release();

// ---------------------------------------------------------------- condition vectors
enum { CVEC_FALSE = 1, CVEC_TRUE = 2, CVEC_UNKNOWN = 15 };
struct cvec {
  int n;
  unsigned char* cells;  // 4 bits per value, two per byte
  unsigned char* bits;   // ceil(n / 8) bytes, none for n = 0
  cvec* next;
};
cvec* cvec_new(int n);
cvec* cvec_new_with(int n, unsigned char* cells);  // takes the cells
void cvec_set(cvec* v, int i, int value);
int cvec_get(const cvec* v, int i);
void nibble_set(unsigned char* cells, int i, int value, int per_byte, int bits);
int nibble_get(const unsigned char* cells, int i, int per_byte, int bits);
char* cvec_text(const cvec* v);  // allocated
cvec* cvec_copy_list(const cvec* chain);
char* cvec_list_text(const cvec* chain, int (*skip)(const cvec*), int decision, int a, int b,
                     int c);  // allocated
void cvec_table_add(int decision, char* text, int first, int second, int third);
void cvec_free(cvec* v);
void cvec_free_all(cvec* chain);

struct cvec_entry {
  int first;
  int decision;
  char* text;
  int second;
  int third;
};
// The condition-vector table: entries from cvec_table_base on, cvec_table_count of them.
extern cvec_entry* cvec_table;
extern int cvec_table_base;
extern int cvec_table_count;
void cvec_table_free();

// MC/DC vector entry: the same five fields as a pool record, the text copied.
cvec_entry* mcdc_entry_new(int first, int decision, const char* text, int second, int third);
void mcdc_entry_free(cvec_entry* entry);

// Named record of the metric store; the fields after seq belong to the metric file writer.
struct named_entry {
  char* name;
  void* datum;
  named_entry* left;
  named_entry* right;
  long seq;
  void* extra[4];
};
// The metric store's counter; each new named record takes the next number.
extern long named_entry_counter;
named_entry* named_entry_new(const char* name, void* datum);
void named_entry_free(named_entry* entry);
