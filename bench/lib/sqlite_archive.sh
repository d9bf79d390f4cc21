# Shared by the benchmarks that need mrv_c's archive of the SQLite amalgamation.
# sqlite_archive MRV_C SRC OUT: runs mrv_c once over SRC into folder OUT (made if missing);
# status 1, with the tail of mrv_c's output, when it fails or leaves no OUT/sqlite3.sta.
sqlite_archive() {
  local mrv_c=$1 src=$2 out=$3 st
  mkdir -p "$out" || return 1
  (cd "$out" && "$mrv_c" -dial c99 -nodate -o "$out" "$src") >"$out/mrv_c.out" 2>&1
  st=$?
  if [ $st -ne 0 ] || [ ! -s "$out/sqlite3.sta" ]; then
    echo "mrv_c failed (status $st):"
    tail -20 "$out/mrv_c.out"
    return 1
  fi
}

# sqlite_archive_bench BUILD PROGRAM: the common start of the benchmarks that run a bench program
# over mrv_c's archive of the amalgamation. Sets build (absolute), mrv_c, bench (BUILD/bench/PROGRAM),
# work (removed on exit), src and archive (work/out/sqlite3.sta); exits 2 when a program is
# missing, 0 with "SKIP: ..." when the source cannot be had, 1 when mrv_c fails.
sqlite_archive_bench() {
  build=$(cd "$1" && pwd) || exit 2
  mrv_c=$build/bin/mrv_c
  bench=$build/bench/$2
  [ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
  [ -x "$bench" ] || { echo "no bench/$2 in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
  src=$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/fetch-sqlite.sh") ||
    { echo "SKIP: sqlite3.c cannot be had"; exit 0; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  sqlite_archive "$mrv_c" "$src" "$work/out" || exit 1
  archive=$work/out/sqlite3.sta
}

# sqlite_project WKP: after sqlite_archive_bench, writes the project file WKP over the results in
# work/out (the amalgamation, the shipped default.ref, module "audit"); exits 2 without
# build/ref/default.ref.
sqlite_project() {
  [ -f "$build/ref/default.ref" ] || { echo "no ref/default.ref in $build"; exit 2; }
  cat >"$1" <<WKP
MORVANE PROJECT FILE 1
project "$1"
fileref 2 0 0 0 "$src" ""
fileref 3 0 0 0 "$build/ref/default.ref" ""
prop 1 0 "@MRV:DATA_DIR" "$work/out"
prop 1 0 "@MRV:LANGUAGE" "c"
prop 1 0 "@MRV:MODULES" "audit"
prop 1 0 "@MRV:STATE_audit" "ok"
WKP
}
