#!/usr/bin/env bash
# mvmerge's command line and failures: usage, banner, the options' checks in both modes, the list
# reading, the installation's settings, and an output that cannot be written.
source "$(dirname "$0")/common.sh"

# A project file the project mode can open: no module "test", so nothing further is needed.
project() { printf 'MORVANE PROJECT FILE 1\nproject "%s"\n' "$WORK/run/p.wkp" >"$WORK/run/p.wkp"; }

# Arguments | exit status | a line the standard output must hold ("" for none).
while IFS='|' read -r args status line; do
  fresh
  project
  printf 'a.dyn\n' >"$WORK/run/l.lst"
  eval "set -- $args"
  st=$(run "$@")
  [ "$st" = "$status" ] || mrv_fail "[$args]: exit status $st, expected $status"
  [ -z "$line" ] || grep -qxF -- "$line" "$WORK/run/out" || { mrv_fail "[$args]: '$line' not printed"; cat "$WORK/run/out"; }
  [ -e "$WORK/run/o.dyn" ] && mrv_fail "[$args]: an output was written"
done <<TABLE
|1|Usage:
l.lst -V o.dyn|0|Morvane Dyn/Trc Files Merge V6.6.0.0 (mvmerge)
-h|0|Usage:
-DYN l.lst o.dyn|255|Usage:
-x -v|255|Usage:
-dyn l.lst o.txt|1|Error: OutputFile must be a Dynamic File
-dyn|1|Error: OutputFile must be a Dynamic File
-dyn none.lst o.dyn|1|Error: File '$WORK/run/none.lst' not found
-dyn . o.dyn|1|Error: File '$WORK/run' not found
p.avp -dyn l.lst o.dyn|1|Error: Project 'p.avp' is not a Morvane Project
p.wkp|1|Error: Too few options
p.wkp -dyn -skip o.dyn|1|Error: You must specify a dynamic file list after -dyn option
p.wkp -skip -dyn|1|Error: OutputFile must be a Dynamic File
p.wkp -skip l.lst o.dyn|1|Error: Unkown option l.lst
p.wkp -dyn l.lst o.txt|1|Error: OutputFile must be a Dynamic File
none.wkp -dyn l.lst o.dyn|1|Error: Unable to load Avp Project 'none.wkp'
p.wkp -dyn l.lst o.dyn|1|Error: Project 'p.wkp' is not a Coverwise Project
TABLE

# List lines: a file of another kind ends the reading (the later lines are not read); leading
# blanks belong to the name, a tab becomes a blank and trailing blanks go.
fresh
printf 'a.dyn\nb.txt\nnone.dyn\n' >"$WORK/run/l.lst"
st=$(run -dyn l.lst o.dyn)
[ "$st" = 1 ] || mrv_fail "b.txt: exit status $st"
grep -qxF "Error: File '$WORK/run/b.txt' is neither a DynFile nor TrcFile" "$WORK/run/out" || mrv_fail "b.txt: $(cat "$WORK/run/out")"
[ "$(grep -c '^Error' "$WORK/run/out")" = 1 ] || mrv_fail "b.txt: more than one error: $(cat "$WORK/run/out")"
fresh
mv "$WORK/run/a.dyn" "$WORK/run/  a.dyn"
printf '  a.dyn\t\n\n   \n' >"$WORK/run/l.lst"
st=$(run -dyn l.lst o.dyn)
[ "$st" = 0 ] && grep -qx 'T1 01/12/26-09:00:00' "$WORK/run/o.dyn" || mrv_fail "blanks and tab: $st $(cat "$WORK/run/out")"
# A line longer than 259 characters is one name.
fresh
part=$(printf 'd%.0s' $(seq 100))
long=$part/$part/$part
mkdir -p "$WORK/run/$long" && cp "$WORK/run/a.dyn" "$WORK/run/$long/a.dyn"
printf '%s/a.dyn\n' "$long" >"$WORK/run/l.lst"
st=$(run -dyn l.lst o.dyn)
[ "$st" = 0 ] && [ -s "$WORK/run/o.dyn" ] || mrv_fail "long line: $st $(cat "$WORK/run/out")"
# A trace or an archive that cannot be read.
for name in gone.trc gone.dyn; do
  fresh
  printf '%s\n' "$name" >"$WORK/run/l.lst"
  st=$(run -dyn l.lst o.dyn)
  [ "$st" = 1 ] || mrv_fail "$name: exit status $st"
  case $name in
    *.trc) want="Error: Trace File '$WORK/run/$name' not found" ;;
    *) want="Error: Unable to load dynamic File '$WORK/run/$name'" ;;
  esac
  grep -qxF "$want" "$WORK/run/out" || mrv_fail "$name: $(cat "$WORK/run/out")"
  [ -e "$WORK/run/o.dyn" ] && mrv_fail "$name: an output was written"
done

# An output that cannot be written: an error, status 1, and what stood there stays.
fresh
printf 'a.dyn\nt.trc\n' >"$WORK/run/l.lst"
mkdir "$WORK/run/o.dyn" && echo keep >"$WORK/run/o.dyn/inside"
st=$(run -dyn l.lst o.dyn)
[ "$st" = 1 ] || mrv_fail "directory output: exit status $st"
grep -qxF "Error: Unable to write 'o.dyn'" "$WORK/run/out" || mrv_fail "directory output: $(cat "$WORK/run/out")"
[ "$(cat "$WORK/run/o.dyn/inside")" = keep ] || mrv_fail "directory output: changed"
[ -z "$(ls -A "$WORK/run" | grep -v -x -e out -e err -e l.lst -e o.dyn -e '[abc].dyn' -e t.trc)" ] || mrv_fail "left behind: $(ls -A "$WORK/run")"
fresh
printf 'a.dyn\n' >"$WORK/run/l.lst"
ln -s /dev/full "$WORK/run/o.dyn"
st=$(run -dyn l.lst o.dyn)
[ "$st" = 1 ] || mrv_fail "full output: exit status $st"

# The project mode needs the installation's files: a copy of the program beside the rest of the
# installation, with settings that lack them.
for settings in 'RenFile' 'MetricsFile'; do
  root=$WORK/tree_$settings
  mkdir -p "$root/bin" "$root/etc"
  cp "$INSTALL/bin/mvmerge" "$root/bin/"
  for entry in "$INSTALL"/*; do
    case ${entry##*/} in bin | etc) ;; *) ln -s "$entry" "$root/" ;; esac
  done
  case $settings in
    RenFile) printf '[Software\\Harlund\\Morvane\\6.6\\Compatibilities]\nRenFile=x.ren\n' >"$root/etc/settings.ini"
      want='Error:  No metrics file' ;;
    MetricsFile) printf '[Software\\Harlund\\Morvane\\6.6\\Ref]\nMetricsFile=x.ref\n' >"$root/etc/settings.ini"
      want='Error: No ren file' ;;
  esac
  fresh
  project
  printf 'a.dyn\n' >"$WORK/run/l.lst"
  st=$(MVMERGE=$root/bin/mvmerge run p.wkp -dyn l.lst o.dyn)
  [ "$st" = 1 ] || mrv_fail "only $settings: exit status $st"
  grep -qxF "$want" "$WORK/run/out" || mrv_fail "only $settings: $(cat "$WORK/run/out")"
done
mrv_verdict
