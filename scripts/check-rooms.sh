#!/usr/bin/env bash
# Checks that the includes of src/ point down the order of the rooms, so that
# the code keeps reading from the top of the game to the machine below it.
#
# A file of a room may include its own room and any room below it. The one
# pair of rooms that call each other is the game's flow: a level's end opens a
# screen, a screen starts a level. That include is named below, file by file,
# so that no other slips in beside it. Only the platform room (and the entry
# points, main.cpp and the web page's main_web.cpp) may name SDL or Emscripten.
# The scores server's entry point, main_server.cpp, is an entry point too.
#
# Usage: scripts/check-rooms.sh [SRC-DIR]   (exit 1 and one line per fault)
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# Top to bottom. docs/architecture.md says what each room holds.
rooms=(main server app session runner replay tick screens levels world audio render texts persist platform core)

# Upward includes of the game's flow: "FILE INCLUDED-HEADER".
flow=(
  "levels/level_end.cpp screens/transitions.h"
)

declare -A rank
for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done

faults=0
fault() {
  echo "check-rooms: $*"
  faults=$((faults + 1))
}

while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  room=${rel%%/*}
  case $rel in main.cpp | main_web.cpp | main_server.cpp) room=main ;; esac  # the entry points
  if [ -z "${rank[$room]+x}" ]; then
    fault "$rel: room '$room' is not in the order (add it to scripts/check-rooms.sh and docs/architecture.md)"
    continue
  fi
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      target=${header%%/*}
      [ "$target" = "$header" ] && continue  # a header beside the file
      if [ -z "${rank[$target]+x}" ]; then
        fault "$rel includes $header: no room '$target'"
      elif [ "${rank[$target]}" -lt "${rank[$room]}" ]; then
        allowed=0
        for pair in "${flow[@]}"; do [ "$pair" = "$rel $header" ] && allowed=1; done
        [ $allowed -eq 1 ] || fault "$rel includes $header: $room may not include $target, which lies above it"
      fi
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(SDL|emscripten)([^\>]*)\> ]]; then
      if [ "$room" != platform ] && [ "$room" != main ]; then
        fault "$rel includes <${BASH_REMATCH[1]}${BASH_REMATCH[2]}>: only platform/ talks to the system"
      fi
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ $faults -gt 0 ]; then
  echo "check-rooms: $faults include(s) against the order of the rooms"
  exit 1
fi
echo "check-rooms: every include of $(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | wc -l) files points down the order"
