#!/usr/bin/env bash
# Builds the Windows release on this Debian machine and writes
# dist/zandrok-VERSION-windows-x64.zip: zandrok.exe, the DLLs it needs (from
# our library prefix and the cross toolchain, never from a system folder),
# data/ as the Linux build's asset tool made it, README.txt, the game's licence
# (LICENSE.txt) and the libraries'.
#
# Order: the Linux build first (its assetgen makes data/ and the sound bank),
# then SDL2, SDL2_mixer and SDL2_image for MinGW (built once per machine into
# the cache of scripts/windows-libs.sh), then the game and its unit tests with
# the MinGW cross compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
[ "${ZANDROK_DEPS_DONE:-}" = 1 ] || bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target assets zandrok

prefix=$(bash scripts/windows-libs.sh)
# The libraries lived in the build folder before they moved to the cache.
rm -rf build-windows/mingw-prefix build-windows/mingw-src
# A build folder configured with other libraries starts afresh: the package
# folders found then are remembered in its cache.
if [ -f build-windows/CMakeCache.txt ] &&
  ! grep -qx "CMAKE_PREFIX_PATH:[A-Z]*=$prefix" build-windows/CMakeCache.txt; then
  rm -f build-windows/CMakeCache.txt
fi

# The same optimisation as the Linux build (and GCC 12 at -O3 warns wrongly
# about a string copy in the highscore screen).
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" -DZANDROK_HOST_BUILD="$root/build" >/dev/null
cmake --build build-windows -j"$jobs"

# ---- The release folder ---------------------------------------------------------
source scripts/release-common.sh
version=$zandrok_version
name=zandrok-$version-windows-x64
stage=$root/build-windows/$name
rm -rf "$stage"
mkdir -p "$stage/licences"
# The debugging symbols stay in build-windows/zandrok.exe.
x86_64-w64-mingw32-strip -o "$stage/zandrok.exe" build-windows/zandrok.exe
cp -r build/data "$stage/data"

# The DLLs zandrok.exe needs, followed through the DLLs themselves. Each is
# looked for only in the library prefix and the cross toolchain's folders;
# what is not there (KERNEL32, USER32, WINMM ...) is part of Windows.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")
search=("$prefix/bin" "$gcc_dir" /usr/x86_64-w64-mingw32/lib)
todo=("$stage/zandrok.exe")
while [ "${#todo[@]}" -gt 0 ]; do
  file=${todo[0]}
  todo=("${todo[@]:1}")
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -f "$stage/$dll" ] && continue
    for dir in "${search[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$stage/"
        todo+=("$stage/$dll")
        break
      fi
    done
  done
done

release_licences "$stage"
cp "$prefix"/licences/*.txt "$stage/licences/"
# The compiler's runtime is linked into the executable; winpthreads is a DLL.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.txt"
cp packaging/windows-README.txt "$stage/README.txt"
sed -i 's/$/\r/' "$stage/README.txt"  # Notepad's line ends

mkdir -p dist
rm -f "dist/$name.zip"
(cd "$stage/.." && zip -qr9 "$root/dist/$name.zip" "$name")
echo "build-windows: dist/$name.zip ($(du -k "dist/$name.zip" | cut -f1) KiB," \
  "zandrok.exe $(du -k "$stage/zandrok.exe" | cut -f1) KiB)"
