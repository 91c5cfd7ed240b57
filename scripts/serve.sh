#!/usr/bin/env bash
# The whole online game on one machine: sets up (scripts/install-deps.sh),
# builds the game and the scores server (build/) and the browser release
# (scripts/build-web.sh), then runs build/zandrok-server on 127.0.0.1 with
# its SQLite database in the server's data folder
# (${XDG_DATA_HOME:-~/.local/share}/zandrok-server/scores.sqlite), the
# scores page at / and the browser game at /play/. Prints the address once
# the server is ready; Ctrl+C stops it.
#
#   bash scripts/serve.sh [--port N] [SERVER OPTION...]
#
# The port is 8080 unless --port or ZANDROK_PORT names another; any other
# option goes to the server as it is (zandrok-server --help).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${ZANDROK_PORT:-8080}
server_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=${2:?serve: --port wants a number}; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    *) server_args+=("$1"); shift ;;
  esac
done
[[ $port =~ ^[0-9]{1,5}$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] ||
  { echo "serve: the port must be a number from 1 to 65535, not '$port'" >&2; exit 2; }

[ "${ZANDROK_DEPS_DONE:-}" = 1 ] || bash scripts/install-deps.sh
export ZANDROK_DEPS_DONE=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zandrok zandrok-server assets
bash scripts/build-web.sh
source scripts/release-common.sh
web=$PWD/dist/zandrok-$zandrok_version-web
state=${XDG_DATA_HOME:-$HOME/.local/share}/zandrok-server
mkdir -p "$state"

# The server runs in the background so that this script can say when it is
# ready; Ctrl+C (or SIGTERM) here stops it with SIGTERM, its graceful stop.
build/zandrok-server --listen "127.0.0.1:$port" --db "$state/scores.sqlite" --web "$web" \
  --data "$PWD/build/data" "${server_args[@]}" &
server=$!
stop() {  # stop [STATUS]
  kill -TERM "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  exit "${1:-0}"
}
trap stop INT TERM

# Ready when /readyz answers 200 (bash's own /dev/tcp: no curl needed).
ready() {
  local answer
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" 2>/dev/null || return 1
  printf 'GET /readyz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&"$fd"
  IFS= read -r -t 2 answer <&"$fd" || answer=""
  exec {fd}>&-
  [[ $answer == "HTTP/1."?" 200"* ]]
}
for _ in $(seq 300); do
  kill -0 "$server" 2>/dev/null || { wait "$server" || true; echo "serve: the server did not start" >&2; exit 1; }
  ready && break
  sleep 0.1
done
ready || { echo "serve: the server did not become ready on 127.0.0.1:$port" >&2; stop 1; }
echo "serve: the scores page is at http://127.0.0.1:$port/ and the game at http://127.0.0.1:$port/play/"
echo "serve: runs are kept in $state/scores.sqlite (Ctrl+C stops the server)"
wait "$server"
