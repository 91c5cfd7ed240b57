#!/usr/bin/env bash
# Builds SDL2, SDL2_mixer and SDL2_image for 64-bit Windows with MinGW-w64,
# from Debian's source packages of the very versions the Linux build uses,
# into PREFIX, and prints PREFIX.
#
#   bash scripts/windows-libs.sh [PREFIX]
#
# Without PREFIX the libraries go to the per-machine cache
# (${XDG_CACHE_HOME:-$HOME/.cache}/zandrok/mingw-libs-HASH), named by a hash of
# the library versions, the cross compiler, the toolchain file and the build
# options below; a complete folder for the same key is reused as it is (see
# scripts/lib-cache.sh).
#
# Only what the game needs is built: SDL with video, audio, events, timers and
# game controllers; SDL_mixer with WAVE effects and MIDI through the system's
# own synthesizer (native MIDI); SDL_image with nothing but PNG writing (its
# bundled miniz, no libpng).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib-cache.sh
toolchain=$root/cmake/mingw-w64-x86_64.cmake

lib_cache_sdl_sources

# Source paths inside the libraries start at the source folder, not at this
# machine's cache folder.
prefix_map='-ffile-prefix-map=WORK/='
common=(-DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release)
sdl2_options=(
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HAPTIC=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF
)
mixer_options=(
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_NATIVE=ON
  -DSDL2MIXER_MIDI_TIMIDITY=OFF -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF
  -DSDL2MIXER_VORBIS=OFF
)
image_options=(
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
)

# Everything that changes the built libraries is in the key.
key="mingw-libs 1
sources: ${sources[*]}
compiler: $(dpkg-query -W -f='${Package}=${Version} ' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)($(x86_64-w64-mingw32-gcc-posix --version | head -1))
toolchain: $(sha256sum <"$toolchain" | cut -c1-16)
common: ${common[*]} -DCMAKE_C_FLAGS=$prefix_map
sdl2: ${sdl2_options[*]}
sdl2_mixer: ${mixer_options[*]}
sdl2_image: ${image_options[*]}"
prefix=$(realpath -m "${1:-$(lib_cache_prefix mingw-libs "$key")}")

build_windows_libs() {  # build_windows_libs STAGE WORK
  local stage=$1 work=$2
  echo "windows-libs: fetching ${sources[*]}" >&2
  lib_cache_fetch_sources "$work" "${sources[@]}"
  build() {  # build NAME SOURCE-FOLDER CMAKE-OPTIONS...
    lib_cache_cmake windows-libs "$work" "$1" "$2" cmake "${common[@]}" \
      -DCMAKE_C_FLAGS="${prefix_map/WORK/$work}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" "${@:3}"
  }
  build sdl2 "$(echo "$work"/libsdl2-2*/)" "${sdl2_options[@]}"
  build sdl2_mixer "$(echo "$work"/libsdl2-mixer-*/)" "${mixer_options[@]}"
  build sdl2_image "$(echo "$work"/libsdl2-image-*/)" "${image_options[@]}"
  lib_cache_sdl_licences "$work" "$stage"
}

lib_cache_ensure "$prefix" "$key" build_windows_libs
