#!/usr/bin/env bash
# The model rebuilt from a source's cache is the analysed model: a rule script that prints every
# record with its attributes and the classes and lines of what each role reaches prints the
# same for a plain run and a -cacheon run of each source. The one thing the cache cannot carry
# is the ring of declarators of one declaration (sameInstruction), left out of the comparison.
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
data="$MRV_SOURCE_DIR/ctools/rules/tests/data"
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
cd "$work" || exit 1
fail=0
for f in "$MRV_SOURCE_DIR"/examples/*.c "$data/relay.c"; do
  rm -rf cache
  printf '"%s"\n' "$f" > plain.txt
  printf -- '-cacheon "%s"\n' "$f" > cached.txt
  "$bin" plain.txt "$data/dump.rl" plain.tab 2>plain.err | grep -v '^$' | sed 's/ sameInstruction=\[[^]]*\]//' > plain.dump
  "$bin" cached.txt "$data/dump.rl" cached.tab 2>cached.err | grep -v -e '^$' -e '^Loading cache' \
    | sed 's/ sameInstruction=\[[^]]*\]//' > cached.dump
  [ "$(wc -l < plain.dump)" -gt 50 ] || { echo "FAILED: no dump for $f"; cat plain.err; fail=1; }
  cmp -s plain.dump cached.dump || { echo "FAILED: $f: the model from the cache differs"; diff plain.dump cached.dump | head; fail=1; }
done
[ $fail -eq 0 ] && echo "ok: models rebuilt from caches equal the analysed ones"
exit $fail
