#!/usr/bin/env bash
# Builds SDL2, SDL2_mixer and SDL2_image for the portable Linux archive, from
# Debian's source packages of the very versions the Linux build uses, as
# shared libraries into PREFIX, and prints PREFIX.
#
#   bash scripts/linux-libs.sh [PREFIX]
#
# Without PREFIX the libraries go to the per-machine cache
# (${XDG_CACHE_HOME:-$HOME/.cache}/zandrok/linux-libs-HASH), named by a hash of
# the library versions, the compiler and the build options below; a complete
# folder for the same key is reused as it is (see scripts/lib-cache.sh).
#
# Debian's own SDL2 links the system's display and sound libraries directly
# (and libdecor, libsamplerate, the image and music codecs through
# SDL_image and SDL_mixer). These are built the other way: SDL loads X11,
# Wayland, libdecor, ALSA and PulseAudio at run time from the player's system
# and links nothing but the C library, so the archive carries three small
# libraries instead of a tree of Debian's. Only what the game needs is built:
# SDL with video, audio, events, timers and game controllers; SDL_mixer with
# WAVE effects only (the music is FluidSynth's, fed through the mixer's hook);
# SDL_image with its bundled stb_image and miniz for PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-cache.sh

lib_cache_sdl_sources

# Source paths inside the libraries start at the source folder, not at this
# machine's cache folder. Each library finds the others beside it.
prefix_map='-ffile-prefix-map=WORK/='
common=(-DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_LIBDIR=lib
  '-DCMAKE_INSTALL_RPATH=$ORIGIN')
sdl2_options=(
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HAPTIC=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
  -DSDL_VULKAN=OFF -DSDL_OPENGL=ON -DSDL_OPENGLES=ON -DSDL_DEPS_SHARED=ON
  -DSDL_X11=ON -DSDL_X11_SHARED=ON -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON
  -DSDL_WAYLAND_LIBDECOR=ON -DSDL_WAYLAND_LIBDECOR_SHARED=ON -DSDL_KMSDRM=OFF
  -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON
  -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF
  -DSDL_OSS=OFF -DSDL_LIBSAMPLERATE=OFF -DSDL_HIDAPI_LIBUSB=OFF -DSDL_RPATH=OFF
  -DSDL_DIRECTFB=OFF -DSDL_RPI=OFF -DSDL_VIVANTE=OFF
)
mixer_options=(
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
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
key="linux-libs 1
sources: ${sources[*]}
compiler: $(dpkg-query -W -f='${Package}=${Version} ' gcc libc6-dev)($(gcc --version | head -1))
common: ${common[*]} -DCMAKE_C_FLAGS=$prefix_map
sdl2: ${sdl2_options[*]}
sdl2_mixer: ${mixer_options[*]}
sdl2_image: ${image_options[*]}"
prefix=$(realpath -m "${1:-$(lib_cache_prefix linux-libs "$key")}")

build_linux_libs() {  # build_linux_libs STAGE WORK
  local stage=$1 work=$2
  echo "linux-libs: fetching ${sources[*]}" >&2
  lib_cache_fetch_sources "$work" "${sources[@]}"
  build() {  # build NAME SOURCE-FOLDER CMAKE-OPTIONS...
    lib_cache_cmake linux-libs "$work" "$1" "$2" cmake "${common[@]}" \
      -DCMAKE_C_FLAGS="${prefix_map/WORK/$work}" \
      -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" "${@:3}"
  }
  build sdl2 "$(echo "$work"/libsdl2-2*/)" "${sdl2_options[@]}"
  build sdl2_mixer "$(echo "$work"/libsdl2-mixer-*/)" "${mixer_options[@]}"
  build sdl2_image "$(echo "$work"/libsdl2-image-*/)" "${image_options[@]}"
  lib_cache_sdl_licences "$work" "$stage"
}

lib_cache_ensure "$prefix" "$key" build_linux_libs
