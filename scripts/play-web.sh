#!/usr/bin/env bash
# Builds the browser release (scripts/build-web.sh) and serves it on
# 127.0.0.1 only, then prints the address to open in a browser. Ctrl+C stops
# the server.
#
#   bash scripts/play-web.sh [PORT]     (default 8000, or a free one if taken)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
version=$(sed -n 's/^project(zandrok VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
folder=dist/zandrok-$version-web
# The page fetches its files itself, so any static server does; Python's
# comes with Emscripten.
exec python3 - "$folder" "${1:-8000}" <<'PY'
import functools, http.server, sys

folder, port = sys.argv[1], int(sys.argv[2])
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(f"Zandrok is served from {folder}: open http://127.0.0.1:{server.server_port}/ "
      "(Ctrl+C stops the server)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
