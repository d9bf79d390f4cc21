/* Runs the SQL file named by its argument over an in-memory SQLite database, printing the rows. */
#include <stdio.h>
#include <stdlib.h>
/* Declared by hand, with void* for the database handle, so that no SQLite header is needed. */
int sqlite3_open(const char*, void**);
int sqlite3_exec(void*, const char*, int (*)(void*, int, char**, char**), void*, char**);
int sqlite3_close(void*);
static int row(void* u, int n, char** v, char** c) {
  (void)u;
  (void)c;
  /* SQLite passes a null pointer for an SQL NULL, which is printed as the word. */
  for (int i = 0; i < n; ++i) printf("%s%s", i ? "|" : "", v[i] ? v[i] : "NULL");
  printf("\n");
  /* Any other value would make sqlite3_exec stop. */
  return 0;
}
int main(int argc, char** argv) {
  void* db;
  char* err = 0;
  FILE* in = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (!in) return 2;
  fseek(in, 0, SEEK_END);
  long size = ftell(in);
  rewind(in);
  /* One byte more for the terminator that sqlite3_exec needs. */
  char* sql = malloc((size_t)size + 1);
  if (!sql || fread(sql, 1, (size_t)size, in) != (size_t)size) return 2;
  sql[size] = 0;
  fclose(in);
  if (sqlite3_open(":memory:", &db)) return 1;
  if (sqlite3_exec(db, sql, row, 0, &err)) {
    printf("error %s\n", err);
    return 1;
  }
  sqlite3_close(db);
  free(sql);
  return 0;
}
