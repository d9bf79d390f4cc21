/* Applies qualifiers to enum and struct types, directly and by typedef. */
enum relay_color { RED, GREEN };
const enum relay_color relay_c = RED;
struct relay_s { int a; };
const volatile struct relay_s relay_x;
typedef const enum relay_color relay_cc;
/* Const through the typedef; zero-initialised, hence RED. */
relay_cc relay_d;
int relay_f(const enum relay_color k) { return k == GREEN; }
