#!/usr/bin/env bash
# Installs what is missing, builds, and starts the back office on a fresh account set with sample data.
# The demo installation lives in demo/ (ZARVO_HOME overrides). Demo users (user / password):
#   01 / demo01 (店長, every right), 11 / demo11 (收銀員), admin / demo-admin (administrator).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
bin=${BUILD_DIR:-$here/build}/bin
if [ -x "$bin/zarvoc" ]; then
  export ZARVO_HOME=${ZARVO_HOME:-$here/demo}
  mkdir -p "$ZARVO_HOME"
  # The resource file belongs in the program folder.
  [ -f "$bin/zarvores.dll" ] && cp -f "$bin/zarvores.dll" "$ZARVO_HOME/"
  [ -x "$bin/zarvo-demo" ] && "$bin/zarvo-demo" "$ZARVO_HOME"
  exec "$bin/zarvoc" "$@"
else
  echo "The back office is not built yet; it will start as $bin/zarvoc."
fi
