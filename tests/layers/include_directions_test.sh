#!/usr/bin/env bash
# Which folder may include whose headers. A header belongs to the folder whose include/ holds it:
# "qa/audit.h" is kernel/audit/qa's because kernel/audit/qa/include/qa/ holds it. The map of
# include roots is read from the tracked tree (every */include/<family>/ folder, and the headers
# lying directly in an include/ folder), so new folders are covered as they come. A family held
# by several folders (mvdata: the layers of the results model) is told apart by the file itself;
# a header of such a family that the tree does not hold (a generated one) belongs to the folder
# that holds them all.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
cd "$MRV_SOURCE_DIR"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || mrv_skip "not a git checkout"

# A source under FROM ("*": anywhere) may not include a header of a folder under OWNER, unless it
# lies under one of the EXCEPT folders (comma-separated; "-" for none). Folders end with "/". The
# API of the results model is its top layer: only the build library (results/make/) and the programs
# above the results side use it. The fuzz targets drive the readers of every layer. The workbench
# side stands above all the rest, and its stand-in of the host knows nothing of the extension or
# the editor that it hosts.
#
# FROM                     OWNER                      EXCEPT
read -r -d '' RULES <<'TABLE' || true
platform/                  kernel/                    -
platform/                  results/                   -
platform/                  ctools/                    -
platform/                  apps/                      -
platform/                  tools/                     -
platform/                  workbench/                 -
kernel/                    results/                   -
kernel/                    apps/                      -
kernel/                    tools/                     -
kernel/                    workbench/                 -
kernel/                    ctools/                    -
ctools/                    kernel/                    ctools/fuzz/
ctools/                    workbench/                 ctools/fuzz/
results/                   workbench/                 -
apps/                      workbench/                 -
tools/                     workbench/                 -
workbench/host/            workbench/ext/             -
workbench/host/            workbench/qmodel/          -
*                          results/model/api/         results/model/api/,results/make/,apps/,tools/,workbench/,bench/
results/model/             results/model/metrics/     results/model/metrics/,results/model/api/
TABLE

# Test fixtures and what the installation ships are text, not the suite's code.
not_code=(':!:install/*' ':!:examples/*' ':!:*/tests/data/*' ':!:*/tests/*/data/*'
          ':!:*/tests/fixtures/*' ':!:*/tests/*/fixtures/*')
sources=('*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.y' '*.l' '*.rr')

{
  git ls-files -- '*/include/*' "${not_code[@]}" | sed 's/^/H /'
  echo "RULES"
  printf '%s\n' "$RULES" | sed 's/^/R /'
  git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' \
    -- "${sources[@]}" "${not_code[@]}" | sed 's/^/I /'
} | awk '
  function prefix(a, b,   n, p, i) {  # the longest common folder of two folders
    while (a != "" && index(b, a) != 1) {
      n = split(a, p, "/"); a = ""
      for (i = 1; i < n - 1; i++) a = a p[i] "/"
    }
    return a
  }
  function under(path, folders,   n, f, k) {
    if (folders == "-") return 0
    n = split(folders, f, ",")
    for (k = 1; k <= n; k++) if (index(path, f[k]) == 1) return 1
    return 0
  }
  $1 == "H" {
    path = substr($0, 3)
    root = path; sub(/\/include\/.*/, "/", root)
    name = substr(path, length(root) + length("include/") + 1)
    file[name] = root
    fam = name
    if (sub(/\/.*/, "", fam)) {
      held = (fam in family) ? prefix(family[fam], root) : root
      family[fam] = held
    }
    next
  }
  $1 == "R" { rules++; from[rules] = $2; owner[rules] = $3; except[rules] = $4; next }
  $1 == "I" {
    line = substr($0, 3)
    split(line, parts, ":"); src = parts[1]; lineno = parts[2]
    text = substr(line, length(src) + length(lineno) + 3)
    header = text; sub(/^[^<"]*[<"]/, "", header); sub(/[>"].*/, "", header)
    if (header in file) home = file[header]
    else { fam = header; if (!sub(/\/.*/, "", fam) || !(fam in family)) next; home = family[fam] }
    for (r = 1; r <= rules; r++)
      if ((from[r] == "*" || index(src, from[r]) == 1) && !under(src, except[r]) &&
          index(home, owner[r]) == 1) {
        if (from[r] == "*")
          printf "%s:%s: includes %s, a header of %s: only %s may include a header of %s\n",
                 src, lineno, header, home, except[r], owner[r]
        else
          printf "%s:%s: includes %s, a header of %s: %s may not include a header of %s\n",
                 src, lineno, header, home, from[r], owner[r]
        bad++
      }
  }
  END {
    if (bad) { printf "%d include(s) the wrong way\n", bad; exit 1 }
    printf "include directions: %d rules hold\n", rules
  }'
