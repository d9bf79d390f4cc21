#!/usr/bin/env bash
# The sample project in the windows: builds its results with mvbuild into a project of its own and
# opens that project in the results viewer and in the coverage checker.
# Usage: examples/windows.sh <build-dir> [--no-open]
#   --no-open   build the project and its results, print the two command lines, open nothing
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
open=1
[ "${2:-}" = --no-open ] && open=0
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for p in mvbuild mvresults mvcover mrv_c mrv_norms_c; do
  [ -x "$build/bin/$p" ] || { echo "windows.sh: $build/bin/$p is not built" >&2; exit 2; }
done

# The sources are copied: mvbuild saves the project file with its build states beside them.
project=$build/sample-project
rm -rf "$project" && mkdir -p "$project"
cp "$src"/*.c "$src"/*.h "$project/"
files=()
for f in "$project"/*.[ch]; do files+=("$(basename "$f")"); done
# shellcheck source=../results/make/tests/project_file.sh
source "$src/../results/make/tests/project_file.sh"
mvbuild_project_file "$project/sample.wkp" "DATA_DIR data
LANGUAGE c
MODULES audit rule test" "${files[@]}"

echo "== mvbuild over $project/sample.wkp"
"$build/bin/mvbuild" "$project/sample.wkp" >"$project/mvbuild.out" 2>&1 ||
  { cat "$project/mvbuild.out"; exit 1; }
echo "  results in $project/data (log: data/build.log)"
echo "== the windows"
echo "  $build/bin/mvresults $project/sample.wkp"
echo "  $build/bin/mvcover $project/sample.wkp"
[ $open = 1 ] || exit 0
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "windows.sh: no display; run it from a desktop session, or under xvfb-run" >&2
  exit 2
fi
"$build/bin/mvresults" "$project/sample.wkp" &
exec "$build/bin/mvcover" "$project/sample.wkp"
