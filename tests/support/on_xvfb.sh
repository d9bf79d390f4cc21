#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own, with Qt drawing there; 77 (skipped) when
# Xvfb is not installed. The screen is fixed so that tests can rely on its size.
command -v xvfb-run >/dev/null 2>&1 || { echo "skipped: xvfb-run is not installed"; exit 77; }
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
