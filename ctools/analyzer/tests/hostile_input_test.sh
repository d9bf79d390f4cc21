#!/usr/bin/env bash
# mrv_c under hostile input: names that Tcl would run as commands stay file names, a huge
# identifier and a file that includes itself end quickly with a clear status, and what is not a
# regular file is refused instead of read as nothing or waited on; a failed run takes back only
# the regular files it wrote.
set -u
bin=${MRV_INSTALL_DIR:?}/bin/mrv_c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# 1. Names beginning with '|': the instrumentation's header is written as a file of that name and
#    no command runs. Columns: case, source, arguments; the file the command would make.
printf 'int f(int x) { if (x) return 1; return 0; }\n' >'|touch PWNED.c'
printf 'int g(int x) { return x; }\n' >plain.c
while IFS=';' read -r name made header args; do
  mkdir -p "$name" && cp 'plain.c' '|touch PWNED.c' "$name/" && cd "$name" || exit 1
  eval "set -- $args"
  for pp in -nocccp outside; do
    opt=$pp; [ "$pp" = outside ] && opt=
    rm -f "$made"
    "$bin" $opt -nodate "$@" >out.log 2>&1 || { fail "$name ($pp): status $?"; cat out.log; }
    [ -e "$made" ] && fail "$name ($pp): a command ran and made $made"
    [ -f "$header" ] || fail "$name ($pp): no header named '$header'"
  done
  cd "$work" || exit 1
done <<'CASES'
source;PWNED.inst.h;|touch PWNED.inst.h;-inst '|touch PWNED.c'
prefix;x;|touch x plain.inst.h;-inst 'prefix=|touch x ' plain.c
CASES

# 2. Input that once crashed or hung: each ends within the time limit, without a signal, with
#    the status and message given. Columns: case, options, source, status, message.
python3 - <<'PY'
name = "a" * (1 << 20)
with open("long.c", "w") as f:
    f.write("int %s;\nint f(void) { return %s; }\n" % (name, name))
PY
printf '#include "self.c"\nint x;\n' >self.c
printf '#include "ping.h"\n' >pong.h && printf '#include "pong.h"\n' >ping.h
printf '#include "ping.h"\nint y;\n' >pingpong.c
mkdir dir.c dir.lst
mkfifo fifo.c fifo.lst
while IFS=';' read -r name opts src want message; do
  start=$SECONDS
  timeout 60 "$bin" -nodate $opts $src >out.log 2>&1
  status=$?
  if [ "$status" -eq 124 ]; then
    fail "$name: still running after 60 s"
  elif [ "$status" -ne "$want" ]; then
    fail "$name: status $status, $want expected"; tail -5 out.log
  elif [ -n "$message" ] && ! grep -qF "$message" out.log; then
    fail "$name: no message '$message'"; tail -5 out.log
  else
    echo "ok: $name ($((SECONDS - start)) s)"
  fi
done <<'CASES'
long identifier, built-in preprocessor;-nocccp;long.c;0;
long identifier, outside preprocessor;;long.c;0;
long identifier instrumented;-nocccp -inst;long.c;0;
self-include;-nocccp;self.c;2;#include nested deeper than 200 files
mutual include;-nocccp;pingpong.c;2;#include nested deeper than 200 files
self-include, outside preprocessor;;self.c;1;the preprocessor ended with a failure status
directory as a source;;dir.c;1;dir.c: Error:  is a directory.
FIFO as a source, built-in preprocessor;-nocccp;fifo.c;1;fifo.c: Error:  not a regular file.
FIFO as a source;;fifo.c;1;fifo.c: Error:  not a regular file.
directory as the list;-l;dir.lst;1;Can not open dir.lst (Is a directory)
FIFO as the list;-l;fifo.lst;1;Can not open fifo.lst (not a regular file)
CASES
[ -e self.sta ] && fail "self-include left self.sta"

# 3. A fatal error takes back the run's outputs, but only regular files: a pipe or a link named
#    as the archive stays what it was. Columns: case, the kind of p.sta.
while IFS=';' read -r name kind; do
  mkdir -p "$work/taken" && cd "$work/taken" || exit 1
  cp "$work/plain.c" . && rm -f p.sta target
  case $kind in
    fifo) mkfifo p.sta ;;
    link) echo kept >target && ln -s target p.sta ;;
    file) echo old >p.sta ;;
  esac
  "$bin" -nocccp -nodate -inst -tcl nosuch.tcl -o p plain.c >out.log 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "$name: status $status, 2 expected"
  case $kind in
    fifo) [ -p p.sta ] || fail "$name: the pipe is gone" ;;
    link) { [ -L p.sta ] && [ "$(cat target)" = kept ]; } || fail "$name: the link or its target changed" ;;
    file) [ -e p.sta ] && fail "$name: the regular output was left" ;;
  esac
  cd "$work" || exit 1
done <<'CASES'
pipe as the archive;fifo
link as the archive;link
regular archive;file
CASES

[ "$fails" -eq 0 ] || exit 1
echo "all hostile inputs handled"
