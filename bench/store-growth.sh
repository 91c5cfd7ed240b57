#!/usr/bin/env bash
# The scores server's storage by hand: the tables at 1,000 and 1,000,000 runs
# and submissions per second with 20 KB recordings, on SQLite and on a
# throwaway PostgreSQL (scripts/pg-test-server.sh). Takes a few minutes.
#   bash bench/store-growth.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$here/build}/zandrok_bench_store
[ -x "$bench" ] || { echo "no $bench: build with -DZANDROK_BENCH=ON" >&2; exit 2; }

work=$(mktemp -d /tmp/zandrok-store-bench-XXXXXX)
pg="$work/pg"
cleanup() {
  bash "$here/scripts/pg-test-server.sh" stop "$pg" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
url=$(bash "$here/scripts/pg-test-server.sh" start "$pg")
base=${url%/*}
for db in small large adds; do psql -q "$url" -c "CREATE DATABASE $db"; done

echo "== SQLite"
"$bench" growth "$work/small.db" "$work/large.db"
"$bench" adds "$work/adds.db" 16 20000
echo "== PostgreSQL"
"$bench" growth "$base/small" "$base/large"
"$bench" adds "$base/adds" 16 20000
