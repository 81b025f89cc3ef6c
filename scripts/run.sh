#!/usr/bin/env bash
# Installs what is missing, builds, and starts the back office on a fresh account set with sample data.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
bin=${BUILD_DIR:-$here/build}/bin
if [ -x "$bin/zarvoc" ]; then
  export ZARVO_HOME=${ZARVO_HOME:-$here/demo}
  mkdir -p "$ZARVO_HOME"
  [ -x "$bin/zarvo-demo" ] && "$bin/zarvo-demo" "$ZARVO_HOME"
  exec "$bin/zarvoc"
else
  echo "The back office is not built yet; it will start as $bin/zarvoc."
fi
