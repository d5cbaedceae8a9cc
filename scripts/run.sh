#!/usr/bin/env bash
# The main job: installs what is needed, builds, publishes the demo data set, starts the
# local data server on 127.0.0.1 and starts the app against it (with its own data
# directory under ./demo/app-data). Without a display the app runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
PORT=${KELVARO_PORT:-8787}

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

echo "== publishing the demo data set into demo/server"
QT_QPA_PLATFORM=offscreen ./build/tools/publish/kelvaro-publish --out demo/server --base-url "http://127.0.0.1:$PORT/" \
    --key data/demo-key/kelvaro-demo.key

echo "== starting the data server on http://127.0.0.1:$PORT/"
./build/tools/dataserver/kelvaro-dataserver --root demo/server --port "$PORT" --live --log demo/dataserver.log &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true' EXIT
sleep 1

mkdir -p demo/app-data
export KELVARO_DATA_DIR="$ROOT/demo/app-data"
export KELVARO_INFO_URL="http://127.0.0.1:$PORT/kelvaro/3.1/kelvaro_info.php"
echo "== starting Kelvaro (data directory $KELVARO_DATA_DIR)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/src/app/kelvaro "$@"
else
  echo "(no display: running under Xvfb; close with Ctrl-C)"
  xvfb-run -a ./build/src/app/kelvaro "$@"
fi
