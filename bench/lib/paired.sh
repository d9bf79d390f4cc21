# Shared by the benchmarks that time a tool beside gcc -fsyntax-only on the same file.
# paired_measure OUT ROUNDS NAME -- COMMAND... [--- NAME -- COMMAND...]...: paired runs (lib/paired.py),
# the lines "NAME median_s peak_mb ratio cpu_s cpu_ratio" (ratios to the first command) into OUT;
# status 1 when a command failed.
# paired_line OUT NAME TARGET: prints the line of NAME, its ratios beside TARGET ("-" for none);
# the wall-time ratio is the one held against the target.
# paired_field OUT NAME FIELD: one field of NAME's line (2 time, 3 peak, 4 ratio, 5 cpu, 6 ratio).
paired_measure() {
  local out=$1 rounds=$2
  shift 2
  python3 "$(dirname "${BASH_SOURCE[0]}")/paired.py" --rounds "$rounds" "$@" >"$out"
}
paired_field() {
  awk -v n="$2" -v f="$3" '$1 == n { print $f }' "$1"
}
paired_line() {
  local out=$1 name=$2 target=$3
  awk -v n="$name" -v t="$target" '$1 == n {
    line = sprintf("  %-22s %7.3f s  peak %6.1f MB  ratio %5.2f  (cpu %7.3f s, %5.2f)", $1, $2, $3, $4, $5, $6)
    if (t != "-") line = line sprintf("  (target <= %s)%s", t, $4 + 0 <= t + 0 ? "" : "  OVER")
    print line
  }' "$out"
}
