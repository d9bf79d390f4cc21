# Shared by the benchmarks that keep a program's outputs to compare them with an earlier run.
# compare_outputs DEST [BASELINE]: says how many files DEST holds and, given a baseline, whether
# DEST is identical to it; status 1 when they differ (the differences go to DEST.diff).
compare_outputs() {
  local dest=$1 base=${2:-}
  echo "outputs in $dest: $(find "$dest" -type f | wc -l) files"
  [ -n "$base" ] || return 0
  if diff -r "$base" "$dest" >"$dest.diff" 2>&1; then
    rm -f "$dest.diff"
    echo "identical to $base"
  else
    echo "DIFFERENT from $base ($(wc -l <"$dest.diff") lines in $dest.diff):"
    head -40 "$dest.diff"
    return 1
  fi
}
