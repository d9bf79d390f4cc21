#!/usr/bin/env bash
# twinscan beside jscpd 5 (npm, pinned, installed into a scratch folder at run time) on the same
# real files in the same run: the 1,592 small C programs of GCC 12's C torture tests
# (gcc.c-torture/execute of Debian's gcc-12-source, fetched with apt-get download and kept in the
# user's cache), GoogleTest's sources (Debian's googletest, /usr/src/googletest), the JDK's
# java.util with its subpackages (openjdk-17-source's src.zip, scripts/fetch-jdk-src.sh), and 20
# generated files of 1,500 lines of one shape. For each: the median wall time over interleaved
# rounds (lib/paired.py), both peak memories, the ratios twinscan / jscpd, and how many of jscpd's
# clones twinscan reports (lib/twin_recall.py).
#
# Why the pairing is fair: both read the same files from the same folder and write their whole
# findings to files (twinscan its results script, jscpd its JSON report), both are told the same
# minimum length (MIN tokens, jscpd --min-tokens and twinscan -lgr, each counting its own tokens),
# and the native jscpd binary runs directly, without its Node.js launcher. twinscan is
# single-threaded, so jscpd runs one worker (--workers 1); the processor-time ratio is printed too.
# twinscan does more work than jscpd here: it lists every token of every file in its script and
# reports clones that differ in identifiers and literals, which jscpd's default mode does not.
#
# A corpus that cannot be had is skipped; without npm or jscpd the whole run is (status 0).
# Usage: bench/twinscan_jscpd.sh [BUILD_DIR]   (a Release build: -DCMAKE_BUILD_TYPE=Release)
# ROUNDS (default 5) and MIN (default 50, jscpd's own default) may be set; BASE=<build dir> runs
# that build's twinscan too, in the same rounds (the build before a change, timed beside it and
# jscpd under the same load). Not run by CI.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-release}" && pwd) || exit 1
twinscan=$build/bin/twinscan
languages=$build/data/twinscan/languages.txt
rounds=${ROUNDS:-5}
min=${MIN:-50}
target=0.10
[ -x "$twinscan" ] || { echo "no $twinscan: build the target twinscan first" >&2; exit 2; }
base=
if [ -n "${BASE:-}" ]; then
  base=$(cd "$BASE" && pwd)/bin/twinscan || exit 2
  [ -x "$base" ] || { echo "no $base" >&2; exit 2; }
fi
# shellcheck source=lib/paired.sh
. "$here/lib/paired.sh"
# shellcheck source=lib/twin_corpora.sh
. "$here/lib/twin_corpora.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && mkdir npm && cd npm &&
  timeout 300 npm i -E --no-audit --no-fund --silent jscpd@5.3.2 >/dev/null 2>&1) ||
  { echo "SKIP: jscpd could not be installed with npm"; exit 0; }
jscpd=$work/npm/node_modules/jscpd-linux-x64-gnu/bin/jscpd
[ -x "$jscpd" ] || jscpd=$work/npm/node_modules/.bin/jscpd
[ -x "$jscpd" ] || { echo "SKIP: jscpd not found after npm install"; exit 0; }

printf 'jscpd 5.3.2 (one worker) and twinscan -lgr %s, %s rounds; ratios twinscan / jscpd\n' "$min" "$rounds"
status=0
for corpus in $twin_corpora; do
  dir=$work/$corpus
  mkdir -p "$work/tw.$corpus" "$work/js.$corpus"
  if ! twin_corpus "$corpus" "$dir" 2>/dev/null; then
    echo "$corpus: SKIP (cannot be had)"
    continue
  fi
  twin_corpus_list "$dir" "$work/$corpus.txt"
  files=$(wc -l <"$work/$corpus.txt")
  size=$(cd "$dir" && xargs cat <"$work/$corpus.txt" | wc -lc | awk '{ printf "%d lines, %.1f MB", $1, $2 / 1e6 }')
  out=$work/$corpus.times
  baserun=()
  [ -z "$base" ] || baserun=(--- twinscan-base -- sh -c 'cd "$1" && shift && exec "$@"' - "$dir"
    "$base" "$languages" "$work/$corpus.txt" -silent -lgr "$min" -outDir "$work/tw.$corpus")
  if ! paired_measure "$out" "$rounds" \
    jscpd -- sh -c 'cd "$1" && shift && exec "$@"' - "$dir" "$jscpd" --workers 1 --silent \
    --min-tokens "$min" --reporters json --output "$work/js.$corpus" \
    --formats-exts 'c:c,h;cpp:cc;java:java' . \
    --- twinscan -- sh -c 'cd "$1" && shift && exec "$@"' - "$dir" "$twinscan" "$languages" \
    "$work/$corpus.txt" -silent -lgr "$min" -outDir "$work/tw.$corpus" "${baserun[@]}"; then
    echo "$corpus: a run failed"
    status=1
    continue
  fi
  script=$(du -k "$work/tw.$corpus/_temp_.tcl" | cut -f1)
  echo "$corpus: $files files, $size"
  paired_line "$out" jscpd -
  paired_line "$out" twinscan "$target"
  [ -z "$base" ] || paired_line "$out" twinscan-base -
  awk -v t="$target" -v s="$script" '$1 == "jscpd" { j = $3 } $1 == "twinscan" { w = $3 }
    END { r = j > 0 ? w / j : 0
          printf "  memory ratio %.2f (target <= %s)%s; results script %.1f MB\n", r, t, r <= t ? "" : "  OVER", s / 1024 }' "$out"
  printf '  '
  python3 "$here/lib/twin_recall.py" "$languages" "$work/tw.$corpus/_temp_.tcl" \
    "$work/js.$corpus/jscpd-report.json" "$min" || status=1
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
