# Shared set-up of the benchmarks that run mrv_c and mrv_norms_c or need the SQLite amalgamation.
# bench_ctools BUILD: sets mrv_c, norms and rules (the default rule set) from a build folder;
#   exits 2 when the programs are missing.
# bench_sqlite_and_gcc: sets src to the amalgamation (scripts/fetch-sqlite.sh, or MRV_SQLITE_C);
#   exits 0 with "SKIP: ..." when it or gcc cannot be had.
# bench_work: makes the scratch folder work, removed on exit.
bench_ctools() {
  mrv_c=$1/bin/mrv_c
  norms=$1/bin/mrv_norms_c
  rules=$1/Scripts/mrv_norms_c/rules/default.rst
  [ -x "$mrv_c" ] && [ -x "$norms" ] || { echo "no mrv_c or mrv_norms_c in $1/bin"; exit 2; }
}
bench_sqlite_and_gcc() {
  src=$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/fetch-sqlite.sh") ||
    { echo "SKIP: sqlite3.c cannot be had"; exit 0; }
  command -v gcc >/dev/null || { echo "SKIP: gcc not available"; exit 0; }
}
bench_work() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}
