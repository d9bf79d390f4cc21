#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own, with Qt drawing there; 77 (skipped) when
# Xvfb is not installed. The screen is fixed so that tests can rely on its size. The server picks
# its own free display number and tells it (-displayfd), so that tests started side by side never
# race for one number as `xvfb-run -a` does.
command -v Xvfb >/dev/null 2>&1 || { echo "skipped: Xvfb is not installed"; exit 77; }
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
for _ in $(seq 300); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
number=$(tr -dc 0-9 <"$dir/display")
if [ -z "$number" ]; then
  echo "on_xvfb: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
export DISPLAY=:$number QT_QPA_PLATFORM=xcb
unset XAUTHORITY
"$@"
