#!/usr/bin/env bash
# Real code check of mrv_c -inst: zlib's example programs, which Debian ships with zlib1g-dev,
# instrumented through the outside preprocessor, behave as the originals: enough (counting Huffman
# codes: deep recursion, loops, switch), zpipe (deflate and inflate through the library) and gun
# (a gzip decoder with its own inflate call-backs). Skipped (77) when the examples or gcc cannot
# be had.
source "$(dirname "$0")/inst_common.sh"
EXAMPLES=/usr/share/doc/zlib1g-dev/examples
for f in enough zpipe gun; do
  [ -f "$EXAMPLES/$f.c" ] || mrv_skip "$EXAMPLES/$f.c missing"
done
echo 'int main(void) { return 0; }' >"$WORK/z.c"
gcc -w -o "$WORK/z" "$WORK/z.c" -lz 2>/dev/null || mrv_skip "no zlib to link"
cd "$WORK"
# A text to compress: the sources themselves, several times over.
for i in 1 2 3 4 5 6 7 8; do cat "$EXAMPLES"/*.c; done >input.txt
gzip -c input.txt >input.gz

for f in enough zpipe gun; do
  cp "$EXAMPLES/$f.c" .
  "$INSTALL/bin/mrv_c" -dial gnu -nodate -inst "$f.c" >"$f.log" 2>&1 || { fail "mrv_c -inst $f.c"; tail -5 "$f.log"; continue; }
  gcc -w -o "${f}_orig" "$f.c" -lz || { fail "$f: original build"; continue; }
  gcc -w -I"$PROBE" -o "${f}_inst" "$f.inst.c" "$PROBE/kvt_probe.c" -lz || { fail "$f: instrumented build"; continue; }
done

same() {  # name, then the command line after the program; stdin from $IN
  local name=$1; shift
  "./${name}_orig" "$@" <"$IN" >orig.out 2>&1
  local a=$?
  KVT_PROBE_LOG=$WORK/probes.log "./${name}_inst" "$@" <"$IN" >inst.out 2>&1
  local b=$?
  [ "$a" = "$b" ] && cmp -s orig.out inst.out || fail "$name $*: differs (status $a/$b)"
  [ -s probes.log ] || fail "$name $*: no probe recorded"
  rm -f probes.log
}
IN=/dev/null
same enough 30 8 13
same enough 20 9
IN=input.txt
same zpipe
./zpipe_orig <input.txt >input.z
IN=input.z
same zpipe -d
IN=input.gz
same gun
[ "$fails" = 0 ] && echo "inst_zlib_test: all passed"
exit $((fails > 0))
