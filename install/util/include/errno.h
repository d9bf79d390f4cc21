/* Declarations of the C library for analysis; the installation reads them with -nocccp. */
#ifndef _MRV_ERRNO_H
#define _MRV_ERRNO_H
extern int errno;
#define EDOM 33
#define ERANGE 34
#endif
