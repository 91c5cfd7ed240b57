#!/usr/bin/env bash
# Builds the browser release with Debian's Emscripten and writes
#
#   dist/zandrok-VERSION-web.zip   the folder below, zipped
#   dist/zandrok-VERSION-web/      index.html and its scripts (page/), zandrok.js,
#                                  .wasm and .data (the sheets as PNG), the
#                                  music as OGG (musik/), the icon,
#                                  README.txt, LICENSE.txt and the
#                                  libraries' licences: any static
#                                  web server serves it as it is
#   dist/zandrok-headless-node/    the headless runner for Node on the real
#                                  file system, with its data beside it:
#                                  node --no-experimental-fetch
#                                    dist/zandrok-headless-node/zandrok.js --headless ...
#
# Order: the Linux build first (its asset tool makes the sheets, the music
# and the sound bank; its tools write the sheets as PNG and render the music),
# then SDL2, SDL2_mixer and SDL2_image for the browser (built once per machine
# into the cache of scripts/web-libs.sh), then the game with em++. The music
# is rendered again only when the MIDI files or the renderer change (it is
# kept in the same per-machine cache).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
[ "${ZANDROK_DEPS_DONE:-}" = 1 ] || bash scripts/install-deps.sh
# emcc's JS optimiser needs acorn from Debian's module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target assets zandrok_sheet_png

libs=$(bash scripts/web-libs.sh)
# Small before fast (the whole release must stay small): -Os, with the pixel
# loops at -O3 (CMakeLists.txt) and in WebAssembly SIMD (emscripten.cmake).
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DZANDROK_WEB_LIBS="$libs" -DZANDROK_HOST_BUILD="$root/build" >/dev/null
cmake --build build-web -j"$jobs" --target zandrok zandrok_page

# ---- The music, rendered once per set of pieces ---------------------------------------
# Kept per machine beside the libraries (~/.cache/zandrok/web-music-KEY), keyed
# by the MIDI files, the renderer script and the synthesizer's and encoder's
# versions, so a fresh checkout reuses it.
source scripts/lib-cache.sh
key=$( (cat build/data/musik/*.mid scripts/web-music.sh
  oggenc --version
  dpkg-query -W -f='${Version}' libfluidsynth3 timgm6mb-soundfont 2>/dev/null || true) | sha256sum | cut -c1-12)
music=$(lib_cache_root)/web-music-$key
mkdir -p "$(lib_cache_root)"
# One render at a time per key: a second build waits and then reuses it.
exec {music_lock}>"$music.lock"
flock "$music_lock"
if [ ! -f "$music/.done" ]; then
  rm -rf "$music.partial"
  bash scripts/web-music.sh build "$music.partial"
  touch "$music.partial/.done"
  rm -rf "$music"
  mv "$music.partial" "$music"
fi
exec {music_lock}>&-

# ---- The release folder ---------------------------------------------------------------
source scripts/release-common.sh
version=$zandrok_version
name=zandrok-$version-web
stage=$root/dist/$name
rm -rf "$stage"
mkdir -p "$stage/musik" "$stage/licences"
cp web/index.html "$stage/"
cp -r web/page "$stage/page"
cp build-web/page/zandrok.js build-web/page/zandrok.wasm build-web/page/zandrok.data "$stage/"
cp build/zandrok.png "$stage/zandrok.png"
cp "$music"/*.ogg "$stage/musik/"
cp packaging/web-README.txt "$stage/README.txt"
release_licences "$stage"
cp "$libs"/licences/*.txt "$stage/licences/"
# Emscripten's runtime (its C and C++ libraries) is linked into zandrok.wasm.
cp /usr/share/doc/emscripten/copyright "$stage/licences/emscripten.txt"
rm -f "dist/$name.zip"
(cd "$stage/.." && zip -qr9 "$root/dist/$name.zip" "$name")

# ---- The headless runner for Node ---------------------------------------------------------
runner=$root/dist/zandrok-headless-node
rm -rf "$runner"
mkdir -p "$runner/data/musik"
cp build-web/zandrok.js build-web/zandrok.wasm "$runner/"
cp -r build-web/web-data/grafik "$runner/data/"
cp build/data/musik/*.mid "$runner/data/musik/"

before=$(du -cb "$stage"/index.html "$stage"/page/*.js "$stage"/zandrok.png \
  "$stage"/zandrok.js "$stage"/zandrok.wasm "$stage"/zandrok.data | tail -1 | cut -f1)
echo "build-web: dist/$name.zip ($(du -k "dist/$name.zip" | cut -f1) KiB zipped," \
  "$(du -sb "$stage" | cut -f1) bytes in the folder, $before of them before the main menu)"
echo "build-web: dist/zandrok-headless-node/zandrok.js"
