#!/usr/bin/env bash
# The comforts around the game: screenshot key, full-screen toggle, window
# scale, settings remembered across starts, timedemo, and an installed copy
# that finds its data and keeps the player's files in the player's folder.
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
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/home"
files="$work/home/zandrok"
# Full screen needs a window manager to grant it; a bare X server ignores it.
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
fail() { echo "comforts-check: $*"; exit 1; }

window() { wait_game_window || fail "no window"; }
size() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
# Waits until the window shows more than the blank start: the menu is drawn.
drawn() {
  for _ in $(seq 1 150); do
    import -window "$1" drawn.png 2>/dev/null &&
      [ "$(convert drawn.png -format '%k' info: 2>/dev/null || echo 0)" -ge 16 ] && return 0
    sleep 0.2
  done
  return 1
}

# Screenshot key and full-screen toggle.
"$game" --windowed >game.log 2>&1 &
pid=$!
win=$(window)
sleep 1
[ "$(size "$win")" = "800x600" ] || fail "window is $(size "$win"), not 800x600"
xdotool key F12
sleep 0.5
shot=$(ls "$files"/zandrok-*.png 2>/dev/null | head -n1 || true)
[ -n "$shot" ] || fail "F12 saved no screenshot in the player's folder"
grep -q "screenshot $shot" game.log || fail "the screenshot's name is not on stderr"
[ "$(identify -format '%wx%h' "$shot")" = "800x600" ] || fail "screenshot is not 800x600"
xdotool key F11
sleep 0.5
[ "$(size "$win")" = "1024x768" ] || fail "F11 did not fill the screen ($(size "$win"))"
xdotool key alt+Return
sleep 0.5
[ "$(size "$win")" = "800x600" ] || fail "Alt+Enter did not return to the window ($(size "$win"))"
# A toggle during play is remembered: the next start without options comes
# up in full screen, and switching back there is remembered too.
xdotool key F11
sleep 0.5
kill -TERM "$pid"; wait "$pid" || fail "game did not end cleanly"
grep -q '^fullscreen = true$' "$files/settings.toml" || fail "the toggle was not saved"
"$game" >again.log 2>&1 &
pid=$!
win=$(window)
sleep 1
[ "$(size "$win")" = "1024x768" ] || fail "the saved full screen was not restored ($(size "$win"))"
xdotool key alt+Return
sleep 0.5
kill -TERM "$pid"; wait "$pid" || fail "game did not end cleanly"
grep -q '^fullscreen = false$' "$files/settings.toml" || fail "the switch back was not saved"

# A window twice the size; the options are saved and the next start keeps them.
"$game" --windowed --scale 2 --integer-scale --music-volume 40 --language en >scale.log 2>&1 &
pid=$!
win=$(window)
sleep 0.5
[ "$(size "$win")" = "1600x1200" ] || fail "--scale 2 gave $(size "$win")"
kill -TERM "$pid"; wait "$pid" || fail "scaled game did not end cleanly"
for line in 'scale = 2' 'integer_scale = true' 'music_volume = 40' 'language = "en"'; do
  grep -q "^$line\$" "$files/settings.toml" || fail "'$line' was not saved"
done
"$game" --dump scale2.json >scale2.log 2>&1 &
pid=$!
win=$(window)
drawn "$win" || fail "the menu was not drawn"
sleep 0.5
[ "$(size "$win")" = "1600x1200" ] || fail "the saved scale gave $(size "$win")"
kill -TERM "$pid"; wait "$pid" || fail "scaled game did not end cleanly"
jq -e '[.texts[].text] | index("Main menu")' scale2.json >/dev/null ||
  fail "the saved language did not show: $(jq -c '[.texts[].text]' scale2.json)"
# A damaged settings file: one line naming what is wrong, and play goes on.
printf 'scale = 99\nfullscreen = false\nwobble = 1\n' >"$files/settings.toml"
"$game" >damaged.log 2>&1 &
pid=$!
win=$(window)
sleep 0.5
[ "$(size "$win")" = "800x600" ] || fail "a damaged file did not fall back to scale 1 ($(size "$win"))"
kill -TERM "$pid"; wait "$pid" || fail "game with damaged settings did not end cleanly"
[ "$(grep -c 'settings' damaged.log)" = 1 ] || fail "a damaged settings file was not one line: $(cat damaged.log)"
grep -q "'wobble'" damaged.log || fail "the unknown key was not named"

# Timedemo of a short scripted session.
printf 'seed 3\n20 down ENTER\n22 up ENTER\n90 down C\n300 end\n' >demo.txt
out=$("$game" --timedemo demo.txt)
echo "$out" | grep -Eq '^300 ticks in [0-9.]+ s: [0-9]+ ticks per second, no picture drawn' ||
  fail "timedemo said: $out"
out=$("$game" --timedemo demo.txt --draw)
echo "$out" | grep -Eq '^300 ticks in [0-9.]+ s: [0-9]+ ticks per second, every picture drawn$' ||
  fail "timedemo --draw said: $out"

# An installed copy finds its data from anywhere and, started from an empty
# folder, keeps the player's files in the player's folder, not there.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -f "$work/prefix/share/applications/zandrok.desktop" ] || fail "no desktop entry installed"
[ -f "$work/prefix/share/icons/hicolor/64x64/apps/zandrok.png" ] || fail "no icon installed"
mkdir elsewhere && cd elsewhere
export XDG_DATA_HOME="$work/home2"
files="$work/home2/zandrok"
"$work/prefix/bin/zandrok" --headless --ticks 20 --dump d.json
[ "$(jq .GameMode d.json)" = "4" ] || fail "the installed game did not reach its menu"
"$work/prefix/bin/zandrok" --version | grep -q '^zandrok ' || fail "--version"
"$work/prefix/bin/zandrok" >installed.log 2>&1 &
pid=$!
win=$(window)
sleep 1
xdotool key F12
sleep 0.5
xdotool key F11
sleep 0.5
kill -TERM "$pid"; wait "$pid" || fail "the installed game did not end cleanly"
ls "$files"/zandrok-*.png >/dev/null 2>&1 || fail "the installed game's screenshot is not in $files"
grep -q '^fullscreen = false$' "$files/settings.toml" || fail "the installed game did not remember the window"
[ "$(ls | grep -v -e '^d.json$' -e '^installed.log$' || true)" = "" ] || fail "files left in the working directory: $(ls)"
echo "comforts-check: ok ($out)"
