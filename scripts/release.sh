#!/usr/bin/env bash
# Makes every release of this version into dist/ and checks them:
#
#   dist/zandrok_VERSION_amd64.deb                the Debian package (build-deb.sh)
#   dist/zandrok-VERSION-linux-x86_64.tar.gz      the portable Linux archive (build-linux.sh)
#   dist/zandrok-VERSION-windows-x64.zip          the Windows release (build-windows.sh)
#   dist/zandrok-VERSION-web.zip                  the browser release (build-web.sh)
#   dist/zandrok-server_VERSION_amd64.deb         the scores server's Debian package,
#                                                 the browser release in it (build-server-deb.sh)
#   dist/SHA256SUMS                               their checksums
#
# Each release's files must be those its list in packaging/releases/ names
# (scripts/check-release.sh); the version must be the same in CMakeLists.txt,
# CHANGELOG.md, the game's --version, the file names, the package's metainfo
# and changelog; the manual page must describe every option --help shows.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${ZANDROK_DEPS_DONE:-}" = 1 ] || bash scripts/install-deps.sh
export ZANDROK_DEPS_DONE=1
source scripts/release-common.sh
v=$zandrok_version

fail() {
  echo "release: $*" >&2
  exit 1
}

bash scripts/build-deb.sh
bash scripts/build-linux.sh
bash scripts/build-windows.sh
bash scripts/build-web.sh
bash scripts/build-server-deb.sh

# ---- The files of each release ---------------------------------------------------------
releases=(deb:"zandrok_${v}_amd64.deb" linux:"zandrok-$v-linux-x86_64.tar.gz"
  windows:"zandrok-$v-windows-x64.zip" web:"zandrok-$v-web.zip" server-deb:"zandrok-server_${v}_amd64.deb")
for release in "${releases[@]}"; do
  bash scripts/check-release.sh "packaging/releases/${release%%:*}.txt" "dist/${release#*:}"
done

# ---- One version -------------------------------------------------------------------------
deb=dist/zandrok_${v}_amd64.deb
[ "$(build/zandrok --version)" = "zandrok $v" ] || fail "the game says \"$(build/zandrok --version)\", the release is $v"
[ "$(build/zandrok_portable --version)" = "zandrok $v" ] || fail "the portable game says \"$(build/zandrok_portable --version)\""
[ "$(dpkg-deb -f "$deb" Version)" = "$v" ] || fail "$deb has the version $(dpkg-deb -f "$deb" Version)"
metainfo=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards './usr/share/metainfo/*.metainfo.xml')
grep -q "<release version=\"$v\" date=\"$zandrok_date\"/>" <<<"$metainfo" ||
  fail "the package's metainfo does not give the release $v of $zandrok_date"
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/zandrok/changelog.gz | gzip -d)
[ "$(head -1 <<<"$changelog")" = "zandrok ($v) unstable; urgency=medium" ] ||
  fail "the package's changelog starts with \"$(head -1 <<<"$changelog")\""

# The server's package: its version and changelog (build-server-deb.sh checked its unit).
server_deb=dist/zandrok-server_${v}_amd64.deb
[ "$(dpkg-deb -f "$server_deb" Version)" = "$v" ] || fail "$server_deb has the version $(dpkg-deb -f "$server_deb" Version)"
changelog=$(dpkg-deb --fsys-tarfile "$server_deb" | tar -xO ./usr/share/doc/zandrok-server/changelog.gz | gzip -d)
[ "$(head -1 <<<"$changelog")" = "zandrok-server ($v) unstable; urgency=medium" ] ||
  fail "the server package's changelog starts with \"$(head -1 <<<"$changelog")\""

# ---- The manual page describes every option ---------------------------------------------
# (In roff an option's hyphens are \-; the name must end there, so that
# --time is not found in --timedemo.)
for option in $(build/zandrok --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qE -- "$(sed 's/-/\\\\-/g' <<<"$option")([^a-z\\]|\$)" packaging/linux/zandrok.6 ||
    fail "the manual page (packaging/linux/zandrok.6) lacks $option"
done
for option in $(build/zandrok-server --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qE -- "$(sed 's/-/\\\\-/g' <<<"$option")([^a-z\\]|\$)" packaging/server/zandrok-server.8 ||
    fail "the server's manual page (packaging/server/zandrok-server.8) lacks $option"
done

# ---- Checksums ----------------------------------------------------------------------------
(cd dist && sha256sum "${releases[@]#*:}" >SHA256SUMS)
echo "release: dist/SHA256SUMS"
cat dist/SHA256SUMS
