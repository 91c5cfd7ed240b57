#!/usr/bin/env bash
# Checks a release's files against the list kept for it in the repository:
#
#   bash scripts/check-release.sh packaging/releases/NAME.txt RELEASE-FILE
#
# RELEASE-FILE is a .deb, a .tar.gz or a .zip; its files (not its folders) are
# compared with the list's lines: one path a line, VERSION standing for the
# release's version, * and ? matching within a name or across folders (as
# bash's patterns), # starting a comment. Every line must match a file and
# every file a line; each that does not is named, and the check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
list=${1:?usage: check-release.sh LIST RELEASE-FILE}
release=${2:?usage: check-release.sh LIST RELEASE-FILE}
source scripts/release-common.sh

case $release in
  *.deb) files=$(dpkg-deb --fsys-tarfile "$release" | tar -t) ;;
  *.tar.gz) files=$(tar -tzf "$release") ;;
  *.zip) files=$(unzip -Z1 "$release") ;;
  *) echo "check-release: $release is not a .deb, .tar.gz or .zip" >&2; exit 2 ;;
esac
files=$(printf '%s\n' "$files" | sed 's|^\./||' | grep -v -e '/$' -e '^$' | LC_ALL=C sort)
patterns=$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' -e "s/VERSION/$zandrok_version/g" "$list")

faults=0
declare -A matched=()
while IFS= read -r pattern; do
  found=0
  while IFS= read -r file; do
    # shellcheck disable=SC2053  # the pattern is a pattern
    if [[ $file == $pattern ]]; then
      found=1
      matched[$file]=1
    fi
  done <<<"$files"
  if [ "$found" -eq 0 ]; then
    echo "check-release: $release lacks $pattern (listed in $list)" >&2
    faults=$((faults + 1))
  fi
done <<<"$patterns"
while IFS= read -r file; do
  if [ -z "${matched[$file]:-}" ]; then
    echo "check-release: $release holds $file, which $list does not list" >&2
    faults=$((faults + 1))
  fi
done <<<"$files"
[ "$faults" -eq 0 ] || exit 1
echo "check-release: $(basename "$release"): $(printf '%s\n' "$files" | wc -l) files, as $list lists"
