#!/usr/bin/env bash
# The bench workbench loads the extension: its worker and data server start it once, its servers
# and images are registered, its map file and the workbench interpreter's commands are there.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
cat > "$work/start.scn" <<'SCN'
idle
dump components
dump images
dump envs
SCN
"$MRV_INSTALL_DIR/bin/benchhost" --extension "$MRV_INSTALL_DIR/lib/libmvplugin.so" \
  --transcript "$work/out.txt" "$work/start.scn"
for line in '  components' '    Mrv IStdComponent' '    MORVANE OPTION SERVER IStdOptionServer' \
            '    BUILD FROM MORVANE IStdTool IStdTclEnv' '    MORVANE PROP SERVER IStdPropertiesServer' \
            '    MRV Map File Server IStdMapFileServer' \
            '    Morvane IStdDataServer IStdTclServer IStdHelpContext IStdIdle' \
            '    wizard Tcl Wizard (MVPLUGIN, 1)' '  images 27' '    0 1000.png#0' '    25 1002.png' \
            '    26 1003.png' 'end'; do
  grep -qxF -- "$line" "$work/out.txt" || { echo "missing: $line"; cat "$work/out.txt"; exit 1; }
done
echo ok
