#!/usr/bin/env bash
# Checks the game's catalogues with gettext's own checker: po/zandrok.pot and
# every po/LANG.po must pass `msgfmt --check`, and every catalogue must be
# complete (no untranslated or fuzzy entry in its statistics). The build runs
# this before it makes the table of texts, the test command as "catalogues".
#
# Usage: scripts/check-catalogues.sh [PO-DIR]   (exit 1 and the faults)
set -euo pipefail
po=${1:-"$(dirname "$0")/../po"}

faults=0
msgfmt --check -o /dev/null "$po/zandrok.pot" || faults=$((faults + 1))
for file in "$po"/*.po; do
  if ! stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$file" 2>&1); then
    echo "$stats"
    faults=$((faults + 1))
  elif [[ $stats == *untranslated* || $stats == *fuzzy* ]]; then
    echo "$file: incomplete: $stats"
    faults=$((faults + 1))
  fi
done
if [ $faults -gt 0 ]; then
  echo "check-catalogues: $faults catalogue(s) with faults" >&2
  exit 1
fi
