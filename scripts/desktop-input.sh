#!/usr/bin/env bash
# Input as a player means it, in a real window under a window manager: the
# full-screen chord (Alt+Enter, held or repeated) and mouse buttons other than
# a left click choose nothing on the main menu or the level-code prompt; a
# left click on the picture does choose; and Enter tapped on the main menu
# (pressed and released within a tick or two) starts a game every time.
set -euo pipefail
game=${1:?usage: desktop-input.sh path/to/zandrok}
if [ "${2:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$game" --inside-x
fi
source "$(dirname "$0")/xwindow.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
cd "$work"
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/home"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
fail() { echo "desktop-input: $*" >&2; cat "$work"/*.log >&2 2>/dev/null; exit 1; }

# Starts the game in a window and waits until its main menu is drawn (many
# colours on screen; a loaded machine or a sanitizer build can take seconds)
# and takes keys.
start() {
  "$game" --windowed --record "$1.rec" --dump "$1.json" >"$1.log" 2>&1 &
  pid=$!
  win=$(wait_game_window) || fail "no window"
  for _ in $(seq 1 150); do
    import -window "$win" shot.png 2>/dev/null &&
      [ "$(convert shot.png -format '%k' info: 2>/dev/null || echo 0)" -ge 16 ] && break
    sleep 0.2
  done
  sleep 1
}
# Closes the window as a player would (the window manager's Alt+F4) and
# reads the mode the game ended in.
finish() {
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1: closing the window did not end the game"
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "$1: the game ended with status $status"
  mode=$(jq .GameMode "$1.json")
}
centre() { xdotool mousemove --window "$win" 400 300; sleep 0.2; }
# A key held for a few ticks (the game reads keys by snapshot, and a press
# and release between two ticks is never seen), but let go before the menu's
# key delay of 12 ticks runs out.
press() { xdotool keydown "$1" sleep 0.06 keyup "$1"; sleep 0.5; }
chord() {  # Alt+Enter, Enter held long enough that a leak would be seen
  xdotool keydown alt keydown Return; sleep 0.3
  xdotool keyup Return keyup alt; sleep 0.6
  win=$(wait_game_window)
}

# The main menu: Alt+Enter twice (to full screen and back), Alt+Enter held
# with key repeats and Alt let go first, then right, middle and wheel clicks.
start menu
chord
chord
xdotool keydown alt keydown Return; sleep 0.8
xdotool keyup alt; sleep 0.5
xdotool keyup Return; sleep 0.3
win=$(wait_game_window)
centre
for button in 3 2 4 5; do xdotool click "$button"; sleep 0.3; done
finish menu
[ "$mode" = 4 ] || fail "chords and other buttons left the main menu for mode $mode"

# The level-code prompt: Alt+Enter must not choose its highlighted item.
# Reaching it takes one step down the menu; on a loaded machine the release
# can come late enough for the menu to step twice. The recording tells how
# long the game saw the key held, so such a try is repeated, not judged.
for try in 1 2 3; do
  start prompt
  press Down
  centre
  xdotool click 1; sleep 0.6  # chooses the highlighted "Start bei Level X"
  chord
  chord
  centre
  xdotool click 3; sleep 0.3
  finish prompt
  held=$(awk '$2 == "down" && $3 == "DOWN" {d = $1} $2 == "up" && $3 == "DOWN" {print $1 - d; exit}' prompt.rec)
  [ -n "$held" ] && [ "$held" -lt 12 ] && break
  echo "desktop-input: the game saw Down held ${held:-?} ticks (a loaded machine); trying again"
done
[ "$mode" = 16 ] || fail "Alt+Enter on the level-code prompt left it for mode $mode"

# A left click (press and release on the picture) chooses "Spiel starten".
start click
centre
xdotool click 1; sleep 0.5
finish click
[ "$mode" = 1 ] || fail "a left click on the main menu did not start a game (mode $mode)"
# A tap: xdotool's own key press and release, about 12 ms apart, often both
# between two ticks. The game sees it held for one tick, every time.
taps=0
for try in $(seq 1 10); do
  start tap
  xdotool key Return
  sleep 0.5
  finish tap
  [ "$mode" = 1 ] || fail "Enter tapped on the main menu did not start a game (try $try of 10, mode $mode)"
  held=$(awk '$2 == "down" && $3 == "ENTER" {d = $1} $2 == "up" && $3 == "ENTER" {print $1 - d; exit}' tap.rec)
  [ "$held" = 1 ] && taps=$((taps + 1))
done
echo "desktop-input: a tapped Enter started a game 10 of 10 times ($taps seen for one tick only)"
echo "desktop-input: ok"
