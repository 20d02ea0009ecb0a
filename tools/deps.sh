#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev  # the fuzz targets (tools/fuzz.sh): clang, libFuzzer, sanitizer runtimes
  qt6-base-dev
  librtlsdr-dev libfftw3-dev libcurl4-openssl-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra  # the windows' and the manual's named fonts
  python3 tzdata python3-pyftpdlib
  stress-ng  # the CPU load of tools/stress.sh
  poppler-utils  # pdftotext: the manual test reads the built PDF's text
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
