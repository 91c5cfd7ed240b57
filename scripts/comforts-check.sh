#!/usr/bin/env bash
# The comforts around the game: screenshot key, full-screen toggle, window
# scale, timedemo and an installed copy that finds its data.
set -euo pipefail
game=${1:?usage: comforts-check.sh path/to/zandrok build-dir}
build=${2:?usage: comforts-check.sh path/to/zandrok build-dir}
if [ "${3:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$game" "$build" --inside-x
fi
source "$(dirname "$0")/xwindow.sh"
# In a sanitizer build, leaks stay checked in the headless runs; a window
# brings X11 and D-Bus libraries whose own caches live until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy
# Full screen needs a window manager to grant it; a bare X server ignores it.
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
fail() { echo "comforts-check: $*"; exit 1; }

window() { wait_game_window || fail "no window"; }
size() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }

# Screenshot key and full-screen toggle.
"$game" --windowed >game.log 2>&1 &
pid=$!
win=$(window)
sleep 1
[ "$(size "$win")" = "800x600" ] || fail "window is $(size "$win"), not 800x600"
xdotool key F12
sleep 0.5
shot=$(ls zandrok-*.png 2>/dev/null | head -n1 || true)
[ -n "$shot" ] || fail "F12 saved no screenshot"
grep -q "screenshot $shot" game.log || fail "the screenshot's name is not on stderr"
[ "$(identify -format '%wx%h' "$shot")" = "800x600" ] || fail "screenshot is not 800x600"
xdotool key F11
sleep 0.5
[ "$(size "$win")" = "1024x768" ] || fail "F11 did not fill the screen ($(size "$win"))"
xdotool key alt+Return
sleep 0.5
[ "$(size "$win")" = "800x600" ] || fail "Alt+Enter did not return to the window ($(size "$win"))"
kill -TERM "$pid"; wait "$pid" || fail "game did not end cleanly"

# A window twice the size.
"$game" --windowed --scale 2 --integer-scale >scale.log 2>&1 &
pid=$!
win=$(window)
sleep 0.5
[ "$(size "$win")" = "1600x1200" ] || fail "--scale 2 gave $(size "$win")"
kill -TERM "$pid"; wait "$pid" || fail "scaled game did not end cleanly"

# Timedemo of a short scripted session.
printf 'seed 3\n20 down ENTER\n22 up ENTER\n90 down C\n300 end\n' >demo.txt
out=$("$game" --timedemo demo.txt)
echo "$out" | grep -Eq '^300 ticks in [0-9.]+ s: [0-9]+ ticks per second$' || fail "timedemo said: $out"

# An installed copy finds its data from anywhere.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -f "$work/prefix/share/applications/zandrok.desktop" ] || fail "no desktop entry installed"
[ -f "$work/prefix/share/icons/hicolor/64x64/apps/zandrok.png" ] || fail "no icon installed"
mkdir elsewhere && cd elsewhere
"$work/prefix/bin/zandrok" --headless --ticks 20 --dump d.json
[ "$(jq .GameMode d.json)" = "4" ] || fail "the installed game did not reach its menu"
"$work/prefix/bin/zandrok" --version | grep -q '^zandrok ' || fail "--version"
echo "comforts-check: ok ($out)"
