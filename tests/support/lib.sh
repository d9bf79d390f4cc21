# Sourced by the script tests:
#   source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"

# mrv_scratch VAR: makes a private folder under TMPDIR (or /tmp), stores its path in VAR and removes
# it when the script exits. TMPDIR then points inside it, so that the temporary files of the
# programs under test go with it (and a test may check that none are left in "$VAR/tmp").
mrv_scratch() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/mrv_script.XXXXXX") || { echo "cannot make a scratch folder" >&2; exit 1; }
  printf -v "$1" '%s' "$dir"
  # shellcheck disable=SC2064  # the path is fixed now, not when the trap runs
  trap "rm -rf '$dir'" EXIT
  mkdir "$dir/tmp"
  export TMPDIR=$dir/tmp
}

# mrv_skip REASON...: the test cannot run here (outside material missing); CTest shows it skipped.
mrv_skip() {
  echo "SKIP: $*"
  exit 77
}

# mrv_fail MESSAGE...: a failed check, reported and counted; mrv_verdict ends the script with
# status 1 when any check failed, else 0.
MRV_FAILS=0
mrv_fail() {
  echo "FAIL: $*"
  MRV_FAILS=$((MRV_FAILS + 1))
}
mrv_verdict() { exit $((MRV_FAILS > 0)); }

# mrv_jdk_sources DIR MODULE...: unzips those modules of the JDK 17 sources
# (scripts/fetch-jdk-src.sh) into DIR; skips the test when the sources cannot be had.
mrv_jdk_sources() {
  local dir=$1 zip module patterns=()
  shift
  zip=$("${MRV_SOURCE_DIR:?}/scripts/fetch-jdk-src.sh") || mrv_skip "the JDK 17 sources cannot be had"
  command -v unzip >/dev/null || mrv_skip "unzip not available"
  for module in "$@"; do patterns+=("$module/*"); done
  unzip -q "$zip" "${patterns[@]}" -d "$dir" || { echo "cannot unzip $zip"; exit 1; }
}

# mrv_table_value TABLE KEY COLUMN: the value of a view table (module.dat, functions.dat ...) in
# the row whose key is KEY, quotes removed. A row's key is its module; with a column "class",
# "module|class"; with a column "method" or "function", "module|" and that.
mrv_table_value() {
  awk -F'\t' -v key="$2" -v column="$3" '
    /^COLUMNS / { names = NR + 1 }
    NR == names { for (i = 1; i <= NF; i++) at[$i] = i }
    data {
      gsub(/"/, "")
      k = $(at["module"])
      if ("class" in at && at["class"] != "") k = k "|" $(at["class"])
      if ("method" in at) k = $(at["module"]) "|" $(at["method"])
      if ("function" in at) k = $(at["module"]) "|" $(at["function"])
      if (k == key) { print $(at[column]); exit }
    }
    /^DATA$/ { data = 1 }' "$1"
}

# mrv_table_checks DIR: each input line "table key column expected" against the tables in DIR.
mrv_table_checks() {
  local table key column expected got
  while read -r table key column expected; do
    [ -z "$table" ] && continue
    got=$(mrv_table_value "$1/$table.dat" "$key" "$column")
    [ "$got" = "$expected" ] || mrv_fail "${1##*/}: $table $key $column = '$got', expected $expected"
  done
}
