/*
 * legacy.c - old-style (K&R) definitions kept from an earlier version.
 */
#include "shapes.h"

static int rotate_left(value, by)
    unsigned value;
    int by;
{
    by &= 31;
    /* Without this, the right shift below would be by 32 bits, which is undefined for a 32-bit
       unsigned. */
    if (by == 0)
        return (int)value;
    return (int)((value << by) | (value >> (32 - by)));
}

long gcd(a, b)
    long a, b;
{
    long t;

    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    /* Euclid's algorithm: (48, 18), (18, 12), (12, 6), (6, 0) gives 6. */
    while (b != 0) {
        t = a % b;
        a = b;
        b = t;
    }
    return a;
}

/* A small rolling checksum of a NUL-terminated string. */
long checksum(text)
    char *text;
{
    unsigned long sum = 0;
    int i = 0;

    for (;;) {
        if (text[i] == '\0')
            break;
        sum = (unsigned long)(unsigned)rotate_left((unsigned)sum, 5) ^ (unsigned char)text[i];
        sum &= 0xffffffffUL;
        i++;
    }
    return (long)sum;
}

int count_bits(v)
    unsigned long v;
{
    int n;

    /* Stops once no set bit is left, so zero gives 0. */
    for (n = 0; v; v >>= 1)
        n += (int)(v & 1);
    return n;
}
