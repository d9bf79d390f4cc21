/* Declarations of the C library for analysis; the installation reads them with -nocccp. */
#ifndef _MRV_STDDEF_H
#define _MRV_STDDEF_H
typedef unsigned int size_t;
typedef int ptrdiff_t;
typedef unsigned short wchar_t;
#ifndef NULL
#define NULL ((void *)0)
#endif
#define offsetof(type, member) ((size_t)&((type *)0)->member)
#endif
