// Storage-class words of the code the description-language compilers write: a datum defined
// (GLOBALDEF) or declared (GLOBALREF) for other units, and the shared-library markings of
// fastdll.h with no library named.
#ifndef MRV_STDVM_H
#define MRV_STDVM_H

#define GLOBALDEF
#define GLOBALREF extern

#include <fastdll.h>

#endif
