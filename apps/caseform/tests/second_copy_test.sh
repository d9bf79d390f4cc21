#!/usr/bin/env bash
# Two copies of caseform for one user: the second says another copy runs and ends with status 1;
# the first goes on. Both run without a display, where messages go to the error stream.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
bin="${MRV_INSTALL_DIR:?}/bin/caseform"
export QT_QPA_PLATFORM=offscreen HOME="$work" XDG_CONFIG_HOME="$work/config"

printf '<caseform><Label>Product</Label><Name>Cantrel</Name></caseform>\n' >"$work/p.xml"
# The first copy in product-file mode: once it has looked for other copies it makes the
# preferences folders, which tells that it is past that check.
"$bin" -fileLocation "$work/p.xml" >"$work/first.out" 2>&1 &
first=$!
trap 'kill "$first" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 300); do
  [[ -d "$work/config/Quenby/Tarvo" ]] || ! kill -0 "$first" 2>/dev/null && break
  sleep 0.1
done
[[ -d "$work/config/Quenby/Tarvo" ]] || { echo "the first copy did not start"; cat "$work/first.out"; exit 1; }

status=0
XDG_CONFIG_HOME="$work/second" "$bin" -fileLocation "$work/p.xml" >"$work/second.out" 2>&1 || status=$?
if [[ $status -ne 1 ]]; then
  echo "second copy: status $status"; cat "$work/second.out"; exit 1
fi
grep -q "Another Instance of is running. Please complete report generation" "$work/second.out" || {
  echo "second copy did not say why"; cat "$work/second.out"; exit 1
}
# The second copy stopped before any window or preferences folder was made.
[[ ! -e "$work/second" ]] || { echo "second copy made the preferences folders"; exit 1; }

sleep 0.5
kill -0 "$first" 2>/dev/null || { echo "the first copy ended"; cat "$work/first.out"; exit 1; }
kill "$first"
wait "$first" 2>/dev/null || true
