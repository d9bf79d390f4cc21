// Stand-in bodies for the graph's metric, coverage, structuring and reduction operations until
// their own source lands; this file goes when it does. ComputeMetrics only builds the table.
#include "mvviewer/control_graph_lcode.h"

int CControlGraphLCode::Structure() { return 0; }
int CControlGraphLCode::ReduceOnce() { return 0; }
int CControlGraphLCode::ReduceFully() { return 0; }
int CControlGraphLCode::ComputeCoverage() { return 0; }
int CControlGraphLCode::GetIBCount() const { return static_cast<int>(saved_.ibList.size()); }
int CControlGraphLCode::IsIBCovered(int, CIterator<int>*) { return -2; }
int CControlGraphLCode::ComputeAll() { return 0; }
void CControlGraphLCode::ComputeReducedCyclomatic(int, int& out) { out = 0; }
void CControlGraphLCode::ReduceOnceMode(int) {}
void CControlGraphLCode::ReduceFullyMode(int) {}

int CControlGraphLCode::ComputeMetrics() {
  return Catching([&] {
    Swapped in(*this);
    BuildMergedTable();
    return 1;
  });
}

int CControlGraphLCode::BuildIBList(CIterator<int>*) { return 0; }
int CControlGraphLCode::ComputeIBRate() { return 0; }
void CControlGraphLCode::MarkCoverage(CIterator<int>*) {}
