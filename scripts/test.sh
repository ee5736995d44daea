#!/usr/bin/env bash
# Set-up, the format check, build and every test (all labels) on a Debian 12 machine (as root),
# then the unit and office tests of a sanitizer build.
# Exits non-zero when any test fails or cannot start.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The benchmarks are built (not run) so that they keep compiling against the code.
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target benchmarks
export LC_ALL=C LANG=C
(cd "$BUILD_DIR" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)" "$@")

# The sanitizer build: the unit and office tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report ends the test with a failure. Leaks are not
# looked for: Qt, fontconfig and the UNO bridge keep memory until the process ends.
ASAN_BUILD_DIR=${ASAN_BUILD_DIR:-build-asan}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$ASAN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DTABEL_SANITIZE=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$ASAN_BUILD_DIR" --parallel "$(nproc)"
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$ASAN_BUILD_DIR" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)" -L 'unit|office')
