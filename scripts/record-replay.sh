#!/usr/bin/env bash
# Records a real session in a window (keys sent with xdotool), then replays the
# recording in a window and headless: all three must end in the same state.
set -euo pipefail
game=${1:?usage: record-replay.sh path/to/zandrok}
if [ "${2:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$game" --inside-x
fi
source "$(dirname "$0")/xwindow.sh"
# In a sanitizer build, leaks stay checked in the headless runs; a window
# brings X11 and D-Bus libraries whose own caches live until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy

wait_window() { wait_game_window || { echo "record-replay: no window" >&2; exit 1; }; }

key() { xdotool key --delay 80 "$@"; sleep 0.3; }

"$game" --windowed --record rec.txt --dump live.json >live.log 2>&1 &
pid=$!
wait_window >/dev/null
sleep 0.5
key Down Down Down                 # to "Hilfe"
key Return                         # the help page
sleep 0.3
key Escape                         # back to the menu
key Up Up Up
key Return                         # a new game
sleep 1
xdotool keydown c; sleep 0.4; xdotool keyup c   # place the ship
xdotool keydown Left x; sleep 0.6; xdotool keyup Left x
xdotool keydown Up; sleep 0.3; xdotool keyup Up
xdotool type --delay 50 "qxboost5"
sleep 0.5
kill -TERM "$pid"
wait "$pid" || { echo "record-replay: recording session failed"; cat live.log; exit 1; }

"$game" --windowed --replay rec.txt --dump replay.json >replay.log 2>&1 &
pid=$!
wait_window >/dev/null
wait "$pid" || { echo "record-replay: replay failed"; cat replay.log; exit 1; }
"$game" --headless --ticks 100000000 --script rec.txt --dump headless.json

same() {
  # Sounds and music come from different devices in a window; the rest must match.
  jq -S 'del(.sounds, .music)' "$1" >"$1.cmp"
  jq -S 'del(.sounds, .music)' "$2" >"$2.cmp"
  cmp -s "$1.cmp" "$2.cmp" || { echo "record-replay: $1 and $2 differ"; diff "$1.cmp" "$2.cmp" | head -20; exit 1; }
}
same live.json replay.json
same live.json headless.json
ticks=$(jq .FrameCounter live.json)
mode=$(jq .GameMode live.json)
lines=$(grep -c . rec.txt)
echo "record-replay: ok ($ticks ticks, mode $mode, $lines script lines replayed identically)"
