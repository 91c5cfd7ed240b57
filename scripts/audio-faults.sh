#!/usr/bin/env bash
# The real game in a window under Xvfb on a machine whose audio is broken:
#  1. no audio device at all (a driver that does not exist): the game says
#     once that it plays without sound, then starts a game and plays on;
#  2. the music files missing from the data folder: music stays silent
#     without a word, and the game plays on.
set -euo pipefail
game=${1:?usage: audio-faults.sh path/to/zandrok path/to/data}
data=${2:?usage: audio-faults.sh path/to/zandrok path/to/data}
if [ "${3:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$(realpath "$game")" "$(realpath "$data")" --inside-x
fi
source "$(dirname "$0")/xwindow.sh"
# In a sanitizer build, leaks stay checked in the headless runs; a window
# brings X11 and D-Bus libraries whose own caches live until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Start a new game from the menu and play on for a few seconds.
cat >play.txt <<'SCRIPT'
seed 5
time 12:00:00
12 down ENTER
40 up ENTER
80 down C
120 up C
400 end
SCRIPT

# Runs the game on the replay; the window needs the focus for its ticks.
run() {
  local log=$1
  shift
  "$game" --windowed --replay play.txt --dump "$log.json" "$@" >"$log" 2>&1 &
  local pid=$!
  wait_game_window >/dev/null || true  # a game that died early shows in its exit
  local status=0
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then echo "audio-faults: $log: exit $status"; cat "$log"; exit 1; fi
  if [ "$(jq .GameMode "$log.json")" != 1 ]; then
    echo "audio-faults: $log: the game did not reach play"; cat "$log"; exit 1
  fi
}

SDL_AUDIODRIVER=no-such-driver run no-device.log --data "$data"
said=$(grep -c "playing without sound" no-device.log || true)
lines=$(grep -c . no-device.log || true)
if [ "$said" -ne 1 ] || [ "$lines" -ne 1 ]; then
  echo "audio-faults: without an audio device the game must say so once and nothing else:"
  cat no-device.log; exit 1
fi

mkdir -p nomusic
cp -r "$data/grafik" nomusic/
SDL_AUDIODRIVER=dummy run no-music.log --data "$work/nomusic"
if [ -s no-music.log ]; then
  echo "audio-faults: missing music files must stay silent:"; cat no-music.log; exit 1
fi
echo "audio-faults: ok (no audio device: one notice, play went on; no music files: silent play)"
