#!/usr/bin/env bash
# Sets up, builds and runs the app in a desktop window against the local fake back-end.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
rm -f build/wechat-order.url
build/tools/fake-backend --port 0 --port-file build/fake-backend.port \
  --wechat-url-file build/wechat-order.url --wechat-ca-file build/wechat-test-ca.pem &
backend=$!
trap 'kill $backend 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s build/fake-backend.port ] && break; sleep 0.1; done
port=$(cat build/fake-backend.port)
TAXI_SERVER_BASE="http://127.0.0.1:${port}" \
TAXI_WECHAT_ORDER_URL="$(cat build/wechat-order.url)" \
TAXI_WECHAT_CA_FILE="$PWD/build/wechat-test-ca.pem" \
  build/host/taxi-passenger "$@"
