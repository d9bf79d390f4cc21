#!/usr/bin/env bash
# What qa_cpp_scan and qa_cpp_graph write for examples/, the drivers' test application, GoogleTest's
# sources and the SQLite amalgamation: every table, the audit log, the type table and what the
# programs print, for a first run, a second one that reloads the parse cache and one with every
# metric and rule the installation ships. Used to check that a change which should not change any
# output indeed changes none.
#   bench/qa_cpp_outputs.sh <build dir> <dest dir>              write the outputs into dest
#   bench/qa_cpp_outputs.sh <build dir> <dest dir> <baseline>   and compare them with a baseline
# The programs run on copies in one fixed folder under the build dir, whose path the outputs then
# show as "(work)", so that two builds' outputs compare. A missing input (GoogleTest, SQLite) is
# skipped with a note.
set -u
build=$(cd "${1:?usage: $0 <build dir> <dest dir> [baseline dir]}" && pwd) || exit 2
dest=${2:?usage: $0 <build dir> <dest dir> [baseline dir]}
base=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scan=$build/bin/qa_cpp_scan
graph=$build/bin/qa_cpp_graph
[ -x "$scan" ] && [ -x "$graph" ] || { echo "no qa_cpp_scan or qa_cpp_graph in $build/bin"; exit 2; }

work=$build/qa-cpp-outputs-work
rm -rf "$work" "$dest" && mkdir -p "$work/tmp" "$work/apps" "$work/src" "$dest" || exit 2
dest=$(cd "$dest" && pwd)
[ -z "$base" ] || base=$(cd "$base" && pwd) || exit 2
export TMPDIR=$work/tmp

# The metrics of the drivers' tests, a metric and a rule written in Tcl (so every module is
# parsed), and the default rules.
cat "$here/kernel/drivers/tests/fixtures/metrics.cfg" "$here/bench/lib/qa_cpp_checks.cfg" \
  >"$work/checks.cfg"
cp "$here/bench/lib/qa_cpp_sqlite.conf" "$work/sqlite.conf"

# run NAME DATA COMMAND...: keeps what the command wrote into its data folder (work/out/DATA),
# its status, output and messages under dest/NAME.
run() {
  local name=$1 data=$2
  shift 2
  mkdir -p "$work/out/$data" "$dest/$name"
  (cd "$work" && "$@" >"$work/stdout.txt" 2>"$work/stderr.txt"; echo $? >"$work/status.txt")
  cp -r "$work/out/$data/." "$dest/$name/"
  mv "$work/stdout.txt" "$work/stderr.txt" "$work/status.txt" "$dest/$name/"
}

# app NAME DIR [qa_cpp_scan options...]: a first run of qa_cpp_scan, a second one that reloads
# the parse cache, one with every metric and rule the installation ships and the control-graph
# files, then the graphs.
app() {
  local name=$1 src=$2
  shift 2
  cp -rLp "$src" "$work/apps/$name" || return
  run "$name" "$name" "$scan" -a "apps/$name" -d "out/$name" -m checks.cfg "$@"
  run "$name.cached" "$name" "$scan" -a "apps/$name" -d "out/$name" -m checks.cfg "$@"
  run "$name.all" "$name.all" "$scan" -a "apps/$name" -d "out/$name.all" -adt -rc -ctrl "$@"
  run "$name.graph" "$name.graph" "$graph" -a "apps/$name" -d "out/$name.graph" -t all
}

# examples/ without its script.
mkdir -p "$work/src/examples" && cp -p "$here"/examples/*.[ch] "$work/src/examples/"
app examples "$work/src/examples"
app testapp "$here/kernel/drivers/tests/fixtures/app"
gtest=/usr/src/googletest/googletest/src
if [ -d "$gtest" ]; then app googletest "$gtest"; else echo "note: $gtest not installed, skipped"; fi
if sqlite=$("$here/scripts/fetch-sqlite.sh"); then
  mkdir -p "$work/src/sqlite" && cp -p "$sqlite" "$work/src/sqlite/sqlite3.c"
  app sqlite "$work/src/sqlite" -p sqlite.conf
else
  echo "note: sqlite3.c cannot be had; skipped"
fi
rm -rf "$work"
# The tables carry the time of the run; nothing else in the outputs does.
find "$dest" -type f -exec sed -i -e 's/^DATE string ".*"$/DATE string "(run time)"/' \
  -e "s|$work|(work)|g" {} +
# shellcheck source=lib/outputs.sh
. "$here/bench/lib/outputs.sh"
compare_outputs "$dest" "$base"
