#!/usr/bin/env bash
# What mrv_c and mrv_norms_c write for examples/ and for the SQLite amalgamation: archives (.sta),
# metric files (.mtr), instrumented copies, basic counts, violation tables and what the programs
# print. Used to check that a change which should not change any output indeed changes none.
#   bench/ctools_outputs.sh <build dir> <dest dir>              write the outputs into dest
#   bench/ctools_outputs.sh <build dir> <dest dir> <baseline>   and compare them with a baseline
# The programs run in one fixed folder under the build dir, so the paths they print are the same
# from run to run. SQLite is skipped (with a note) when scripts/fetch-sqlite.sh cannot have it.
set -u
build=$(cd "${1:?usage: $0 <build dir> <dest dir> [baseline dir]}" && pwd) || exit 2
dest=${2:?usage: $0 <build dir> <dest dir> [baseline dir]}
base=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mrv_c=$build/bin/mrv_c
norms=$build/bin/mrv_norms_c
rules=$build/Scripts/mrv_norms_c/rules/default.rst
walk=$here/ctools/rules/tests/data/walk.rl
[ -x "$mrv_c" ] && [ -x "$norms" ] || { echo "no mrv_c or mrv_norms_c in $build/bin"; exit 2; }

work=$build/ctools-outputs-work
rm -rf "$work" "$dest" && mkdir -p "$work/tmp" "$dest" || exit 2
dest=$(cd "$dest" && pwd)
[ -z "$base" ] || base=$(cd "$base" && pwd) || exit 2
export TMPDIR=$work/tmp
cd "$work" || exit 2

# run NAME COMMAND...: runs in a fresh folder run/NAME holding copies of the sources, then keeps
# everything it wrote (and its status, output and messages) under dest/NAME.
run() {
  local name=$1; shift
  local dir=$work/run/$name
  mkdir -p "$dir" && cp "$here"/examples/*.c "$here"/examples/*.h "$dir/"
  [ -n "${sqlite:-}" ] && cp "$sqlite" "$dir/sqlite3.c"
  (cd "$dir" && "$@" >"$dir/stdout.txt" 2>"$dir/stderr.txt"; echo $? >"$dir/status.txt")
  # The copied sources are not outputs.
  (cd "$dir" && rm -f legacy.c main.c rpn.c shapes.c shapes.h text.c sqlite3.c)
  mv "$dir" "$dest/$name"
}

# norms_cache COMMANDS RULES: a run of mrv_norms_c that writes its caches, then one that reuses
# them; the cache files and both violation tables are outputs.
norms_cache() {
  sed 's/^/-cacheon /' "$1" >fill_commands.txt
  sed 's/^/-cacheon -noupdate /' "$1" >reuse_commands.txt
  "$norms" fill_commands.txt "$2" fill.tab && "$norms" reuse_commands.txt "$2" reuse.tab
}

examples="legacy.c main.c rpn.c shapes.c text.c"
sqlite=
# shellcheck disable=SC2086
{
  run ex_plain "$mrv_c" -nodate $examples
  run ex_ansi_cb "$mrv_c" -dial ansi -nodate -cb $examples
  run ex_nocccp "$mrv_c" -nocccp -nodate $examples
  run ex_inst "$mrv_c" -dial gnu -nodate -inst $examples
  run ex_inst_cond "$mrv_c" -dial gnu -nodate -cond -inst $examples
  run ex_noexp "$mrv_c" -dial c99 -nodate -mode=noexp -batch $examples
}
printf '"%s" ' $examples >"$work/ex_commands.txt"
echo >>"$work/ex_commands.txt"
run ex_norms "$norms" "$work/ex_commands.txt" "$rules" violations.txt
run ex_norms_walk "$norms" "$work/ex_commands.txt" "$walk" walk.tab
run ex_norms_cache norms_cache "$work/ex_commands.txt" "$rules"
run ex_norms_cache_walk norms_cache "$work/ex_commands.txt" "$walk"

if sqlite=$("$here/scripts/fetch-sqlite.sh"); then
  run sq_c99 "$mrv_c" -dial c99 -nodate sqlite3.c
  run sq_inst_cond "$mrv_c" -dial gnu -nodate -cond -inst sqlite3.c
  printf -- '-dial gnu "sqlite3.c"\n' >"$work/sq_commands.txt"
  run sq_norms "$norms" "$work/sq_commands.txt" "$rules" violations.txt
  run sq_norms_walk "$norms" "$work/sq_commands.txt" "$walk" walk.tab
  run sq_norms_cache norms_cache "$work/sq_commands.txt" "$rules"
else
  echo "note: sqlite3.c cannot be had; only examples/ compared"
fi
rm -rf "$work"
# The violation tables carry the time of the run; nothing else in the outputs does.
find "$dest" \( -name '*.txt' -o -name '*.tab' \) -exec sed -i 's/^DATE string ".*"$/DATE string "(run time)"/' {} +
# What the programs print names the installation they ran from: one build compares with another.
find "$dest" -name 'std*.txt' -exec sed -i "s|$build/|(build)/|g" {} +
# So do the dependency files kept beside the caches.
find "$dest" -path '*/cache/*.mrv_norms_c' -exec sed -i "s|$build/|(build)/|g" {} +
# shellcheck source=lib/outputs.sh
. "$here/bench/lib/outputs.sh"
compare_outputs "$dest" "$base"
