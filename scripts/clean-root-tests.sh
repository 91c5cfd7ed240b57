#!/usr/bin/env bash
# The Linux releases on clean Debian 12 systems (minimal roots made by
# scripts/debian-root.sh, cached per machine), as a player would meet them:
#
#   the Debian package   apt-get installs it with its dependencies into a root
#                        that has none of them; the installed game gives the
#                        same version, and on the same road the same dump and
#                        groar.dat as the build tree's runner, finding its data
#                        in /usr/share/games/zandrok; it opens its window
#                        under Xvfb and shows the menu (the screenshot is kept
#                        in build-roots/menu.png); apt-get purge leaves no file
#                        of it behind.
#   the portable archive unpacked into a root that holds only what every
#                        desktop has (none of the game's libraries), it runs
#                        the same road from another working directory to the
#                        same dump, keeps the player's files in the XDG folder,
#                        shows the menu in a window (the host's Xvfb) with
#                        music from its own sound font, and ldd -r finds every
#                        library and symbol of the game and of what it carries,
#                        those it carries in its own lib/ (menu-portable.png).
#
# Needs root, dist/ with both releases (scripts/release.sh) and build/.
# `clean-root-tests.sh --make-roots` only makes the roots (the test command
# starts it early, in the background).
# The packages the Debian package pulls in are kept per machine
# (~/.cache/zandrok/debian-root-archives), so only the first run downloads them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/release-common.sh
source scripts/lib-cache.sh
fail() {
  echo "clean-root-tests: $*" >&2
  exit 1
}
step() { echo "clean-root-tests: $* ($(date +%T))"; }

# The two roots, made in parallel on the first run: one with apt and Xvfb for
# the package, one with only the libraries every desktop has (the C and C++
# libraries, GL, EGL, DRM and GBM, X11 and xcb, Wayland's client libraries and
# xkbcommon, ALSA and the PulseAudio client) for the portable archive.
package_root_args=(package apt xvfb)
desktop_root_args=(desktop essential libc6 libstdc++6 libgl1 libegl1 libgbm1 libdrm2 libx11-6 libxext6
  libxcursor1 libxi6 libxfixes3 libxrandr2 libxss1 libxcb1 libwayland-client0 libwayland-cursor0
  libwayland-egl1 libxkbcommon0 libasound2 libpulse0)
step "making or finding the roots"
bash scripts/debian-root.sh "${package_root_args[@]}" >/dev/null &
making=$!
desktop_tar=$(bash scripts/debian-root.sh "${desktop_root_args[@]}")
wait "$making" || fail "making the package root failed"
package_tar=$(bash scripts/debian-root.sh "${package_root_args[@]}")
[ "${1:-}" != --make-roots ] || exit 0

deb=$root/dist/zandrok_${zandrok_version}_amd64.deb
portable=$root/dist/zandrok-$zandrok_version-linux-x86_64.tar.gz
for f in "$deb" "$portable" build/zandrok; do
  [ -f "$f" ] || fail "$f is missing (scripts/release.sh makes it)"
done

work=$root/build-roots
rm -rf "$work"
mkdir -p "$work"
host_xvfb=""
cleanup() {
  [ -z "$host_xvfb" ] || kill "$host_xvfb" 2>/dev/null || true
  rm -rf "$work"/package "$work"/desktop "$work"/server
}
trap cleanup EXIT

# in_root ROOT COMMAND...: runs COMMAND in ROOT as its root user, with /proc,
# /dev and a plain environment, in a mount namespace of its own (so that
# every mount ends with it). ROOT_BINDS_TEXT holds more binds, HOST:INSIDE
# separated by blanks.
in_root() {
  local dir=$1
  shift
  unshare --mount --fork -- bash -c '
    dir=$1; shift
    mount --make-rprivate /
    mount -t proc proc "$dir/proc"
    mount --rbind /dev "$dir/dev"
    for bind in $ROOT_BINDS_TEXT; do mount --bind "${bind%%:*}" "$dir/${bind#*:}"; done
    exec chroot "$dir" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games \
      HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"' _ "$dir" "$@"
}
export ROOT_BINDS_TEXT=""
unpack_root() {  # unpack_root TAR DIR
  mkdir -p "$2"
  tar -C "$2" -xf "$1"
  # apt in the package root reaches Debian's archive by the host's resolver.
  rm -f "$2/etc/resolv.conf"
  cp -L /etc/resolv.conf "$2/etc/resolv.conf" 2>/dev/null || true
}

# ---- The road: the busy level lost to the end and a name entered --------------------
# bench/busy-level.txt, then straight ahead into the enemies (C places the ship
# again) until the last ship is lost, and a name typed. The table it starts
# from holds -1 points in every place, so the game's 0 points make the list.
mkdir -p "$work/road"
{
  grep -v '^[0-9]* end' bench/busy-level.txt
  echo "2700 down UP"
  for t in $(seq 2720 60 3199); do echo "$t down C"; echo "$((t + 10)) up C"; done
  echo "3200 up UP"
  echo "3250 type <BKSP>BUSY<ENTER>"
} >"$work/road/busy.txt"
{
  head -c 24 /dev/zero
  for _ in 1 2 3 4 5; do printf '\377\377\377\377\001A'; head -c 18 /dev/zero; done
} >"$work/road/table.dat"
road_args=(--headless --ticks 3300 --script busy.txt --dump end.json)
mkdir -p "$work/host"
cp "$work/road/busy.txt" "$work/host/"
cp "$work/road/table.dat" "$work/host/groar.dat"
(cd "$work/host" && "$root/build/zandrok" --data "$root/build/data" "${road_args[@]}" --highscores groar.dat \
  >road.log 2>&1) || { cat "$work/host/road.log"; fail "the build tree's road failed"; }
jq -e '.HighscoreNames[0] == "BUSY"' "$work/host/end.json" >/dev/null || fail "the road did not end with its name in the table"
# window_in_root ROOT inside|outside GAME PNG WHAT [OPTION...]: GAME (with
# the OPTIONs) in a window of an X
# server (Xvfb in the root, or the host's, its socket bound into the root),
# with the sound driver that plays nothing: after a few seconds its screen is
# copied to PNG and must show the menu (sets colours), the log must show no
# trouble with the music (its sound font), and the game must quit cleanly on
# SIGTERM.
window_in_root() {
  local dir=$1 where=$2 game=$3 png=$4 what=$5 display=7
  rm -rf "$dir/tmp/fb" "$dir/tmp/screen.xwd"
  mkdir -p "$dir/tmp/fb" "$dir/tmp/.X11-unix"
  if [ "$where" = outside ]; then
    display=70  # the first display number free on the host
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1024x768x24 -fbdir "$dir/tmp/fb" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    host_xvfb=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    ROOT_BINDS_TEXT="/tmp/.X11-unix:tmp/.X11-unix"
  fi
  in_root "$dir" sh -c '
    where=$1 game=$2 display=$3
    shift 3  # the game options are left
    if [ "$where" = inside ]; then
      Xvfb :$display -screen 0 1024x768x24 -fbdir /tmp/fb -nolisten tcp >/tmp/xvfb.log 2>&1 &
      xvfb=$!
      for i in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
    fi
    cd /tmp && DISPLAY=:$display SDL_AUDIODRIVER=dummy "$game" --windowed "$@" >/tmp/game.log 2>&1 &
    pid=$!
    sleep 6
    alive=0; kill -0 $pid && alive=1
    cp /tmp/fb/Xvfb_screen0 /tmp/screen.xwd
    status=0
    [ $alive = 1 ] && { kill -TERM $pid; wait $pid || status=$?; }
    [ -n "${xvfb:-}" ] && kill $xvfb
    [ $alive = 1 ] && [ $status -eq 0 ] || { cat /tmp/game.log; exit 1; }
  ' _ "$where" "$game" "$display" "${@:6}" || fail "$what did not run in a window, or did not quit cleanly"
  ROOT_BINDS_TEXT=""
  if [ -n "$host_xvfb" ]; then
    kill "$host_xvfb"
    wait "$host_xvfb" 2>/dev/null || true
    host_xvfb=""
  fi
  ! grep -q -e 'without sound' -e 'without music' "$dir/tmp/game.log" ||
    { cat "$dir/tmp/game.log"; fail "$what plays no sound or no music"; }
  convert "xwd:$dir/tmp/screen.xwd" "$png"
  colours=$(convert "$png" -format '%k' info:)
  [ "$colours" -ge 16 ] || fail "$what: the window shows only $colours colours, the menu was not drawn ($png)"
}

same_as_host() {  # same_as_host DIR WHAT: DIR's end.json and groar.dat equal the host's
  cmp "$work/host/end.json" "$1/end.json" || fail "$2: the road ends in another state than the build tree's"
  cmp "$work/host/groar.dat" "$1/groar.dat" || fail "$2: groar.dat differs from the build tree's"
}

# ---- The Debian package ----------------------------------------------------------------
step "the Debian package: install"
r=$work/package
unpack_root "$package_tar" "$r"
archives=$(lib_cache_root)/debian-root-archives
mkdir -p "$archives/partial"
ROOT_BINDS_TEXT="$archives:var/cache/apt/archives"
cp "$deb" "$r/tmp/"
install_log=$work/install.log
if ! in_root "$r" apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >"$install_log" 2>&1; then
  # The package lists kept in the root may be older than the archive: fetch them.
  in_root "$r" apt-get update -q >>"$install_log" 2>&1 || true
  in_root "$r" apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >>"$install_log" 2>&1 ||
    { tail -40 "$install_log"; fail "apt-get could not install the package"; }
fi
ROOT_BINDS_TEXT=""
grep -q '^Setting up zandrok ' "$install_log" || { tail -20 "$install_log"; fail "the package was not set up"; }
step "the Debian package: $(grep -c '^Setting up' "$install_log") packages set up"

version=$(in_root "$r" zandrok --version)
[ "$version" = "$("$root/build/zandrok" --version)" ] || fail "the installed game says \"$version\""
[ "$version" = "zandrok $zandrok_version" ] || fail "the installed game says \"$version\", the release is $zandrok_version"

step "the Debian package: the road"
mkdir -p "$r/root/road"
cp "$work/road/busy.txt" "$r/root/road/"
cp "$work/road/table.dat" "$r/root/road/groar.dat"
in_root "$r" sh -c "cd /root/road && zandrok ${road_args[*]} --highscores groar.dat >road.log 2>&1" ||
  { cat "$r/root/road/road.log"; fail "the installed game's road failed"; }
same_as_host "$r/root/road" "the Debian package"

step "the Debian package: a window under Xvfb"
# Xvfb, installed in the root, writes its screen to a file (-fbdir).
window_in_root "$r" inside zandrok "$work/menu.png" "the installed game"
step "the Debian package: the menu in a window, $colours colours ($work/menu.png), music playing"

step "the Debian package: purge"
in_root "$r" apt-get purge -y -q zandrok >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge failed"; }
left=()
while read -r path; do
  [ -e "$r/$path" ] || [ -L "$r/$path" ] || continue
  # Folders that other packages share (usr/, usr/share/icons/...) may stay.
  [ -d "$r/$path" ] && [ "${path#*zandrok}" = "$path" ] && continue
  left+=("$path")
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||; s|/$||' | grep -v '^$')
[ "${#left[@]}" -eq 0 ] || fail "after apt-get purge, left behind: ${left[*]}"
rm -rf "$r"

# ---- The portable archive --------------------------------------------------------------
step "the portable archive"
r=$work/desktop
unpack_root "$desktop_tar" "$r"
mkdir -p "$r/home/player/Games" "$r/home/player/.local/share/zandrok" "$r/tmp/road"
tar -C "$r/home/player/Games" -xzf "$portable"
game=/home/player/Games/zandrok-$zandrok_version-linux-x86_64/zandrok
bundled=$(cd "$r/$(dirname "$game")/lib" && ls)
# None of the libraries the game links that the archive carries (SDL2,
# SDL2_mixer, SDL2_image, FluidSynth) on the system: only the archive has them.
# (Of what they need in turn, the base system may have some, libdb for PAM;
# ldd below shows that the archive's own copies are the ones taken.)
for lib in $(objdump -p "$r/$game" | awk '$1 == "NEEDED" {print $2}'); do
  [ -e "$r/$(dirname "$game")/lib/$lib" ] || continue
  if in_root "$r" /sbin/ldconfig -p | grep -q "^[[:space:]]*$lib "; then
    fail "the desktop root has $lib: it cannot show that the archive carries it"
  fi
done
# ldd: nothing missing, and what the archive carries found in its lib/.
for file in "$game" $(for lib in $bundled; do echo "$(dirname "$game")/lib/$lib"; done); do
  in_root "$r" ldd -r "$file" >"$work/ldd.txt" 2>&1 || { cat "$work/ldd.txt"; fail "ldd failed on $file"; }
  if grep -q -e "not found" -e "undefined symbol" "$work/ldd.txt"; then
    cat "$work/ldd.txt"
    fail "$file: a library or a symbol is not found"
  fi
  for lib in $bundled; do
    if grep -q "^[[:space:]]*$lib => " "$work/ldd.txt" &&
      ! grep -q "^[[:space:]]*$lib => $(dirname "$game")/lib/$lib " "$work/ldd.txt"; then
      cat "$work/ldd.txt"
      fail "$file: $lib is not taken from the archive's lib/"
    fi
  done
done
# The road from another working directory, the table in the working directory.
cp "$work/road/busy.txt" "$r/tmp/road/"
cp "$work/road/table.dat" "$r/tmp/road/groar.dat"
in_root "$r" sh -c "cd /tmp/road && $game ${road_args[*]} >road.log 2>&1" ||
  { cat "$r/tmp/road/road.log"; fail "the portable game's road failed"; }
same_as_host "$r/tmp/road" "the portable archive"
# Again with the player's folder: the table in \$XDG_DATA_HOME/zandrok, as
# ~/.local/share/zandrok without the variable.
mkdir -p "$r/tmp/road2"
cp "$work/road/busy.txt" "$r/tmp/road2/"
cp "$work/road/table.dat" "$r/home/player/.local/share/zandrok/groar.dat"
in_root "$r" env HOME=/home/player sh -c "cd /tmp/road2 && $game ${road_args[*]} >road.log 2>&1" ||
  { cat "$r/tmp/road2/road.log"; fail "the portable game's road with the player's folder failed"; }
[ ! -e "$r/tmp/road2/groar.dat" ] || fail "the portable game wrote groar.dat into the working directory"
cp "$r/home/player/.local/share/zandrok/groar.dat" "$r/tmp/road2/groar.dat"
same_as_host "$r/tmp/road2" "the portable archive with the player's folder"
# The window: the SDL built for the archive loads the desktop's X11 itself,
# and the music plays through the archive's own sound font (the root has none).
[ ! -e "$r/usr/share/sounds/sf2" ] || fail "the desktop root has a sound font: it cannot show the archive's is used"
# Sending on, on a system without libcurl (which the game loads itself, so
# the archive carries none): it plays, and asks for its seed in vain.
! in_root "$r" /sbin/ldconfig -p | grep -q libcurl ||
  fail "the desktop root has libcurl: it cannot show that the game plays without it"
window_in_root "$r" outside "$game" "$work/menu-portable.png" "the portable game" \
  --scores-server http://127.0.0.1:9
step "the portable archive: the menu in a window, $colours colours ($work/menu-portable.png), music playing"
rm -rf "$r"

# ---- The scores server's package ----------------------------------------------------------
# apt-get installs it with its dependencies into a fresh package root; there is
# no systemd in the root, so the server is started by hand as its unit would
# start it: its environment (the unit's, then /etc/default/zandrok-server's),
# a user of no name and no privilege (as DynamicUser makes one), the state
# folder /var/lib/zandrok-server its own. Only the port is a free one of the
# host's 127.0.0.1 (the root shares the host's network). /readyz answers 200,
# / the scores page and /play/ the browser game it carries; apt-get purge
# leaves no file of it behind.
server_deb=$root/dist/zandrok-server_${zandrok_version}_amd64.deb
[ -f "$server_deb" ] || fail "$server_deb is missing (scripts/release.sh makes it)"
step "the server's package: install"
r=$work/server
unpack_root "$package_tar" "$r"
ROOT_BINDS_TEXT="$archives:var/cache/apt/archives"
cp "$server_deb" "$r/tmp/"
server_log=$work/server-install.log
if ! in_root "$r" apt-get install -y -q --no-install-recommends "/tmp/$(basename "$server_deb")" >"$server_log" 2>&1; then
  in_root "$r" apt-get update -q >>"$server_log" 2>&1 || true
  in_root "$r" apt-get install -y -q --no-install-recommends "/tmp/$(basename "$server_deb")" >>"$server_log" 2>&1 ||
    { tail -40 "$server_log"; fail "apt-get could not install the server's package"; }
fi
ROOT_BINDS_TEXT=""
grep -q '^Setting up zandrok-server ' "$server_log" || { tail -20 "$server_log"; fail "the server's package was not set up"; }
step "the server's package: $(grep -c '^Setting up' "$server_log") packages set up"

step "the server's package: started as its unit starts it"
port=18080
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
uid=61080
mkdir -p "$r/var/lib/zandrok-server"
chown "$uid:$uid" "$r/var/lib/zandrok-server"
chmod 0700 "$r/var/lib/zandrok-server"
# In the root: the unit's Environment= and ExecStart=, the settings file read
# as its EnvironmentFile=, the server in the background until the host
# leaves /tmp/stop; its user and exit status are left in /tmp for the host.
unit=$r/lib/systemd/system/zandrok-server.service
unit_env=$(sed -n 's/^Environment=//p' "$unit")
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[ -n "$unit_env" ] && [ -n "$exec_start" ] || fail "the server's unit has no Environment= or ExecStart= line"
in_root "$r" sh -c '
  set -a
  for assignment in $1; do export "$assignment"; done
  grep "^[A-Z_]*=" /etc/default/zandrok-server >/tmp/settings
  . /tmp/settings
  ZANDROK_LISTEN=127.0.0.1:$2
  set +a
  cd /
  setpriv --reuid="$3" --regid="$3" --clear-groups --no-new-privs $4 >/tmp/server.log 2>&1 &
  server=$!
  sleep 1
  stat -c %u "/proc/$server" >/tmp/server.uid 2>/dev/null || true
  while [ ! -e /tmp/stop ] && kill -0 $server 2>/dev/null; do sleep 0.1; done
  kill -TERM $server 2>/dev/null
  status=0
  wait $server || status=$?
  echo $status >/tmp/server.status
' _ "$unit_env" "$port" "$uid" "$exec_start" &
root_job=$!
answer() {  # answer PATH: the installed server's status for PATH
  curl -s -o /dev/null --max-time 5 -w '%{http_code}' "http://127.0.0.1:$port$1" || true
}
for _ in $(seq 150); do
  [ "$(answer /readyz)" = 200 ] && break
  kill -0 "$root_job" 2>/dev/null || break
  sleep 0.1
done
readyz=$(answer /readyz) page=$(answer /) play=$(answer /play/)
touch "$r/tmp/stop"
wait "$root_job" || true
[ "$readyz" = 200 ] || { cat "$r/tmp/server.log"; fail "the installed server's /readyz answers '$readyz', not 200"; }
[ "$page" = 200 ] || { cat "$r/tmp/server.log"; fail "the installed server's scores page answers '$page'"; }
[ "$play" = 200 ] || { cat "$r/tmp/server.log"; fail "the installed server's /play/ answers '$play'"; }
[ "$(cat "$r/tmp/server.uid" 2>/dev/null)" = "$uid" ] || fail "the installed server did not run as the unprivileged user"
[ "$(stat -c %u "$r/var/lib/zandrok-server/scores.sqlite" 2>/dev/null)" = "$uid" ] ||
  fail "the installed server kept no database of its own in /var/lib/zandrok-server"
[ "$(cat "$r/tmp/server.status" 2>/dev/null)" = 0 ] ||
  { cat "$r/tmp/server.log"; fail "the installed server did not stop cleanly on SIGTERM"; }
step "the server's package: /readyz, / and /play/ answered as user $uid on port $port, stopped cleanly"

step "the server's package: purge"
in_root "$r" apt-get purge -y -q zandrok-server >"$work/server-purge.log" 2>&1 ||
  { cat "$work/server-purge.log"; fail "apt-get purge of the server failed"; }
left=()
while read -r path; do
  [ -e "$r/$path" ] || [ -L "$r/$path" ] || continue
  [ -d "$r/$path" ] && [ "${path#*zandrok}" = "$path" ] && continue
  left+=("$path")
done < <(dpkg-deb --fsys-tarfile "$server_deb" | tar -t | sed 's|^\./||; s|/$||' | grep -v '^$')
[ "${#left[@]}" -eq 0 ] || fail "after apt-get purge of the server, left behind: ${left[*]}"
rm -rf "$r"
step "all passed"
