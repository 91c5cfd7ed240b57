#!/usr/bin/env bash
# The real game in a real X window under Xvfb: it must start, get past the
# start-up tick (the main menu is on screen), and quit cleanly on a signal.
set -euo pipefail
game=${1:?usage: window-smoke.sh path/to/zandrok}
if [ "${2:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$game" --inside-x
fi

source "$(dirname "$0")/xwindow.sh"
# In a sanitizer build, leaks stay checked in the headless runs; a window
# brings X11 and D-Bus libraries whose own caches live until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_AUDIODRIVER=dummy "$game" --windowed >"$work/game.log" 2>&1 &
pid=$!
# Wait for the window to appear, then give it focus and a moment to draw.
if ! win=$(wait_game_window); then
  echo "window-smoke: no game window appeared"; cat "$work/game.log"; kill "$pid" 2>/dev/null; exit 1
fi
sleep 2
import -window root "$work/shot.png"
[ -n "${SMOKE_SHOT:-}" ] && cp "$work/shot.png" "$SMOKE_SHOT"
# The menu is drawn once the start-up tick has run: more than a few colours.
colours=$(convert "$work/shot.png" -format '%k' info:)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "window-smoke: game exited with $status after SIGTERM"; cat "$work/game.log"; exit 1
fi
if [ "$colours" -lt 16 ]; then
  echo "window-smoke: the screen shows only $colours colours; the menu was not drawn"
  cat "$work/game.log"; exit 1
fi
echo "window-smoke: ok ($colours colours on screen, clean exit)"
