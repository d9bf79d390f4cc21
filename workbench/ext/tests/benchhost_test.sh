#!/usr/bin/env bash
# The bench workbench loads the extension: its worker and data server start it once, its servers
# and images are registered, its map file and the workbench interpreter's commands are there, and
# the command server registered its commands, toolbar, keys and script menu.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
cat > "$work/start.scn" <<'SCN'
idle
dump components
dump images
dump envs
dump commands
SCN
"$MRV_INSTALL_DIR/bin/benchhost" --extension "$MRV_INSTALL_DIR/lib/libmvplugin.so" \
  --transcript "$work/out.txt" "$work/start.scn"
for line in '  components' '    Mrv IStdCommandServer' '    MORVANE OPTION SERVER IStdComponent' \
            '    BUILD FROM MORVANE IStdTool IStdTclEnv' '    MORVANE PROP SERVER IStdPropertiesServer' \
            '    MRV Map File Server IStdMapFileServer' \
            '    Morvane IStdDataServer IStdTclServer IStdHelpContext IStdIdle' \
            '    wizard Tcl Wizard (MVPLUGIN, 1)' '  images 32' '    0 1000.png#0' '    25 1002.png' \
            '    26 1003.png' '    27 1021.png#0' '    31 1025.png#0' \
            '    Mrv 32787 -> 50028 image 27 "Builds the active project.\nBuild\n&Build\n"' \
            '  toolbar 1 "Morvane" style 32: 50000 0 50001 50002 50003 0 50004 50006 50007 50008 0 50015 50014' \
            '  keys Mrv: Ctrl+K 50012 F7 50028 F9 50003' '  dynamic menu "Morvane" of Mrv from 34000' \
            'end'; do
  grep -qxF -- "$line" "$work/out.txt" || { echo "missing: $line"; cat "$work/out.txt"; exit 1; }
done
echo ok
