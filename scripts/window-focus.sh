# Sourced by the window tests: the game's own window, shown and with the
# keyboard focus (the game ticks only while it has the focus, a replay too).
# Fails when the game has ended.
focus_window() {
  local pid=$1 win=""
  for _ in $(seq 1 600); do  # up to 60 s on a loaded machine
    kill -0 "$pid" 2>/dev/null || return 1
    win=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Zandrok$' 2>/dev/null |
      head -n1 || true)
    if [ -n "$win" ]; then
      xdotool windowfocus "$win" 2>/dev/null || true
      [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$win" ] && return 0
    fi
    sleep 0.1
  done
  return 1
}
