// Shared-library markings of generated code, read again after each "#define FAST_H_DLL <macro>":
// EXPORT marks what a library defines for others, IMPORT what a header declares of it. Both
// are default visibility, so that the data and functions are seen from outside the library
// whichever side includes the header. No include guard: each inclusion sets them afresh.
#undef EXPORT
#undef IMPORT
#define EXPORT __attribute__((visibility("default")))
#define IMPORT __attribute__((visibility("default")))
