# Sourced by the script tests that play a scenario in the bench workbench with the extension.

# bench_play SCENARIO GOLDEN [--without-load-report]: plays SCENARIO; its transcript, with the
# scratch folder $work written WORK and the source tree SRC (and without the lines of the tab MRV
# when asked: the load reports belong to the project test), must equal GOLDEN. Nothing may go to
# the standard output.
bench_play() {
  local scenario=$1 golden=$2 filter=${3:-}
  "$MRV_INSTALL_DIR/bin/benchhost" --extension "$MRV_INSTALL_DIR/lib/libmvplugin.so" \
    --transcript "$work/out.txt" "$scenario" > "$work/stdout"
  [ ! -s "$work/stdout" ] || { echo "standard output:"; cat "$work/stdout"; exit 1; }
  if [ "$filter" = --without-load-report ]; then
    grep -v '^  MRV: ' "$work/out.txt"
  else
    cat "$work/out.txt"
  fi | sed -e "s|$work|WORK|g" -e "s|$MRV_SOURCE_DIR|SRC|g" > "$work/actual.txt"
  diff -u "$golden" "$work/actual.txt"
}
