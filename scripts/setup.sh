#!/usr/bin/env bash
# Installs every Debian 12 package the build, the program and the tests need.
# Only missing packages are installed; the package lists are refreshed once when needed.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-mysql libgl-dev
  libsimpleini-dev libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  libreoffice-dev libreoffice-calc-nogui libreoffice-writer-nogui
  libhunspell-dev hunspell-uk libgsf-1-dev python3-xlrd
  fonts-dejavu-core fonts-liberation xvfb poppler-utils imagemagick xdotool
  mariadb-server
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi
