#!/usr/bin/env bash
# Builds SDL2, SDL2_mixer and SDL2_image for 64-bit Windows with MinGW-w64,
# from Debian's source packages of the very versions the Linux build uses,
# into PREFIX (default build-windows/mingw-prefix). A prefix that is already
# complete for these versions is reused as it is.
#
# Only what the game needs is built: SDL with video, audio, events, timers and
# game controllers; SDL_mixer with WAVE effects and MIDI through the system's
# own synthesizer (native MIDI); SDL_image with nothing but PNG writing (its
# bundled miniz, no libpng).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=$(realpath -m "${1:-build-windows/mingw-prefix}")
work=$(realpath -m "$prefix/../mingw-src")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

version_of() { dpkg-query -W -f='${source:Version}' "$1"; }
versions="libsdl2=$(version_of libsdl2-dev) libsdl2-mixer=$(version_of libsdl2-mixer-dev)"
versions+=" libsdl2-image=$(version_of libsdl2-image-dev)"
stamp=$prefix/.complete
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$versions" ]; then
  echo "windows-libs: reusing $prefix ($versions)"
  exit 0
fi
echo "windows-libs: building $versions into $prefix"
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"

# Source packages land in their own folder: "apt-get source" unpacks into the
# working directory and applies Debian's patches.
(cd "$work" && apt-get source -qq --only-source $versions >"$work/apt-source.log" 2>&1) || {
  cat "$work/apt-source.log"
  echo "windows-libs: apt-get source failed (is there a deb-src entry? scripts/install-deps.sh adds one)"
  exit 1
}

build() {  # build NAME SOURCE-FOLDER CMAKE-OPTIONS...
  local name=$1 src=$2
  shift 2
  echo "windows-libs: $name"
  cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=ON "$@" >"$work/$name.log" 2>&1 &&
    cmake --build "$work/build-$name" -j"$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 || {
    tail -40 "$work/$name.log"
    echo "windows-libs: building $name failed; the whole log is $work/$name.log"
    exit 1
  }
}

build sdl2 "$(echo "$work"/libsdl2-2*/)" \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HAPTIC=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF

build sdl2_mixer "$(echo "$work"/libsdl2-mixer-*/)" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_NATIVE=ON \
  -DSDL2MIXER_MIDI_TIMIDITY=OFF -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_SNDFILE=OFF

build sdl2_image "$(echo "$work"/libsdl2-image-*/)" \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

# The licence texts travel with the release.
mkdir -p "$prefix/licences"
cp "$work"/libsdl2-2*/LICENSE.txt "$prefix/licences/SDL2.txt"
cp "$work"/libsdl2-mixer-*/LICENSE.txt "$prefix/licences/SDL2_mixer.txt"
cp "$work"/libsdl2-image-*/LICENSE.txt "$prefix/licences/SDL2_image.txt"
echo "$versions" >"$stamp"
echo "windows-libs: done"
