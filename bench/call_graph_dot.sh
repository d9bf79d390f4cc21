#!/usr/bin/env bash
# Benchmark: the call graph of every function of mrv_c's archive of the SQLite amalgamation laid
# out by the graph builder and the graph view and drawn to SVG, beside Graphviz dot laying out the
# same graph, written as DOT, to SVG (dot -Tsvg), round by round in one process.
#   bench/call_graph_dot.sh <Release build dir configured with -DMRV_BENCH=ON>
# ROUNDS sets the number of rounds (3). Skipped without dot (Debian graphviz) or the source.
# Target: a ratio of at most 1.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v dot >/dev/null || { echo "SKIP: dot (graphviz) not available"; exit 0; }
# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive_bench "${1:?usage: $0 <Release build dir>}" mrv_call_graph_bench
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" "$archive" "$work" "${ROUNDS:-3}"
