#!/usr/bin/env bash
# Set-up, the format check, build and every test (all labels) on a Debian 12 machine (as root).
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
cd "$BUILD_DIR"
ctest --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"
