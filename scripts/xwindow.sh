# Shared by the window tests: find the game's window and give it focus.
# Usage: source scripts/xwindow.sh; win=$(wait_game_window)
wait_game_window() {
  local win=""
  for _ in $(seq 1 300); do  # up to 30 s on a loaded machine
    win=$(xdotool search --name '^Zandrok$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || return 1
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  echo "$win"
}
