// Control-structure listing of the components.
#include "analyzer/control_listing.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analyzer/session.h"
#include "analyzer/store.h"
#include "ctutil/msg.h"
#include "ctutil/text.h"

namespace {

// The position in this table is the node kind: ctl_node_name and ctl_case_line index it directly,
// so the names must stay in the order of the CTL_ constants, with CTL_BEGIN as the last valid
// index.
const char* const kNodeNames[11] = {"If",     "Else",       "While",    "End-While",
                                    "Repeat", "End-Repeat", "For-Loop", "End-For-Loop",
                                    "Case",   "Else-Case",  "Begin"};

using switch_record = cc_listing_state::switch_record;

// A sink takes the line ahead of the store. With neither set the text is dropped, but the callers
// still use up its number.
void keep_line(cc_session& session, int number, const std::string& line) {
  std::string text = ctl_wrap_text(line);
  if (session.listing.sink)
    session.listing.sink(number, std::move(text));
  else if (session.store)
    sta_decision_line(session.store, number, std::move(text));
}

// "%5d" as printf writes it.
void append_padded(std::string& out, int value) {
  char digits[16];
  // to_chars writes no terminator, hence the explicit length. Sixteen characters hold a 32-bit int
  // with its sign, so the error code is not looked at.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<size_t>(end - digits);
  // The test also keeps the unsigned subtraction from wrapping: 42 gets three blanks, while 123456
  // is written whole and widens the column.
  if (length < 5) out.append(5 - length, ' ');
  out.append(digits, length);
}

// The start of a listing line: "%5d %s %5d" of its number, node name and source line.
std::string line_head(int number, const char* name, int line) {
  std::string out;
  append_padded(out, number);
  out += ' ';
  out += name;
  out += ' ';
  append_padded(out, line);
  return out;
}

}  // namespace

const char* ctl_node_name(int kind) {
  // An unknown kind gives an empty string, not null, because line_head appends the result to a
  // std::string.
  return kind >= 0 && kind <= CTL_BEGIN ? kNodeNames[kind] : "";
}

void ctl_init(cc_session& session) { ctl_begin_file(session); }

void ctl_set_sink(cc_session& session, ctl_sink_fn sink) { session.listing.sink = sink; }

// Switches left open by the previous file are dropped here; the sink stays as it was set.
void ctl_begin_file(cc_session& session) {
  session.listing.switches.clear();
  session.listing.number = 1;
}

void ctl_reset_line_number(cc_session& session) { session.listing.number = 1; }
int ctl_line_number(cc_session& session) { return session.listing.number; }
int ctl_switch_depth(cc_session& session) {
  return static_cast<int>(session.listing.switches.size());
}

std::string ctl_wrap_text(std::string_view text) {
  std::string out;
  size_t n = text.size();
  // Each break costs two characters per hundred. For 250 characters the two breaks add 4, within
  // the 6 reserved on top.
  out.reserve(n + n / 50 + 1);
  // A continuation before every hundredth character.
  for (size_t i = 0; i < n; i += 100) {
    // No break goes before the first piece, so 100 characters stay on one line and 101 are split
    // in two.
    if (i != 0) out += "\\\n";
    out += text.substr(i, 100);
  }
  return out;
}

int ctl_line(cc_session& session, int kind, const char* text, int line) {
  if (!text) text = "";
  std::string formatted = line_head(session.listing.number, ctl_node_name(kind), line);
  switch (kind) {
    case CTL_ELSE:
    case CTL_END_WHILE:
    case CTL_END_REPEAT:
    case CTL_END_FOR:
      formatted += " not(";
      formatted += text;
      formatted += ')';
      break;
    case CTL_BEGIN: break;
    default:
      formatted += ' ';
      formatted += text;
      break;
  }
  keep_line(session, session.listing.number, formatted);
  // The caller gets the number just printed; the increment takes effect only afterwards.
  return session.listing.number++;
}

// The new record goes on top of the stack, so the labels of a nested switch are collected apart
// from the outer one until ctl_pop_switch removes it.
void ctl_push_switch(cc_session& session, std::string text) {
  session.listing.switches.emplace_back();
  session.listing.switches.back().switch_text = std::move(text);
}

int ctl_add_case_label(cc_session& session, std::string_view text, int line) {
  if (session.listing.switches.empty()) return 0;
  switch_record& s = session.listing.switches.back();
  // Only the first label of a group takes a number from the listing. "case 1: case 2:" thus shares
  // one number and one source line, those of case 1.
  if (s.group_closed) {
    s.group_line = line;
    s.group_number = session.listing.number++;
    s.group_closed = 0;
  }
  if (!s.labels.empty()) s.labels += ", ";
  s.labels += text;
  return s.group_number;
}

int ctl_add_default(cc_session& session, int line) {
  if (session.listing.switches.empty()) return 0;
  session.listing.switches.back().group_has_default = 1;
  int number = ctl_add_case_label(session, "default", line);
  switch_record& s = session.listing.switches.back();
  s.default_line = line;
  // Kept so that ctl_pop_switch can tell a switch that had its own default from one that had none.
  s.default_number = number;
  return number;
}

int ctl_case_line(cc_session& session) {
  if (session.listing.switches.empty()) return 0;
  switch_record& s = session.listing.switches.back();
  // A closed group has nothing pending, so a second call in a row writes no second line.
  if (s.group_closed) return 0;
  // The labels of all groups share one string, and group_start marks where the current group
  // begins. The clamp matters because substr throws when the position lies beyond the end.
  std::string group =
      s.labels.substr(s.group_start < s.labels.size() ? s.group_start : s.labels.size());
  int kind = CTL_CASE;
  if (s.group_has_default || strstr("default", group.c_str())) {
    kind = CTL_ELSE_CASE;
    s.group_has_default = 0;
    s.else_case_written = 1;
  }
  std::string formatted = line_head(s.group_number, kNodeNames[kind], s.group_line);
  formatted += ' ';
  formatted += s.switch_text.c_str();
  formatted += " == ";
  formatted += group.c_str();
  // The line carries the number reserved when the group opened, not the current listing number,
  // which may have moved on since.
  keep_line(session, s.group_number, formatted);
  // With labels "1, 2" the next start is 5, just past the comma to come. After label 3 the string
  // is "1, 2, 3" and the new group's text is " 3", with the separator's blank.
  s.group_start = s.labels.size() + 1;
  s.group_closed = 1;
  return s.group_number;
}

int ctl_pop_switch(cc_session& session, int line) {
  if (session.listing.switches.empty()) return 0;
  int result = 0;
  switch_record& s = session.listing.switches.back();
  if (!s.else_case_written) {
    if (s.default_number != 0) {
      int saved = session.listing.number;
      session.listing.number = s.default_number;
      ctl_add_default(session, s.default_line);
      session.listing.number = saved;
    } else {
      // A switch without a default gets one at the given line. It joins the group still open, or
      // opens a new one with a fresh number. Only this path makes the result nonzero.
      result = ctl_add_default(session, line);
    }
  }
  // This writes the group still open, if there is one, and must come before the pop, which
  // destroys the record.
  ctl_case_line(session);
  session.listing.switches.pop_back();
  return result;
}

// The same over the default session.
void ctl_init() { ctl_init(cc_default_session()); }
int ctl_line(int kind, const char* text, int line) {
  return ctl_line(cc_default_session(), kind, text, line);
}
void ctl_push_switch(std::string text) { ctl_push_switch(cc_default_session(), std::move(text)); }
int ctl_add_case_label(std::string_view text, int line) {
  return ctl_add_case_label(cc_default_session(), text, line);
}
int ctl_add_default(int line) { return ctl_add_default(cc_default_session(), line); }
int ctl_case_line() { return ctl_case_line(cc_default_session()); }
int ctl_pop_switch(int line) { return ctl_pop_switch(cc_default_session(), line); }
int ctl_switch_depth() { return ctl_switch_depth(cc_default_session()); }
void ctl_reset_line_number() { ctl_reset_line_number(cc_default_session()); }
int ctl_line_number() { return ctl_line_number(cc_default_session()); }
void ctl_begin_file() { ctl_begin_file(cc_default_session()); }
void ctl_set_sink(ctl_sink_fn sink) { ctl_set_sink(cc_default_session(), sink); }
