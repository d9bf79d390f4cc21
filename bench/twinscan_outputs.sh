#!/usr/bin/env bash
# What twinscan writes for the corpora of its benchmark (lib/twin_corpora.sh) under several option
# combinations: results scripts, file comparisons and differences, caches, relaxation lists, what
# it prints and its status. Used to check that a change which should not change any output indeed
# changes none.
#   bench/twinscan_outputs.sh <build dir> <dest dir>              write the outputs into dest
#   bench/twinscan_outputs.sh <build dir> <dest dir> <baseline>   and compare them with a baseline
# The corpora are made in one fixed folder under the build dir, so the paths printed are the same
# from run to run. A corpus that cannot be had is skipped with a note.
set -u
build=$(cd "${1:?usage: $0 <build dir> <dest dir> [baseline dir]}" && pwd) || exit 2
dest=${2:?usage: $0 <build dir> <dest dir> [baseline dir]}
base=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
twinscan=$build/bin/twinscan
languages=$build/data/twinscan/languages.txt
[ -x "$twinscan" ] || { echo "no twinscan in $build/bin"; exit 2; }
# shellcheck source=lib/twin_corpora.sh
. "$here/bench/lib/twin_corpora.sh"

work=$build/twinscan-outputs-work
rm -rf "$work" "$dest" && mkdir -p "$work" "$dest" || exit 2
dest=$(cd "$dest" && pwd)
[ -z "$base" ] || base=$(cd "$base" && pwd) || exit 2

# run CORPUS NAME OPTION...: twinscan over the corpus's list from its folder, writing into a fresh
# folder whose files (and the status, output and messages) are kept under dest/CORPUS.NAME.
run() {
  local corpus=$1 name=$2 out=$work/run/$1.$2
  shift 2
  mkdir -p "$out"
  (cd "$work/$corpus" && "$twinscan" "$languages" "$work/$corpus.txt" "$@" -outDir "$out" \
    >"$out/stdout.txt" 2>"$out/stderr.txt"; echo $? >"$out/status.txt")
  mv "$out" "$dest/$corpus.$name"
}

for corpus in $twin_corpora; do
  if ! twin_corpus "$corpus" "$work/$corpus" 2>/dev/null; then
    echo "note: $corpus cannot be had; skipped"
    continue
  fi
  twin_corpus_list "$work/$corpus" "$work/$corpus.txt"
  first=$(head -1 "$work/$corpus.txt")
  run "$corpus" lgr50 -lgr 50
  run "$corpus" lgr10 -silent
  run "$corpus" lgr20_prec1 -silent -lgr 20 -prec 1
  run "$corpus" fast -silent -lgr 30 -fastDraft
  run "$corpus" noopt -silent -lgr 50 -noOptimize
  run "$corpus" levl1 -silent -lgr 20 -levl 1
  run "$corpus" tklvl -silent -lgr 20 -tklvl
  run "$corpus" similar -silent -lgr 50 -similarFiles -percentavct
  run "$corpus" ref -silent -ref "$first"
  # Every pair of files is written: only the corpora of a few hundred files.
  [ "$corpus" = torture ] || run "$corpus" diff -silent -lgr 50 -diff 30
  mkdir -p "$work/cache.$corpus"
  run "$corpus" save -silent -lgr 50 -save "$work/cache.$corpus"
  run "$corpus" usesave -silent -lgr 30 -usesave "$work/cache.$corpus"
  mv "$work/cache.$corpus" "$dest/$corpus.cache"
done
rm -rf "$work"
# The end marker carries the time of the run, the caches their save's stamp (process and time);
# nothing else in the outputs does.
find "$dest" -name '_temp_.end' -exec sed -i 's/^Duplications result available .*/Duplications result available (run time)/' {} +
find "$dest" -path '*.cache/*' -exec sed -i 's/^s=[0-9]*-[0-9]*-[0-9]*/s=(stamp)/' {} +
find "$dest" -name 'std*.txt' -exec sed -i "s|$build/|(build)/|g" {} +
# shellcheck source=lib/outputs.sh
. "$here/bench/lib/outputs.sh"
compare_outputs "$dest" "$base"
