#!/usr/bin/env bash
# Benchmark: qa_ada_probe instrumenting the sources of the Ahven unit-test library (Debian
# libahven11-dev), timed beside gcc -c -gnatc -gnat95 (GNAT's syntax and semantic check) on the
# same files in the same run (paired runs, medians); prints the ratio and the peak memory.
#   bench/ada_probe_ahven.sh <Release build dir>
# Skipped when GNAT or Ahven is not installed. ROUNDS sets the number of paired rounds (5).
# Target: at most GNAT's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
probe=$build/bin/qa_ada_probe
[ -x "$probe" ] || { echo "no bin/qa_ada_probe in $build"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/paired.sh
. "$here/lib/paired.sh"
command -v gcc >/dev/null || { echo "SKIP: gcc not available"; exit 0; }
src=/usr/share/ada/adainclude/ahven
[ -d "$src" ] || { echo "SKIP: libahven11-dev is not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp -r "$src" app
mkdir data target
mapfile -t files < <(find "$work/app" -name '*.ad[sb]' | sort)
echo "qa_ada_probe on the ${#files[@]} Ahven files ($(cat "${files[@]}" | wc -l) lines)"
paired_measure "$work/times" "${ROUNDS:-5}" gnat -- gcc -c -gnatc -gnat95 -I"$work/app" "${files[@]}" \
  --- qa_ada_probe -- "$probe" -a "$work/app" -d "$work/data" -t "$work/target" -sep || exit 1
paired_line "$work/times" gnat -
paired_line "$work/times" qa_ada_probe 1
