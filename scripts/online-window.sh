#!/usr/bin/env bash
# The game online, end to end: a real window under Xvfb (keys by xdotool)
# sending to a real scores server on 127.0.0.1 (SQLite in a temporary folder).
#  - a game played to its end with a name entered is listed verified with
#    that name and score, and the highscore list shows its world rank
#    (the screenshot stays at /tmp/online-rank.png);
#  - the session's recording in runs/ replays headless to the server's verdict;
#  - a game that ends while the server is down waits in outbox/ across a
#    restart of the game, and is sent and verified once the server is back;
#  - a run the server refuses leaves the outbox into outbox/refused/ with its reason.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
game=$(realpath "${1:?usage: online-window.sh path/to/zandrok path/to/zandrok-server}")
server=$(realpath "${2:?usage: online-window.sh path/to/zandrok path/to/zandrok-server}")
if [ "${3:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$game" "$server" --inside-x
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
data=$(dirname "$game")/data
work=$(mktemp -d)
server_pid=""
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/home"
files="$work/home/zandrok"
runs="$files/runs"
outbox="$files/outbox"
fail() {
  echo "online-window: $*"
  for log in *.log; do echo "--- $log"; tail -n 30 "$log"; done
  ls -laR "$files" 2>/dev/null | head -60 || true
  exit 1
}

# shellcheck source=window-focus.sh
source "$here/window-focus.sh"
key() { xdotool key --delay 80 "$@"; sleep 0.3; }
stop() { kill -TERM "$1"; wait "$1" || fail "a game did not end cleanly"; }
api() { curl -sS --max-time 5 "$url/api/v1/$1"; }

# start_server [PORT]: a fresh port the first time, the same one after.
start_server() {
  "$server" --listen "127.0.0.1:${1:-0}" --db "$work/scores.sqlite" --data "$data" --verifiers 2 \
    >>server.log 2>&1 &
  server_pid=$!
  for _ in $(seq 150); do
    port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' server.log | tail -1)
    [ -n "$port" ] && curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$port/livez" && return 0
    sleep 0.1
  done
  fail "the scores server did not start"
}
stop_server() { kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""; }

# play_to_name DUMP: from the main menu, level 25 by its code, fire turning
# on the spot, C for the prompts and the name's letters, now and then Enter
# (which confirms the name), until the name is saved; then back to the menu.
play_to_name() {
  local before
  before=$(sha256sum "$files/groar.dat" 2>/dev/null || true)
  key Down; key Return        # start at level: the code entry
  xdotool type --delay 80 24911
  key Return
  xdotool keydown x Left
  for i in $(seq 1 300); do
    [ -s "$files/groar.dat" ] && [ "$(sha256sum "$files/groar.dat")" != "$before" ] && break
    xdotool key c
    [ $((i % 10)) -eq 0 ] && xdotool key Return
    sleep 0.4
  done
  xdotool keyup x Left
  [ "$(sha256sum "$files/groar.dat" 2>/dev/null)" != "$before" ] || fail "no name was entered"
  sleep 1
  key Escape                   # the highscore list, left for the main menu
  sleep 1
}
waiting() { find "$outbox" -maxdepth 1 -name '*.json' 2>/dev/null | wc -l; }
# wait_for SECONDS WHAT CMD...
wait_for() {
  local tenths=$(($1 * 10)) what=$2
  shift 2
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  fail "$what"
}
judged() { [ -s "$files/online-result.json" ] && jq -e '.latest.status == "verified"' "$files/online-result.json" >/dev/null; }
outbox_empty() { [ "$(waiting)" -eq 0 ]; }

start_server
url="http://127.0.0.1:$port"

# ---- A game sent and ranked -------------------------------------------------------
"$game" --windowed --scores-server "$url" --dump first.json >first.log 2>&1 &
pid=$!
focus_window "$pid" || fail "the first session shows no window"
sleep 1
play_to_name
wait_for 60 "the run did not leave the outbox" outbox_empty
wait_for 60 "the run was not judged verified: $(cat "$files/online-result.json" 2>/dev/null)" judged
key Down; key Down; key Return   # the highscore list, with the world table's line
sleep 1.5
import -window root /tmp/online-rank.png
key Escape
sleep 0.5
stop "$pid"
grep -q '^server = "'"$url"'"' "$files/settings.toml" || fail "the server was not remembered: $(cat "$files/settings.toml")"
id=$(jq -r .latest.id "$files/online-result.json")
api "runs/$id" >run.json
name=$(jq -r '.HighscoreNames[0]' first.json)
score=$(jq -r '.HighscoreScores[0]' first.json)
[ "$(jq -r .status run.json)" = verified ] || fail "the run is not verified: $(cat run.json)"
[ "$(jq -r .name run.json)" = "$name" ] || fail "the server has the name $(jq -r .name run.json), not $name"
[ "$(jq -r .score run.json)" = "$score" ] || fail "the server has the score $(jq -r .score run.json), not $score"
api "scores?start_level=$(jq -r .start_level run.json)&bound=$(jq -r .bound run.json)" >scores.json
jq -e --arg id "$id" '[.entries[] | select((.id | tostring) == $id)] | length == 1' scores.json >/dev/null ||
  fail "the scores do not list the run: $(cat scores.json)"
# The session's recording replays to what the server found.
rec=$(grep -l ' end$' "$runs"/*.txt | xargs ls -t | head -n1)
end=$(api "runs/$id/recording" | sed -n 's/^\([0-9]*\) end$/\1/p')
"$game" --headless --script "$rec" --ticks "$end" --dump replayed.json >replay.log 2>&1 ||
  fail "the session's recording does not replay"
[ "$(jq -r '.HighscoreScores[0]' replayed.json)" = "$score" ] ||
  fail "the recording replays to $(jq -c .HighscoreScores replayed.json), the server found $score"
[ "$(jq -r '.HighscoreNames[0]' replayed.json)" = "$name" ] || fail "the recording replays to another name"

# ---- The server away while a game ends -----------------------------------------------
stop_server
"$game" --windowed --dump second.json >second.log 2>&1 &
pid=$!
focus_window "$pid" || fail "the second session shows no window"
sleep 1
play_to_name
sleep 2
# The keys may have played more than one game to its end: each waits.
ended=$(waiting)
[ "$ended" -ge 1 ] || fail "no run waits in the outbox"
wait_for 20 "no run was tried while the server was away" compgen -G "$outbox/*.retry"
stop "$pid"
[ "$(waiting)" -eq "$ended" ] || fail "the runs did not survive the game's end"
waited=$(find "$outbox" -maxdepth 1 -name '*.json' | head -1)
# The run tried waits its turn (ID.retry: "attempts due-time", 30 s after
# the try and doubling), which the restart keeps: the time moves on here to
# when it is due, rather than the test sitting the wait out.
for retry in "$outbox"/*.retry; do
  read -r attempts due <"$retry"
  [ "$attempts" -ge 1 ] && [ "$due" -gt "$(date +%s)" ] || fail "$retry does not hold a wait: $(cat "$retry")"
  echo "$attempts $(($(date +%s) - 1))" >"$retry"
done

# A run the server will refuse: a recording that is none.
jq '.recording = "not a recording\n"' "$waited" >"$outbox/0000-refused.json"
start_server "$port"
rm -f "$files/online-result.json"
"$game" --windowed >third.log 2>&1 &
pid=$!
focus_window "$pid" || fail "the third session shows no window"
wait_for 120 "the waiting runs did not leave the outbox" outbox_empty
wait_for 60 "the waiting run was not judged verified" judged
stop "$pid"
[ -s "$outbox/refused/0000-refused.reason" ] || fail "the refused run has no reason: $(ls -la "$outbox/refused" 2>&1)"
[ "$(jq -r .latest.status "$files/online-result.json")" = verified ] || fail "the waiting run is not verified"
echo "online-window: ok (sent, verified with name and score, world rank shown, replayed alike; waited offline across a restart, then sent; a refused run kept with its reason: $(cat "$outbox/refused/0000-refused.reason"))"
