#!/usr/bin/env bash
# Benchmark: the Ada parser (libadafront) on GNAT's run-time sources that it accepts, timed beside
# gcc -c -gnatc -gnatg (GNAT's syntax and semantic check) on the same files in the same run
# (paired runs, medians); prints the ratio and the parser's peak memory.
#   bench/ada_parse_gnat.sh <Release build dir configured with -DMRV_BENCH=ON>
# The files are those of gcc's adainclude (Debian gnat-12) that the parser accepts and that GNAT
# checks alone (a subunit does not); skipped when GNAT is not installed. ROUNDS sets the number of
# paired rounds (5). Target: at most half GNAT's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
parse=$build/bench/mrv_ada_parse_bench
[ -x "$parse" ] || { echo "no bench/mrv_ada_parse_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/paired.sh
. "$here/lib/paired.sh"
command -v gcc >/dev/null || { echo "SKIP: gcc not available"; exit 0; }
rts=$(ls -d /usr/lib/gcc/*/*/adainclude 2>/dev/null | head -n 1)
[ -n "$rts" ] || { echo "SKIP: GNAT's run-time sources are not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

"$parse" --accepted "$rts"/*.ad? >accepted || exit 1
: >checked
while read -r f; do
  gcc -c -gnatc -gnatg -I"$rts" "$f" >/dev/null 2>&1 && echo "$f" >>checked
done <accepted
rm -f ./*.ali
mapfile -t files <checked
[ ${#files[@]} -gt 0 ] || { echo "SKIP: no run-time file both parses and checks alone with GNAT"; exit 0; }
echo "Ada parser on ${#files[@]} of $(ls "$rts"/*.ad? | wc -l) GNAT run-time files ($(cat "${files[@]}" | wc -l) lines; $(wc -l <accepted) accepted, the rest check alone with GNAT)"
paired_measure "$work/times" "${ROUNDS:-5}" gnat -- gcc -c -gnatc -gnatg -I"$rts" "${files[@]}" \
  --- libadafront -- "$parse" "${files[@]}" || exit 1
paired_line "$work/times" gnat -
paired_line "$work/times" libadafront 0.5
