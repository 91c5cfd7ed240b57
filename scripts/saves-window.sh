#!/usr/bin/env bash
# The player's files when real games in real windows (under Xvfb) share them:
# a setting a second game saved survives the first game's F11; four F12
# presses within one second leave four screenshots; watching a replay of a
# session that entered a name leaves the player's table as it was and saves
# no settings.
set -euo pipefail
game=$(realpath "${1:?usage: saves-window.sh path/to/zandrok road-script}")
road=$(realpath "${2:?usage: saves-window.sh path/to/zandrok road-script}")
if [ "${3:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$game" "$road" --inside-x
fi
# In a sanitizer build, leaks stay checked in the headless runs; a window
# brings X11 and D-Bus libraries whose own caches live until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/home"
files="$work/home/zandrok"
fail() {
  echo "saves-window: $*"
  for log in *.log; do echo "--- $log"; cat "$log"; done
  exit 1
}

# The window of the game with process id $1, shown and focused (--all: the
# process and the name, not either, which finds the other game's window).
window_of() {
  local win=""
  for _ in $(seq 1 300); do  # up to 30 s on a loaded machine
    win=$(xdotool search --all --onlyvisible --pid "$1" --name '^Zandrok$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || return 1
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" 2>/dev/null || true
  echo "$win"
}
stop() { kill -TERM "$1"; wait "$1" || fail "a game did not end cleanly"; }

# ---- Two games at once: one's setting survives the other's F11 ------------------
"$game" --windowed >first.log 2>&1 &
first=$!
first_win=$(window_of "$first") || fail "the first game shows no window"
"$game" --windowed --music-volume 37 >second.log 2>&1 &
second=$!
window_of "$second" >/dev/null || fail "the second game shows no window"
stop "$second"
grep -qx 'music_volume = 37' "$files/settings.toml" || fail "the second game did not save its volume"
xdotool windowactivate --sync "$first_win" 2>/dev/null || xdotool windowfocus --sync "$first_win"
xdotool key F11
sleep 1
stop "$first"
grep -qx 'music_volume = 37' "$files/settings.toml" ||
  fail "the first game's F11 put back the volume it had read at its start: $(grep music "$files/settings.toml")"
grep -qx 'fullscreen = true' "$files/settings.toml" || fail "the first game's F11 was not saved"

# ---- Four screenshots in one second ---------------------------------------------
"$game" --windowed >shots.log 2>&1 &
pid=$!
window_of "$pid" >/dev/null || fail "no window for the screenshots"
sleep 1
xdotool key --delay 50 F12 F12 F12 F12
sleep 1
stop "$pid"
shots=$(ls "$files"/zandrok-*.png | wc -l)
[ "$shots" -eq 4 ] || fail "four F12 presses left $shots screenshots: $(ls "$files")"
[ "$(grep -c 'zandrok: screenshot ' shots.log)" -eq 4 ] || fail "not every screenshot was named"
ls "$files" | grep -q '\.tmp' && fail "a temporary file was left: $(ls "$files")"

# ---- A replay keeps the player's files as they were ------------------------------
# A table whose places all hold -1 points, which the recorded score beats.
{
  head -c 24 /dev/zero
  for _ in 1 2 3 4 5; do printf '\xff\xff\xff\xff\x01A'; head -c 18 /dev/zero; done
} >"$files/groar.dat"
cp "$files/groar.dat" table.before
cp "$files/settings.toml" settings.before
mkdir tmp
TMPDIR=$work/tmp "$game" --windowed --replay "$road" --dump replay.json >replay.log 2>&1 &
pid=$!
window_of "$pid" >/dev/null || fail "the replay shows no window"
for _ in $(seq 1 1800); do  # a replay ends by itself; up to 3 minutes on a loaded machine
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
wait "$pid" || fail "the replay failed"
jq -e '.HighscoreNames | index("ROAD")' replay.json >/dev/null ||
  fail "the replay did not enter its name: $(jq -c .HighscoreNames replay.json)"
cmp -s table.before "$files/groar.dat" || fail "the replay wrote the player's table"
cmp -s settings.before "$files/settings.toml" || fail "the replay changed the player's settings"
[ -z "$(ls tmp)" ] || fail "the replay's own table was left behind: $(ls tmp)"
echo "saves-window: ok (two games, $shots screenshots in one second, a replay that left the files alone)"
