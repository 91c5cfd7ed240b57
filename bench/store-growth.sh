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
# A folder of its own below /tmp, which the postgres user can reach.
pg=$(mktemp -d /tmp/zandrok-pg-XXXXXX)
cleanup() {
  bash "$here/scripts/pg-test-server.sh" stop "$pg" 2>/dev/null || true
  rm -rf "$work" "$pg"
}
trap cleanup EXIT
url=$(bash "$here/scripts/pg-test-server.sh" start "$pg")
base=${url%/*}
for db in small large adds; do psql -q "$url" -c "CREATE DATABASE $db"; done

# Submissions first: after a million runs are written the disk is busy for a
# while, and each submission waits for its sync.
echo "== SQLite"
"$bench" adds "$work/adds.db" 16 20000
"$bench" growth "$work/small.db" "$work/large.db"
echo "== PostgreSQL"
"$bench" adds "$base/adds" 16 20000
"$bench" growth "$base/small" "$base/large"
