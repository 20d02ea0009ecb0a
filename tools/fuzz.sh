#!/usr/bin/env bash
# The libFuzzer targets in fuzz/, built with clang, ASan and UBSan into
# ./build-fuzz (or $FUZZ_BUILD).
#
#   tools/fuzz.sh                      every target once over its committed
#                                      corpus fuzz/corpus/<target>/ (seconds;
#                                      what CI runs)
#   tools/fuzz.sh <target> <seconds>   a campaign on one target, e.g.
#                                      tools/fuzz.sh settings_file 1800
#   tools/fuzz.sh --list               the targets
#
# A campaign keeps the inputs it finds in build-fuzz/campaign/<target>/ and
# reads the committed corpus as seeds without changing it. A failing input
# lands in build-fuzz/crashes/<target>/; after fixing the fault, copy it into
# fuzz/corpus/<target>/ as "found-<what>" so every later run checks it.
# Extra libFuzzer flags go in $FUZZ_FLAGS (e.g. "-jobs=2 -workers=2").
#
# A new target is one line in fuzz/CMakeLists.txt,
#   sarvenholt_fuzz_target(<target> Fuzz<Target>.cpp <core library>)
# with its source in fuzz/ and its seed inputs in fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${FUZZ_BUILD:-build-fuzz}"

if ! command -v clang++ >/dev/null; then
  echo "tools/fuzz.sh needs clang (apt-get install clang)" >&2
  exit 1
fi
# Campaigns started side by side build one after the other.
mkdir -p "$build"
(
  flock 9
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSARVENHOLT_FUZZ=ON -DSARVENHOLT_TESTS=OFF -DSARVENHOLT_BENCH=OFF >/dev/null
  cmake --build "$build" --target fuzz_targets
) 9>"$build/.build-lock"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

if [ "${1:-}" = "--list" ]; then
  find "$build/fuzz" -maxdepth 1 -type f -executable -name "fuzz_*" -printf "%f\n" | sed "s/^fuzz_//" | sort
  exit 0
fi

if [ $# -eq 0 ]; then
  (cd "$build" && ctest --output-on-failure -L fuzz -j "$(nproc)" --timeout 300)
  exit 0
fi

target="$1"
seconds="${2:?give the campaign length in seconds}"
program="$build/fuzz/fuzz_$target"
[ -x "$program" ] || { echo "no fuzz target '$target' (tools/fuzz.sh --list)" >&2; exit 1; }
mkdir -p "$build/campaign/$target" "$build/crashes/$target"
# shellcheck disable=SC2086
exec "$program" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/crashes/$target/" ${FUZZ_FLAGS:-} \
  "$build/campaign/$target" "fuzz/corpus/$target"
