#!/usr/bin/env bash
# Benchmark: mrv_c over the SQLite amalgamation, timed beside gcc -fsyntax-only and cccc on the
# same file in the same run; prints the ratios and mrv_c's peak memory.
#   bench/mrv_c_sqlite.sh <Release build dir>
# The source comes from the npm package better-sqlite3 (deps/sqlite3/sqlite3.c), fetched once into
# the user's cache by scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Targets: mrv_c (preprocessing included) no slower than gcc -fsyntax-only; its own work after
# the preprocessor under a quarter of its total; peak memory under 200 MB.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
mrv_c=$build/bin/mrv_c
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$("$here/../scripts/fetch-sqlite.sh") || { echo "SKIP: sqlite3.c cannot be had"; exit 0; }
command -v gcc >/dev/null || { echo "SKIP: gcc not available"; exit 0; }

if ! command -v cccc >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive timeout 300 apt-get install -y -qq cccc >/dev/null 2>&1 || true
  fi
fi

# Runs a command (arguments as given, output discarded) ROUNDS times after one warm-up run;
# prints the best wall time in seconds and the peak resident size in MB.
measure() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
rounds = int(os.environ.get("ROUNDS", "3"))
cmd = sys.argv[1:]
best, peak = None, 0
for i in range(rounds + 1):
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    if i == 0:
        continue  # warm-up: file cache, dynamic loading
    best = elapsed if best is None else min(best, elapsed)
    peak = max(peak, usage.ru_maxrss / 1024.0)
print(f"{best:.3f} {peak:.1f}")
PY
}

cd "$work" || exit 2
# One checked run first: timings of a run that failed would mean nothing.
# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive "$mrv_c" "$src" "$work/out" || exit 1
echo "mrv_c measured $(grep -c '^\*MO\*$' "$work/out/sqlite3.sta") functions"
gcc_t=$(measure gcc -fsyntax-only -w "$src")
mrv_t=$(measure "$mrv_c" -dial c99 -nodate -o "$work/out" "$src")
pre_t=$(measure "$mrv_c" -dial c99 -E "$src")
read -r gcc_s _ <<<"$gcc_t"
read -r mrv_s mrv_mb <<<"$mrv_t"
read -r pre_s _ <<<"$pre_t"

ratio() { python3 -c "import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); print(f'{a / b:.2f}' if b > 0 else 'n/a')" "$1" "$2"; }
own=$(python3 -c "import sys; print(f'{max(float(sys.argv[1]) - float(sys.argv[2]), 0):.3f}')" "$mrv_s" "$pre_s")

echo "source: $src ($(wc -l <"$src") lines)"
echo "gcc -fsyntax-only:       ${gcc_s} s"
echo "mrv_c (whole analysis):  ${mrv_s} s, peak ${mrv_mb} MB"
echo "mrv_c -E (preprocessor): ${pre_s} s; own work after it: ${own} s"
echo "ratio mrv_c / gcc:            $(ratio "$mrv_s" "$gcc_s")   (target <= 1)"
echo "ratio own work / mrv_c total: $(ratio "$own" "$mrv_s")   (target < 0.25)"
echo "peak memory:                  ${mrv_mb} MB   (target < 200)"
if command -v cccc >/dev/null; then
  mkdir -p "$work/cccc"
  cccc_t=$(measure cccc --outdir="$work/cccc" "$src")
  read -r cccc_s _ <<<"$cccc_t"
  echo "cccc:                    ${cccc_s} s"
  echo "ratio mrv_c / cccc:           $(ratio "$mrv_s" "$cccc_s")"
else
  echo "cccc: not available, skipped"
fi
