#!/usr/bin/env bash
# Benchmark: merging the coverage of many runs of the SQLite driver
# (ctools/analyzer/tests/fixtures/sqlite_driver.c over the amalgamation). One side: the driver
# instrumented by mrv_c -cond -inst and built with the probe run time's KVT_TRACE; each run's
# trace made into a ".dyn" by mvmerge, then all of them merged by mvmerge without a project. The
# other side: the driver built with gcc --coverage; each run's counts captured by lcov into a
# tracefile, then all of them merged by lcov -a (Debian's lcov, installed with apt-get when
# missing). Fair: both merge the same runs of the same program, file by file, into one file
# that keeps each run as a test of its own (mvmerge's tests; lcov's per-test records, each
# capture named by -t) with its branch counts beside its function counts (the DDP and call
# counts of a ".dyn"; lcov's branch coverage switched on, which it leaves off by default).
# lcov also merges line counts, mvmerge the MC/DC vectors. Paired rounds of the two merges
# (lib/paired.py); prints both median times, the ratio and the peak memory of each.
#   bench/merge_lcov_sqlite.sh <Release build dir>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it, gcc or lcov
# cannot be had. RUNS sets the number of runs (200), ROUNDS the number of rounds (3).
# Target: at most lcov's time and twice its peak memory.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
mvmerge=$build/bin/mvmerge
# MRV_C may name the mrv_c that instruments the driver (its speed is not measured).
mrv_c=${MRV_C:-$build/bin/mrv_c}
[ -x "$mvmerge" ] && [ -x "$mrv_c" ] || { echo "no mvmerge or mrv_c in $build/bin"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_sqlite_and_gcc
if ! command -v lcov >/dev/null; then
  { apt-get install -y lcov || { apt-get update && apt-get install -y lcov; }; } >/dev/null 2>&1 ||
    { echo "SKIP: lcov could not be installed"; exit 0; }
fi
bench_work
runs=${RUNS:-200}
driver=$here/../ctools/analyzer/tests/fixtures/sqlite_driver.c
probe=$here/../install/util/probe
cd "$work" || exit 1

mkdir -p kvt gcov dyn info
cp "$src" kvt/sqlite3.c
cp "$src" gcov/sqlite3.c
(cd kvt && "$mrv_c" -dial gnu -nodate -cond -inst sqlite3.c >mrv_c.out 2>&1) ||
  { echo "mrv_c failed:"; tail -20 kvt/mrv_c.out; exit 1; }
gcc -O1 -w -DKVT_TRACE -I"$probe" -o kvt/driver "$driver" kvt/sqlite3.inst.c "$probe/kvt_probe.c" \
  "$probe/kvt_trace.c" -lm -lpthread -ldl || { echo "the instrumented driver does not build"; exit 1; }
(cd gcov && gcc -O1 -w --coverage -o driver "$driver" sqlite3.c -lm -lpthread -ldl) ||
  { echo "the driver does not build with --coverage"; exit 1; }

: >dyn.lst
for n in $(seq "$runs"); do
  KVTTMP=$work/run.trc kvt/driver >/dev/null || { echo "the driver failed"; exit 1; }
  echo run.trc >one.lst
  "$mvmerge" -dyn one.lst "dyn/run$n.dyn" >/dev/null 2>&1 || { echo "mvmerge failed on run $n"; exit 1; }
  echo "dyn/run$n.dyn" >>dyn.lst
  rm -f gcov/*.gcda
  (cd gcov && ./driver >/dev/null) || { echo "the --coverage driver failed"; exit 1; }
  lcov -q -c -d gcov -t "run$n" --rc lcov_branch_coverage=1 -o "info/run$n.info" >/dev/null 2>&1 ||
    { echo "lcov -c failed on run $n"; exit 1; }
done
adds=()
for n in $(seq "$runs"); do adds+=(-a "info/run$n.info"); done
echo "merging $runs runs of the SQLite driver: $(du -sm dyn | cut -f1) MB of .dyn," \
  "$(du -sm info | cut -f1) MB of lcov tracefiles"
lcov=(lcov -q --rc lcov_branch_coverage=1 "${adds[@]}" -o total.info)
merge=("$mvmerge" -dyn dyn.lst total.dyn)
paired_measure "$work/m" "${ROUNDS:-3}" lcov -- "${lcov[@]}" --- mvmerge -- "${merge[@]}" || exit 1
paired_line "$work/m" lcov -
paired_line "$work/m" mvmerge 1.0
awk -v a="$(paired_field "$work/m" mvmerge 3)" -v b="$(paired_field "$work/m" lcov 3)" \
  'BEGIN { printf "  peak memory: mvmerge %.1f MB, lcov %.1f MB, ratio %.2f (target <= 2)\n", a, b, a / b }'
# Both merged files hold every run, with its branches.
tests=$(grep -c '^\*MO\*' total.dyn)
[ "$tests" = "$runs" ] || { echo "the merged archive holds $tests tests, not $runs"; exit 1; }
tests=$(grep '^TN:' total.info | sort -u | wc -l)
[ "$tests" = "$runs" ] || { echo "the merged tracefile holds $tests tests, not $runs"; exit 1; }
grep -q '^BRDA:' total.info || { echo "the merged tracefile holds no branch counts"; exit 1; }
