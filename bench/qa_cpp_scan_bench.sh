#!/usr/bin/env bash
# Benchmark: qa_cpp_scan, with every metric and rule the installation ships (-adt -rc), and
# qa_cpp_graph (-t all) over the SQLite amalgamation, and over GoogleTest's sources (Debian
# package googletest) when installed, each timed beside gcc -fsyntax-only on the same sources in
# the same run: paired rounds (lib/paired.py), each running every command once in turn after a
# warm-up round. Prints, per program, the median wall and processor times, the peak memory and
# the ratios of the medians to gcc's.
#   bench/qa_cpp_scan_bench.sh <Release build dir> [<other build dir>]
# A second build (the one before a change, say) is measured in the same rounds, beside the first.
# ROUNDS sets the number of rounds (5); COPIES runs that many copies of every command at once
# (8: a build on eight cores), each with its own data folder.
# The amalgamation comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); a missing input is
# skipped. Targets over the amalgamation: qa_cpp_scan at most 3 times gcc's wall time, under
# 500 MB.
#
# Why gcc -fsyntax-only is the peer: it is the compiler's own reading of the same file, every
# line of it, which a user waits for before any build: preprocessing, parsing and the semantic
# checks, without code generation. qa_cpp_scan reads the same file (macros unexpanded, as its
# parser reads them: the dialect file names the amalgamation's declaration macros), parses it,
# computes every shipped metric, checks every shipped rule and writes its tables; qa_cpp_graph
# parses it and writes its function, variable, inheritance and call tables. gcc also reads the
# system headers the file includes, which the analysers do not.
set -u
usage="usage: $0 <Release build dir> [<other build dir>]"
build=$(cd "${1:?$usage}" && pwd) || exit 2
other=
if [ $# -ge 2 ]; then other=$(cd "$2" && pwd) || exit 2; fi
for b in "$build" $other; do
  [ -x "$b/bin/qa_cpp_scan" ] && [ -x "$b/bin/qa_cpp_graph" ] ||
    { echo "no qa_cpp_scan or qa_cpp_graph in $b/bin"; exit 2; }
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
command -v gcc >/dev/null || { echo "SKIP: gcc not available"; exit 0; }
bench_work
cp "$here/lib/qa_cpp_sqlite.conf" "$work/sqlite.conf"
copies=${COPIES:-1}

# bench LABEL APP_DIR GCC_COMMAND... -- [analyser options...]
bench() {
  local label=$1 app=$2
  shift 2
  local compile=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do compile+=("$1"); shift; done
  shift
  local commands=(gcc -- "${compile[@]}") names=() b n=0
  for b in "$build" $other; do
    n=$((n + 1))
    local tag=""
    [ -n "$other" ] && tag=$n
    local out=$work/$label$tag c
    for ((c = 0; c < copies; ++c)); do mkdir -p "$out.scan$c" "$out.graph$c"; done
    mkdir -p "$out.scan" "$out.graph"
    # One checked run first: timings of a run that failed would mean nothing.
    if ! "$b/bin/qa_cpp_scan" -a "$app" -d "$out.scan" -adt -rc "$@" >"$out.log" 2>&1 ||
      ! "$b/bin/qa_cpp_graph" -a "$app" -d "$out.graph" -t all "$@" >>"$out.log" 2>&1; then
      echo "$label: $b failed"
      tail -20 "$out.log"
      return 1
    fi
    [ $n = 1 ] && echo "$label: $(find -L "$app" -maxdepth 1 -type f | wc -l) files," \
      "$(sed '1,/^DATA$/d' "$out.scan/functions.dat" | wc -l) functions," \
      "$(sed '1,/^DATA$/d' "$out.scan/standards.chk" | wc -l) rule rows"
    commands+=(--- "qa_cpp_scan$tag" -- "$b/bin/qa_cpp_scan" -a "$app" -d "$out.scan{copy}" -adt -rc "$@")
    commands+=(--- "qa_cpp_graph$tag" -- "$b/bin/qa_cpp_graph" -a "$app" -d "$out.graph{copy}" -t all "$@")
    names+=("qa_cpp_scan$tag" "qa_cpp_graph$tag")
  done
  [ -n "$other" ] && echo "  1: $build, 2: $other"
  [ "$copies" -gt 1 ] && echo "  $copies copies of each at once"
  paired_measure "$work/times" "${ROUNDS:-5}" --copies "$copies" "${commands[@]}" || return 1
  local name
  for name in gcc "${names[@]}"; do
    awk -v n="$name" -v target="$([ "$label" = sqlite ] && [[ $name = qa_cpp_scan* ]] && echo 3)" '
      $1 == "gcc" { wall = $2; cpu = $5 }
      $1 == n {
        line = sprintf("  %-14s %7.3f s  cpu %7.3f s  peak %6.1f MB  ratio to gcc %5.2f  (cpu %5.2f)",
                       $1, $2, $5, $3, $2 / wall, $5 / cpu)
        if (target != "") line = line sprintf("  (target <= %s)%s", target, $2 / wall <= target ? "" : "  OVER")
        print line
      }' "$work/times"
  done
}

status=0
if src=$("$here/../scripts/fetch-sqlite.sh"); then
  mkdir -p "$work/sqlite"
  ln -s "$src" "$work/sqlite/sqlite3.c"
  bench sqlite "$work/sqlite" gcc -fsyntax-only -w "$src" -- -p "$work/sqlite.conf" || status=1
else
  echo "sqlite: sqlite3.c cannot be had, skipped"
fi
# gtest-all.cc includes every other source once: one compilation reads them all, as the
# analysers do.
gtest=/usr/src/googletest/googletest
if [ -d "$gtest/src" ] && [ -f "$gtest/src/gtest-all.cc" ]; then
  bench googletest "$gtest/src" g++ -fsyntax-only -w -I"$gtest/include" -I"$gtest" \
    "$gtest/src/gtest-all.cc" -- || status=1
else
  echo "googletest: $gtest/src not installed, skipped"
fi
exit $status
