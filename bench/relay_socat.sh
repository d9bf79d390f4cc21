#!/usr/bin/env bash
# Compares mvrelay with socat (Debian's, installed with apt-get when missing) on one job: 100 MB
# of execution-trace lines received over loopback TCP and written into a FIFO that a reader
# empties, as the coverage checker's probe channel is. Prints the wall time, throughput and peak
# memory of each (best of three runs) and the throughput ratio mvrelay / socat.
# Skips (says so, status 0) when socat or GNU time cannot be had. Not run by CI.
# Usage: bench/relay_socat.sh [BUILD_DIR]   (build without sanitizers for real figures)
set -u
build=$(cd "${1:-build}" && pwd) || exit 1
relay=$build/bin/mvrelay
target=0.8
size=${MRV_RELAY_BENCH_BYTES:-100000000}
[ -x "$relay" ] || { echo "no $relay: build the target mvrelay first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "SKIP: GNU time (/usr/bin/time) not found"; exit 0; }
if ! command -v socat >/dev/null; then
  { apt-get install -y socat || { apt-get update && apt-get install -y socat; }; } >/dev/null 2>&1 ||
    { echo "SKIP: socat could not be installed"; exit 0; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Trace records as a target sends them: tags, component names, DDP numbers.
yes $'X\nshapes_kind_name\n12\nC\nrpn_eval\n3\n1\n011' | head -c "$size" >"$work/trace"
bytes=$(wc -c <"$work/trace")

# listening PORT: whether something listens on the loopback port (read from /proc, so that no
# connection is spent on asking).
listening() {
  local hex
  hex=$(printf '%04X' "$1")
  grep -q ":$hex 00000000:0000 0A" /proc/net/tcp
}

# once NAME PORT COMMAND...: one run of the peer; prints "<wall seconds> <peak KiB>".
once() {
  local name=$1 port=$2 fifo=$work/fifo t0 t1
  shift 2
  rm -f "$fifo" && mkfifo "$fifo"
  (wc -c <"$fifo" >"$work/count.$name") &
  local reader=$!
  KVTTMP=$fifo /usr/bin/time -f '%M' -o "$work/mem.$name" "$@" >/dev/null 2>"$work/err.$name" &
  local peer=$!
  for _ in $(seq 500); do listening "$port" && break; sleep 0.01; done
  listening "$port" || { echo "$name: does not listen" >&2; kill $peer $reader 2>/dev/null; return 1; }
  t0=$(date +%s.%N)
  cat "$work/trace" >"/dev/tcp/127.0.0.1/$port"
  wait $reader
  t1=$(date +%s.%N)
  wait $peer
  [ "$(cat "$work/count.$name")" = "$bytes" ] ||
    { echo "$name: $(cat "$work/count.$name") bytes of $bytes arrived" >&2; cat "$work/err.$name" >&2; return 1; }
  awk -v a="$t0" -v b="$t1" -v m="$(tail -1 "$work/mem.$name")" 'BEGIN { printf "%.3f %d\n", b - a, m }'
}

# measure NAME COMMAND-WITH-PORT...: the best of three runs ("PORT" in the command is replaced).
measure() {
  local name=$1 best="" r port
  shift
  for _ in 1 2 3; do
    port=$(( (RANDOM % 20000) + 30000 ))
    r=$(once "$name" "$port" "${@//PORT/$port}") || return 1
    if [ -z "$best" ] || awk -v a="${r%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
      best=$r
    fi
  done
  echo "$best"
}

rl=$(measure mvrelay "$relay" -host 127.0.0.1 -port PORT) || exit 1
sc=$(measure socat socat -u TCP-LISTEN:PORT,bind=127.0.0.1,reuseaddr "GOPEN:$work/fifo") || exit 1
read -r rl_t rl_m <<<"$rl"
read -r sc_t sc_m <<<"$sc"

echo "$bytes bytes of trace lines, TCP into a FIFO"
for row in "mvrelay $rl_t $rl_m" "socat $sc_t $sc_m"; do
  read -r n t m <<<"$row"
  awk -v n="$n" -v t="$t" -v m="$m" -v b="$bytes" \
    'BEGIN { printf "%-8s %8.3f s wall %9.1f MB/s %8d KiB peak\n", n, t, b / t / 1e6, m }'
done
awk -v a="$rl_t" -v b="$sc_t" -v t="$target" \
  'BEGIN { r = a > 0 ? b / a : 0; printf "throughput ratio %.3f (target at least %.2f) %s\n", r, t, (r >= t) ? "met" : "NOT met" }'
awk -v a="$rl_m" -v b="$sc_m" 'BEGIN { if (b > 0) printf "(peak memory ratio %.3f, for reference)\n", a / b }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
