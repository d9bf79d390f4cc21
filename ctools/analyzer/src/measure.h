// Helpers shared by the expression and statement actions: counting in the measured component.
#pragma once

#include "analyzer/counts.h"
#include "analyzer/session.h"
#include "analyzer/state.h"
#include "analyzer/store.h"

namespace measure {

inline bool in_component() { return cc_front_file().in_component == 1; }

// An operator or operand occurrence of the measured component; flag 0 counts nothing.
inline void op(cc_session& s, const char* text, int flag) {
  if (in_component() && s.store) occ_count(s, s.store, OCC_OPERATOR, text, flag);
}
inline void operand(cc_session& s, const char* text, int flag) {
  if (in_component() && s.store && text) occ_count(s, s.store, OCC_OPERAND, text, flag);
}
inline void counter(cc_session& s, int n, int flag) { cnt_increment(s, n, in_component() && flag); }
// The same on the default session.
inline void op(const char* text, int flag) { op(cc_default_session(), text, flag); }
inline void operand(const char* text, int flag) { operand(cc_default_session(), text, flag); }
inline void counter(int n, int flag) { counter(cc_default_session(), n, flag); }

}  // namespace measure

// Per-source set-up of the measuring actions: listing numbers, lexer hooks for the expression
// text and macro uses.
void cc_measure_begin_file(cc_session& session);
