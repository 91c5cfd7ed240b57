#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Zandrok
# needs. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  libfluidsynth-dev timgm6mb-soundfont
  nlohmann-json3-dev libcli11-dev libtomlplusplus-dev libx11-dev
  libcairo2-dev
  # The catalogues of texts (po/): msgfmt checks them at build and test time.
  gettext
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils jq openbox
  # The Windows build: the MinGW-w64 cross compiler, Wine to run its results,
  # dpkg-dev for `apt-get source` of SDL2, SDL2_mixer and SDL2_image, zip.
  g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev zip unzip
  # The browser build: Debian's Emscripten (with its prebuilt library cache;
  # it brings clang, lld, binaryen, node and acorn), oggenc and oggdec for the
  # music, chromium and firefox-esr for the browser tests (driven by
  # playwright-core and puppeteer-core from npm, tests/web/).
  emscripten vorbis-tools chromium firefox-esr
  # The Linux releases: the package's checkers (lintian, desktop-file-validate,
  # appstreamcli) and mmdebstrap for the clean Debian roots they are tried on.
  lintian desktop-file-utils appstream mmdebstrap
  # The portable Linux archive: the run path of the Debian libraries it carries.
  patchelf
  # The scores server: Boost.Beast for HTTP, SOCI with its SQLite and
  # PostgreSQL backends, OpenSSL for native TLS; PostgreSQL 15 and the sqlite3
  # shell for its tests (each test starts its own database), systemd-analyze
  # for its unit; wrk and nginx for its benchmarks and the proxy example.
  libboost1.81-dev libsoci-dev libsqlite3-dev libpq-dev libssl-dev
  postgresql-15 sqlite3 systemd wrk nginx-light
)
# npm comes with node where node is not Debian's own.
command -v npm >/dev/null || packages+=(npm)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# The Windows and browser builds compile SDL2, SDL2_mixer and SDL2_image from
# Debian's own source packages. A machine that lists only binary packages gets
# a source entry derived from its existing Debian entry, in a file of its own.
src_list=/etc/apt/sources.list.d/zandrok-deb-src.sources
need_update=0
if ! grep -rqs '^ *\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/ &&
  [ -f /etc/apt/sources.list.d/debian.sources ]; then
  echo "install-deps: adding Debian source entries in $src_list"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "install-deps: all packages present"
  if [ "$need_update" -eq 1 ]; then "${sudo_cmd[@]}" apt-get update -qq; fi
fi

# The browser tests' npm packages (playwright-core and puppeteer-core with
# what it needs, pinned in tests/web/package-lock.json), without a browser of
# their own: they drive Debian's chromium and firefox-esr. Installed again
# only when the lock file changes.
web_tests=$(cd "$(dirname "$0")/../tests/web" && pwd)
if [ ! "$web_tests/node_modules/.package-lock.json" -nt "$web_tests/package-lock.json" ]; then
  (cd "$web_tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
    npm ci --no-audit --no-fund)
fi
