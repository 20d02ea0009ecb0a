#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station from its program
# folder (build/bin, where Terrazoom and the manual are too).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
bash tools/build.sh build
cd build/bin
exec ./Sarvenholt
