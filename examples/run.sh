#!/usr/bin/env bash
# The suite's main job on the sample project: analyse examples/ and list what was written.
# Usage: examples/run.sh <build-dir>
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$build/sample-out
rm -rf "$out" && mkdir -p "$out"
cd "$out"

status=0
if [ -x "$build/bin/mrv_c" ]; then
  echo "== mrv_c over examples/"
  for f in "$src"/*.c; do
    "$build/bin/mrv_c" -nodate -o "$out/$(basename "${f%.c}").sta" "$f" || status=$?
  done
fi
if [ -x "$build/bin/mrv_norms_c" ] && [ -f "$build/Scripts/mrv_norms_c/mrv_norms_c.tcl" ]; then
  echo "== mrv_norms_c over examples/"
  # One command line: the sources (double quotes group words), then the shipped rule set.
  { for f in "$src"/*.c; do printf '"%s" ' "$f"; done; echo; } > "$out/commands.txt"
  "$build/bin/mrv_norms_c" "$out/commands.txt" "$build/Scripts/mrv_norms_c/rules/default.rst" "$out/violations.txt" || status=$?
  [ -f "$out/violations.txt" ] && cat "$out/violations.txt"
fi
echo "== result files in $out"
find "$out" -type f | sort | sed "s|^$out/|  |"
exit $status
