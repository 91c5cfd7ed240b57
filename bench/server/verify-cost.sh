#!/usr/bin/env bash
# What a verdict costs beside the replay it rests on: for a short game (the
# genuine recorded run of tests/runs/, verified) and a 30-minute session
# (180,000 ticks played by a repeating pattern), the headless runner replaying the recording
# (`zandrok --headless --ticks N --script FILE`) and the scores server's
# replay child judging the same run (`zandrok-server --verify-child`, with
# its limits, its request and verdict), each pinned to one core and run
# several times. Prints the mean wall and processor seconds of each, the
# ratios of the verdict to the replay (the goal: at most 1.2), and the runs
# verified per minute per core (from the verdict's processor seconds).
#
#   bash bench/server/verify-cost.sh [BUILD-DIR] [RUNS]    (default: build, 5)
#
# By hand on a quiet machine; not part of the test command.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../../build}")
runs=${2:-5}
game=$build/zandrok
server=$build/zandrok-server
data=$build/data
core=${VERIFY_COST_CORE:-2}
for f in "$game" "$server"; do [ -x "$f" ] || { echo "verify-cost: no $f (build it first)" >&2; exit 2; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A session played by a repeating pattern: Return now and then (starts a
# game from the menu, passes the pages between levels and the name entry),
# fire held throughout, steering left and right, thrusting and braking.
pattern() {
  local ticks=$1 t
  echo "seed 4242"
  echo "rules 1"
  for ((t = 30; t < ticks - 100; t += 100)); do
    if ((t % 300 == 30)); then echo "$t down ENTER"; echo "$((t + 5)) up ENTER"; fi
    if ((t % 200 == 30)); then echo "$((t + 10)) down LEFT"; echo "$((t + 60)) up LEFT"; fi
    if ((t % 200 == 130)); then echo "$((t + 10)) down RIGHT"; echo "$((t + 60)) up RIGHT"; fi
    if ((t % 700 == 30)); then echo "$((t + 20)) down UP"; echo "$((t + 45)) up UP"; fi
    if ((t % 900 == 430)); then echo "$((t + 20)) down DOWN"; echo "$((t + 40)) up DOWN"; fi
  done | { echo "20 down X"; cat; } | sort -n -s -k1,1
  echo "$ticks end"
}

# Runs the command RUNS times on one core; prints the means of its wall and
# processor seconds (bash's own timing of the child, so no extra tool).
measure() {
  local i out
  out=$(
    TIMEFORMAT="%R %U %S"
    for ((i = 0; i < runs; i++)); do
      { time taskset -c "$core" "$@" >/dev/null 2>&1; } 2>&1
    done
  )
  awk '{ wall += $1; cpu += $2 + $3 } END { printf "%.4f %.4f\n", wall / NR, cpu / NR }' <<<"$out"
}

printf "%-12s %8s %12s %12s %12s %12s %10s %10s %14s\n" game ticks replay_wall replay_cpu \
  verdict_wall verdict_cpu wall_ratio cpu_ratio runs/min/core
cp "$here/../../tests/runs/genuine.txt" "$work/short.txt"
pattern 180000 >"$work/30-minute.txt"
for name in short 30-minute; do
  ticks=$(awk '$2 == "end" { print $1 }' "$work/$name.txt")
  jq -Rs --argjson t "$ticks" '{recording: ., end_tick: $t, name_sent: "ACE"}' \
    <"$work/$name.txt" >"$work/$name.json"
  read -r rw rc < <(measure "$game" --headless --ticks "$ticks" --script "$work/$name.txt" --data "$data")
  read -r vw vc < <(measure sh -c "exec '$server' --verify-child --data '$data' < '$work/$name.json'")
  printf "%-12s %8d %12.3f %12.3f %12.3f %12.3f %10.3f %10.3f %14.1f\n" "$name" "$ticks" "$rw" \
    "$rc" "$vw" "$vc" "$(awk "BEGIN { print $vw / $rw }")" "$(awk "BEGIN { print $vc / $rc }")" \
    "$(awk "BEGIN { print 60 / $vc }")"
done
echo "verdict: one replay child's run as the verifiers start it; $runs runs each on core $core"
