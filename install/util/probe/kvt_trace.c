/* Trace-writing run time of the instrumentation hooks; see kvt_trace.h.

   Records are gathered in one buffer and written when it fills, before a fork (so that parent
   and child do not both write what was gathered) and at exit: one write system call per 64 KB
   instead of one per probe. A component name or a date is written once, as an "A" record that
   enters it in the reader's entry table, and its number stands for it in every later record;
   the reader resolves a field that is wholly a number through that table, so the figures are
   those of the names written out. */
#include "kvt_trace.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
#include <sys/single_threaded.h>
#define KVT_SINGLE_THREADED __libc_single_threaded
#else
#define KVT_SINGLE_THREADED 0
#endif

enum { KVT_BUFFER_SIZE = 1 << 16, KVT_RECORD_ROOM = 2048 };
/* The readers keep entry numbers up to a million; past it a text is written out. */
#define KVT_MAX_ENTRY 1000000u

static int kvt_fd = -1;
static int kvt_state = 0; /* 0 not opened yet, 1 writing, 2 nothing to write */
static char kvt_buffer[KVT_BUFFER_SIZE];
static size_t kvt_used = 0;
static volatile char kvt_lock_flag = 0;

/* The probes of a multi-threaded program share the buffer; holding it takes only a few
   instructions, so a waiting thread yields rather than sleeps. While the process has one
   thread (the C library says so until the first thread starts), nothing needs the lock. Returns
   whether it was taken. */
static inline int kvt_lock(void) {
  if (KVT_SINGLE_THREADED) return 0;
  while (__atomic_test_and_set(&kvt_lock_flag, __ATOMIC_ACQUIRE)) sched_yield();
  return 1;
}
static inline void kvt_unlock(int locked) {
  if (locked) __atomic_clear(&kvt_lock_flag, __ATOMIC_RELEASE);
}

static void kvt_flush(void) {
  const char* p = kvt_buffer;
  size_t left = kvt_used;
  while (left > 0 && kvt_fd >= 0) {
    ssize_t n = write(kvt_fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      /* The channel is gone: the rest of the trace has nowhere to go. */
      kvt_state = 2;
      kvt_fd = -1;
      break;
    }
    p += n;
    left -= (size_t)n;
  }
  kvt_used = 0;
}

static void kvt_put(const char* text, size_t length) {
  while (length > 0) {
    size_t room = KVT_BUFFER_SIZE - kvt_used;
    size_t n = length < room ? length : room;
    memcpy(kvt_buffer + kvt_used, text, n);
    kvt_used += n;
    text += n;
    length -= n;
    if (kvt_used == KVT_BUFFER_SIZE) kvt_flush();
  }
}

/* Room for a record of up to KVT_RECORD_ROOM bytes at the buffer's end. */
static inline char* kvt_room(void) {
  if (KVT_BUFFER_SIZE - kvt_used < KVT_RECORD_ROOM) kvt_flush();
  return kvt_buffer + kvt_used;
}

/* Writes value and a line feed; the record's room holds it. */
static inline char* kvt_number(char* out, unsigned value) {
  static const char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[12];
  char* p = digits + sizeof digits;
  while (value >= 100) {
    unsigned pair = value % 100 * 2;
    value /= 100;
    *--p = pairs[pair + 1];
    *--p = pairs[pair];
  }
  if (value >= 10) {
    *--p = pairs[value * 2 + 1];
    *--p = pairs[value * 2];
  } else {
    *--p = (char)('0' + value);
  }
  while (p < digits + sizeof digits) *out++ = *p++;
  *out++ = '\n';
  return out;
}

/* The entry numbers of texts: by the text's address first (each probe passes the same literal
   every time), then by its content, so that one text has one number. */
typedef struct {
  const char* key;
  unsigned number;
  unsigned length; /* of field, the number's digits and a line feed */
  char field[16];
} kvt_slot;

typedef struct {
  kvt_slot* slots;
  size_t size; /* a power of two, or 0 */
  size_t used;
} kvt_table;

static kvt_table kvt_by_address;
static kvt_table kvt_by_text;
static unsigned kvt_entries = 0;
/* The texts met last, by their address: a probe finds its function's number here. */
static kvt_slot kvt_recent[256];

static size_t kvt_hash_address(const char* key) {
  return (size_t)(((uintptr_t)key >> 2) * 0x9E3779B97F4A7C15ull >> 20);
}

static size_t kvt_hash_text(const char* key) {
  size_t h = 1469598103934665603ull;
  for (; *key; ++key) h = (h ^ (unsigned char)*key) * 1099511628211ull;
  return h;
}

static kvt_slot* kvt_find(kvt_table* table, const char* key, int by_text) {
  size_t mask = table->size - 1;
  size_t i = (by_text ? kvt_hash_text(key) : kvt_hash_address(key)) & mask;
  for (;; i = (i + 1) & mask) {
    kvt_slot* slot = &table->slots[i];
    if (!slot->key || (by_text ? strcmp(slot->key, key) == 0 : slot->key == key)) return slot;
  }
}

/* Makes room for one more key; 0 when memory is short. */
static int kvt_reserve(kvt_table* table, int by_text) {
  kvt_table grown;
  size_t i;
  if ((table->used + 1) * 2 <= table->size) return 1;
  grown.size = table->size ? table->size * 2 : 1024;
  grown.used = table->used;
  grown.slots = (kvt_slot*)calloc(grown.size, sizeof(kvt_slot));
  if (!grown.slots) return 0;
  for (i = 0; i < table->size; ++i)
    if (table->slots[i].key) *kvt_find(&grown, table->slots[i].key, by_text) = table->slots[i];
  free(table->slots);
  *table = grown;
  return 1;
}

/* The entry of a text, entered with an "A" record first when it is new; 0 for an empty
   text and one the table has no room for, which are written out as they are. Called before a
   record's tag line, which the "A" record must not split. */
static int kvt_entry_lookup(const char* text, kvt_slot* found) {
  kvt_slot* slot;
  kvt_slot entry;
  char* out;
  if (!*text) return 0;
  if (!kvt_by_address.size && !kvt_reserve(&kvt_by_address, 0)) return 0;
  slot = kvt_find(&kvt_by_address, text, 0);
  if (!slot->key) {
    if (kvt_entries >= KVT_MAX_ENTRY || !kvt_reserve(&kvt_by_address, 0) ||
        !kvt_reserve(&kvt_by_text, 1))
      return 0;
    slot = kvt_find(&kvt_by_text, text, 1);
    if (!slot->key) {
      slot->key = text;
      slot->number = ++kvt_entries;
      slot->length = (unsigned char)(kvt_number(slot->field, slot->number) - slot->field);
      ++kvt_by_text.used;
      out = kvt_room();
      memcpy(out, "A\n", 2);
      memcpy(out + 2, slot->field, slot->length);
      kvt_used += 2 + slot->length;
      kvt_put(text, strlen(text));
      kvt_put("\n", 1);
    }
    entry = *slot;
    entry.key = text;
    slot = kvt_find(&kvt_by_address, text, 0);
    *slot = entry;
    ++kvt_by_address.used;
  }
  *found = *slot;
  kvt_recent[kvt_hash_address(text) & 255] = *slot;
  return 1;
}

static inline int kvt_entry(const char* text, kvt_slot* found) {
  const kvt_slot* recent = &kvt_recent[kvt_hash_address(text) & 255];
  if (recent->key == text) {
    *found = *recent;
    return 1;
  }
  return kvt_entry_lookup(text, found);
}

/* Writes a record's tag line. */
static inline void kvt_tag(char tag) {
  char* out = kvt_room();
  out[0] = tag;
  out[1] = '\n';
  kvt_used += 2;
}

/* Writes a field: the text's entry number, or the text itself. */
static inline void kvt_field(const char* text, int numbered, const kvt_slot* entry) {
  if (numbered) {
    memcpy(kvt_room(), entry->field, sizeof entry->field);
    kvt_used += entry->length;
    return;
  }
  kvt_put(text, strlen(text));
  kvt_put("\n", 1);
}

static void kvt_trace_end(void) {
  int locked = kvt_lock();
  if (kvt_state == 1) {
    kvt_put("#\n", 2);
    kvt_flush();
    close(kvt_fd);
  }
  kvt_fd = -1;
  kvt_state = 2;
  kvt_unlock(locked);
}

static int kvt_fork_locked = 0;

static void kvt_before_fork(void) {
  kvt_fork_locked = kvt_lock();
  if (kvt_state == 1) kvt_flush();
}

static void kvt_after_fork(void) { kvt_unlock(kvt_fork_locked); }

/* Opens the channel at the first record; called with the lock held. 1 when records go out. */
static int kvt_trace_start(void) {
  const char* name = getenv("KVTTMP");
  kvt_state = 2;
  /* The coverage checker's channel: a descriptor number for PIPE_STD, else a path. */
  if (name && *name) {
    const char* kind = getenv("KVTTYP");
    kvt_fd = kind && strcmp(kind, "PIPE_STD") == 0
                 ? atoi(name)
                 : open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  }
  if (kvt_fd >= 0) {
    kvt_state = 1;
    kvt_put("V\n20\n", 5);
    atexit(kvt_trace_end);
    pthread_atfork(kvt_before_fork, kvt_after_fork, kvt_after_fork);
  }
  return kvt_state == 1;
}

static inline int kvt_trace_open(void) {
  return kvt_state == 1 || (kvt_state == 0 && kvt_trace_start());
}

void kvt_trace_entry(const char* component, const char* date) {
  int locked = kvt_lock();
  if (kvt_trace_open()) {
    kvt_slot c, d;
    int numbered = kvt_entry(component, &c), dated = kvt_entry(date, &d);
    kvt_tag('1');
    kvt_field(component, numbered, &c);
    kvt_field(date, dated, &d);
  }
  kvt_unlock(locked);
}

void kvt_trace_ddp(const char* component, int ddp) {
  int locked = kvt_lock();
  if (kvt_trace_open()) {
    kvt_slot c;
    int numbered = kvt_entry(component, &c);
    kvt_tag('X');
    kvt_field(component, numbered, &c);
    if (ddp >= 0) {
      char* out = kvt_number(kvt_room(), (unsigned)ddp);
      kvt_used = (size_t)(out - kvt_buffer);
    } else {
      kvt_put("-", 1);
      kvt_used = (size_t)(kvt_number(kvt_room(), (unsigned)-(long long)ddp) - kvt_buffer);
    }
  }
  kvt_unlock(locked);
}

void kvt_trace_call(const char* caller, const char* callee) {
  /* A call through a pointer names no callee. */
  if (!callee) return;
  int locked = kvt_lock();
  if (kvt_trace_open()) {
    kvt_slot from, to;
    int numbered = kvt_entry(caller, &from), named = kvt_entry(callee, &to);
    kvt_tag('P');
    kvt_field(caller, numbered, &from);
    kvt_field(callee, named, &to);
  }
  kvt_unlock(locked);
}

void kvt_trace_vector(const char* component, int decision, int outcome, const char* vector) {
  int locked = kvt_lock();
  if (kvt_trace_open()) {
    kvt_slot c;
    int numbered = kvt_entry(component, &c);
    char* out;
    kvt_tag('C');
    kvt_field(component, numbered, &c);
    out = kvt_room();
    if (decision < 0) *out++ = '-';
    out = kvt_number(out, decision < 0 ? (unsigned)-(long long)decision : (unsigned)decision);
    *out++ = outcome ? '1' : '0';
    *out++ = '\n';
    kvt_used = (size_t)(out - kvt_buffer);
    kvt_put(vector, strlen(vector));
    kvt_put("\n", 1);
  }
  kvt_unlock(locked);
}

int kvt_trace_cond(const char* component, int if_true, int if_false, int value) {
  kvt_trace_ddp(component, value ? if_true : if_false);
  return value;
}
