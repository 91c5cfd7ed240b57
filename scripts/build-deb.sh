#!/usr/bin/env bash
# Builds the Debian package dist/zandrok_VERSION_amd64.deb from the Linux build
# (build/) and checks it with lintian, desktop-file-validate and appstreamcli.
#
# The layout is Debian's for games (CMakeLists.txt, component "debian"): the
# game in /usr/games, its data in /usr/share/games/zandrok, the desktop entry,
# the icon at every size of the hicolor theme, the AppStream metainfo, the
# manual page in section 6, the copyright file and the changelog (made from
# CHANGELOG.md). Depends comes from dpkg-shlibdeps, plus the sound font the
# music plays through; nothing of Debian's is carried in the package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ "${ZANDROK_DEPS_DONE:-}" = 1 ] || bash scripts/install-deps.sh
source scripts/release-common.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zandrok assets

work=$root/build-deb
stage=$work/zandrok
rm -rf "$work"
mkdir -p "$stage/DEBIAN"
DESTDIR=$stage cmake --install build --component debian --prefix /usr >/dev/null

# What Debian's own tools would do to the tree: the game stripped (the
# debugging symbols stay in build/zandrok), the manual page and the changelog
# compressed without a time stamp, every directory 0755 and every file 0644
# but the game.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage/usr/games/zandrok"
gzip -9n "$stage/usr/share/man/man6/zandrok.6"
bash scripts/debian-changelog.sh CHANGELOG.md "$zandrok_maintainer" | gzip -9n >"$stage/usr/share/doc/zandrok/changelog.gz"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/games/zandrok"

# Depends: the libraries the game links, as dpkg-shlibdeps finds their
# packages (it wants a debian/control to stand in), and the sound font.
# Recommends: libcurl, which the game loads itself for the world table (it
# plays without it; dpkg-shlibdeps cannot see a library loaded at run time).
mkdir -p "$work/shlibs/debian"
printf 'Source: zandrok\n\nPackage: zandrok\nArchitecture: amd64\n' >"$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$stage/usr/games/zandrok" 2>"$work/shlibdeps.log") ||
  { cat "$work/shlibdeps.log"; exit 1; }
depends="${shlibs#shlibs:Depends=}, timgm6mb-soundfont"
[ -n "${shlibs#shlibs:Depends=}" ] || { echo "build-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
sed -e "s|@VERSION@|$zandrok_version|" -e "s|@MAINTAINER@|$zandrok_maintainer|" \
  -e "s|@INSTALLED_SIZE@|$(du -sk --exclude=DEBIAN "$stage" | cut -f1)|" \
  -e "s|@DEPENDS@|$depends|" -e "s|@HOMEPAGE@|$zandrok_homepage|" \
  packaging/linux/control.in >"$stage/DEBIAN/control"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

# Every file dated to the release, so that the same source gives the same package.
export SOURCE_DATE_EPOCH=$(date -d "$zandrok_date" +%s)
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p dist
deb=dist/zandrok_${zandrok_version}_amd64.deb
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null

# ---- The checks ---------------------------------------------------------------------------
# lintian: no error and no warning (the package needs no overrides; one that
# becomes needed goes into the package, with its reason, as
# usr/share/lintian/overrides/zandrok).
if ! lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  echo "build-deb: lintian found errors or warnings in $deb" >&2
  exit 1
fi
desktop-file-validate "$stage/usr/share/applications/zandrok.desktop"
appstreamcli validate --no-net --pedantic "$stage/usr/share/metainfo/"*.metainfo.xml >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; echo "build-deb: appstreamcli found faults in the metainfo" >&2; exit 1; }
echo "build-deb: $deb ($(du -k "$deb" | cut -f1) KiB; Depends: $depends)"
