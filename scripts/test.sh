#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, the Windows build
# under Wine, then the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short while of fuzzing, then every release
# made at once and the Linux ones tried on clean Debian systems, then the
# browser build in headless chromium and under Node.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# The SDL libraries for Windows, the browser and the portable Linux archive,
# and the clean Debian roots the Linux releases are tried on, are made once per
# machine (in ~/.cache/zandrok). The first time takes long (SDL's configure
# links each of its checks through emcc, one at a time; the roots come from
# Debian's archive), so all start in the background now and fill the time the
# tests below spend waiting; the steps that use them wait for them, and with
# the cache filled they are done in seconds.
libs_log=$(mktemp -d)
bash scripts/windows-libs.sh >"$libs_log/windows.log" 2>&1 &
windows_libs=$!
bash scripts/web-libs.sh >"$libs_log/web.log" 2>&1 &
web_libs=$!
bash scripts/linux-libs.sh >"$libs_log/linux.log" 2>&1 &
linux_libs=$!
bash scripts/clean-root-tests.sh --make-roots >"$libs_log/roots.log" 2>&1 &
roots=$!
# wait_libs PID NAME: waits for a background build; shows its log if it failed.
wait_libs() {
  if ! wait "$1"; then
    cat "$libs_log/$2.log"
    echo "the background step $2 (its log above) failed" >&2
    exit 1
  fi
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Windows: the release cross-built with MinGW-w64 (the SDL libraries are
# built once per machine, in ~/.cache/zandrok), its tests under Wine, and the
# same roads on both builds compared byte for byte.
wait_libs "$windows_libs" windows
ZANDROK_DEPS_DONE=1 bash scripts/build-windows.sh
bash scripts/windows-tests.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANDROK_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp":print_suppressions=0 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# Fuzzing: the highscore reader, the script reader, the settings reader,
# typed characters in every screen and the scores server's submissions, each
# for a short while under libFuzzer with ASan and UBSan.
# A crash, a sanitizer report, a failed check or a hang (a minute for one
# input, which takes well under a second) fails the command;
# the input that did it lands in build-fuzz/artifacts/.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANDROK_FUZZ=ON
cmake --build build-fuzz -j"$jobs" --target fuzz_highscores fuzz_script fuzz_settings fuzz_typing \
  fuzz_submission
mkdir -p build-fuzz/artifacts
for target in highscores script settings typing submission; do
  mkdir -p "build-fuzz/corpus/$target"
  # A typing input is 3 bytes of set-up and at most 32 typed characters.
  max_len=4096
  [ "$target" = typing ] && max_len=35
  # A submission's body: 64 KiB reaches every check (the tests send the big ones).
  [ "$target" = submission ] && max_len=65536
  log="build-fuzz/fuzz_$target.log"
  if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=2048 \
      -timeout=60 -max_len="$max_len" -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz_$target failed; the input is in build-fuzz/artifacts/"
    exit 1
  fi
  echo "fuzz_$target: $(awk '/^stat::number_of_executed_units/ {print $2}' "$log") inputs, no fault"
done

# Every release at once (scripts/release.sh), the browser's among them: the
# Debian package (lintian, desktop-file-validate and appstreamcli clean), the
# portable Linux archive, the Windows and web zips, each holding the files its
# list in packaging/releases/ names, one version in all, and their checksums.
# Then the Linux ones on clean Debian 12 roots: the package installed by apt
# with its dependencies, the same road to the same dump, the menu in a window
# under Xvfb, purged without a trace; the archive on a root with only what
# every desktop has, the same road, its window, every library found.
wait_libs "$web_libs" web
wait_libs "$linux_libs" linux
wait_libs "$roots" roots
ZANDROK_DEPS_DONE=1 bash scripts/release.sh
bash scripts/clean-root-tests.sh

# The browser: the release built with Emscripten above (the SDL libraries once
# per machine, in ~/.cache/zandrok), in headless chromium the page, its keys,
# clicks, storage and pace, the zip in another site's frame, installing,
# offline play and updates, in headless firefox-esr the menu, keys, a replay,
# storage and offline play, and the Node runner against the Linux runner on
# two roads, byte for byte.
(cd tests/web && node --test)
