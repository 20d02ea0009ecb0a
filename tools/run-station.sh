#!/usr/bin/env bash
# Installs what is missing, builds the two programs and the manual (not the
# tests and benchmarks: tools/test.sh builds those), and starts the station
# from its program folder (build/bin, where Terrazoom and the manual are too).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
TARGETS="Sarvenholt Terrazoom manual" bash tools/build.sh build
cd build/bin
exec ./Sarvenholt
