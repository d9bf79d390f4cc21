// Entry points of the analyzer's back end that other parts provide: the counter table and
// occurrence counting with the basic counts report, the control listing, the instrumented
// source. Stand-ins live in pending_stubs.cpp until their code is in the tree.
#pragma once

struct sta_store;

#include "analyzer/control_listing.h"
#include "analyzer/counts.h"

#include "analyzer/instrument.h"
