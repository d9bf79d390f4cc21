// Framed text tables: rows of up to ten columns between frame characters, with fixed,
// percentage or remaining widths. Misuse by a caller is a programming error and ends the process
// with one of the fatal errors E1 to E7.
#pragma once

#include <cstdio>
#include <string>

enum { TAB_MAX_WIDTH = 254, TAB_COLUMNS = 10 };
// Justification codes; TAB_BY_COLUMN as a row mode lays out each cell by its column's code.
enum { TAB_LEFT = 0, TAB_RIGHT = 1, TAB_CENTRED = 2, TAB_PLAIN = 3, TAB_BY_COLUMN = 4 };

struct tab_column {
  int width = 0;  // > 0 characters, < 0 percentage of the room left, 0 the rest
  int justify = TAB_LEFT;
  char pad = ' ';
  std::string text;  // gathered for the current row
};

struct tab {
  FILE* stream = nullptr;
  int total_width = 0;
  char fill = '-';
  char frame = '|';
  std::string left, separator, right;
  int usable = 0;
  std::string rule;
  tab_column columns[TAB_COLUMNS + 1];  // 1-based
  int row_columns = 0;                  // highest column selected in the current row
  int selected = 0;
  int rest_column = 0;  // last column given width 0; kept from row to row
};

tab* tab_new(FILE* stream, int total_width, char fill, char frame);
void tab_set_frame(tab* table, int maximum_width, const char* left, const char* separator,
                   const char* right);
void tab_set_column(tab* table, int column, int width);
void tab_set_justify(tab* table, int column, int code);
void tab_add_text(tab* table, const char* text);
void tab_print_row(tab* table, int mode);
void tab_print_rule(tab* table);
void tab_print_blank_lines(tab* table, int n);
void tab_free(tab** table);

// Layout pieces, exposed for tests.
int tab_row_width(const tab* table);
std::string tab_cell_text(tab* table, int padding, const std::string& text, int code,
                          int content_width, int full_width);
