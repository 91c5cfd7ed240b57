#!/usr/bin/env bash
# The scores server's benchmarks, by hand:
#   bash bench/server/http-figures.sh [BUILD] [read|submit|stalled|all]
# The server gets cores 0 and 1 (taskset), the load (wrk) cores 2 to 7, and
# each figure is measured side by side with its reference in one run:
#   read     the top 100 (GET /api/v1/scores) at 64 connections, beside
#            Debian's nginx sending the same bytes as a static file on the
#            same two cores: requests/s of both, their ratio, p99
#   submit   new 20 KB recordings POSTed at 64 connections: stored and
#            queued per second (SQLite; with ZANDROK_BENCH_PG=1 PostgreSQL too)
#   stalled  p99 of reads at 16 connections while 500 others stall
# Figures measured are in bench/server/http-figures.md.
# Needs wrk, nginx-light and python3 (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
what=${2:-all}
seconds=${BENCH_SECONDS:-10}
server="$build/zandrok-server"
cmake --build "$build" --target zandrok-server zandrok_server_fill >/dev/null

work=$(mktemp -d /tmp/zandrok-bench.XXXXXX)
chmod 755 "$work"  # nginx's workers and PostgreSQL run as other users
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -f "$work/pg/started" ]; then bash scripts/pg-test-server.sh stop "$work/pg" >/dev/null || true; fi
  if [ -n "${BENCH_KEEP:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    ss -ltnH "sport = :$port" | grep -q . || { echo "$port"; return; }
  done
}

wait_http() {
  for _ in $(seq 300); do
    curl -sf "$1" >/dev/null && return 0
    sleep 0.1
  done
  echo "no answer from $1" >&2
  exit 1
}

# start_server DB: the server on cores 0 and 1, without limits that would
# measure themselves, on a free port it picks itself (set in $port).
servers=0
start_server() {
  servers=$((servers + 1))
  local log="$work/server-$servers.log"
  taskset -c 0,1 "$server" --listen 127.0.0.1:0 --db "$1" --role api --threads 2 \
    --rate 1000000000 --burst 1000000000 --queue-limit 1000000000 2>"$log" &
  pids+=($!)
  port=
  for _ in $(seq 300); do
    port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$log" >&2; exit 1; }
  wait_http "http://127.0.0.1:$port/livez"
}

# wrk's requests/s and p99 (in ms) of one run: "RPS P99".
wrk_figures() {
  awk '/Requests\/sec/ {rps=$2}
       /^ +99%/ {v=$2; if (v ~ /us$/) {sub(/us/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms/,"",v)}
                 else if (v ~ /s$/) {sub(/s/,"",v); v*=1000}; p99=v}
       END {printf "%d %.2f\n", rps, p99}'
}

load() { taskset -c 2-7 wrk -t4 -d"${seconds}s" --latency "$@"; }

bench_read() {
  local nport
  "$build/zandrok_server_fill" "$work/read.sqlite" 1000 >/dev/null
  start_server "$work/read.sqlite"
  mkdir -p "$work/www"
  curl -sf "http://127.0.0.1:$port/api/v1/scores" >"$work/www/scores.json"
  nport=$(free_port)
  cat >"$work/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx-body;
  proxy_temp_path $work/nginx-proxy;
  fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi;
  scgi_temp_path $work/nginx-scgi;
  server {
    listen 127.0.0.1:$nport;
    location / { root $work/www; default_type application/json; }
  }
}
CONF
  taskset -c 0,1 nginx -c "$work/nginx.conf" -p "$work" &
  pids+=($!)
  wait_http "http://127.0.0.1:$nport/scores.json"
  local ours theirs
  ours=$(load -c64 "http://127.0.0.1:$port/api/v1/scores" | wrk_figures)
  theirs=$(load -c64 "http://127.0.0.1:$nport/scores.json" | wrk_figures)
  read -r ours_rps ours_p99 <<<"$ours"
  read -r nginx_rps nginx_p99 <<<"$theirs"
  echo "top 100 ($(wc -c <"$work/www/scores.json") bytes), 64 connections:"
  echo "  zandrok-server $ours_rps req/s, p99 $ours_p99 ms"
  echo "  nginx          $nginx_rps req/s, p99 $nginx_p99 ms"
  awk -v a="$ours_rps" -v b="$nginx_rps" 'BEGIN {printf "  ratio %.2f (goal 0.8 or more; p99 goal 2 ms or less)\n", a / b}'
}

bench_submit_on() {  # DB LABEL
  local out
  start_server "$1"
  out=$(load -c64 -s bench/server/submit.lua "http://127.0.0.1:$port" 2>"$work/submit.err")
  read -r rps p99 <<<"$(echo "$out" | wrk_figures)"
  echo "submissions on $2 ($(echo "$out" | awk '/body bytes/ {print $3}') bytes each), 64 connections:"
  echo "  $rps stored and queued per second, p99 $p99 ms (goal: SQLite 5000, PostgreSQL 3000)"
  if [ -s "$work/submit.err" ]; then sed 's/^/  /' "$work/submit.err" | head -3; fi
}

bench_submit() {
  bench_submit_on "$work/submit.sqlite" SQLite
  if [ "${ZANDROK_BENCH_PG:-0}" = 1 ]; then
    mkdir -p "$work/pg"
    local url
    url=$(bash scripts/pg-test-server.sh start "$work/pg" | tail -1)
    touch "$work/pg/started"
    bench_submit_on "$url" PostgreSQL
  fi
}

bench_stalled() {
  "$build/zandrok_server_fill" "$work/stall.sqlite" 1000 >/dev/null
  start_server "$work/stall.sqlite"
  local quiet busy
  quiet=$(load -c16 "http://127.0.0.1:$port/api/v1/scores" | wrk_figures)
  taskset -c 2-7 python3 bench/server/stall.py 127.0.0.1 "$port" 500 >"$work/stall.log" &
  pids+=($!)
  for _ in $(seq 50); do grep -q stalled "$work/stall.log" && break; sleep 0.1; done
  busy=$(load -c16 "http://127.0.0.1:$port/api/v1/scores" | wrk_figures)
  read -r q_rps q_p99 <<<"$quiet"
  read -r b_rps b_p99 <<<"$busy"
  echo "reads at 16 connections, top 100:"
  echo "  alone:                   $q_rps req/s, p99 $q_p99 ms"
  echo "  beside 500 stalled ones: $b_rps req/s, p99 $b_p99 ms (goal 10 ms or less)"
}

case "$what" in
  read) bench_read ;;
  submit) bench_submit ;;
  stalled) bench_stalled ;;
  all) bench_read; bench_submit; bench_stalled ;;
  *) echo "usage: $0 [BUILD] [read|submit|stalled|all]" >&2; exit 2 ;;
esac
