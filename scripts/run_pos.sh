#!/usr/bin/env bash
# Installs what is missing, builds, and starts the point of sale zarvoz on the demo account set
# (single-machine installation, the till's server module in process on POSDB=DEMO). The first
# log-in registers this computer as a terminal. Demo users: 01 / demo01, 11 / demo11.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
bin=${BUILD_DIR:-$here/build}/bin
export ZARVO_HOME=${ZARVO_HOME:-$here/demo}
mkdir -p "$ZARVO_HOME"
[ -f "$bin/zarvores.dll" ] && cp -f "$bin/zarvores.dll" "$ZARVO_HOME/"
# The clean local store ships with the program; ZARVOZ is made from it at the first start.
cp -f "$bin/ZARVOZBACK" "$ZARVO_HOME/"
"$bin/zarvo-demo" "$ZARVO_HOME"
if ! grep -qi '^\[POS\]' "$ZARVO_HOME/ZARVO.DLL"; then
  printf '[POS]\nPOSDB=DEMO\n' >> "$ZARVO_HOME/ZARVO.DLL"
fi
exec "$bin/zarvoz" "$@"
