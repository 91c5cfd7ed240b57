#!/usr/bin/env bash
# Every window session keeps its recording in the player's runs/, written as
# it goes, and with sending off nothing else of the player's folder changes:
# real games in real windows under Xvfb, keys sent with xdotool.
#  - a session's recording replays headless to its end;
#  - a session killed mid-game leaves what it played so far;
#  - the old unmarked recordings are pruned to the 20 newest at the start;
#  - the other files of the player's folder are as the session before left them;
#  - a session whose game made a highscore is kept, and replays to the same table.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
game=$(realpath "${1:?usage: runs-window.sh path/to/zandrok}")
if [ "${2:-}" != "--inside-x" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$game" --inside-x
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/home"
files="$work/home/zandrok"
runs="$files/runs"
fail() {
  echo "runs-window: $*"
  for log in *.log; do echo "--- $log"; cat "$log"; done
  ls -la "$files" "$runs" 2>/dev/null || true
  exit 1
}

# shellcheck source=window-focus.sh
source "$here/window-focus.sh"
key() { xdotool key --delay 80 "$@"; sleep 0.3; }
stop() { kill -TERM "$1"; wait "$1" || fail "a game did not end cleanly"; }
# Everything of the player's folder but runs/, with its contents.
others() { (cd "$files" && find . -path ./runs -prune -o -type f -print0 | sort -z | xargs -0 -r sha256sum); }

# ---- A first session makes the player's files ------------------------------------
"$game" --windowed >first.log 2>&1 &
pid=$!
focus_window "$pid" || fail "the first session shows no window"
sleep 1
stop "$pid"
others >before.txt
[ "$(ls "$runs" | grep -c '^[0-9_-]*\.txt$')" -eq 1 ] || fail "the first session left no recording"

# 25 older recordings, none kept: the next session prunes them to the 20 newest.
for i in $(seq 10 34); do : >"$runs/2020-01-01_00-00-$i.txt"; done

# ---- A session with a game begun and left, sending off ---------------------------
"$game" --windowed >second.log 2>&1 &
pid=$!
focus_window "$pid" || fail "the second session shows no window"
sleep 1
key Return      # the menu's first line: a new game
sleep 2
key Escape      # left, back to the menu
sleep 1
stop "$pid"
others >after.txt
diff before.txt after.txt >/dev/null || fail "the session changed the player's files: $(diff before.txt after.txt)"
old=$(ls "$runs" | grep -c '^2020-' || true)
[ "$old" -eq 18 ] || fail "$old of 25 old recordings are left, not the 18 beside the two new ones"
[ ! -e "$runs/2020-01-01_00-00-10.txt" ] || fail "the oldest recording was not pruned"
newest=$(ls "$runs" | grep -v '^2020-' | grep '\.txt$' | sort | tail -n1)
rec="$runs/$newest"
grep -q '^rules 1$' "$rec" || fail "the recording names no rules: $(head -5 "$rec")"
grep -q ' down ENTER$' "$rec" || fail "the recording holds no Enter: $(cat "$rec")"
end=$(sed -n 's/^\([0-9]*\) end$/\1/p' "$rec")
[ -n "$end" ] || fail "the recording has no end: $(tail -3 "$rec")"
"$game" --headless --script "$rec" --ticks "$end" --dump replayed.json >replay.log 2>&1 ||
  fail "the recording does not replay"

# ---- A session killed mid-game keeps what it played --------------------------------
"$game" --windowed >killed.log 2>&1 &
pid=$!
focus_window "$pid" || fail "the third session shows no window"
sleep 1
key Return
sleep 1
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
killed=$(ls "$runs" | grep -v '^2020-' | grep '\.txt$' | sort | tail -n1)
[ "$killed" != "$newest" ] || fail "the killed session made no recording"
grep -q ' down ENTER$' "$runs/$killed" || fail "the killed session's recording lost its keys: $(cat "$runs/$killed")"
grep -q ' end$' "$runs/$killed" && fail "a killed session cannot have written its end"

# ---- A game that makes a highscore marks its session kept ---------------------------
# Fire turning on the spot, C for the prompts (and the name's letters) and
# now and then Enter (which confirms the name), until the last ship is lost
# and the name is saved: about 30 s, at most 2 minutes.
"$game" --windowed --dump best.json >best.log 2>&1 &
pid=$!
focus_window "$pid" || fail "the fourth session shows no window"
sleep 1
key Return
xdotool keydown x Left
for i in $(seq 1 300); do
  [ -s "$files/groar.dat" ] && break
  xdotool key c
  [ $((i % 10)) -eq 0 ] && xdotool key Return
  sleep 0.4
done
xdotool keyup x Left
sleep 1
stop "$pid"
best=$(ls "$runs" | grep -v '^2020-' | grep '\.txt$' | sort | tail -n1)
grep -qx "$best" "$runs/kept.list" || fail "the session with a highscore is not kept: $(cat "$runs/kept.list" 2>/dev/null)"
[ "$(jq -r '.HighscoreScores[0]' best.json)" -gt 0 ] || fail "the game made no highscore: $(jq -c .HighscoreScores best.json)"
end=$(sed -n 's/^\([0-9]*\) end$/\1/p' "$runs/$best")
"$game" --headless --script "$runs/$best" --ticks "$end" --dump best-replayed.json >best-replay.log 2>&1 ||
  fail "the kept recording does not replay"
for v in .HighscoreNames .HighscoreScores .GameMode; do
  [ "$(jq -c "$v" best.json)" = "$(jq -c "$v" best-replayed.json)" ] ||
    fail "the kept recording replays to another $v: $(jq -c "$v" best.json) / $(jq -c "$v" best-replayed.json)"
done
echo "runs-window: ok (recorded, replayed, pruned to the newest, kept when killed or with a highscore, no other file changed)"
