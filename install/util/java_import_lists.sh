#!/usr/bin/env bash
# Refreshes the Java import lists (data/audit_java/java_import/*.imp) from a JDK's class list:
# one file per top package, its packages and subpackages as ":package" lines (">package" for
# java.lang, whose classes every Java file sees) each followed by its classes, nested classes as
# dotted paths; anonymous and local classes are left out.
# Usage: java_import_lists.sh [output directory]   (JAVA_HOME names the JDK; default: the one
# that holds jimage on the PATH)
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/data/audit_java/java_import}
jimage=$(command -v jimage) || { echo "jimage not found: install a JDK" >&2; exit 1; }
home=${JAVA_HOME:-$(dirname "$(dirname "$(readlink -f "$jimage")")")}
modules=$home/lib/modules
[ -f "$modules" ] || { echo "no class image at $modules" >&2; exit 1; }
mkdir -p "$out"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
"$jimage" list "$modules" | sed -n 's|^ *\(java/[a-z/]*/[A-Za-z0-9_$]*\)\.class$|\1|p' |
  grep -v -e '/module-info$' -e '/package-info$' -e '\$[0-9]' | LC_ALL=C sort -u >"$list"
for top in lang util io net text math; do
  awk -v top="java.$top" '{
      n = split($0, part, "/"); pkg = part[1]
      for (i = 2; i < n; i++) pkg = pkg "." part[i]
      if (pkg != top && index(pkg, top ".") != 1) next
      cls = part[n]; gsub(/\$/, ".", cls)
      if (pkg != last) { print (pkg == "java.lang" ? ">" : ":") pkg; last = pkg }
      print cls
    }' "$list" >"$out/java.$top.imp.tmp"
  mv "$out/java.$top.imp.tmp" "$out/java.$top.imp"
done
