#!/usr/bin/env bash
# mvautogen, the build tool behind the automation classes' dispatch tables: a good data file
# gives a source, a bad one fails with its file and line and leaves no output behind.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
tool=${MRV_BUILD_TOOL_DIR:?}/mvautogen
[ -x "$tool" ] || mrv_skip "mvautogen is not built"
mrv_scratch scratch
fail=0

printf '# a class\nName property - BSTR\nTable method BSTR,VARIANT object\n' >"$scratch/CGood.members"
if ! "$tool" --output "$scratch/good.cpp" --function GoodClasses --include good.h \
  "$scratch/CGood.members" 2>"$scratch/err" ||
  ! grep -q 'self->Table(ArgBstr(a\[0\]), ArgVariant(a\[1\]))' "$scratch/good.cpp"; then
  echo "FAIL a good file: $(cat "$scratch/err")"
  fail=1
fi

printf 'Name property - BSTR\n\nCount method - LONG\n' >"$scratch/CBad.members"
"$tool" --output "$scratch/bad.cpp" --function BadClasses "$scratch/CGood.members" \
  "$scratch/CBad.members" 2>"$scratch/err"
status=$?
if [ "$status" = 0 ] || ! grep -qx "$scratch/CBad.members:3: unknown result type \"LONG\"" "$scratch/err" ||
  [ -e "$scratch/bad.cpp" ]; then
  echo "FAIL a bad file: status $status, stderr: $(cat "$scratch/err")"
  fail=1
fi

exit $fail
