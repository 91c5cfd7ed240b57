#!/usr/bin/env bash
# A throwaway PostgreSQL for the scores server's tests and benchmarks.
#   pg-test-server.sh start DIR    initdb in DIR/data, start on a free port of
#                                  127.0.0.1 (sockets in DIR), create database
#                                  "zandrok", print its postgresql:// URL
#   pg-test-server.sh restart DIR  stop and start again on the same port
#   pg-test-server.sh stop DIR     stop it (DIR is left for the caller to remove)
#   pg-test-server.sh resume DIR   start a stopped one again
# As root it runs PostgreSQL as the "postgres" user, which then owns DIR (its
# parent must be traversable by that user). Only 127.0.0.1 is listened on and
# only local connections are trusted: never use it for real data.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|restart|resume DIR" >&2
  exit 2
fi

as_pg=()
if [ "$(id -u)" -eq 0 ]; then as_pg=(runuser -u postgres --); fi

# A port that nothing listens on now; pg_ctl start fails if another takes it
# meanwhile, and start tries again with another.
free_port() {
  local port
  while :; do
    # Below the kernel's range for ports it hands out itself (to a bind of
    # port 0, or to the far end of an outgoing connection), which other
    # tests running at the same time take from.
    port=$((10000 + RANDOM % ($(cut -f1 /proc/sys/net/ipv4/ip_local_port_range) - 10000)))
    # Bash's own /dev/tcp: a connection is refused where nothing listens.
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
}

start() {
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ "${#as_pg[@]}" -gt 0 ]; then chown postgres: "$dir"; fi
  chmod 0700 "$dir"
  "${as_pg[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust --no-sync \
    --encoding=UTF8 --locale=C >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  local attempt port
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    {
      echo "listen_addresses = '127.0.0.1'"
      echo "port = $port"
      echo "unix_socket_directories = '$dir'"
      echo "max_connections = 200"
    } >"$dir/data/postgresql.auto.conf"
    if "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start \
      >/dev/null 2>&1; then
      echo "$port" >"$dir/port"
      "${as_pg[@]}" "$bin/createdb" -h "$dir" -p "$port" -U postgres zandrok
      echo "postgresql://postgres@127.0.0.1:$port/zandrok"
      return
    fi
  done
  tail -n 20 "$dir/server.log" >&2
  exit 1
}

case "$cmd" in
  start) start ;;
  stop) "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null ;;
  resume) "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w start >/dev/null ;;
  restart) "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w restart \
    >/dev/null ;;
  *) echo "usage: $0 start|stop|restart|resume DIR" >&2; exit 2 ;;
esac
