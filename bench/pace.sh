#!/usr/bin/env bash
# The pacing benchmark: the real game in a real window (Xvfb with openbox),
# once resting in the main menu and once replaying a busy level. From the
# timestamps the game takes at every tick and presented frame (--pace-log) it
# prints the tick rate, the spread of tick intervals, presents per second,
# the game's own processor time per second (all threads, not the X server),
# peak memory and the time from start to the first menu frame.
#
#   bash bench/pace.sh [path/to/zandrok] [seconds in the menu] [extra options...]
#
# Run by hand on a quiet machine; extra options go to the game (for example
# --renderer accelerated or --vsync). With the sender busy: give
# --scores-server URL (a server slow or away) and PACE_OUTBOX_RUN=FILE, a run
# (the body of POST /api/v1/runs) put in the player's outbox before each
# session, so that the game tries to send it while the ticks are measured.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "${1:-$here/../build/zandrok}")
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
if [ "${PACE_INSIDE_X:-}" != 1 ]; then
  PACE_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$game" "$seconds" "$@"
fi
source "$here/../scripts/xwindow.sh"
work=$(mktemp -d)
cd "$work"
export XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ -n "${PACE_OUTBOX_RUN:-}" ]; then
  mkdir -p "$work/home/zandrok/outbox"
  cp "$PACE_OUTBOX_RUN" "$work/home/zandrok/outbox/20270101-000000-000.json"
fi
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

# Prints the figures of one pace log. Ticks from the start-up tick on.
report() {
  awk -v name="$1" '
    $1 == "renderer" { renderer = $2 }
    $1 == "vsync" { vsync = $2 }
    $1 == "tick" && $3 >= 10 { t[nt++] = $2 }
    $1 == "present" && $3 >= 11 { if (!first) first = $2; p[np++] = $2 }
    $1 == "cpu_mark" { mark_ns = $2; mark_cpu = $3 }
    $1 == "end" { end = $2 } $1 == "cpu" { cpu = $2 } $1 == "peak_rss" { rss = $2 }
    END {
      for (i = 1; i < nt; i++) d[i - 1] = (t[i] - t[i - 1]) / 1e6
      n = nt - 1
      # insertion sort is plenty for a few thousand intervals
      for (i = 1; i < n; i++) { v = d[i]; for (j = i - 1; j >= 0 && d[j] > v; j--) d[j + 1] = d[j]; d[j + 1] = v }
      span = (t[nt - 1] - t[0]) / 1e9
      printf "%-10s renderer %s, vsync %s\n", name, renderer, vsync
      printf "%-10s ticks %.2f/s  interval p50 %.2f ms  p99 %.2f ms  worst %.2f ms\n", "", n / span, d[int(n * 0.5)], d[int(n * 0.99)], d[n - 1]
      printf "%-10s presents %.2f/s  cpu %.1f %% of a core (%.1f %% with start-up)\n", "", (np - 1) / ((p[np - 1] - p[0]) / 1e9), 100 * (cpu - mark_cpu) / (end - mark_ns), 100 * cpu / end
      printf "%-10s peak rss %.0f MB  first menu frame %.0f ms\n", "", rss / 1048576, first / 1e6
    }' "$2"
}

# The main menu, left alone; closed by the window manager's Alt+F4.
"$game" --windowed --pace-log menu.pace "$@" >menu.log 2>&1 &
pid=$!
win=$(wait_game_window) || { echo "pace: no window"; cat menu.log; exit 1; }
sleep "$seconds"
xdotool key --clearmodifiers alt+F4
wait "$pid"
report "main menu" menu.pace

# A busy level, replayed from its recording; the replay ends by itself.
"$game" --windowed --replay "$here/busy-level.txt" --pace-log level.pace "$@" >level.log 2>&1 &
pid=$!
wait_game_window >/dev/null || { echo "pace: no window"; cat level.log; exit 1; }
wait "$pid"
report "busy level" level.pace
