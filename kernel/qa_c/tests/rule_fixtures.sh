# What the rules' scan tests share (sourced after tests/support/lib.sh):
# a scanner run over a small application with a selection file, whose standards table must hold
# the rows the application's sources mark. A line ending in "//! <rule> ..." expects one
# violation per name on that line (another comment marker may be given, "--! " for Ada).

# rule_fixture_check SCAN NAME APP SELECTION WORK [MARK]: runs SCAN over the folder APP with the
# selection file into WORK; fails when the (file, rule, line) rows differ from the marks (files by
# their paths in APP), or when a rule the selection names has no "checked" row.
rule_fixture_check() {
  local scan=$1 name=$2 app=$3 selection=$4 work=$5 mark=${6:-//! } rule
  mkdir -p "$work"
  "$scan" -a "$app" -d "$work/out" -m "$selection" >"$work/log" 2>&1 ||
    { mrv_fail "$name: status $?"; cat "$work/log"; return; }
  rule_fixture_compare "$name" "$app" "$work/out/standards.chk" "$work" "$mark"
  for rule in $(awk '$1 == "STANDARD" { print $2 }' "$selection"); do
    sed '1,/^DATA$/d' "$work/out/standards.chk" | grep -qP "^\"\"\t0\t0\t-1\t\"$rule\"\t" ||
      mrv_fail "$name: $rule: no 'checked' row"
  done
}

# rule_fixture_compare NAME APP TABLE WORK [MARK]: fails when the (file, rule, line) rows of the
# standards table differ from the marks of the sources in the folder APP (files by their paths in
# APP).
rule_fixture_compare() {
  local name=$1 app=$2 table=$3 work=$4 mark=${5:-//! } file
  (cd "$app" && find . -type f | sed 's|^\./||' | while read -r file; do
    awk -F"$mark" -v file="$file" \
      'NF > 1 { n = split($2, names, " "); for (i = 1; i <= n; i++) print file, names[i], FNR }' "$file"
  done) | sort >"$work/expected"
  sed '1,/^DATA$/d' "$table" |
    awk -F'\t' -v app="$app/" '$4 > 0 {
      gsub(/"/, ""); file = $1
      if (substr(file, 1, length(app)) == app) file = substr(file, length(app) + 1)
      print file, $5, $4 }' | sort >"$work/reported"
  diff "$work/expected" "$work/reported" >"$work/diff" ||
    { mrv_fail "$name: rows differ (< expected, > reported)"; cat "$work/diff"; }
}

# rule_fixture_cases SCAN FIXTURES WORK [MARK]: rule_fixture_check over each folder of FIXTURES,
# an application whose file "select" holds the STANDARD lines (read after CLEAR STANDARDS; the
# file itself is not part of the application). Each case's output is in WORK/<folder>.
rule_fixture_cases() {
  local scan=$1 fixtures=$2 work=$3 mark=${4:-//! } case name
  for case in "$fixtures"/*/; do
    name=$(basename "$case")
    mkdir -p "$work/$name"
    cp -r "$case" "$work/$name/app"
    rm "$work/$name/app/select"
    { echo "CLEAR STANDARDS"; cat "$case/select"; } >"$work/$name/select.cfg"
    rule_fixture_check "$scan" "$name" "$work/$name/app" "$work/$name/select.cfg" "$work/$name" "$mark"
  done
}
