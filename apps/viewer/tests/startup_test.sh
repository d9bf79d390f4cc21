#!/usr/bin/env bash
# The viewer program's start and end without a window: the installation settings it needs, the
# desktop registration, and the resource library it cannot run without. Each row runs the
# program from a scratch installation tree that lacks one thing.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
install=${MRV_INSTALL_DIR:?}
mrv_scratch scratch
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
export XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fail=0

# tree NAME SETTINGS [WITHOUT_LIBRARY]: a copy of the program beside links to the rest.
tree() {
  local root=$scratch/$1
  mkdir -p "$root/bin" "$root/lib" "$root/etc"
  cp "$install/bin/mvresults" "$root/bin/"
  for entry in "$install"/*; do
    case ${entry##*/} in bin | lib | etc) ;; *) ln -s "$entry" "$root/" ;; esac
  done
  for lib in "$install"/lib/*; do
    if [ -n "${3:-}" ] && [[ ${lib##*/} == libmvresults_res* ]]; then continue; fi
    ln -s "$lib" "$root/lib/"
  done
  printf '%b' "$2" >"$root/etc/settings.ini"
  echo "$root/bin/mvresults"
}

paths='[Software\\\\Harlund\\\\Morvane\\\\6.6\\\\Ref]\nMetricsFile=../ref/default.ref\n[Software\\\\Harlund\\\\Morvane\\\\6.6\\\\Compatibilities]\nRenFile=../ref/names.ren\n'

# expect NAME STATUS PATTERN -- COMMAND...: the status and a line of the error stream.
expect() {
  local name=$1 status=$2 pattern=$3
  shift 4
  "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" != "$status" ] || { [ -n "$pattern" ] && ! grep -q -- "$pattern" "$scratch/err"; }; then
    echo "FAIL $name: status $got (want $status), stderr:"
    cat "$scratch/err"
    fail=1
  fi
}

no_metrics=$(tree no_metrics '[Software\\\\Harlund\\\\Morvane\\\\6.6\\\\Compatibilities]\nRenFile=x\n')
expect "no MetricsFile" 1 "EPRJ0001" -- "$no_metrics"

no_library=$(tree no_library "$paths" without)
expect "no resource library" 1 "libmvresults_res.so" -- "$no_library"

whole=$(tree whole "$paths")
expect "/register inside a word" 0 "" -- "$whole" "--x/registered"
if ! grep -q "^MimeType=.*mws" "$XDG_DATA_HOME/applications/mvresults.desktop"; then
  echo "FAIL /register: no desktop entry naming the workspace type"
  fail=1
fi
expect "missing workspace file" 1 "" -- "$whole" "$scratch/missing.mws"
# An empty name on the command line is a file that cannot be opened, not a crash.
expect "empty file name" 1 'cannot open ""' -- "$whole" ""
# /Embedding reopens only what a whole stored object names.
printf 'GIF89a\001\000' >"$scratch/foreign.bin"
expect "/Embedding of a foreign file" 1 "holds no viewer object" -- "$whole" /Embedding "$scratch/foreign.bin"
expect "/Embedding of a missing file" 1 "cannot read" -- "$whole" /Embedding "$scratch/missing.bin"

exit $fail
