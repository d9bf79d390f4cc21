/* Declarations of the C library for analysis; the installation reads them with -nocccp. */
#ifndef _MRV_STDARG_H
#define _MRV_STDARG_H
typedef char *va_list;
#define va_start(ap, last) ((ap) = (char *)&(last))
#define va_arg(ap, type) (*(type *)(ap))
#define va_end(ap) ((ap) = 0)
#endif
