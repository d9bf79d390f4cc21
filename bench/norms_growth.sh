#!/usr/bin/env bash
# Benchmark: how mrv_norms_c's time grows with the number of block-scope declarations in one
# function (10k, 20k, 40k), beside mrv_c on the same files; the time should grow linearly, about
# doubling from one size to the next.
#   bench/norms_growth.sh <Release build dir>
# ROUNDS sets the number of paired rounds (3).
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
# shellcheck source=lib/paired.sh
. "$here/lib/paired.sh"
bench_ctools "$build"
bench_work
cd "$work" || exit 2

echo "one function with N block-scope declarations:"
printf '  %6s  %-40s %-26s\n' N "mrv_norms_c (wall, peak, growth, cpu)" "mrv_c (wall, peak)"
previous=
for n in 10000 20000 40000; do
  {
    echo "int f(void)"
    echo "{"
    awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) printf "  int v%d = %d;\n", i, i }'
    echo "  return v0 + v$((n - 1));"
    echo "}"
  } >"decl$n.c"
  printf -- '-dial gnu "decl%s.c"\n' "$n" >"decl$n.txt"
  paired_measure "times$n" "${ROUNDS:-3}" mrv_norms_c -- "$norms" "decl$n.txt" "$rules" "decl$n.tab" \
    --- mrv_c -- "$mrv_c" -dial gnu -nodate "decl$n.c" || exit 1
  t=$(paired_field "times$n" mrv_norms_c 2)
  growth=
  [ -n "$previous" ] && growth=$(awk -v a="$t" -v b="$previous" 'BEGIN { printf "x%.2f", a / b }')
  printf '  %6s  %7.3f s %6.1f MB %-6s %7.3f s    %7.3f s %6.1f MB\n' "$n" "$t" \
    "$(paired_field "times$n" mrv_norms_c 3)" "$growth" "$(paired_field "times$n" mrv_norms_c 5)" \
    "$(paired_field "times$n" mrv_c 2)" "$(paired_field "times$n" mrv_c 3)"
  previous=$t
done
echo "linear: each doubling of N about doubles the time (x2); quadratic growth would show x4"
