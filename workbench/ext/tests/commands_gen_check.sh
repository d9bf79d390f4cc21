#!/usr/bin/env bash
# The command table's generator refuses a malformed or inconsistent table with a message naming
# the fault and writes nothing then; a small table gives the toolbar with its separators, the
# registration order with "again" and the string table's texts with their escapes.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
GEN=${1:?generator}
TCLSH=${2:?tclsh}
WRITER=${3:?file writer}
mrv_scratch WORK
fail() { mrv_fail "$@"; }

# case name | table lines | expected message
check() {
  local name=$1 lines=$2 want=$3
  printf '%s\n' "$lines" >"$WORK/$name.tbl"
  if "$TCLSH" "$GEN" "$WORK/$name.tbl" "$WORK/$name.cpp" "$WORK/$name.str" "$WRITER" 2>"$WORK/err"; then
    fail "$name: accepted"
  elif ! grep -qF -- "$want" "$WORK/err"; then
    fail "$name: message '$(cat "$WORK/err")' lacks '$want'"
  fi
  [ -e "$WORK/$name.cpp" ] || [ -e "$WORK/$name.str" ] && fail "$name: output written"
}

check twice 'command 1 - - "a"
command 1 - - "b"' 'number 1 given twice'
check string-twice 'command 1 - - "a"
string 1 "b"' 'number 1 given twice'
check place 'command 1 - 2 "a"
command 3 - 2 "b"' 'toolbar place 2 taken twice'
check image 'command 1 strip+x - "a"' 'bad image strip+x'
check again 'again 7' 'again for 7, which is no command above'
check key 'command 1 - - "a"
accelerators 5
  F1 2
end' 'key F1 for 2, which is no command'
check words 'command 1 - "a"' 'command <number> <image> <place> <text>'
check unclosed 'menu 3
  popup "x"
    item 1 "a"
  end' 'missing end'
check unknown 'commands 1' 'unknown word commands'

cat >"$WORK/ok.tbl" <<'TBL'
# a comment
command 10 strip+2 3 "Tip\nBar\n&Text \"q\"\tx"
command 11 bitmap:b.png - "Two"
command 12 criteria 1 "Three"
again 10
string 99 "From"
menu 5
  popup "P"
    item 10 "&A"
    separator
    popup "Inner"
      item 48003 "&Own"
    end
  end
end
accelerators 6
  Ctrl+K 12
end
TBL
if ! "$TCLSH" "$GEN" "$WORK/ok.tbl" "$WORK/ok.cpp" "$WORK/ok.str" "$WRITER" 2>"$WORK/err"; then
  fail "ok: refused: $(cat "$WORK/err")"
else
  grep -qxF 'const int kMrvToolbar[] = {12, 0, 10};' "$WORK/ok.cpp" || fail "toolbar"
  grep -qxF 'const int kMrvRegistered[] = {10, 12, 10};' "$WORK/ok.cpp" || fail "registration order"
  grep -qxF 'const int kMrvBitmapCommands[] = {11};' "$WORK/ok.cpp" || fail "bitmaps"
  grep -qF '{12, -1, &MrvImageStatics::criteria, nullptr, 1},' "$WORK/ok.cpp" || fail "statics"
  grep -qF '{11, -1, nullptr, "b.png", 0},' "$WORK/ok.cpp" || fail "bitmap entry"
  grep -qF 'winkit::MenuItem::Command(48003, "&Own"),' "$WORK/ok.cpp" || fail "nested popup"
  grep -qF 'keys = {{"Ctrl+K", 12}};' "$WORK/ok.cpp" || fail "keys"
  grep -qxF '10 "Tip\nBar\n&Text \"q\"\tx"' "$WORK/ok.str" || fail "escaped text: $(grep '^10 ' "$WORK/ok.str")"
  grep -qxF '99 "From"' "$WORK/ok.str" || fail "string"
fi

[ "$MRV_FAILS" -eq 0 ] && echo "commands_gen: all checks passed"
mrv_verdict
