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
