#!/usr/bin/env bash
# Long soak play: several seeds of a million ticks each (about three hours of
# play per seed), every invariant checked after every tick. Not part of the
# test command; run it by hand after changes to the game's rules.
#
#   scripts/soak-long.sh [BUILD_DIR] [SEED...]
#
# BUILD_DIR defaults to build; configure one with -DZANDROK_SANITIZE=ON to
# soak under ASan and UBSan (about ten times slower). Seeds run two at a time.
# A failing seed prints its tick and problem: make it a regression case
# (a soak ctest line with that seed and enough ticks to reach the fault).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
seeds=("$@")
[ "${#seeds[@]}" -gt 0 ] || seeds=(1 2 3 4 5 6)
ticks=${SOAK_TICKS:-1000000}
soak="$build/zandrok_soak"
[ -x "$soak" ] || cmake --build "$build" --target zandrok_soak
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_seed() {
  local seed=$1 start=$SECONDS
  if "$soak" --ticks "$ticks" --seed "$seed" --highscores "$work/groar-$seed.dat" \
      >"$work/$seed.log" 2>&1; then
    echo "seed $seed: ok in $((SECONDS - start)) s: $(tail -n1 "$work/$seed.log")"
  else
    echo "seed $seed: FAILED after $((SECONDS - start)) s:"
    cat "$work/$seed.log"
    return 1
  fi
}

failed=0
pids=()
for seed in "${seeds[@]}"; do
  run_seed "$seed" &
  pids+=($!)
  # Two at a time: the machines have two cores.
  if [ "${#pids[@]}" -ge 2 ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] && echo "soak-long: ${#seeds[@]} seeds x $ticks ticks: ok"
exit "$failed"
