/*
 * rpn.c - a reverse Polish notation evaluator over long integers.
 */
#include <ctype.h>

#include "shapes.h"

/* top is the number of values held and so the index of the next free slot; push and pop keep it
   between 0 and STACK_DEPTH. */
typedef struct rpn_stack {
    long values[STACK_DEPTH];
    int top;
} rpn_stack;

typedef long (*binary_op)(long, long);

static long op_add(long a, long b) { return a + b; }
static long op_sub(long a, long b) { return a - b; }
static long op_mul(long a, long b) { return a * b; }
static long op_div(long a, long b) { return a / b; }
static long op_mod(long a, long b) { return a % b; }

/* Returns a null pointer for an unknown character, which rpn_eval reports as RPN_BAD_TOKEN. */
static binary_op find_op(char c)
{
    switch (c) {
    case '+': return op_add;
    case '-': return op_sub;
    case '*': return op_mul;
    case '/': return op_div;
    case '%': return op_mod;
    default: return 0;
    }
}

static int push(rpn_stack *st, long v)
{
    if (st->top >= STACK_DEPTH)
        return 0;
    st->values[st->top++] = v;
    return 1;
}

static int pop(rpn_stack *st, long *v)
{
    if (st->top <= 0)
        return 0;
    *v = st->values[--st->top];
    return 1;
}

rpn_status rpn_eval(const char *expr, long *result)
{
    rpn_stack st;
    rpn_status status = RPN_OK;
    const char *p = expr;
    long a, b;

    st.top = 0;
    while (*p) {
        binary_op op;

        if (isspace((unsigned char)*p)) {
            p++;
            continue;
        }
        /* Collects a whole run of digits: "12" gives 1, then 1 * 10 + 2 = 12. A minus sign is
           always the operator, so negative literals cannot be written. */
        if (isdigit((unsigned char)*p)) {
            long v = 0;
            do {
                v = v * 10 + (*p - '0');
                p++;
            } while (isdigit((unsigned char)*p));
            if (!push(&st, v)) {
                status = RPN_OVERFLOW;
                goto fail;
            }
            continue;
        }
        op = find_op(*p);
        if (op == 0) {
            status = RPN_BAD_TOKEN;
            goto fail;
        }
        /* The right operand lies on top and comes off first: "7 2 -" gives b = 2, a = 7 and the
           result 5. */
        if (!pop(&st, &b) || !pop(&st, &a)) {
            status = RPN_UNDERFLOW;
            goto fail;
        }
        /* Must come before the call, as integer division by zero is undefined. */
        if ((*p == '/' || *p == '%') && b == 0) {
            status = RPN_DIV_ZERO;
            goto fail;
        }
        /* Two pops have just made room, so this push cannot fail. */
        push(&st, op(a, b));
        p++;
    }
    /* A complete expression leaves exactly one value; "1 2 3" leaves three. */
    if (st.top != 1) {
        status = st.top == 0 ? RPN_UNDERFLOW : RPN_LEFTOVER;
        goto fail;
    }
    *result = st.values[0];
    return RPN_OK;

/* Failures also set the result, so the caller never reads an unset value. */
fail:
    *result = 0;
    return status;
}

const char *rpn_status_text(rpn_status st)
{
    switch (st) {
    case RPN_OK: return "ok";
    case RPN_UNDERFLOW: return "stack underflow";
    case RPN_OVERFLOW: return "stack overflow";
    case RPN_BAD_TOKEN: return "bad token";
    case RPN_DIV_ZERO: return "division by zero";
    case RPN_LEFTOVER: return "values left over";
    }
    return "unknown";
}
