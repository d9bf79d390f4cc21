#!/usr/bin/env bash
# Benchmark: the support-request tool's archiver beside Info-ZIP's "zip -r" on the same files (its
# "-S", hidden and system files, is a DOS and Windows option that Debian's zip refuses; on Unix
# it adds hidden files anyway):
# GoogleTest's sources (/usr/src/googletest, Debian googletest) and the SQLite amalgamation
# (scripts/fetch-sqlite.sh, or MRV_SQLITE_C). The archiver is given one "<folder>/*.*" item per
# folder, which names the same files as zip's recursion. Both archives must test clean with
# "unzip -t". Prints wall time, peak memory and their ratio (archiver / zip).
#   bench/caseform_zip.sh <Release build dir configured with -DMRV_BENCH=ON>
# Skips (status 0) when zip, unzip, GoogleTest's sources or SQLite cannot be had. Target: 1.5.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
bench=$build/bench/caseform_zip_bench
[ -x "$bench" ] || { echo "no $bench: configure with -DMRV_BENCH=ON and build caseform_zip_bench"; exit 2; }
command -v zip >/dev/null && command -v unzip >/dev/null || { echo "SKIP: zip or unzip missing"; exit 0; }
[ -d /usr/src/googletest ] || { echo "SKIP: /usr/src/googletest (Debian googletest) missing"; exit 0; }
sqlite=$("$here/../scripts/fetch-sqlite.sh") || { echo "SKIP: sqlite3.c cannot be had"; exit 0; }
bench_work

mkdir -p "$work/in/sqlite"
cp -r /usr/src/googletest "$work/in/googletest"
cp "$sqlite" "$work/in/sqlite/"
cd "$work/in" || exit 1
mapfile -t items < <(find googletest sqlite -type d | sort | sed 's|$|/*.*|')
files=$(find googletest sqlite -type f | wc -l)
bytes=$(du -sb googletest sqlite | awk '{ s += $1 } END { print s }')

paired_measure "$work/times" "${ROUNDS:-5}" \
  zip -- bash -c 'rm -f "$1" && zip -q -r "$1" googletest sqlite' _ "$work/zip.zip" \
  --- caseform -- bash -c 'rm -f "$1"; shift; exec "$@"' _ "$work/caseform.zip" "$bench" \
  "$work/caseform.zip" "${items[@]}" || { echo "a command failed"; exit 1; }

unzip -tq "$work/zip.zip" >/dev/null || { echo "zip's archive does not test clean"; exit 1; }
unzip -tq "$work/caseform.zip" >/dev/null || { echo "the archiver's archive does not test clean"; exit 1; }
zipped=$(unzip -Z1 "$work/zip.zip" | grep -vc '/$')
ours=$(unzip -Z1 "$work/caseform.zip" | wc -l)
echo "caseform archiver beside zip -r: $files files, $bytes bytes (zip $zipped entries, archiver $ours)"
paired_line "$work/times" zip -
paired_line "$work/times" caseform 1.5
