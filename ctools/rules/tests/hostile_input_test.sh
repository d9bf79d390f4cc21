#!/usr/bin/env bash
# mrv_norms_c under hostile input: a rules file name that Tcl would run as a command stays a file
# name, what is not a regular file is refused instead of read as nothing or waited on, and a run
# that fails before its rules leaves no table.
set -u
bin=${MRV_INSTALL_DIR:?}/bin/mrv_norms_c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

printf 'int legacy_f(int x) { return x; }\n' >src.c
echo src.c >list.txt
printf 'Violation [lindex [MApplication ReadAll] 0] Stub "whole application"\n' >stub.rl
mkdir dir.txt
mkfifo fifo.txt fifo.c
echo fifo.c >fifolist.txt

# Columns: case, file_of_C, rules, status, message, file a command would make.
while IFS=';' read -r name list rules want message made; do
  rm -f out.tab
  timeout 60 "$bin" "$list" "$rules" out.tab >out.log 2>&1
  status=$?
  if [ "$status" -eq 124 ]; then
    fail "$name: still running after 60 s"
  elif [ "$status" -ne "$want" ]; then
    fail "$name: status $status, $want expected"; tail -5 out.log
  elif [ -n "$message" ] && ! grep -qF -- "$message" out.log; then
    fail "$name: no message '$message'"; tail -5 out.log
  elif [ -n "$made" ] && [ -e "$made" ]; then
    fail "$name: a command ran and made $made"
  elif [ "$status" -ne 0 ] && [ -e out.tab ]; then
    fail "$name: a failed run left a table that reads as one without violations"
  else
    echo "ok: $name"
  fi
done <<'CASES'
rules named as a command;list.txt;|touch PWNED;0;/|touch PWNED": no such file or directory;PWNED
directory as file_of_C;dir.txt;stub.rl;2;dir.txt: Is a directory;
FIFO as file_of_C;fifo.txt;stub.rl;2;fifo.txt: not a regular file.;
FIFO as a source;fifolist.txt;stub.rl;1;fifo.c: Error:  not a regular file.;
directory as the rules;list.txt;dir.txt;0;dir.txt: not a regular file;
FIFO as the rules;list.txt;fifo.txt;0;fifo.txt: not a regular file;
CASES

[ "$fails" -eq 0 ] || exit 1
echo "all hostile inputs handled"
