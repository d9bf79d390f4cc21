#!/usr/bin/env bash
# Fuzzes the readers of outside text for a bounded time:
#   scripts/fuzz.sh [seconds per target, default 60; 0 builds the targets only] [target ...]
# Targets: c_source ignore_file definition_file model_cache quality_model static_archive
# dynamic_archive option_file project_file view_table workspace_file twins_cache java_source
# ada_source trace_stream report_template link_archive resource_text formula_text (default: all). CI
# builds them (seconds 0), so that a change that breaks the clang build shows. Builds them with clang
# and libFuzzer (MRV_FUZZ=ON, with the sanitizers) in build-fuzz/, starts each from its seed corpus
# in ctools/fuzz/corpus/<target> (new inputs go to build-fuzz/corpus/<target>, the seeds stay as
# they are) and prints each target's figures. Crashing inputs are kept in build-fuzz/crashes/.
# Exits 1 when a target found a crash or a time-out. A target stops at its first finding; with
# MRV_FUZZ_KEEP_GOING=1 it runs in a child process and goes on past time-outs and crashes (each
# still written to build-fuzz/crashes/) for the whole time.
set -u
cd "$(dirname "$0")/.." || exit 2
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(c_source ignore_file definition_file model_cache quality_model
  static_archive dynamic_archive option_file project_file view_table workspace_file twins_cache
  java_source ada_source trace_stream report_template link_archive resource_text formula_text)
jobs=${MRV_FUZZ_JOBS:-3}
keep=()
[ -n "${MRV_FUZZ_KEEP_GOING:-}" ] && keep=(-fork=1 -ignore_timeouts=1 -ignore_crashes=1)

export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
# Debian's clang package gives clang++; clang-14 alone gives clang++-14.
cxx=$(command -v clang++ || command -v clang++-14) || { echo "fuzz.sh: clang++ is needed" >&2; exit 2; }
cc=$(command -v clang || command -v clang-14)
dir=build-fuzz
config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$seconds" = 0 ]; then
  # Only whether the clang build builds: unoptimised and without debug information it compiles
  # in some 60 % of the time; it has a folder of its own so a fuzzing build is not rebuilt.
  dir=build-fuzz-check
  config=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0)
fi
CC=$cc CXX=$cxx cmake -S . -B "$dir" -G Ninja "${config[@]}" \
  -DMRV_SANITIZE=ON -DMRV_FUZZ=ON -DMRV_TESTS=OFF >/dev/null || exit 2
cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/fuzz_}" full_prepro install_tree \
  >"$dir/build.log" 2>&1 || { tail -20 "$dir/build.log"; exit 2; }
[ "$seconds" != 0 ] || exit 0

status=0
mkdir -p build-fuzz/crashes
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  log=build-fuzz/fuzz_$t.log
  touch "$log.start"
  # A fatal error of the reader ends only its input; what it leaves allocated is not a finding.
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
    "build-fuzz/bin/fuzz_$t" "$corpus" "ctools/fuzz/corpus/$t" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -max_len=65536 -close_fd_mask=3 \
    -artifact_prefix="build-fuzz/crashes/${t}-" -print_final_stats=1 "${keep[@]}" >"$log" 2>&1
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(echo "$last" | grep -o '^#[0-9]*' | tr -d '#')
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*')
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*')
  inputs=$(find "$corpus" -type f | wc -l)
  printf '%-16s %s s: %s runs (%s/s), coverage %s edges, %s features, corpus %s inputs, exit %s\n' \
    "$t" "$seconds" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "$inputs" "$rc"
  found=$(find build-fuzz/crashes -name "${t}-*" -newer "$log.start" 2>/dev/null | wc -l)
  [ "$found" -eq 0 ] || echo "  $found finding(s) in build-fuzz/crashes/${t}-*"
  rm -f "$log.start"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -E 'ERROR: |SUMMARY: |Test unit written' "$log" | head -5
  fi
done
exit $status
