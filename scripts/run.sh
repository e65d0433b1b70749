#!/usr/bin/env bash
# Installs what is missing, builds with all cores, starts the demo publisher server on 127.0.0.1 and the
# app against it. The demo's database, media and local stores live in build/demo/, never in the user's stores.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"

DEMO=build/demo
mkdir -p "$DEMO/app" "$DEMO/data"
# The demo install folder: the built app's files, with the demo server's publisher.json.
for f in build/app/*; do
  [ "$(basename "$f")" = publisher.json ] || ln -sfn "$(realpath "$f")" "$DEMO/app/$(basename "$f")"
done

SERVER=build/server/zeq-demo-server
if [ -x "$SERVER" ]; then
  "$SERVER" --port 0 --db "$DEMO/demo.sqlite" --media "$DEMO/media" --publisher-json "$DEMO/app/publisher.json" \
    > "$DEMO/server.log" 2>&1 &
  SERVER_PID=$!
  trap 'kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    [ -s "$DEMO/app/publisher.json" ] && grep -q "listening on" "$DEMO/server.log" && break
    sleep 0.1
  done
  grep "listening on" "$DEMO/server.log" || { cat "$DEMO/server.log"; exit 1; }
else
  echo "demo server not built; using the default publisher.json"
  cp build/app/publisher.json "$DEMO/app/publisher.json"
fi

# A desktop without a display gets a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec_prefix=(xvfb-run -a)
else
  exec_prefix=()
fi
ZEQ_APP_DIR="$DEMO/app" ZEQ_DATA_DIR="$DEMO/data" "${exec_prefix[@]}" "$DEMO/app/zeqapp" "$@"
