#!/usr/bin/env bash
# Builds the portable Linux archive dist/zandrok-VERSION-linux-x86_64.tar.gz:
# the game, its data, the sound font, README.txt, the licences, and in lib/
# the libraries that not every Linux desktop has, which the game finds
# through its run path ($ORIGIN/lib), so that it runs from any folder.
#
# The game is build/zandrok_portable: the Linux build's, with the run path.
# SDL2, SDL2_mixer and SDL2_image are built from Debian's sources for this
# archive (scripts/linux-libs.sh: they load X11, Wayland, ALSA and PulseAudio
# from the player's system at run time) under the same sonames as Debian's,
# which the game is linked against; FluidSynth is Debian's, with the
# libraries it needs. What every desktop has is never copied: glibc,
# libstdc++, GL/EGL/DRM/GBM, X11 and xcb, the Wayland client libraries and
# xkbcommon, ALSA, the PulseAudio client, and whatever these need themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
[ "${ZANDROK_DEPS_DONE:-}" = 1 ] || bash scripts/install-deps.sh
source scripts/release-common.sh
source scripts/lib-cache.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target assets zandrok zandrok_portable
libs=$(bash scripts/linux-libs.sh)

# ---- The release folder ---------------------------------------------------------
name=zandrok-$zandrok_version-linux-x86_64
stage=$root/build-linux/$name
rm -rf "$stage"
mkdir -p "$stage/lib" "$stage/licences" "$stage/data/soundfont"
# Where the source of every library in lib/ is: Debian's source packages.
{
  echo "The libraries in lib/ are built from these source packages of Debian 12"
  echo "(bookworm), in Debian's archive: apt-get source PACKAGE=VERSION fetches"
  echo "one. SDL2, SDL2_mixer and SDL2_image were built from them with the"
  echo "options of scripts/linux-libs.sh in the game's source; the others are"
  echo "Debian's own builds."
  echo
  lib_cache_sdl_sources
  printf '%s (built for this archive)\n' "${sources[@]}"
} >"$stage/licences/SOURCES.txt"
# The debugging symbols stay in build/zandrok_portable.
strip --remove-section=.comment --remove-section=.note --strip-unneeded -o "$stage/zandrok" build/zandrok_portable
cp -r build/data/grafik build/data/musik "$stage/data/"
cp -L /usr/share/sounds/sf2/TimGM6mb.sf2 "$stage/data/soundfont/"
cp build/icons/256x256/apps/zandrok.png "$stage/zandrok.png"

# The libraries: followed from the game through every library copied, by
# soname. Ours come from the library prefix; the rest from this system,
# except what a desktop has: the libraries named above and everything they
# load themselves (their dependencies on this Debian system).
desktop_libs=(libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1 libGL.so.1 libEGL.so.1
  libGLX.so.0 libOpenGL.so.0 libdrm.so.2 libgbm.so.1 libX11.so.6 libXext.so.6 libXcursor.so.1
  libXi.so.6 libXfixes.so.3 libXrandr.so.2 libXss.so.1 libxcb.so.1 libwayland-client.so.0
  libwayland-cursor.so.0 libwayland-egl.so.1 libxkbcommon.so.0 libasound.so.2 libpulse.so.0
  libpulse-simple.so.0)
ld_cache=$(/sbin/ldconfig -p)
system_lib() {  # system_lib SONAME: its path on this system, if any
  awk -v n="$1" '$1 == n && /x86-64/ {print $NF; exit}' <<<"$ld_cache"
}
declare -A on_desktop=()
for soname in "${desktop_libs[@]}"; do
  on_desktop[$soname]=1
  path=$(system_lib "$soname")
  [ -n "$path" ] || continue  # not here, so not needed by anything here
  for dep in $(ldd "$path" | awk '$2 == "=>" {print $1} $1 ~ /^\// {sub(".*/", "", $1); print $1}'); do
    on_desktop[$dep]=1
  done
done
declare -A copied=()
todo=("$stage/zandrok")
while [ "${#todo[@]}" -gt 0 ]; do
  file=${todo[0]}
  todo=("${todo[@]:1}")
  for soname in $(objdump -p "$file" | awk '$1 == "NEEDED" {print $2}'); do
    [ -n "${on_desktop[$soname]:-}${copied[$soname]:-}" ] && continue
    if [ -e "$libs/lib/$soname" ]; then
      from=$libs/lib/$soname
    else
      from=$(system_lib "$soname")
      [ -n "$from" ] || { echo "build-linux: $soname (needed by $file) is not on this system" >&2; exit 1; }
      # Its licence, by the Debian package that holds it.
      # (By the file's own name: /lib and /usr/lib are one folder here.)
      package=$(dpkg -S "*/$(basename "$(realpath "$from")")" | cut -d: -f1 | head -1)
      cp "/usr/share/doc/$package/copyright" "$stage/licences/$package.txt"
      line=$(dpkg-query -W -f='${source:Package}=${source:Version} (the library ${Package})' "$package")
      grep -qxF "$line" "$stage/licences/SOURCES.txt" || echo "$line" >>"$stage/licences/SOURCES.txt"
    fi
    cp -L "$from" "$stage/lib/$soname"
    chmod 0644 "$stage/lib/$soname"
    # Each library finds the ones it needs beside it, whoever loads it (ours
    # are built so; Debian's are given the same run path).
    [ -n "$(patchelf --print-rpath "$stage/lib/$soname")" ] || patchelf --set-rpath '$ORIGIN' "$stage/lib/$soname"
    copied[$soname]=1
    todo+=("$stage/lib/$soname")
  done
done
strip --strip-unneeded "$stage"/lib/libSDL2*.so*

# The oldest C library the archive runs on: the newest symbol version any of
# its programs and libraries asks for.
glibc=$(objdump -T "$stage/zandrok" "$stage"/lib/*.so* | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' |
  sort -uV | tail -1)
sed -e "s|@VERSION@|$zandrok_version|g" -e "s|@GLIBC@|$glibc|g" packaging/linux/portable-README.txt >"$stage/README.txt"
release_licences "$stage"
cp "$libs"/licences/*.txt "$stage/licences/"
cp /usr/share/doc/timgm6mb-soundfont/copyright "$stage/licences/TimGM6mb.txt"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/zandrok"

mkdir -p dist
archive=dist/$name.tar.gz
mtime=$(date -d "$zandrok_date" +%s)
tar -C "$stage/.." --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$mtime" -cf - "$name" |
  gzip -9n >"$archive"
echo "build-linux: $archive ($(du -k "$archive" | cut -f1) KiB; lib/ $(du -sk "$stage/lib" | cut -f1) KiB:" \
  "$(cd "$stage/lib" && echo *); glibc $glibc or later)"
