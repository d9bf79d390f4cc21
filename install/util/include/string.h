/* Declarations of the C library for analysis; the installation reads them with -nocccp. */
#ifndef _MRV_STRING_H
#define _MRV_STRING_H
#include <stddef.h>
/* Declares byte-block calls that work on explicit lengths and string calls that rely on a
   terminating null; the caller provides the room for what is copied. */
void *memcpy(void *d, const void *s, size_t n);
/* Unlike memcpy, allows the two blocks to overlap. */
void *memmove(void *d, const void *s, size_t n);
void *memset(void *d, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
void *memchr(const void *s, int c, size_t n);
char *strcpy(char *d, const char *s);
/* Leaves d without a terminating null when s has n or more characters. */
char *strncpy(char *d, const char *s, size_t n);
char *strcat(char *d, const char *s);
char *strncat(char *d, const char *s, size_t n);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
char *strchr(const char *s, int c);
char *strrchr(const char *s, int c);
char *strstr(const char *s, const char *t);
size_t strlen(const char *s);
size_t strspn(const char *s, const char *set);
size_t strcspn(const char *s, const char *set);
char *strpbrk(const char *s, const char *set);
char *strtok(char *s, const char *set);
char *strerror(int code);
#endif
