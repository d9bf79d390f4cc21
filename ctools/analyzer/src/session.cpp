// The default session: the run record of the program's entry points.
#include "analyzer/session.h"

namespace {
cc_session g_session;
}  // namespace

cc_session& cc_default_session() { return g_session; }
