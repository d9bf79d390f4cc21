/*
 * Defines the run-time class of GraphTestDocument that the session hands to its document template.
 */
#include "graph_window_session.h"

namespace mvshell_test {

WINKIT_IMPLEMENT_DYNCREATE(GraphTestDocument, mvshell::CMrvDocument)

}  // namespace mvshell_test
