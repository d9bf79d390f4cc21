#!/usr/bin/env bash
# Benchmark: qa_cpp_scan over the SQLite amalgamation (a C file, read by the C++ analysis) and
# over GoogleTest's sources (Debian package googletest), each timed beside cccc on the same files
# in the same run; prints the ratios and qa_cpp_scan's peak memory.
#   bench/qa_cpp_scan_bench.sh <Release build dir>
# The amalgamation comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); a missing input is
# skipped. Targets: at most cccc's time; under 500 MB on the amalgamation.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
scan=$build/bin/qa_cpp_scan
[ -x "$scan" ] || { echo "no qa_cpp_scan in $build/bin"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v cccc >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive timeout 300 apt-get install -y -qq cccc >/dev/null 2>&1 || true
  fi
fi

# A metric and a rule written in Tcl make the analysis parse every module; the dialect file
# names the amalgamation's declaration macros, which are not preprocessed away.
cp "$here/lib/qa_cpp_checks.cfg" "$work/checks.cfg"
cp "$here/lib/qa_cpp_sqlite.conf" "$work/sqlite.conf"

# Runs a command ROUNDS times after one warm-up run; prints the best wall time in seconds and the
# peak resident size in MB.
measure() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
rounds = int(os.environ.get("ROUNDS", "3"))
best, peak = None, 0
for i in range(rounds + 1):
    start = time.perf_counter()
    p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    if i == 0:
        continue
    best = elapsed if best is None else min(best, elapsed)
    peak = max(peak, usage.ru_maxrss / 1024.0)
print(f"{best:.3f} {peak:.1f}")
PY
}
ratio() { python3 -c "import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); print(f'{a / b:.2f}' if b > 0 else 'n/a')" "$1" "$2"; }

# bench <label> <application dir> [qa_cpp_scan options...]
bench() {
  local label=$1 app=$2
  shift 2
  local out=$work/out_$label
  # One checked run first: timings of a run that failed would mean nothing.
  "$scan" -a "$app" -d "$out" -m "$work/checks.cfg" "$@" >"$work/$label.log" 2>&1
  local st=$?
  if [ $st -ne 0 ]; then
    echo "$label: qa_cpp_scan failed (status $st)"
    tail -20 "$work/$label.log"
    return 1
  fi
  local functions
  functions=$(sed '1,/^DATA$/d' "$out/functions.dat" | wc -l)
  read -r scan_s scan_mb <<<"$(measure "$scan" -a "$app" -d "$out" -m "$work/checks.cfg" "$@")"
  echo "$label: $(find -L "$app" -maxdepth 1 -type f | wc -l) files, $functions functions"
  echo "  qa_cpp_scan: ${scan_s} s, peak ${scan_mb} MB"
  if command -v cccc >/dev/null; then
    mkdir -p "$work/cccc_$label"
    local files=("$app"/*.c "$app"/*.cc "$app"/*.h)
    local present=()
    for f in "${files[@]}"; do [ -f "$f" ] && present+=("$f"); done
    read -r cccc_s _ <<<"$(measure cccc --outdir="$work/cccc_$label" "${present[@]}")"
    echo "  cccc:        ${cccc_s} s"
    echo "  ratio qa_cpp_scan / cccc: $(ratio "$scan_s" "$cccc_s")   (target <= 1)"
  else
    echo "  cccc: not available, skipped"
  fi
  [ "$label" = sqlite ] && echo "  peak memory: ${scan_mb} MB   (target < 500)"
  return 0
}

status=0
if src=$("$here/../scripts/fetch-sqlite.sh"); then
  mkdir -p "$work/sqlite"
  ln -s "$src" "$work/sqlite/sqlite3.c"
  bench sqlite "$work/sqlite" -p "$work/sqlite.conf" || status=1
else
  echo "sqlite: sqlite3.c cannot be had, skipped"
fi
gtest=/usr/src/googletest/googletest/src
if [ -d "$gtest" ]; then
  bench googletest "$gtest" || status=1
else
  echo "googletest: $gtest not installed, skipped"
fi
exit $status
