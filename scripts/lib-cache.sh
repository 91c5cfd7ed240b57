# Sourced by scripts/web-libs.sh and scripts/windows-libs.sh: a folder of
# libraries built once per machine and reused by every checkout.
#
# The folder is named by a hash of its key (library versions, compiler version,
# build options), lives under ${XDG_CACHE_HOME:-$HOME/.cache}/zandrok/ unless a
# prefix is given, and holds the key in its .stamp file. It is built beside its
# final place (PREFIX.partial) and renamed into place only when complete, so an
# interrupted build never leaves a half folder behind; a lock file (PREFIX.lock)
# lets a second build of the same key wait and then reuse the first one's.

lib_cache_root() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/zandrok"; }

# lib_cache_prefix NAME KEY: the default folder for this key.
lib_cache_prefix() {
  echo "$(lib_cache_root)/$1-$(printf '%s' "$2" | sha256sum | cut -c1-12)"
}

# lib_cache_fetch_sources DIR PACKAGE=VERSION...: Debian's source packages,
# unpacked with Debian's patches applied, into DIR.
lib_cache_fetch_sources() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && apt-get source -qq --only-source "$@" >"$dir/apt-source.log" 2>&1) || {
    cat "$dir/apt-source.log" >&2
    echo "apt-get source failed (is there a deb-src entry? scripts/install-deps.sh adds one)" >&2
    return 1
  }
}

# lib_cache_ensure PREFIX KEY BUILD_FUNCTION: runs BUILD_FUNCTION STAGE WORK
# unless PREFIX is complete for KEY. BUILD_FUNCTION installs into STAGE (the
# folder that is renamed to PREFIX) and may use WORK for sources and build
# trees; it runs under the caller's set -e. Installed text files that name
# STAGE (pkg-config files, the sdl2-config script) are made to name PREFIX.
# Prints PREFIX on success.
lib_cache_ensure() {
  local prefix=$1 key=$2 build=$3
  mkdir -p "$(dirname "$prefix")"
  exec {lock_fd}>"$prefix.lock"
  flock "$lock_fd"
  if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$key" ]; then
    exec {lock_fd}>&-
    echo "$prefix"
    return 0
  fi
  local partial=$prefix.partial
  rm -rf "$partial"
  mkdir -p "$partial/stage" "$partial/work"
  local start=$SECONDS
  echo "building $prefix (logs in $partial/work)" >&2
  # Called plainly, so that the caller's set -e stops at the first failure.
  "$build" "$partial/stage" "$partial/work"
  { grep -rlIF --null "$partial/stage" "$partial/stage" || true; } | xargs -0 -r sed -i "s|$partial/stage|$prefix|g"
  printf '%s\n' "$key" >"$partial/stage/.stamp"
  # Whatever stands at PREFIX was made for another key (or is incomplete).
  rm -rf "$prefix"
  mv -T "$partial/stage" "$prefix"
  rm -rf "$partial"
  exec {lock_fd}>&-
  echo "built in $((SECONDS - start)) s, $(du -sh "$prefix" | cut -f1)" >&2
  echo "$prefix"
}

# ---- Steps the library builds share ----------------------------------------------

# lib_cache_sdl_sources: sets the array `sources` to Debian's source packages
# of SDL2, SDL2_mixer and SDL2_image at the very versions the Linux build uses
# (PACKAGE=VERSION, for lib_cache_fetch_sources and the cache keys).
lib_cache_sdl_sources() {
  sources=(libsdl2="$(lib_cache_source_version libsdl2-dev)"
    libsdl2-mixer="$(lib_cache_source_version libsdl2-mixer-dev)"
    libsdl2-image="$(lib_cache_source_version libsdl2-image-dev)")
}

# lib_cache_source_version PACKAGE: the source version of an installed package.
lib_cache_source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

# lib_cache_cmake TAG WORK NAME SOURCE CONFIGURE...: configures SOURCE into
# WORK/build-NAME with the command CONFIGURE... (cmake or `emcmake cmake` with
# every option), then builds and installs it. Its output goes to
# WORK/NAME.log, whose end is shown if a step fails; a failure ends the build.
lib_cache_cmake() {
  local tag=$1 work=$2 name=$3 src=$4 start=$SECONDS
  shift 4
  echo "$tag: $name" >&2
  if ! { "$@" -S "$src" -B "$work/build-$name" -G Ninja &&
    cmake --build "$work/build-$name" -j"$(nproc)" &&
    cmake --install "$work/build-$name"; } >"$work/$name.log" 2>&1; then
    tail -40 "$work/$name.log" >&2
    echo "$tag: building $name failed; the whole log is $work/$name.log" >&2
    exit 1
  fi
  echo "$tag: $name took $((SECONDS - start)) s" >&2
}

# lib_cache_sdl_licences WORK STAGE: the licence texts of SDL2, SDL2_mixer and
# SDL2_image, which travel with every release, into STAGE/licences/.
lib_cache_sdl_licences() {
  local work=$1 stage=$2
  mkdir -p "$stage/licences"
  cp "$work"/libsdl2-2*/LICENSE.txt "$stage/licences/SDL2.txt"
  cp "$work"/libsdl2-mixer-*/LICENSE.txt "$stage/licences/SDL2_mixer.txt"
  cp "$work"/libsdl2-image-*/LICENSE.txt "$stage/licences/SDL2_image.txt"
}
