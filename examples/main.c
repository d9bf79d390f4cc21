/*
 * main.c - a small program that exercises shapes, an RPN evaluator, text statistics and a few
 * old-style helpers, printing the same output on every run.
 *
 * Build and run (from this directory; no build system needed):
 *     gcc -std=gnu99 -Wall -o shapes_demo main.c shapes.c rpn.c legacy.c text.c
 *     ./shapes_demo
 */
#include <stdio.h>
#include <string.h>

#include "shapes.h"

/* Pairs a label with a measure function, so another total needs just another row in the table
   below. */
typedef struct measure_entry {
    const char *label;
    shape_measure fn;
} measure_entry;

typedef void (*demo_fn)(void);

static const measure_entry measures[] = {
    { "area", shapes_area },
    { "perimeter", shapes_perimeter },
};

static void demo_shapes(void)
{
    shape_list list;
    size_t m;
    int i;

    /* The count is all that needs setting up: shapes_add clears each item as it fills it. */
    list.count = 0;
    shapes_add(&list, SHAPE_SQUARE, 4, 0, "tile");
    shapes_add(&list, SHAPE_RECT, 3, 7, "door");
    shapes_add(&list, SHAPE_TRIANGLE, 6, 5, "roof");
    shapes_add(&list, SHAPE_CIRCLE, 10, 0, "wheel");
    /* 42 is no shape kind, so shapes_add returns -1 and the count stays at 4; the loops below do
       not see "bogus". */
    if (shapes_add(&list, (shape_kind)42, 1, 1, "bogus") < 0)
        printf("rejected an unknown shape kind\n");

    for (i = 0; i < list.count; i++) {
        const shape *s = &list.items[i];
        printf("%-6s %-9s at (%d,%d) corners=%d area=%ld perimeter=%ld\n", s->name,
               shapes_kind_name(s->kind), s->origin.x, s->origin.y, shapes_corners(s->kind),
               shapes_area(s), shapes_perimeter(s));
    }
    for (m = 0; m < sizeof measures / sizeof measures[0]; m++)
        printf("total %s: %ld\n", measures[m].label, shapes_total(&list, measures[m].fn));
    printf("corners of an unknown kind: %d\n", shapes_corners(SHAPE_NONE));
}

static void demo_rpn(void)
{
    /* The first four are valid, the next four each fail in a different way. "5 1 2 + 4 * + 3 -"
       runs 1 + 2 = 3, 3 * 4 = 12, 5 + 12 = 17, 17 - 3 = 14. The null pointer ends the list. */
    static const char *const exprs[] = {
        "3 4 +",
        "5 1 2 + 4 * + 3 -",
        "2 3 4 * 5 6 * + *",
        "100 7 %",
        "1 +",
        "4 0 /",
        "2 x *",
        "1 2 3",
        "",
        0
    };
    const char *const *e;

    for (e = exprs; *e != 0; e++) {
        long value;
        rpn_status st = rpn_eval(*e, &value);

        if (st != RPN_OK) {
            printf("rpn \"%s\" -> error: %s\n", *e, rpn_status_text(st));
            continue;
        }
        printf("rpn \"%s\" -> %ld\n", *e, value);
    }
}

static void demo_text(void)
{
    const char *text = "The quick brown fox\njumps over the lazy dog\nisn't it grand\n";
    char reversed[64];
    char tiny[8];
    word_stats ws;
    int n;

    text_stats(text, &ws);
    printf("text: %d words, %d lines, longest %d, %d vowels\n", ws.words, ws.lines, ws.longest,
           ws.vowels);
    n = text_reverse_words("one two, three!", reversed, sizeof reversed);
    printf("reversed %d words: \"%s\"\n", n, reversed);
    /* The 23 characters cannot fit in 8 bytes, so only the return value is printed and the buffer
       is left unread. */
    n = text_reverse_words("far too many words here", tiny, sizeof tiny);
    printf("reversal into a small buffer: %d\n", n);
}

static void demo_legacy(void)
{
    /* Covers a common divisor, none but 1, a negative operand and a zero: the results are 6, 1, 6
       and 9. */
    static const long pairs[][2] = { { 48, 18 }, { 17, 5 }, { -12, 30 }, { 0, 9 } };
    unsigned long bits = 0xF0F0UL;
    int i = 0;

    /* The body runs before the first test, so the table must hold at least one pair. */
    do {
        printf("gcd(%ld, %ld) = %ld\n", pairs[i][0], pairs[i][1], gcd(pairs[i][0], pairs[i][1]));
        i++;
    } while (i < (int)(sizeof pairs / sizeof pairs[0]));
    /* checksum keeps 32 bits, so eight hex digits suffice. */
    printf("checksum(\"morvane\") = %08lx\n", (unsigned long)checksum("morvane"));
    printf("count_bits(0x%lx) = %d\n", bits, count_bits(bits));
}

int main(void)
{
    /* The demos run in table order, which fixes the order of the output. */
    static const struct {
        const char *title;
        demo_fn run;
    } demos[] = {
        { "shapes", demo_shapes },
        { "rpn", demo_rpn },
        { "text", demo_text },
        { "legacy", demo_legacy },
    };
    size_t i;

    for (i = 0; i < sizeof demos / sizeof demos[0]; i++) {
        printf("== %s ==\n", demos[i].title);
        demos[i].run();
    }
    return 0;
}
