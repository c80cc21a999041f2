#!/usr/bin/env bash
# Installs every Debian package Vorlind needs to build, test and run; does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential clang cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-image-formats-plugins
  libqt6opengl6-dev libgl-dev libxkbcommon-dev libvulkan-dev
  libsqlite3-dev sqlite3
  libarchive-dev
  libgtest-dev googletest libgmock-dev libbenchmark-dev
  graphviz
  xvfb xauth
  fonts-dejavu-core fonts-liberation2
  qt6-translations-l10n
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-base-drivers python3-uno poppler-utils ghostscript
  imagemagick
  chromium libjs-leaflet tidy linkchecker nodejs
  gramps
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
