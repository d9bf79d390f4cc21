#!/usr/bin/env bash
# Compares twinscan with jscpd (npm, fetched into a scratch folder at run time) on the C files of
# the Linux memory manager (mm/*.c and mm/*.h of Debian's linux-source-6.1, installed with apt-get
# when missing): wall time and peak memory of each, and their ratios (twinscan / jscpd).
# Skips (says so, status 0) when jscpd, the kernel source or GNU time cannot be had. Not run by CI.
# Usage: bench/twinscan_jscpd.sh [BUILD_DIR]   (build without sanitizers for real figures)
# MRV_LINUX_SOURCE may name a linux-source tarball or an unpacked tree already at hand.
set -u
build=$(cd "${1:-build}" && pwd) || exit 1
twinscan=$build/bin/twinscan
languages=$build/data/twinscan/languages.txt
target=0.10
[ -x "$twinscan" ] || { echo "no $twinscan: build the target twinscan first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "SKIP: GNU time (/usr/bin/time) not found"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# jscpd, pinned, in the scratch folder only.
(cd "$work" && npm i -E --no-audit --no-fund --silent jscpd@5.3.2 >/dev/null 2>&1) ||
  { echo "SKIP: jscpd could not be installed with npm"; exit 0; }
jscpd=$work/node_modules/.bin/jscpd
[ -x "$jscpd" ] || { echo "SKIP: jscpd not found after npm install"; exit 0; }

# The kernel's mm/ sources.
src=${MRV_LINUX_SOURCE:-}
if [ -z "$src" ]; then
  src=$(ls /usr/src/linux-source-6.1.tar.* 2>/dev/null | head -1)
  if [ -z "$src" ]; then
    { apt-get install -y linux-source-6.1 || { apt-get update && apt-get install -y linux-source-6.1; }; } \
      >/dev/null 2>&1 || { echo "SKIP: linux-source-6.1 could not be installed"; exit 0; }
    src=$(ls /usr/src/linux-source-6.1.tar.* 2>/dev/null | head -1)
  fi
fi
mkdir -p "$work/src"
if [ -d "$src" ]; then
  cp -r "$src/mm" "$work/src/" || { echo "SKIP: no mm/ in $src"; exit 0; }
elif [ -f "$src" ]; then
  tar -xf "$src" -C "$work/src" --strip-components=1 --wildcards '*/mm/*' ||
    { echo "SKIP: no mm/ in $src"; exit 0; }
else
  echo "SKIP: linux-source-6.1 not found"
  exit 0
fi
mm=$work/mm
mkdir -p "$mm"
find "$work/src/mm" -maxdepth 1 -type f \( -name '*.c' -o -name '*.h' \) -exec cp {} "$mm/" \;
(cd "$mm" && ls ./*.c ./*.h | sed 's|^\./||') >"$work/files.txt"
nfiles=$(wc -l <"$work/files.txt")
lines=$(cd "$mm" && cat ./*.c ./*.h | wc -l)
echo "mm/: $nfiles files, $lines lines"

# measure NAME DIR COMMAND...: prints "<wall seconds> <peak KiB> <cpu seconds>" of the run with
# the shortest wall time of three (a loaded machine stretches wall time, not CPU time).
measure() {
  local name=$1 dir=$2 best="" t m u s
  shift 2
  for _ in 1 2 3; do
    (cd "$dir" && /usr/bin/time -f '%e %M %U %S' -o "$work/time.$name" "$@" >"$work/out.$name" 2>&1) ||
      { echo "$name failed:" >&2; tail -5 "$work/out.$name" >&2; return 1; }
    read -r t m u s <"$work/time.$name"
    if [ -z "$best" ] || awk -v a="$t" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
      best="$t $m $(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')"
    fi
  done
  echo "$best"
}

mkdir -p "$work/out"
tw=$(measure twinscan "$mm" "$twinscan" "$languages" "$work/files.txt" -silent -outDir "$work/out") ||
  exit 1
js=$(measure jscpd "$mm" "$jscpd" --silent --formats-exts c:c,h --output "$work/jscpd" .) || exit 1
read -r tw_t tw_m tw_c <<<"$tw"
read -r js_t js_m js_c <<<"$js"
sets=$(grep -c '^set ::dupliNb(' "$work/out/_temp_.tcl")

printf '%-10s %8s s wall %8s s cpu %10s KiB peak\n' twinscan "$tw_t" "$tw_c" "$tw_m" \
  jscpd "$js_t" "$js_c" "$js_m"
echo "twinscan found $sets sets of duplicated code"
awk -v a="$tw_t" -v b="$js_t" -v t="$target" \
  'BEGIN { r = b > 0 ? a / b : 0; printf "time ratio   %.3f (target at most %.2f) %s\n", r, t, r <= t ? "met" : "NOT met" }'
awk -v a="$tw_m" -v b="$js_m" -v t="$target" \
  'BEGIN { r = b > 0 ? a / b : 0; printf "memory ratio %.3f (target at most %.2f) %s\n", r, t, r <= t ? "met" : "NOT met" }'
awk -v a="$tw_c" -v b="$js_c" 'BEGIN { if (b > 0) printf "(cpu time ratio %.3f, for reference)\n", a / b }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
