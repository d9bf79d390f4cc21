// Storage-class words of the code the description-language compilers write: a datum defined
// (GLOBALDEF) or declared (GLOBALREF) for other units, seen from outside the shared library that
// holds it, and the shared-library markings of fastdll.h with no library named.
#ifndef MRV_STDVM_H
#define MRV_STDVM_H

#define GLOBALDEF __attribute__((visibility("default")))
#define GLOBALREF extern __attribute__((visibility("default")))

#include <fastdll.h>

#endif
