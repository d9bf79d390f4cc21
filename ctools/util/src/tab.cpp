// Framed text tables of the basic counts report.
#include "ctutil/tab.h"

#include <algorithm>
#include <cstring>

#include "ctutil/msg.h"

namespace {

int overhead(const tab* t) { return static_cast<int>(t->separator.size() + t->right.size()); }

void check_column(int column) {
  if (column < 1 || column > TAB_COLUMNS) msg_fatal("E2 Column index error.");
}

}  // namespace

tab* tab_new(FILE* stream, int total_width, char fill, char frame) {
  if (total_width > TAB_MAX_WIDTH) msg_fatal("E1 Maximum output width error.");
  tab* t = new tab;
  t->stream = stream;
  t->total_width = total_width;
  t->fill = fill;
  t->frame = frame;
  tab_set_frame(t, 90, "      ", " ", "");
  return t;
}

void tab_set_frame(tab* t, int maximum_width, const char* left, const char* separator,
                   const char* right) {
  t->left = left ? left : "";
  t->separator = separator ? separator : "";
  t->right = right ? right : "";
  t->usable = std::min(t->total_width, maximum_width) - static_cast<int>(t->left.size());
  t->rule.assign(static_cast<size_t>(std::max(t->usable, 0)), t->fill);
}

void tab_set_column(tab* t, int column, int width) {
  check_column(column);
  if (width < -100 || width > t->usable) msg_fatal("E3 Column size error.");
  t->selected = column;
  t->row_columns = std::max(t->row_columns, column);
  t->columns[column].width = width;
  if (width == 0) t->rest_column = column;
}

void tab_set_justify(tab* t, int column, int code) {
  check_column(column);
  if (code < TAB_LEFT || code > TAB_PLAIN) msg_fatal("E4 Justification code error.");
  t->columns[column].justify = code;
}

void tab_add_text(tab* t, const char* text) {
  if (t->selected < 1) msg_fatal("E2 Column index error.");
  if (text && *text) t->columns[t->selected].text += text;
}

int tab_row_width(const tab* t) {
  int width = 1;
  for (int c = 1; c <= t->row_columns; ++c) {
    int w = t->columns[c].width;
    width += (w > 0 ? w : overhead(t)) + 1;
  }
  return width;
}

std::string tab_cell_text(tab* t, int padding, const std::string& text, int code, int content_width,
                          int full_width) {
  if (content_width < 0) msg_fatal("E6 Negative string length.");
  std::string shown = content_width < 1 ? std::string() : text;
  if (static_cast<int>(shown.size()) > content_width) {
    shown.resize(static_cast<size_t>(content_width));
    if (!shown.empty()) shown.back() = '.';
  }
  std::string pad(static_cast<size_t>(std::max(padding, 0)), ' ');
  std::string cell;
  switch (code) {
    case TAB_LEFT: cell = t->separator + shown + pad + t->right; break;
    case TAB_RIGHT: cell = t->separator + pad + shown + t->right; break;
    case TAB_CENTRED: cell = t->separator + pad + shown + pad + t->right; break;
    default: cell = shown + pad; break;
  }
  if (full_width >= 0 && static_cast<int>(cell.size()) > full_width)
    cell.resize(static_cast<size_t>(full_width));
  return cell;
}

void tab_print_row(tab* t, int mode) {
  int n = t->row_columns;
  int percent_total = 0, percent_columns = 0;
  for (int c = 1; c <= n; ++c)
    if (t->columns[c].width < 0) {
      percent_total -= t->columns[c].width;
      ++percent_columns;
    }
  int row_width = tab_row_width(t);
  if (row_width > t->usable || percent_total > 100) msg_fatal("E7 Insufficient table size.");
  if (t->rest_column == 0) t->rest_column = n;

  int ov = overhead(t);
  int room = t->usable + percent_columns * ov - row_width;
  int content[TAB_COLUMNS + 1] = {}, full[TAB_COLUMNS + 1] = {}, code[TAB_COLUMNS + 1] = {};
  int handed = 0;
  for (int c = 1; c <= n; ++c) {
    const tab_column& col = t->columns[c];
    code[c] = mode == TAB_BY_COLUMN ? col.justify : mode;
    int w = col.width;
    if (w < 0) {
      full[c] = -w * room / 100;
      content[c] = full[c] - ov;
      handed += full[c];
    } else if (w > 0) {
      full[c] = w;
      content[c] = w < ov ? 0 : w - ov;
    } else if (c == t->rest_column) {
      full[c] = (100 - percent_total) * room / 100;
      content[c] = full[c] - ov;
      handed += full[c];
    }
    if (code[c] == TAB_PLAIN) {
      content[c] += ov;
      full[c] = content[c];
      if (w > 0 && w < content[c]) content[c] = full[c] = w;
    }
  }
  // Truncated percentages leave a little room over: a rest column of width 0 takes it (a column
  // of fixed width keeps its width).
  if (t->rest_column <= n && t->columns[t->rest_column].width == 0 && room - handed > 0) {
    ++content[t->rest_column];
    ++full[t->rest_column];
  }

  std::string line = t->left;
  for (int c = 1; c <= n; ++c) {
    tab_column& col = t->columns[c];
    int padding = content[c] - static_cast<int>(col.text.size());
    if (padding < 0) padding = 0;
    if (code[c] == TAB_CENTRED) padding = (padding + 1) / 2;
    line += t->frame;
    line += tab_cell_text(t, padding, col.text, code[c], content[c], full[c]);
    col.text.clear();
  }
  line += t->frame;
  line += '\n';
  fputs(line.c_str(), t->stream);
  t->row_columns = 0;
  t->selected = 0;
}

void tab_print_rule(tab* t) { fprintf(t->stream, "%s%s\n", t->left.c_str(), t->rule.c_str()); }

void tab_print_blank_lines(tab* t, int n) {
  for (int i = 0; i < n; ++i) fputc('\n', t->stream);
}

void tab_free(tab** t) {
  if (!t) return;
  delete *t;
  *t = nullptr;
}
