# shellcheck shell=bash
# Sourced by mvbuild's script tests and benchmark and by examples/windows.sh: writes the project
# files they build.
# mvbuild_project_file FILE PROPS [REF...]: the project file FILE (the project's path is FILE
# itself) naming the file references REF (paths relative to its folder, or absolute), with the
# MRV tool properties PROPS (lines "NAME VALUE").
mvbuild_project_file() {
  local file=$1 props=$2 number=2 ref key value
  shift 2
  {
    echo "MORVANE PROJECT FILE 1"
    echo "project \"$file\""
    for ref in "$@"; do
      printf 'fileref %d 0 0 0 "%s" ""\n' "$number" "${ref//\"/\\\"}"
      number=$((number + 1))
    done
    while read -r key value; do
      [ -n "$key" ] && printf 'prop 1 0 "@MRV:%s" "%s"\n' "$key" "$value"
    done <<<"$props"
  } >"$file"
}
