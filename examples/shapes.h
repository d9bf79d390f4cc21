/*
 * shapes.h - shared declarations of the example program.
 */
#ifndef EXAMPLE_SHAPES_H
#define EXAMPLE_SHAPES_H

#include <stddef.h>

#define MAX_SHAPES 8
/* Limits the operands waiting at once in rpn_eval; one more gives RPN_OVERFLOW. */
#define STACK_DEPTH 16

/* The order matches the name table in shapes_kind_name. A new kind needs an entry there and cases
   in the switches of shapes.c. */
typedef enum shape_kind {
    SHAPE_NONE = 0,
    SHAPE_SQUARE,
    SHAPE_RECT,
    SHAPE_TRIANGLE,
    SHAPE_CIRCLE
} shape_kind;

typedef struct point {
    int x;
    int y;
} point;

/* Only the member matching the kind is meaningful. */
typedef union shape_size {
    int side;
    struct {
        int width;
        int height;
    } rect;
    struct {
        int base;
        int height;
    } tri;
    int radius;
} shape_size;

typedef struct shape {
    shape_kind kind;
    point origin;
    shape_size size;
    const char *name;
} shape;

/* Shared signature of shapes_area and shapes_perimeter, which lets shapes_total sum either. */
typedef long (*shape_measure)(const shape *s);

typedef struct shape_list {
    shape items[MAX_SHAPES];
    /* Items in use, from the front; set it to 0 before the first shapes_add. */
    int count;
} shape_list;

/* shapes.c */
int shapes_add(shape_list *list, shape_kind kind, int a, int b, const char *name);
long shapes_area(const shape *s);
long shapes_perimeter(const shape *s);
long shapes_total(const shape_list *list, shape_measure measure);
const char *shapes_kind_name(shape_kind kind);
int shapes_corners(shape_kind kind);

/* rpn.c */
typedef enum rpn_status {
    RPN_OK,
    RPN_UNDERFLOW,
    RPN_OVERFLOW,
    RPN_BAD_TOKEN,
    RPN_DIV_ZERO,
    RPN_LEFTOVER
} rpn_status;
rpn_status rpn_eval(const char *expr, long *result);
const char *rpn_status_text(rpn_status st);

/* legacy.c */
long gcd();
/* Without a prototype, C99 does not convert arguments to the parameter types, so callers must pass
   the right type themselves, such as an unsigned long for count_bits. */
long checksum();
int count_bits();

/* text.c */
typedef struct word_stats {
    int words;
    int lines;
    int longest;
    int vowels;
} word_stats;
void text_stats(const char *text, word_stats *out);
int text_reverse_words(const char *in, char *out, size_t size);

#endif /* EXAMPLE_SHAPES_H */
