# Sourced by the release scripts: the release's version, date and names, each
# from its one place, and the licence texts every release carries.
#   zandrok_version     project(zandrok VERSION ...) in CMakeLists.txt
#   zandrok_date        the date of CHANGELOG.md's newest section, which must be
#                       that version's ("## VERSION (YYYY-MM-DD)")
#   zandrok_homepage    ZANDROK_HOMEPAGE in CMakeLists.txt
#   zandrok_maintainer  who answers for the Linux package (the address the
#                       game's info page gives)
zandrok_version=$(sed -n 's/^project(zandrok VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zandrok_homepage=$(sed -n 's/^set(ZANDROK_HOMEPAGE \(.*\))$/\1/p' CMakeLists.txt)
zandrok_maintainer="The Zandrok developers <info@${zandrok_homepage#https://www.}>"
zandrok_newest=$(grep -m1 '^## [0-9]' CHANGELOG.md || true)
if [[ ! $zandrok_newest =~ ^"## "([0-9.]+)" ("([0-9]{4}-[0-9]{2}-[0-9]{2})")"$ ]]; then
  echo "CHANGELOG.md: the newest section is not headed \"## VERSION (YYYY-MM-DD)\"" >&2
  exit 1
fi
if [ "${BASH_REMATCH[1]}" != "$zandrok_version" ]; then
  echo "CHANGELOG.md: the newest section is ${BASH_REMATCH[1]}, CMakeLists.txt says $zandrok_version" >&2
  exit 1
fi
zandrok_date=${BASH_REMATCH[2]}

# release_licences STAGE: the game's licence (STAGE/LICENSE.txt) and those of
# the header-only libraries compiled into it (STAGE/licences/), for a release
# folder. The libraries beside the game add their own.
release_licences() {
  mkdir -p "$1/licences"
  cp LICENSE "$1/LICENSE.txt"
  cp /usr/share/doc/nlohmann-json3-dev/copyright "$1/licences/nlohmann-json.txt"
  cp /usr/share/doc/libcli11-dev/copyright "$1/licences/CLI11.txt"
  cp /usr/share/doc/libtomlplusplus-dev/copyright "$1/licences/tomlplusplus.txt"
}
