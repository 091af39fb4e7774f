#!/usr/bin/env bash
# Builds and runs the tests under AddressSanitizer + UndefinedBehaviorSanitizer
# (everything, the window tests included) and the engine and image tests under
# ThreadSanitizer (the four band workers, the save thread and their flags).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
here="$PWD"
. scripts/home-guard.sh
jobs="${BUILD_JOBS:-$(nproc)}"

# wxWidgets is not built with the sanitizers: its cross-library type checks
# (vptr) would be false alarms. The in-tree Lua (C) gets the same flags.
# float-cast-overflow is not part of "undefined" in GCC: it catches an
# infinite or huge float converted to an integer.
asan_flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize=vptr"
asan_flags="$asan_flags -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTLATHE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$asan_flags" -DCMAKE_C_FLAGS="$asan_flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow" >/dev/null
cmake --build build-asan -j"$jobs"
# The 805 MB render is left to the normal build: under ASan it only repeats itself slowly.
# So is the .deb: packaging does not change under the sanitizers.
LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  guarded ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$jobs" --timeout 600 -E "LargestSize|Install.Debian"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTLATHE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j"$jobs" --target tintlathe_core_tests tintlathe_imageio_tests
TSAN_OPTIONS="suppressions=$here/tests/sanitizers/tsan.supp:halt_on_error=1" guarded tests/own-folders.sh build-tsan/tests/core/tintlathe_core_tests
TSAN_OPTIONS="suppressions=$here/tests/sanitizers/tsan.supp:halt_on_error=1" guarded tests/own-folders.sh build-tsan/tests/imageio/tintlathe_imageio_tests
echo "sanitizer runs clean"
