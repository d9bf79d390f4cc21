// What generated printing rules use of the print stream: separator records by kind, boxes,
// separators and terminals (the stream itself is the box or quick stream of <treekit/pp.h>).
#pragma once

#include <treekit/pp.h>

// Separator kind tags, in the records' first field.
constexpr int PP_H_SEP = PP_SEP_H;
constexpr int PP_V_SEP = PP_SEP_V;
constexpr int PP_HV_SEP = PP_SEP_HV;
constexpr int PP_HOV_SEP = PP_SEP_HOV;

// One record layout serves every kind: the kind tag, then its parameters (h: 1, v: 2, hv and
// hov: 3); the parameters a kind does not have stay 0.
typedef PP_SepS PP_HSepS;
typedef PP_SepS PP_VSepS;
typedef PP_SepS PP_HVSepS;
typedef PP_SepS PP_HOVSepS;
