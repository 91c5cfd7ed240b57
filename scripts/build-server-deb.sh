#!/usr/bin/env bash
# Builds the scores server's Debian package dist/zandrok-server_VERSION_amd64.deb
# from the Linux build (build/) and the browser release
# (dist/zandrok-VERSION-web/, scripts/build-web.sh), and checks it with
# lintian and systemd-analyze verify.
#
# The layout (CMakeLists.txt, component "server"): the server in /usr/bin,
# the game data its replays read in /usr/share/zandrok-server/data, the
# browser release it serves at /play/ in /usr/share/zandrok-server/web, the
# systemd unit zandrok-server.service with its settings in
# /etc/default/zandrok-server (a conffile), the manual page in section 8, the
# nginx example, the copyright file and the changelog. Depends comes from
# dpkg-shlibdeps. No maintainer script: the unit's DynamicUser makes the
# user and StateDirectory its folder, and the unit is enabled by the admin.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ "${ZANDROK_DEPS_DONE:-}" = 1 ] || bash scripts/install-deps.sh
source scripts/release-common.sh
web=dist/zandrok-$zandrok_version-web
[ -f "$web/index.html" ] || { echo "build-server-deb: $web is missing (scripts/build-web.sh makes it)" >&2; exit 1; }

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zandrok-server assets

work=$root/build-server-deb
stage=$work/zandrok-server
rm -rf "$work"
mkdir -p "$stage/DEBIAN"
DESTDIR=$stage cmake --install build --component server --prefix /usr >/dev/null
# The browser release as the web zip holds it, but for its licence files:
# the package's copyright file carries those.
mkdir -p "$stage/usr/share/zandrok-server/web"
tar -C "$web" --exclude=./README.txt --exclude=./LICENSE.txt --exclude=./licences -cf - . |
  tar -C "$stage/usr/share/zandrok-server/web" -xf -

# What Debian's own tools would do to the tree (as scripts/build-deb.sh does).
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage/usr/bin/zandrok-server"
gzip -9n "$stage/usr/share/man/man8/zandrok-server.8"
bash scripts/debian-changelog.sh CHANGELOG.md "$zandrok_maintainer" |
  sed 's/^zandrok (/zandrok-server (/' | gzip -9n >"$stage/usr/share/doc/zandrok-server/changelog.gz"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/zandrok-server"

# Depends: the libraries the server links, as dpkg-shlibdeps finds their packages.
mkdir -p "$work/shlibs/debian"
printf 'Source: zandrok\n\nPackage: zandrok-server\nArchitecture: amd64\n' >"$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$stage/usr/bin/zandrok-server" 2>"$work/shlibdeps.log") ||
  { cat "$work/shlibdeps.log"; exit 1; }
depends=${shlibs#shlibs:Depends=}
[ -n "$depends" ] || { echo "build-server-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

(cd "$stage" && find etc usr lib -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
echo /etc/default/zandrok-server >"$stage/DEBIAN/conffiles"
sed -e "s|@VERSION@|$zandrok_version|" -e "s|@MAINTAINER@|$zandrok_maintainer|" \
  -e "s|@INSTALLED_SIZE@|$(du -sk --exclude=DEBIAN "$stage" | cut -f1)|" \
  -e "s|@DEPENDS@|$depends|" -e "s|@HOMEPAGE@|$zandrok_homepage|" \
  packaging/server/control.in >"$stage/DEBIAN/control"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums" "$stage/DEBIAN/conffiles"

# Every file dated to the release, so that the same source gives the same package.
export SOURCE_DATE_EPOCH=$(date -d "$zandrok_date" +%s)
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p dist
deb=dist/zandrok-server_${zandrok_version}_amd64.deb
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null

# ---- The checks ---------------------------------------------------------------------------
# lintian: no error and no warning, without overrides (as the game's package).
if ! lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  echo "build-server-deb: lintian found errors or warnings in $deb" >&2
  exit 1
fi
# The unit as systemd reads it, in a root of the package's files (its
# ExecStart must be there) and this machine's own units (the targets it is
# ordered after): any complaint fails.
verify_root=$work/verify-root
cp -a "$stage" "$verify_root"
rm -rf "$verify_root/DEBIAN"
cp -an /lib/systemd/system/. "$verify_root/lib/systemd/system/"
if ! systemd-analyze verify --root="$verify_root" --man=no zandrok-server.service >"$work/verify.log" 2>&1 ||
  [ -s "$work/verify.log" ]; then
  cat "$work/verify.log"
  echo "build-server-deb: systemd-analyze verify found faults in zandrok-server.service" >&2
  exit 1
fi
# Its exposure as systemd rates the hardening (0 is the most fenced in, 10
# not at all; the unit is at 1.4): past 2, some of it was lost.
if ! systemd-analyze security --offline=yes --threshold=20 --root="$verify_root" zandrok-server.service \
  >"$work/security.log" 2>&1; then
  grep -e '✗' -e 'Overall' "$work/security.log"
  echo "build-server-deb: zandrok-server.service is less fenced in than it was (systemd-analyze security)" >&2
  exit 1
fi
echo "build-server-deb: $deb ($(du -k "$deb" | cut -f1) KiB; Depends: $depends)"
