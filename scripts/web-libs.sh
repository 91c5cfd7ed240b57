#!/usr/bin/env bash
# Builds SDL2, SDL2_mixer and SDL2_image for the browser (WebAssembly) with
# Debian's Emscripten, from Debian's source packages of the very versions the
# Linux build uses, as static libraries into PREFIX, and prints PREFIX.
#
#   bash scripts/web-libs.sh [PREFIX]
#
# Without PREFIX the libraries go to the per-machine cache
# (${XDG_CACHE_HOME:-$HOME/.cache}/zandrok/web-libs-HASH), named by a hash of
# the library versions, the Emscripten and LLVM versions and the build options
# below; a complete folder for the same key is reused as it is (see
# scripts/lib-cache.sh). A cold build takes several minutes: SDL2's configure
# step links every one of its checks through emcc.
#
# Only what the game needs is built: SDL without threads (no SharedArrayBuffer,
# so the page needs no special headers), with video (WebGL and software
# rendering), audio, events, timers, the game controller API and the player's
# folder; SDL_mixer with WAVE and OGG Vorbis through its bundled stb_vorbis;
# SDL_image with its bundled stb_image for loading and miniz for writing PNG.
# Nothing else is fetched: no Emscripten ports, no vendored third-party trees.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib-cache.sh
# Debian's node does not search Debian's own module folder; emcc's JS
# optimiser needs acorn from there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

lib_cache_sdl_sources

# Source paths inside the libraries (SDL's error messages name their files)
# start at the source folder, not at this machine's cache folder.
prefix_map='-ffile-prefix-map=WORK/='
common=(-DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release)
sdl2_options=(
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HAPTIC=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
  -DSDL_HIDAPI=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=ON
)
mixer_options=(
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF
  -DSDL2MIXER_OPUS=OFF
)
image_options=(
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
)

# Everything that changes the built libraries is in the key.
key="web-libs 1
sources: ${sources[*]}
emscripten: $(dpkg-query -W -f='${Version}' emscripten) ($(emcc --version | head -1))
llvm: $(clang-14 --version | head -1)
common: ${common[*]} -DCMAKE_C_FLAGS=$prefix_map
sdl2: ${sdl2_options[*]}
sdl2_mixer: ${mixer_options[*]}
sdl2_image: ${image_options[*]}"
prefix=$(realpath -m "${1:-$(lib_cache_prefix web-libs "$key")}")

build_web_libs() {  # build_web_libs STAGE WORK
  local stage=$1 work=$2
  echo "web-libs: fetching ${sources[*]}" >&2
  lib_cache_fetch_sources "$work" "${sources[@]}"
  build() {  # build NAME SOURCE-FOLDER CMAKE-OPTIONS...
    lib_cache_cmake web-libs "$work" "$1" "$2" emcmake cmake "${common[@]}" \
      -DCMAKE_C_FLAGS="${prefix_map/WORK/$work}" \
      -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" "${@:3}"
  }
  build sdl2 "$(echo "$work"/libsdl2-2*/)" "${sdl2_options[@]}"
  build sdl2_mixer "$(echo "$work"/libsdl2-mixer-*/)" "${mixer_options[@]}"
  build sdl2_image "$(echo "$work"/libsdl2-image-*/)" "${image_options[@]}"
  lib_cache_sdl_licences "$work" "$stage"
}

lib_cache_ensure "$prefix" "$key" build_web_libs
