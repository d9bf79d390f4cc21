/* Declarations of the C library for analysis; the installation reads them with -nocccp. */
#ifdef NDEBUG
#define assert(e) ((void)0)
#else
void _mrv_assert(const char *expr, const char *file, int line);
#define assert(e) ((e) ? (void)0 : _mrv_assert(#e, __FILE__, __LINE__))
#endif
