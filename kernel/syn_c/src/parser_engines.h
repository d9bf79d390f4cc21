// The engines of the C and C++ parsers, for the tests that look at the bounds.
#pragma once

#include <treekit/lrengine.h>

const LR_Engine& C_ParserEngine();
const LR_Engine& Cxx_ParserEngine();
