#!/usr/bin/env bash
# The scores server over HTTPS, both ways the README gives:
#
#   behind nginx   packaging/server/nginx-zandrok.conf itself, only its ports,
#                  upstream and certificate put in, run by Debian's nginx as a
#                  plain process with its own prefix in a temporary folder, in
#                  front of a zandrok-server started with --trusted-proxy
#                  127.0.0.1: /readyz, /api/v1/scores and /play/ answer over
#                  HTTPS, plain HTTP is sent to HTTPS, a body past the
#                  example's limit is refused by nginx, and the server's rate
#                  limit holds per client (from other addresses of the
#                  loopback) whatever X-Forwarded-For a client sends;
#   natively       a zandrok-server with --tls-cert/--tls-key answers /readyz
#                  over HTTPS and refuses plain HTTP.
#
#   bash scripts/server-proxy-test.sh SERVER DATA-DIR
#
# The certificate is self-signed (openssl) for 127.0.0.1 and trusted by curl
# alone; every port is a free one of 127.0.0.1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server=${1:?usage: server-proxy-test.sh SERVER DATA-DIR}
data=${2:?usage: server-proxy-test.sh SERVER DATA-DIR}
example=$root/packaging/server/nginx-zandrok.conf
fail() {
  echo "server-proxy-test: $*" >&2
  for log in "$tmp"/*.log; do [ -s "$log" ] && { echo "--- $log"; tail -20 "$log"; } >&2; done
  exit 1
}

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# A port of 127.0.0.1 that nothing listens on and that this test has not
# taken already (the caller adds it to $taken).
taken=" "
free_port() {
  local port
  while :; do
    # Below the kernel's range for ports it hands out itself (to a bind of
    # port 0, or to the far end of an outgoing connection), which other
    # tests running at the same time take from.
    port=$((10000 + RANDOM % ($(cut -f1 /proc/sys/net/ipv4/ip_local_port_range) - 10000)))
    [[ $taken == *" $port "* ]] && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
    echo "$port"
    return
  done
}
http_port=$(free_port)
taken+="$http_port "
https_port=$(free_port)

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1,DNS:localhost \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" >"$tmp/openssl.log" 2>&1 || fail "openssl could not make a certificate"
curl_tls=(curl -sS --max-time 10 --cacert "$tmp/cert.pem")

# The browser release the server serves at /play/: one page is enough here.
mkdir -p "$tmp/web"
echo '<!doctype html><title>Zandrok</title><p>the browser game</p>' >"$tmp/web/index.html"

# until_up URL CURL-OPTION...: waits up to 15 s for URL to answer 200.
until_up() {
  local url=$1
  shift
  for _ in $(seq 150); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' --max-time 2 "$@" "$url")" = 200 ] && return 0
    sleep 0.1
  done
  return 1
}

# listening_port LOG: the port a server started with --listen 127.0.0.1:0
# says it took (a port picked here and bound later may be taken meanwhile by
# another test); waits up to 15 s for its line.
listening_port() {
  local port
  for _ in $(seq 150); do
    port=$(sed -n 's|.*listening on https\{0,1\}://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$1" | head -1)
    [ -n "$port" ] && { echo "$port"; return 0; }
    sleep 0.1
  done
  return 1
}

# ---- The server behind nginx --------------------------------------------------------
"$server" --listen "127.0.0.1:0" --db "$tmp/proxied.sqlite" --web "$tmp/web" --data "$data" \
  --verifiers 0 --trusted-proxy 127.0.0.1 --rate 0.01 --burst 3 >"$tmp/proxied-server.log" 2>&1 &
pids+=($!)
app_port=$(listening_port "$tmp/proxied-server.log") || fail "the server behind nginx did not start"

# The example with only its addresses and files replaced; each replacement
# must take, so that a change of the example's shape fails here first.
sed -e "s|server 127.0.0.1:8080;|server 127.0.0.1:$app_port;|" \
  -e "s|listen 80;|listen 127.0.0.1:$http_port;|" \
  -e "s|listen 443 ssl http2;|listen 127.0.0.1:$https_port ssl http2;|" \
  -e '/listen \[::\]:/d' \
  -e "s|ssl_certificate /etc/ssl/certs/scores.example.org.pem;|ssl_certificate $tmp/cert.pem;|" \
  -e "s|ssl_certificate_key /etc/ssl/private/scores.example.org.key;|ssl_certificate_key $tmp/key.pem;|" \
  "$example" >"$tmp/zandrok.conf"
for wanted in "server 127.0.0.1:$app_port;" "listen 127.0.0.1:$http_port;" \
  "listen 127.0.0.1:$https_port ssl" "ssl_certificate $tmp/cert.pem;" "ssl_certificate_key $tmp/key.pem;"; do
  grep -qF "$wanted" "$tmp/zandrok.conf" || fail "the nginx example no longer has the line this test fills in for: $wanted"
done
! grep -v '^[[:space:]]*#' "$tmp/zandrok.conf" | grep -q -e ':8080' -e 'listen 80' -e 'listen 443' || fail "the nginx example listens elsewhere too"

# nginx's own files in the folder; as root its workers run as nobody, who
# must reach the folders they write.
mkdir -p "$tmp/nginx"
user_line=""
if [ "$(id -u)" -eq 0 ]; then
  user_line="user nobody nogroup;"
  chmod 0755 "$tmp"
  chown nobody "$tmp/nginx"
fi
cat >"$tmp/nginx.conf" <<CONF
$user_line
worker_processes 1;
pid $tmp/nginx.pid;
error_log $tmp/nginx-error.log;
events { worker_connections 64; }
http {
  access_log $tmp/nginx-access.log;
  client_body_temp_path $tmp/nginx/body;
  proxy_temp_path $tmp/nginx/proxy;
  fastcgi_temp_path $tmp/nginx/fastcgi;
  uwsgi_temp_path $tmp/nginx/uwsgi;
  scgi_temp_path $tmp/nginx/scgi;
  include $tmp/zandrok.conf;
}
CONF
nginx=(/usr/sbin/nginx -p "$tmp/" -e "$tmp/nginx-error.log" -c "$tmp/nginx.conf")
"${nginx[@]}" -t >"$tmp/nginx-check.log" 2>&1 || fail "nginx does not take the example"
"${nginx[@]}" -g 'daemon off;' >"$tmp/nginx.log" 2>&1 &
pids+=($!)

https=https://127.0.0.1:$https_port
until_up "http://127.0.0.1:$app_port/readyz" || fail "the server behind nginx did not become ready"
until_up "$https/readyz" --cacert "$tmp/cert.pem" || fail "/readyz does not answer 200 through nginx over HTTPS"
scores=$("${curl_tls[@]}" -f "$https/api/v1/scores") || fail "/api/v1/scores does not answer through nginx"
jq -e '.entries | type == "array"' <<<"$scores" >/dev/null || fail "/api/v1/scores through nginx: not a table: $scores"
"${curl_tls[@]}" -f "$https/play/" | grep -q 'the browser game' || fail "/play/ is not served through nginx"
# The page's security headers come through the proxy as the server sends them.
"${curl_tls[@]}" -D - -o /dev/null "$https/" | grep -qi '^content-security-policy:' ||
  fail "the scores page lost its Content-Security-Policy through nginx"
# Plain HTTP is sent to HTTPS.
redirect=$(curl -sS -o /dev/null --max-time 10 -w '%{http_code} %{redirect_url}' "http://127.0.0.1:$http_port/readyz")
[[ $redirect == "301 https://127.0.0.1/readyz" ]] || fail "plain HTTP answers '$redirect', not a redirect to HTTPS"
# A body past the example's limit stops at nginx.
head -c $((5 * 1024 * 1024)) /dev/zero | tr '\0' a >"$tmp/big.json"
status=$("${curl_tls[@]}" -o "$tmp/big-answer.html" -w '%{http_code}' -H 'Content-Type: application/json' \
  --data-binary @"$tmp/big.json" "$https/api/v1/runs")
[ "$status" = 413 ] && grep -q nginx "$tmp/big-answer.html" ||
  fail "a 5 MiB submission through nginx answers $status, not nginx's 413"
# The rate limit (3 at once, next to no refill) by the client nginx names:
# 127.0.0.1 spent its 3 above; 127.0.0.2 has its own 3, then 429, and
# naming itself another address does not get it more; 127.0.0.3 has its own.
from() {  # from ADDRESS CURL-OPTION...: the status of /api/v1/scores through nginx
  local address=$1
  shift
  "${curl_tls[@]}" -o /dev/null -w '%{http_code}' --interface "$address" "$@" "$https/api/v1/scores"
}
for n in 1 2 3; do
  [ "$(from 127.0.0.2)" = 200 ] || fail "request $n of 127.0.0.2 through nginx was refused: its own limit was not its own"
done
[ "$(from 127.0.0.2)" = 429 ] || fail "a fourth request of 127.0.0.2 through nginx passed its limit"
[ "$(from 127.0.0.2 -H 'X-Forwarded-For: 198.51.100.7')" = 429 ] ||
  fail "127.0.0.2 got past its limit by sending X-Forwarded-For"
[ "$(from 127.0.0.3)" = 200 ] || fail "127.0.0.3 was refused for another client's requests"
echo "server-proxy-test: behind nginx: /readyz, /api/v1/scores, /play/ and / over HTTPS, HTTP sent to HTTPS," \
  "413 past 4 MiB, the rate limit per client"


# ---- Native TLS ---------------------------------------------------------------------
"$server" --listen "127.0.0.1:0" --db "$tmp/native.sqlite" --web "$tmp/web" --data "$data" \
  --verifiers 0 --tls-cert "$tmp/cert.pem" --tls-key "$tmp/key.pem" >"$tmp/native-server.log" 2>&1 &
pids+=($!)
tls_port=$(listening_port "$tmp/native-server.log") || fail "the server with its own TLS did not start"
until_up "https://127.0.0.1:$tls_port/readyz" --cacert "$tmp/cert.pem" ||
  fail "/readyz does not answer 200 over the server's own TLS"
"${curl_tls[@]}" -f "https://127.0.0.1:$tls_port/api/v1/scores" | jq -e '.entries | type == "array"' >/dev/null ||
  fail "/api/v1/scores does not answer over the server's own TLS"
status=$(curl -s -o /dev/null --max-time 5 -w '%{http_code}' "http://127.0.0.1:$tls_port/readyz" || true)
[ "$status" != 200 ] || fail "the TLS server answers plain HTTP too"
echo "server-proxy-test: native TLS: /readyz and /api/v1/scores over HTTPS, plain HTTP refused"
