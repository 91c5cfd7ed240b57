#!/usr/bin/env bash
# The Windows build under Wine, beside the Linux build: the unit tests, the
# whole-game road (menu, play, name entry, highscore written and read back
# after a restart), the same road's highscore file and end state byte for
# byte equal to the Linux build's, one more headless run compared the same
# way, the road again with a profile folder named "Jürgen" (the player's
# files there, read and written), zandrok.exe in a real window that saves
# its settings there and quits when the window is closed, and a game played
# in that window to a name entered, sent through WinHTTP to the Linux build's
# scores server on 127.0.0.1 and verified there with that name and score.
# Needs build/ (Linux, with zandrok-server) and build-windows/
# (scripts/build-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if [ "${1:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside-x
fi

linux=$root/build/zandrok
windows=$root/build-windows/zandrok.exe
data=$root/build/data
# One Wine prefix per build folder, made once; no first-run dialogs (Mono,
# Gecko), no debug chatter.
export WINEPREFIX=$root/build-windows/wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
# The player's folders of both builds start empty: the Linux build's is one
# of this run's own, the Windows build's lives in the Wine prefix.
export XDG_DATA_HOME=$work/home
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/zandrok
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
server_pid="" wm=""
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  # The profile folder as Wine has it by default, for the next run.
  LANG=C.UTF-8 wine reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ \
    /d '%USERPROFILE%\AppData\Roaming' /f >/dev/null 2>&1 || true
  # Every Wine process of this prefix ends here, and the server with them.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "windows-tests: $*"
  exit 1
}
step() { echo "windows-tests: $* ($(date +%T))"; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  step "making the Wine prefix"
  timeout 600 wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "wineboot failed"; }
fi
timeout 120 wineserver -w
# The Windows build finds its DLLs beside it, as in the release.
cp -u "$(bash scripts/windows-libs.sh)"/bin/*.dll build-windows/
for dll in libwinpthread-1.dll; do cp -u "/usr/x86_64-w64-mingw32/lib/$dll" build-windows/; done

# ---- Unit tests ---------------------------------------------------------------------
# Left out: the one about a missing X display, which Wine's own display
# driver decides. (The tests that start zandrok.exe run it through cmd.exe.)
step "unit tests"
skip='Window.NoDisplay*'
if ! (cd "$work" && SDL_AUDIODRIVER=dummy timeout 1200 wine "$root/build-windows/zandrok_tests.exe" \
  --gtest_filter="-$skip" --gtest_brief=1 >"$work/unit.log" 2>&1); then
  tail -100 "$work/unit.log"
  fail "unit tests failed under Wine"
fi
tail -3 "$work/unit.log"

# ---- The road, on both builds ---------------------------------------------------------
# The Linux road test records its way from the menu to the name entry; both
# builds replay that recording from a fresh folder, then start again in the
# same folder and open the highscore list.
step "road"
mkdir -p "$work/record"
(cd "$work/record" && TMPDIR=$work/record ZANDROK_KEEP_TEST_DIRS=1 "$root/build/zandrok_tests" \
  --gtest_filter='Road.*' >"$work/record.log" 2>&1) || { cat "$work/record.log"; fail "the Linux road test failed"; }
road=$(ls "$work"/record/zandrok-test-road-*/road.txt 2>/dev/null | head -n1 || true)
[ -f "$road" ] || fail "the Linux road test left no road.txt"
ticks=$(($(awk '/^[0-9]/ && $1 > t {t = $1} END {print t}' "$road") + 5))
cat >"$work/list.txt" <<'EOF'
30 down DOWN
32 up DOWN
50 down DOWN
52 up DOWN
70 down ENTER
72 up ENTER
EOF
run_road() {  # run_road FOLDER GAME...
  local dir=$1
  shift
  mkdir -p "$dir"
  cp "$road" "$dir/road.txt"
  cp "$work/list.txt" "$dir/"
  (cd "$dir" && timeout 600 "$@" --data "$data" --highscores groar.dat --headless --ticks "$ticks" --script road.txt \
    --dump end.json >"$dir/road.log" 2>&1) || { cat "$dir/road.log"; fail "road failed: $*"; }
  [ -f "$dir/groar.dat" ] || fail "no groar.dat written: $*"
  (cd "$dir" && timeout 600 "$@" --data "$data" --headless --ticks 80 --script list.txt \
    --dump list.json >"$dir/list.log" 2>&1) || { cat "$dir/list.log"; fail "restart failed: $*"; }
  # Back on the main menu (4) with the name first in the table, then after the
  # restart on the highscore list (13) that shows it in first place.
  jq -e '.GameMode == 4 and .HighscoreNames[0] == "ROADTEST"' "$dir/end.json" >/dev/null ||
    fail "the road did not end with the name in the table: $*"
  jq -e '.GameMode == 13 and ([.texts[] | select(.text | startswith("1. ROADTEST..."))] | length == 1)' \
    "$dir/list.json" >/dev/null || fail "the list after a restart does not show the name: $*"
}
run_road "$work/road-linux" "$linux"
run_road "$work/road-windows" wine "$windows"
cmp "$work/road-linux/groar.dat" "$work/road-windows/groar.dat" ||
  fail "groar.dat differs between the Linux and the Windows build"

# The dumps of both builds: every object and every global the same.
same_dump() {  # same_dump NAME
  jq -S . "$work/$1-linux.json" >"$work/$1-linux.sorted"
  jq -S . "$work/$1-windows.json" >"$work/$1-windows.sorted"
  diff -u "$work/$1-linux.sorted" "$work/$1-windows.sorted" | head -40 >"$work/$1.diff" || true
  [ ! -s "$work/$1.diff" ] || { cat "$work/$1.diff"; fail "$1: the builds end in different states"; }
}
cp "$work/road-linux/end.json" "$work/road-linux.json"
cp "$work/road-windows/end.json" "$work/road-windows.json"
same_dump road

# A busy level without a player's hand: enemies turning, aiming and firing.
step "busy level"
for build in linux windows; do
  game=("$linux")
  [ "$build" = windows ] && game=(wine "$windows")
  (cd "$work" && timeout 600 "${game[@]}" --data "$data" --highscores "busy-$build.dat" \
    --headless --warp 9 --seed 77 --time 21:07:30 --ticks 6000 --dump "busy-$build.json" \
    >"$work/busy-$build.log" 2>&1) ||
    { cat "$work/busy-$build.log"; fail "the busy level failed on $build"; }
done
same_dump busy

# ---- A profile folder whose name is not ASCII --------------------------------------------
# A German player's profile, C:\users\Jürgen, as the folder Windows (here:
# Wine's registry) names for application data. In the system's code page
# (1252) the game's UTF-8 name of it would be another folder.
step "profile folder Jürgen"
profile="$WINEPREFIX/drive_c/users/Jürgen/AppData/Roaming/zandrok"
rm -rf "$WINEPREFIX/drive_c/users/Jürgen"
LANG=C.UTF-8 wine reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ \
  /d 'C:\users\Jürgen\AppData\Roaming' /f >/dev/null 2>&1 || fail "the profile folder cannot be set"
mkdir -p "$work/profile"
cp "$road" "$work/profile/road.txt"
cp "$work/list.txt" "$work/profile/"
(cd "$work/profile" && timeout 600 wine "$windows" --data "$data" --headless --ticks "$ticks" \
  --script road.txt --dump end.json >road.log 2>&1) || { cat "$work/profile/road.log"; fail "road failed in Jürgen's profile"; }
[ -f "$profile/groar.dat" ] || fail "no table in Jürgen's profile: $(find "$WINEPREFIX/drive_c/users" -name groar.dat)"
cmp "$profile/groar.dat" "$work/road-linux/groar.dat" || fail "the table in Jürgen's profile differs"
(cd "$work/profile" && timeout 600 wine "$windows" --data "$data" --headless --ticks 80 --script list.txt \
  --dump list.json >list.log 2>&1) || { cat "$work/profile/list.log"; fail "restart failed in Jürgen's profile"; }
jq -e '.GameMode == 13 and ([.texts[] | select(.text | startswith("1. ROADTEST..."))] | length == 1)' \
  "$work/profile/list.json" >/dev/null || fail "the list in Jürgen's profile does not show the name"
# A table named on the command line with letters beyond ASCII: the argument
# arrives as UTF-16, so the entry is saved under that very name.
step "--highscores Jürgens.dat"
mkdir -p "$work/named"
cp "$road" "$work/named/road.txt"
(cd "$work/named" && timeout 600 wine "$windows" --data "$data" --highscores "Jürgens Liste.dat" \
  --headless --ticks "$ticks" --script road.txt --dump end.json >road.log 2>&1) ||
  { cat "$work/named/road.log"; fail "road failed with a table named Jürgens Liste.dat"; }
cmp "$work/named/Jürgens Liste.dat" "$work/road-linux/groar.dat" ||
  fail "the table named Jürgens Liste.dat was not saved as on Linux: $(ls "$work/named")"

# ---- A real window -----------------------------------------------------------------------
step "window"
source scripts/xwindow.sh
# A window manager, so that closing the window is what it is on a desktop:
# the manager asks the game's window to close, and Wine hands the game WM_CLOSE.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
mkdir -p "$work/window"
(cd "$work/window" && SDL_AUDIODRIVER=dummy exec wine "$windows" --windowed --music-volume 37 --data "$data") \
  >"$work/window.log" 2>&1 &
pid=$!
win=""
for _ in 1 2 3 4; do  # Wine may take a while to start: up to two minutes
  win=$(wait_game_window) && break
done
if [ -z "$win" ]; then
  cat "$work/window.log"
  kill "$pid" 2>/dev/null || true
  fail "no game window appeared"
fi
sleep 3
import -window root "$work/shot.png"
colours=$(convert "$work/shot.png" -format '%k' info:)
# close_game PID WINDOW: Alt+F4 to the focused game window; the window
# manager closes it, and the game must end by itself, cleanly, within a
# minute. Its exit status (or "timeout") is left in $closed.
close_game() {
  closed=timeout
  xdotool windowactivate --sync "$2" 2>/dev/null || true
  xdotool key alt+F4
  for _ in $(seq 1 600); do
    if ! kill -0 "$1" 2>/dev/null; then
      closed=0
      wait "$1" || closed=$?
      break
    fi
    sleep 0.1
  done
  [ "$closed" = 0 ] || kill "$1" 2>/dev/null || true
  [ "$closed" = 0 ]
}
close_game "$pid" "$win" ||
  { cat "$work/window.log"; fail "the game did not quit cleanly after its window was closed ($closed)"; }
[ "$colours" -ge 16 ] || fail "the screen shows only $colours colours; the menu was not drawn"
grep -qx 'music_volume = 37' "$profile/settings.toml" ||
  fail "the window saved no settings in Jürgen's profile"

# ---- Online: a game sent through WinHTTP -------------------------------------------------
# The Linux build's scores server on a free port of 127.0.0.1 (SQLite in this
# run's folder) and the Windows build in a window sending to it. The player's
# folder is one of this run's own (the profile's AppData named as a folder of
# $work), so nothing an earlier run kept there (a seed token, a waiting run)
# takes part; it starts with a seed token of this server, as a second session
# would, so the game is a bound run.
step "online"
online=$work/online
files=$online/AppData/zandrok
mkdir -p "$files"
online_fail() {
  echo "--- the game's stderr"
  grep -v '^ALSA lib' "$online/game.log" | tail -40 || true
  echo "--- the server's log"
  tail -30 "$online/server.log" || true
  echo "--- the player's folder"
  find "$files" -ls 2>/dev/null | head -60 || true
  cat "$files/online-result.json" "$files"/outbox/refused/*.reason 2>/dev/null || true
  fail "online: $*"
}
"$root/build/zandrok-server" --listen 127.0.0.1:0 --db "$online/scores.sqlite" --data "$data" \
  --verifiers 2 >"$online/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 150); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$online/server.log" | tail -1)
  [ -n "$port" ] && curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$port/livez" && break
  port=""
  sleep 0.1
done
[ -n "$port" ] || online_fail "the scores server did not start"
url=http://127.0.0.1:$port
api() { curl -sS --max-time 5 "$@"; }
api -X POST -H 'Content-Type: application/json' -d '{}' "$url/api/v1/seeds" >"$online/seed.json" ||
  online_fail "no seed token from the server"
jq --arg server "$url" '. + {server: $server}' "$online/seed.json" >"$files/seed-token.json"
LANG=C.UTF-8 wine reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ \
  /d "$(winepath -w "$online/AppData")" /f >/dev/null 2>&1 || fail "the profile folder cannot be set"
(cd "$online" && SDL_AUDIODRIVER=dummy exec wine "$windows" --windowed --scores-server "$url" \
  --data "$data") >"$online/game.log" 2>&1 &
pid=$!
win=""
for _ in 1 2 3 4; do
  win=$(wait_game_window) && break
done
[ -n "$win" ] || online_fail "no game window appeared"
xdotool windowactivate --sync "$win" 2>/dev/null || true
sleep 1
# A game from level 1, firing and turning on the spot, C now and then (it
# places the ship again, confirms the game's end and types the name's
# letters) and Enter (which confirms the name) until the name is saved in
# the table. A game without a point ends on the main menu, where Enter
# starts the next one; a game takes about 40 s.
xdotool key --delay 80 Return
xdotool keydown x Left
for i in $(seq 1 450); do
  [ -s "$files/groar.dat" ] && break
  kill -0 "$pid" 2>/dev/null || break
  if [ $((i % 10)) -eq 0 ]; then
    # The game ticks only while its window has the focus.
    [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$win" ] ||
      xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key Return
  fi
  xdotool key c
  sleep 0.4
done
xdotool keyup x Left
[ -s "$files/groar.dat" ] || online_fail "no name was entered in the game"
sleep 1
# The highscore list, left for the main menu: only now is the game's run put
# into the outbox, and the sender posts it.
xdotool key --delay 80 Escape
# The name and score the Windows game saved, read by the Linux build.
cp "$files/groar.dat" "$online/table.dat"
(cd "$online" && timeout 600 "$linux" --data "$data" --headless --highscores table.dat --ticks 80 \
  --dump table.json >table.log 2>&1) || online_fail "the Linux build cannot read the table"
name=$(jq -r '.HighscoreNames[0]' "$online/table.json")
score=$(jq -r '.HighscoreScores[0]' "$online/table.json")
[ "$(jq '[.HighscoreNames[] | select(. != "")] | length' "$online/table.json")" = 1 ] ||
  online_fail "the table does not hold one name: $(jq -c .HighscoreNames "$online/table.json")"
# The server's word: the run listed in the world table (bound runs from level
# 1) with that name and score, once it has come and been replayed.
listed() {
  api "$url/api/v1/scores?period=all&limit=100" >"$online/scores.json" 2>/dev/null &&
    jq -e --arg name "$name" --argjson score "$score" \
      '[.entries[] | select(.name == $name and .score == $score)] | length == 1' \
      "$online/scores.json" >/dev/null
}
for _ in $(seq 600); do
  listed && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
listed || online_fail "the server does not list $name with $score points: $(cat "$online/scores.json")"
id=$(jq -r --arg name "$name" '.entries[] | select(.name == $name) | .id' "$online/scores.json")
api "$url/api/v1/runs/$id" >"$online/run.json" || online_fail "the run $id cannot be read"
jq -e '.status == "verified" and .bound == true and .start_level == 1' "$online/run.json" >/dev/null ||
  online_fail "the run is not a verified bound run from level 1: $(cat "$online/run.json")"
# The game asks after the run until it is judged, and keeps the verdict.
judged() { jq -e --arg id "$id" '.latest.id == $id and .latest.status == "verified"' \
  "$files/online-result.json" >/dev/null 2>&1; }
for _ in $(seq 300); do
  judged && break
  sleep 0.2
done
judged || online_fail "the game did not learn the verdict"
close_game "$pid" "$win" || online_fail "the game did not quit cleanly ($closed)"
[ -z "$(find "$files/outbox" -name '*.json')" ] || online_fail "runs are left in the outbox"
# The token the session played was taken, and one more of this server asked for.
jq -e --arg server "$url" --slurpfile played "$online/seed.json" \
  '.server == $server and .token != $played[0].token' "$files/seed-token.json" >/dev/null ||
  online_fail "no new seed token kept: $(cat "$files/seed-token.json" 2>/dev/null)"
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
server_pid=""
step "all passed ($colours colours in the window; $name's $score points verified, run $id)"
