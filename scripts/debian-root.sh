#!/usr/bin/env bash
# Makes a minimal Debian 12 root with mmdebstrap, from Debian's archive as this
# machine's apt entries name it (the only network it uses), once per machine,
# and prints the path of its tar file.
#
#   bash scripts/debian-root.sh NAME VARIANT [PACKAGE...]
#
# The root is VARIANT (mmdebstrap's: essential, apt, ...) with PACKAGE... added,
# for the clean-system tests of the Linux releases (scripts/clean-root-tests.sh).
# It lives in the per-machine cache (${XDG_CACHE_HOME:-$HOME/.cache}/zandrok/
# debian-root-NAME-HASH/root.tar), keyed by everything that goes into it and
# built beside its place and moved there when complete (scripts/lib-cache.sh).
# Making it needs root (as the tests that use it do).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-cache.sh
name=${1:?usage: debian-root.sh NAME VARIANT [PACKAGE...]}
variant=${2:?usage: debian-root.sh NAME VARIANT [PACKAGE...]}
shift 2
packages=("$@")
suite=bookworm
# Debian's archive as this machine's apt reaches it: its own entries for
# Debian 12 (the suite, its updates and its security updates).
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=/etc/apt/sources.list
grep -q "$suite" "$sources" || { echo "debian-root: $sources has no entry for Debian 12 ($suite)" >&2; exit 1; }

key="debian-root 1
suite: $suite
variant: $variant
packages: ${packages[*]}
sources: $(grep -v '^#' "$sources")
mmdebstrap: $(dpkg-query -W -f='${Version}' mmdebstrap)"
prefix=$(lib_cache_prefix "debian-root-$name" "$key")

build_root() {  # build_root STAGE WORK
  local stage=$1 work=$2 include
  include=$(IFS=,; echo "${packages[*]}")
  # The package lists stay, so that apt in the root can install without
  # fetching them again.
  if ! mmdebstrap --mode=root --variant="$variant" ${include:+--include="$include"} \
    --skip=cleanup/apt/lists --aptopt='APT::Keep-Downloaded-Packages "true"' \
    "$suite" "$stage/root.tar" "$sources" >"$work/mmdebstrap.log" 2>&1; then
    tail -40 "$work/mmdebstrap.log" >&2
    echo "debian-root: making the $name root failed; the whole log is $work/mmdebstrap.log" >&2
    exit 1
  fi
}

echo "$(lib_cache_ensure "$prefix" "$key" build_root)/root.tar"
