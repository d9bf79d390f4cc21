// Rewritings of a loaded instruction list: structuring of jumps into loops and branches, and
// reduction of structures that nothing leaves into one SYNO instruction.
#pragma once

#include "mvviewer/lcode.h"

// Results of StructureJumps.
inline constexpr int kStructureNothing = 0;
inline constexpr int kStructureNoTarget = 1;  // a jump whose target could not be determined
inline constexpr int kStructureFailed = 2;    // renumbering or a block move failed
inline constexpr int kStructureRewriteFailed = 3;
inline constexpr int kStructureBoth = 4;  // 1 and 3

// Reduction modes: 0 for the essential complexity (structures that nothing leaves), 1 for the
// design complexity (structures without calls).
inline constexpr int kReduceEssential = 0;
inline constexpr int kReduceDesign = 1;

// Marks an opener whose structure cannot be reduced (its arc count).
inline constexpr int kIrreducibleMark = 998;

// Gives every instruction its nesting level and counts in-degree, out-degree (every successor
// entry) and arc count (non-virtual arcs touching it) again from the successor lists. Returns
// the deepest nesting level (1 without structures); `maxArcs` takes the largest arc count.
int CountNestingAndDegrees(LCodeWorkingSet& ws, int* maxArcs = nullptr);

// The rewritings count what they did in the working set's counts.

// Turns backward and forward jumps that form loops and branches into structure codes.
int StructureJumps(LCodeWorkingSet& ws);

// One reduction pass; true on success, `changed` tells whether anything was reduced.
bool ReducePass(LCodeWorkingSet& ws, int mode, bool& changed);
// Passes until nothing changes, then one more; false when a pass fails.
bool ReduceAll(LCodeWorkingSet& ws, int mode);
