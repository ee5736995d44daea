#!/usr/bin/env bash
# Set-up, build and start of the program on a Debian 12 machine (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program under a virtual X server (xvfb-run)."
  exec xvfb-run -a "$BUILD_DIR/src/app/tabel"
fi
exec "$BUILD_DIR/src/app/tabel"
