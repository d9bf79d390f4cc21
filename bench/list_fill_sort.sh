#!/usr/bin/env bash
# Benchmark: filling a 200,000-row, 20-column component table column by column into a report
# list view and sorting it by a metric column, beside GNU sort ordering the same rows, exported
# as the table's text, by that column (sort -t<tab> -k3,3g), round by round in one process.
#   bench/list_fill_sort.sh <Release build dir configured with -DMRV_BENCH=ON> [rows]
# ROUNDS sets the number of rounds (5). Skipped without GNU sort.
# Target: at most 3 times GNU sort's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir> [rows]}" && pwd) || exit 2
bench=$build/bench/mrv_list_fill_bench
[ -x "$bench" ] || { echo "no bench/mrv_list_fill_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
sort --version 2>/dev/null | grep -q GNU || { echo "SKIP: GNU sort not available"; exit 0; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$bench" "$work" "${2:-200000}" "${ROUNDS:-5}"
