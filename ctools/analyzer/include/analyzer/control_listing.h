// Control-structure listing: one numbered line per control node of a component (its beginning,
// each if, else, loop and loop end, each group of case labels), kept in the component's entry of
// the results store as its decision lines.
#pragma once

#include <string>
#include <string_view>

struct cc_session;

// Node kinds, indexes of the node-name table.
enum {
  CTL_IF = 0,
  CTL_ELSE = 1,
  CTL_WHILE = 2,
  CTL_END_WHILE = 3,
  CTL_REPEAT = 4,
  CTL_END_REPEAT = 5,
  CTL_FOR = 6,
  CTL_END_FOR = 7,
  CTL_CASE = 8,
  CTL_ELSE_CASE = 9,
  CTL_BEGIN = 10
};
const char* ctl_node_name(int kind);

void ctl_init();
void ctl_init(cc_session& session);
// Writes a line with the next listing number; yields that number.
int ctl_line(int kind, const char* text, int line);
int ctl_line(cc_session& session, int kind, const char* text, int line);
// Switch records, one per switch being parsed: the switch's expression and its case labels.
void ctl_push_switch(std::string text);
void ctl_push_switch(cc_session& session, std::string text);
int ctl_add_case_label(std::string_view text, int line);
int ctl_add_case_label(cc_session& session, std::string_view text, int line);
int ctl_add_default(int line);
int ctl_add_default(cc_session& session, int line);
int ctl_case_line();
int ctl_case_line(cc_session& session);
int ctl_pop_switch(int line);
int ctl_pop_switch(cc_session& session, int line);
// Number of switch records open (0 outside any switch).
int ctl_switch_depth();
int ctl_switch_depth(cc_session& session);
// The text with a backslash and a new line before every 100th character.
std::string ctl_wrap_text(std::string_view text);
void ctl_reset_line_number();
void ctl_reset_line_number(cc_session& session);
int ctl_line_number();
int ctl_line_number(cc_session& session);
// Back to the state of a new source: numbers from 1, no switch record.
void ctl_begin_file();
void ctl_begin_file(cc_session& session);
// Where the lines go; the results store of the current source unless set (tests).
using ctl_sink_fn = void (*)(int number, std::string text);
void ctl_set_sink(ctl_sink_fn sink);
void ctl_set_sink(cc_session& session, ctl_sink_fn sink);
