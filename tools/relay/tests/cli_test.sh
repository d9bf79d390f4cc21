#!/usr/bin/env bash
# mvrelay's start-up: the probe channel in KVTTMP, the option checks with the usage, and the
# channels that cannot be opened. Each ends with status 1 before any transfer.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
RELAY=${MRV_INSTALL_DIR:?}/bin/mvrelay
long=$(printf '%512s' '' | tr ' ' p)

# KVTTMP (UNSET: not set) | arguments | exit status | a line the error stream must hold. The
# probe channel 2 is the error stream itself; nothing is written to it in these runs.
while IFS='|' read -r kvttmp args status line; do
  eval "set -- $args"
  if [ "$kvttmp" = UNSET ]; then
    st=$(cd "$WORK" && env -u KVTTMP "$RELAY" "$@" >out 2>err; echo $?)
  else
    st=$(cd "$WORK" && KVTTMP=$kvttmp "$RELAY" "$@" >out 2>err; echo $?)
  fi
  [ "$st" = "$status" ] || mrv_fail "[$kvttmp|$args]: exit status $st, expected $status"
  grep -qxF -- "$line" "$WORK/err" || { mrv_fail "[$kvttmp|$args]: '$line' not printed"; cat "$WORK/err"; }
  [ ! -s "$WORK/out" ] || mrv_fail "[$kvttmp|$args]: standard output: $(cat "$WORK/out")"
done <<TABLE
UNSET|-tcp|1|KVTTMP: env var not defined
12x|-tcp|1|CreateFile failed 12x : 2
99|-tcp|1|"99": bad value for env var KVTTMP
-1|-tcp|1|"-1": bad value for env var KVTTMP
2||1|no input
2|-tcp -mode 9600|1|no input
2|-reuse|1|no input
2|-serial /dev/null -port 5|1|too many inputs
2|-serial /dev/null -reuse|1|too many inputs
2|-tcp -fast|1|-fast: I do not know this
2|-port 1 -port 2|1|-port: multiply specified
2|-tcp -prefix|1|-prefix: argument must be specified
2|-tcp -prefix ''|1|empty prefix
2|-tcp -prefix $long|1|prefix too long
2|-tcp -port no-such-service|1|tcp: "no-such-service": bad -port
2|-tcp -port 65536|1|tcp: "65536": bad -port
2|-host no-such-host.invalid|1|tcp: gethostbyname: "no-such-host.invalid": could not find host
2|-tcp -log /no/such/folder/log|1|"/no/such/folder/log": cannot write: No such file or directory
TABLE

# The usage is written with the program's path and padding of its width.
pad=$(printf '%*s' ${#RELAY} '')
expected="no input
usage: $RELAY [-serial <port> [-mode <mode>] ] |
      $pad [-tcp [-reuse]] |
      $pad [[-tcp] [-reuse] -host <host> [-port <port>]] |
      $pad [[-tcp] [-reuse] [-host <host>] -port <port>]
      $pad -prefix <string>
TCP takes the first peer that connects: without -host, anyone who can reach the
port on any address of this machine; -host 127.0.0.1 admits local programs only."
for args in "" "-tcp -mode 9600"; do
  # shellcheck disable=SC2086  # the words of args are the arguments
  (cd "$WORK" && KVTTMP=2 "$RELAY" $args >out 2>err)
  [ "$(cat "$WORK/err")" = "$expected" ] || { mrv_fail "usage text [$args]"; diff <(echo "$expected") "$WORK/err"; }
done

# The checker's FIFO is opened by its path, an existing one only: a plain name is not created.
(cd "$WORK" && KVTTMP=$WORK/none "$RELAY" -tcp >out 2>err)
[ ! -e "$WORK/none" ] || mrv_fail "KVTTMP path created"

# A serial port that cannot be opened: reported, and the reader ends the run at once, status 1.
st=$(cd "$WORK" && KVTTMP=2 "$RELAY" -serial /no/such/line >out 2>err; echo $?)
[ "$st" = 1 ] || mrv_fail "missing serial port: exit status $st"
for line in 'Error opening serial port /no/such/line : (2)' 'SetComMask error : (2)' \
  '--> Closing connection (2)'; do
  grep -qxF -- "$line" "$WORK/err" || { mrv_fail "missing serial port: '$line' not printed"; cat "$WORK/err"; }
done

mrv_verdict
