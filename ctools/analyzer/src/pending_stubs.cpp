// Stand-ins for back-end entry points whose parts are not in this tree yet. Each does the least
// that lets a run go through.
#include "analyzer/actions.h"
#include "pending.h"

void inst_close_output() {}
