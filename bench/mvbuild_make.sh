#!/usr/bin/env bash
# Benchmark: mvbuild beside GNU make (-j1) running the same command lines, in the same run
# (paired rounds, medians), over three projects: the SQLite amalgamation, the sample project
# examples/, and one tool that writes `seq 1000000` (the cost of handing each line to the
# scripts). make runs the command lines that mvbuild's first run wrote into its build log; its
# output goes to a file, as mvbuild's goes to the log. A third column runs the same build through
# the workbench extension's build tool in the bench workbench (bench/mrv_plugin_build_bench).
# Prints the wall-time ratios and peaks.
#   bench/mvbuild_make.sh <Release build dir, configured with -DMRV_BENCH=ON>
# Targets: the builds at most 1.1 times make's time (the build tool's 1.2), the lines at most 3
# times.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_ctools "$build"
mvbuild=$build/bin/mvbuild
[ -x "$mvbuild" ] || { echo "no mvbuild in $build/bin"; exit 2; }
plugin=$build/bench/mrv_plugin_build_bench
[ -x "$plugin" ] || { echo "no mrv_plugin_build_bench in $build/bench"; exit 2; }
# The bench workbench draws nothing.
export QT_QPA_PLATFORM=offscreen
command -v make >/dev/null || { echo "SKIP: GNU make not available"; exit 0; }
bench_work
cd "$work" || exit 2

# shellcheck source=../results/make/tests/project_file.sh
. "$here/../results/make/tests/project_file.sh"
# project DIR PROPS FILE...: the project DIR/p.wkp.
project() {
  local dir=$1
  shift
  mvbuild_project_file "$dir/p.wkp" "$@"
}

# makefile DIR: DIR/Makefile whose one target runs the command lines of DIR's build log.
makefile() {
  {
    printf 'all:\n'
    grep '^"' "$1/data/build.log" | sed 's/\$/$$/g; s/^/\t/'
  } >"$1/Makefile"
}

# A first, checked run of mvbuild gives the command lines; a failed build would time nothing.
first_run() {
  "$mvbuild" "$1/p.wkp" >"$1/first.log" 2>&1 || { echo "mvbuild failed in $1:"; tail -5 "$1/first.log"; exit 1; }
  makefile "$1"
}

names=()
if src=$("$here/../scripts/fetch-sqlite.sh" 2>/dev/null); then
  mkdir -p sqlite && ln -s "$src" sqlite/sqlite3.c
  project "$work/sqlite" "DATA_DIR data
LANGUAGE c
DIALECT gnu
MODULES audit rule
TOOLS_DIR $build/bin" sqlite3.c
  first_run "$work/sqlite"
  names+=(sqlite)
fi
mkdir -p examples && cp "$here"/../examples/*.[ch] examples/
files=()
for f in examples/*.[ch]; do files+=("$(basename "$f")"); done
project "$work/examples" "DATA_DIR data
LANGUAGE c
MODULES audit rule
TOOLS_DIR $build/bin" "${files[@]}"
first_run "$work/examples"
names+=(examples)
mkdir -p lines/tools && touch lines/one.c
printf '#!/bin/sh\nexec seq 1000000\n' >lines/tools/mrv_c
printf '#!/bin/sh\nexit 0\n' >lines/tools/mrv_norms_c
chmod +x lines/tools/*
project "$work/lines" "DATA_DIR data
LANGUAGE c
TOOLS_DIR $work/lines/tools" one.c
first_run "$work/lines"
names+=(lines)

rounds=${ROUNDS:-5}
for name in "${names[@]}"; do
  dir=$work/$name
  paired_measure "$work/$name.times" "$rounds" make -- sh -c "make -j1 -s -C '$dir' >'$dir/make.out' 2>&1" \
    --- mvbuild -- "$mvbuild" "$dir/p.wkp" \
    --- plugin -- "$plugin" "$dir/p.wkp" || { echo "$name: a run failed"; exit 1; }
  target=1.1
  plugin_target=1.2
  [ "$name" = lines ] && target=3 && plugin_target=3
  echo "$name:"
  paired_line "$work/$name.times" make -
  paired_line "$work/$name.times" mvbuild "$target"
  paired_line "$work/$name.times" plugin "$plugin_target"
done
