#!/usr/bin/env bash
# Sets up, builds and runs the app in a desktop window against the local fake back-end.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
# An earlier run's files name a back-end that may still be running (or a dead port): remove
# them, so the addresses below are the ones the back-end started here writes.
port_file=build/fake-backend.port
rm -f "$port_file" build/wechat-order.url
build/tools/fake-backend --port 0 --port-file "$port_file" \
  --wechat-url-file build/wechat-order.url --wechat-ca-file build/wechat-test-ca.pem &
backend=$!
trap 'kill $backend 2>/dev/null || true' EXIT
# The back-end writes each file whole (by a rename), the port last, once it listens; wait up to
# 10 seconds.
for _ in $(seq 100); do
  [ -s "$port_file" ] && break
  if ! kill -0 "$backend" 2>/dev/null; then
    echo "run.sh: the fake back-end stopped before it listened (see its message above)" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$port_file" ]; then
  echo "run.sh: the fake back-end wrote no port to $port_file within 10 seconds" >&2
  exit 1
fi
port=$(cat "$port_file")
TAXI_SERVER_BASE="http://127.0.0.1:${port}" \
TAXI_WECHAT_ORDER_URL="$(cat build/wechat-order.url)" \
TAXI_WECHAT_CA_FILE="$PWD/build/wechat-test-ca.pem" \
  build/host/taxi-passenger "$@"
