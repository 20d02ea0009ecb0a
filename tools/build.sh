#!/usr/bin/env bash
# Configures and builds into ./build (or the folder given as $1, with any
# further arguments passed to cmake). TARGETS, when set, names the targets to
# build instead of all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
if [ -n "${TARGETS:-}" ]; then
  # shellcheck disable=SC2086  # a list of target names
  cmake --build "$dir" --target $TARGETS
else
  cmake --build "$dir"
fi
