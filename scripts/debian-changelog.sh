#!/usr/bin/env bash
# Writes CHANGELOG.md in the form of a Debian changelog, for the Linux package:
#   bash scripts/debian-changelog.sh CHANGELOG.md "NAME <EMAIL>" > changelog
# Each "## VERSION (YYYY-MM-DD)" section becomes an entry; its paragraphs
# and "- " items become the entry's "*" items, its date the trailer's.
set -euo pipefail
changelog=${1:?usage: debian-changelog.sh CHANGELOG.md "NAME <EMAIL>"}
maintainer=${2:?usage: debian-changelog.sh CHANGELOG.md "NAME <EMAIL>"}

trailer() {  # trailer YYYY-MM-DD
  printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1 12:00")"
}

version="" date="" item=""
flush_item() {
  [ -n "$item" ] && printf '%s\n' "$item" | fold -s -w 74 | sed '1s/^/  * /; 2,$s/^/    /; s/ *$//'
  item=""
}
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line =~ ^"## "([0-9.]+)" ("([0-9-]+)")"$ ]]; then
    flush_item
    [ -n "$version" ] && { trailer "$date"; echo; }
    version=${BASH_REMATCH[1]} date=${BASH_REMATCH[2]}
    printf 'zandrok (%s) unstable; urgency=medium\n\n' "$version"
  elif [ -z "$version" ]; then
    continue  # the file's own heading and introduction
  elif [[ $line =~ ^"- "(.*) ]]; then
    flush_item
    item=${BASH_REMATCH[1]}
  elif [ -z "$line" ]; then
    flush_item
  else
    line=${line#"${line%%[! ]*}"}
    item=${item:+$item }$line
  fi
done <"$changelog"
flush_item
[ -n "$version" ] || { echo "debian-changelog: no version section in $changelog" >&2; exit 1; }
trailer "$date"
