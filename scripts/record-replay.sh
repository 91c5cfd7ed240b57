#!/usr/bin/env bash
# Records a real session in a window (keys sent with xdotool), then replays the
# recording in a window and headless: all three must end in the same state.
#
# The comparison is exact at any speed of the machine: whatever the timing of
# the keys against the ticks, the recording holds what the game saw, tick by
# tick. The session ends right after characters were typed, so that some of
# them may arrive for a tick that never runs (the replay applies those too).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
game=${1:?usage: record-replay.sh path/to/zandrok}
if [ "${2:-}" != "--inside-x" ]; then
  # -noreset: the X server stays as it is between the games. By default it
  # resets when its last client leaves, as when the recording session ends,
  # and the replay connects right then; the server's own words go to a log
  # that is shown when the test fails.
  xlog=$(mktemp "${TMPDIR:-/tmp}/record-replay-x.XXXXXX")
  status=0
  xvfb-run -a -e "$xlog" -s "-screen 0 1024x768x24 -noreset" bash "$0" "$game" --inside-x ||
    status=$?
  [ "$status" -eq 0 ] || { echo "record-replay: the X server's log:"; cat "$xlog"; }
  rm -f "$xlog"
  exit "$status"
fi
# In a sanitizer build, leaks stay checked in the headless runs; a window
# brings X11 and D-Bus libraries whose own caches live until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy

fail() {
  echo "record-replay: $*"
  xdotool getdisplaygeometry >/dev/null 2>&1 || echo "record-replay: the X server does not answer"
  kept=$(mktemp -d "${TMPDIR:-/tmp}/record-replay-failed.XXXXXX")
  cp -r "$work"/. "$kept"
  echo "record-replay: the recording, logs and dumps are kept in $kept"
  exit 1
}

# shellcheck source=window-focus.sh
source "$here/window-focus.sh"

key() { xdotool key --delay 80 "$@"; sleep 0.3; }

"$game" --windowed --record rec.txt --dump live.json >live.log 2>&1 &
pid=$!
focus_window "$pid" || { cat live.log; fail "the recording session shows no window"; }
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
xdotool type --delay 1 "abc"      # the session ends at once: see above
kill -TERM "$pid"
wait "$pid" || { cat live.log; fail "the recording session failed"; }

"$game" --windowed --replay rec.txt --dump replay.json >replay.log 2>&1 &
pid=$!
focus_window "$pid" || { wait "$pid" || true; cat replay.log; fail "the replay shows no window"; }
for _ in $(seq 1 1800); do  # a replay ends by itself; up to 3 minutes on a loaded machine
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  wait "$pid" || true
  fail "the replay did not end by itself"
fi
wait "$pid" || { cat replay.log; fail "the replay failed"; }
"$game" --headless --ticks 100000000 --script rec.txt --dump headless.json ||
  fail "the headless replay failed"

same() {
  # Sounds and music come from different devices in a window; the rest must match.
  jq -S 'del(.sounds, .music)' "$1" >"$1.cmp"
  jq -S 'del(.sounds, .music)' "$2" >"$2.cmp"
  cmp -s "$1.cmp" "$2.cmp" || { diff "$1.cmp" "$2.cmp" | head -20; fail "$1 and $2 differ"; }
}
same live.json replay.json
same live.json headless.json
ticks=$(jq .FrameCounter live.json)
mode=$(jq .GameMode live.json)
lines=$(grep -c . rec.txt)
echo "record-replay: ok ($ticks ticks, mode $mode, $lines script lines replayed identically)"
