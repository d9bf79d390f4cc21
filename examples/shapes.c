/*
 * shapes.c - a fixed-size list of shapes and their measures.
 */
#include <string.h>

#include "shapes.h"

/* Integer approximation of pi, scaled by 100. */
#define PI_100 314

/* Multiplies before dividing to keep the precision; the division then cuts. Radius 10 gives an
   area of 31400 / 100 = 314 and a circumference of 6280 / 100 = 62. */
static long scaled_circle(long r, int twice)
{
    return twice ? (2 * PI_100 * r) / 100 : (PI_100 * r * r) / 100;
}

/* Returns the index of the new shape, or -1 if the list is full or the kind unknown. The caller
   must have set the count before the first call. */
int shapes_add(shape_list *list, shape_kind kind, int a, int b, const char *name)
{
    shape *s;

    if (list->count >= MAX_SHAPES)
        return -1;
    /* The slot lies just past the end and joins the list only when the count goes up at the
       return. An unknown kind thus leaves it outside, to be overwritten by the next call. */
    s = &list->items[list->count];
    memset(s, 0, sizeof *s);
    s->kind = kind;
    /* Only the pointer is kept, so the name must live as long as the list. */
    s->name = name;
    /* The position follows from the index: the third shape sits at (2, -2). */
    s->origin.x = list->count;
    s->origin.y = -list->count;
    switch (kind) {
    case SHAPE_SQUARE:
        s->size.side = a;
        break;
    case SHAPE_RECT:
        s->size.rect.width = a;
        s->size.rect.height = b;
        break;
    case SHAPE_TRIANGLE:
        s->size.tri.base = a;
        s->size.tri.height = b;
        break;
    case SHAPE_CIRCLE:
        s->size.radius = a;
        break;
    default:
        return -1;
    }
    return list->count++;
}

long shapes_area(const shape *s)
{
    switch (s->kind) {
    case SHAPE_SQUARE:
        /* The cast makes the product a long before it is computed, not after. */
        return (long)s->size.side * s->size.side;
    case SHAPE_RECT:
        return (long)s->size.rect.width * s->size.rect.height;
    case SHAPE_TRIANGLE:
        return ((long)s->size.tri.base * s->size.tri.height) / 2;
    case SHAPE_CIRCLE:
        return scaled_circle(s->size.radius, 0);
    case SHAPE_NONE:
    default:
        return 0;
    }
}

long shapes_perimeter(const shape *s)
{
    long p = 0;

    switch (s->kind) {
    case SHAPE_SQUARE:
        p = 4L * s->size.side;
        break;
    case SHAPE_RECT:
        p = 2L * (s->size.rect.width + s->size.rect.height);
        break;
    case SHAPE_TRIANGLE:
        /* Isosceles: both slanted sides counted as the height (a rough measure). */
        p = s->size.tri.base + 2L * s->size.tri.height;
        break;
    case SHAPE_CIRCLE:
        p = scaled_circle(s->size.radius, 1);
        break;
    default:
        break;
    }
    return p;
}

/* Adds up one measure over the list; an empty list gives 0. */
long shapes_total(const shape_list *list, shape_measure measure)
{
    long total = 0;
    int i;

    for (i = 0; i < list->count; i++) {
        if (list->items[i].kind == SHAPE_NONE)
            continue;
        total += measure(&list->items[i]);
    }
    return total;
}

const char *shapes_kind_name(shape_kind kind)
{
    static const char *const names[] = { "none", "square", "rectangle", "triangle", "circle" };

    /* The enum value indexes the table, so values outside it, such as 42, must be caught first. */
    if ((int)kind < 0 || (size_t)kind >= sizeof names / sizeof names[0])
        return "?";
    return names[kind];
}

/* Corner count; squares and rectangles share theirs through a fallthrough. */
int shapes_corners(shape_kind kind)
{
    int corners = 0;

    switch (kind) {
    case SHAPE_SQUARE:
    case SHAPE_RECT:
        /* Adds the fourth corner to the three below: 1 + 3 = 4. */
        corners++;
        /* fall through */
    case SHAPE_TRIANGLE:
        corners += 3;
        break;
    case SHAPE_CIRCLE:
        corners = 0;
        break;
    default:
        /* Sets an unknown kind apart from the circle, which has 0 corners. */
        corners = -1;
        break;
    }
    return corners;
}
