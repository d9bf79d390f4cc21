/* Declarations of the C library for analysis; the installation reads them with -nocccp. */
#ifndef _MRV_STDLIB_H
#define _MRV_STDLIB_H
#include <stddef.h>
/* Declares allocation, process control, number conversion, sorting and searching. Blocks from the
   allocation calls go back through free, and bsearch needs an array ordered consistently with its
   comparison, as qsort leaves it. */
#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX 32767
typedef struct { int quot; int rem; } div_t;
typedef struct { long quot; long rem; } ldiv_t;
void *malloc(size_t size);
void *calloc(size_t n, size_t size);
/* On failure the old block stays allocated, so keep p until the result is known to be non-null. */
void *realloc(void *p, size_t size);
void free(void *p);
void abort(void);
void exit(int status);
int atexit(void (*fn)(void));
char *getenv(const char *name);
int system(const char *command);
int atoi(const char *s);
long atol(const char *s);
double atof(const char *s);
/* When no number is found, *end is set to s. */
long strtol(const char *s, char **end, int base);
unsigned long strtoul(const char *s, char **end, int base);
double strtod(const char *s, char **end);
int abs(int v);
long labs(long v);
div_t div(int a, int b);
ldiv_t ldiv(long a, long b);
int rand(void);
void srand(unsigned int seed);
void qsort(void *base, size_t n, size_t size, int (*cmp)(const void *, const void *));
void *bsearch(const void *key, const void *base, size_t n, size_t size, int (*cmp)(const void *, const void *));
#endif
