#include "mvviewer/control_graph_lcode.h"

int LayoutTable(LCodeWorkingSet& ws) {
  (void)ws;
  return 0;
}
