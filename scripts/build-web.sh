#!/usr/bin/env bash
# Builds the browser release with Debian's Emscripten and writes
#
#   dist/zandrok-VERSION-web.zip   the folder below, zipped with index.html at
#                                  its root, as HTML5 game sites take it
#   dist/zandrok-VERSION-web/      index.html and its scripts (page/), zandrok.js
#                                  and .wasm, zandrok-menu.data (the sheets of
#                                  the menus as PNG) and zandrok-play.data (the
#                                  other sheets and the sound effects, loaded
#                                  after the menu shows), the music as OGG
#                                  (musik/), the web app's manifest, icons and
#                                  service worker (sw.js: offline play),
#                                  README.txt, LICENSE.txt and the libraries'
#                                  licences: any static web server serves it
#                                  as it is, at any path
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
cmake --build build -j"$jobs" --target assets assetgen zandrok_sheet_png

libs=$(bash scripts/web-libs.sh)
# Small before fast (the whole release must stay small): -Os, with the pixel
# loops at -O3 (CMakeLists.txt) and in WebAssembly SIMD (emscripten.cmake).
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DZANDROK_WEB_LIBS="$libs" -DZANDROK_HOST_BUILD="$root/build" >/dev/null
cmake --build build-web -j"$jobs" --target zandrok zandrok_page

# ---- The music, rendered once per set of pieces ---------------------------------------
# Kept per machine beside the libraries (~/.cache/zandrok/web-music-KEY), keyed
# by the MIDI files, the renderer script and the synthesizer's and encoder's
# versions, so a fresh checkout reuses it; under the cache's lock, so that a
# second build at the same time waits for the first one's.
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
data=build-web/web-data
rm -rf "$stage"
mkdir -p "$stage/musik" "$stage/licences"
cp web/index.html web/zandrok.webmanifest "$stage/"
cp -r web/page "$stage/page"
cp -r "$data/icons" "$stage/icons"
cp build-web/page/zandrok.js build-web/page/zandrok.wasm "$stage/"
# The sheets of the menus (their background, the cut of the asteroid sheet
# that holds the title's asteroids, the fonts and their fills: render/sheets.cpp
# names them) come before the menu; the rest follows it. Paths are under /data
# in the game's file system.
menu_sheets=(grafik/h1.png grafik/asteroidenset1-menu.png grafik/schriftz/font1.png
  grafik/schriftz/font2.png grafik/schriftz/sfeuer2.png)
play_files=()
for f in $(cd "$data" && find grafik sounds -type f | sort); do
  [[ " ${menu_sheets[*]} " == *" $f "* ]] || play_files+=("$f")
done
node scripts/web-pack.mjs "$stage/zandrok-menu.data" "$data" "${menu_sheets[@]}"
node scripts/web-pack.mjs "$stage/zandrok-play.data" "$data" "${play_files[@]}"
cp build/zandrok.png "$stage/zandrok.png"
cp "$music"/*.ogg "$stage/musik/"
cp packaging/web-README.txt "$stage/README.txt"
release_licences "$stage"
cp "$libs"/licences/*.txt "$stage/licences/"
# Emscripten's runtime (its C and C++ libraries) is linked into zandrok.wasm.
cp /usr/share/doc/emscripten/copyright "$stage/licences/emscripten.txt"
# The service worker last: it lists every other file with its hash.
release=$(node scripts/web-release.mjs "$stage")

# The zip holds the folder's contents, index.html at its root; game sites
# take at most 1,000 files, and every path in the page is relative.
files=$(find "$stage" -type f | wc -l)
if [ "$files" -gt 1000 ]; then
  echo "build-web: $files files in the release, game sites take at most 1,000" >&2
  exit 1
fi
rm -f "dist/$name.zip"
(cd "$stage" && zip -qr9X "$root/dist/$name.zip" .)

# ---- The headless runner for Node ---------------------------------------------------------
runner=$root/dist/zandrok-headless-node
rm -rf "$runner"
mkdir -p "$runner/data/musik"
cp build-web/zandrok.js build-web/zandrok.wasm "$runner/"
cp -r build-web/web-data/grafik "$runner/data/"
cp build/data/musik/*.mid "$runner/data/musik/"

before=$(du -cb "$stage"/index.html "$stage"/page/*.js "$stage"/zandrok.png \
  "$stage"/zandrok.js "$stage"/zandrok.wasm "$stage"/zandrok-menu.data | tail -1 | cut -f1)
echo "build-web: dist/$name.zip (release $release, $files files, $(du -k "dist/$name.zip" | cut -f1)" \
  "KiB zipped, $(du -sb "$stage" | cut -f1) bytes in the folder, $before of them before the main menu)"
echo "build-web: dist/zandrok-headless-node/zandrok.js"
