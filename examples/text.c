/*
 * text.c - word statistics and word reversal.
 */
#include <string.h>

#include "shapes.h"

/* Counts lines, words, vowels and the longest word in one forward pass, and copies words in
   reverse order by scanning backward from the end. Both use the same character test, so digits and
   apostrophes belong to words: "don't" is one word, "well-known" two. */
static int is_vowel(int c)
{
    /* Setting bit 0x20 folds ASCII capitals onto small letters: 'A' (0x41) becomes 'a' (0x61). */
    switch (c | 0x20) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
        return 1;
    default:
        return 0;
    }
}

static int is_word_char(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'';
}

void text_stats(const char *text, word_stats *out)
{
    int len = 0;
    const char *p;

    memset(out, 0, sizeof *out);
    if (*text != '\0')
        out->lines = 1;
    for (p = text; *p; p++) {
        /* A newline that ends the text opens no further line: "a\nb\n" counts 2. */
        if (*p == '\n' && p[1] != '\0')
            out->lines++;
        if (is_vowel((unsigned char)*p))
            out->vowels++;
        if (is_word_char((unsigned char)*p)) {
            if (len++ == 0)
                out->words++;
            if (len > out->longest)
                out->longest = len;
            continue;
        }
        len = 0;
    }
}

/* Writes the words of in to out in reverse order, one blank apart; returns the words written
   or -1 when out is too small. */
int text_reverse_words(const char *in, char *out, size_t size)
{
    const char *end = in + strlen(in);
    size_t used = 0;
    int words = 0;

    if (size == 0)
        return -1;
    out[0] = '\0';
    while (end > in) {
        const char *start;
        size_t n;

        while (end > in && !is_word_char((unsigned char)end[-1]))
            end--;
        if (end == in)
            break;
        start = end;
        while (start > in && is_word_char((unsigned char)start[-1]))
            start--;
        n = (size_t)(end - start);
        /* Counts the blank before a later word and the terminating null, so "ab cd" needs size 6;
           on failure out keeps the words already copied. */
        if (used + n + (words ? 1 : 0) + 1 > size)
            return -1;
        if (words)
            out[used++] = ' ';
        memcpy(out + used, start, n);
        used += n;
        out[used] = '\0';
        words++;
        end = start;
    }
    return words;
}
