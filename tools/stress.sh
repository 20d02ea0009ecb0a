#!/usr/bin/env bash
# The whole suite under load, to find tests that hang or depend on the
# machine's speed: each round runs every test in random order at about three
# times the cores, beside a CPU load from stress-ng on every core.
#
#   bash tools/stress.sh [--tsan] [rounds] [ctest arguments...]   (3 rounds by default)
#
# e.g. `bash tools/stress.sh 10`, or `bash tools/stress.sh 5 -R PlotThread`.
# Builds ./build first. With --tsan it runs what CI's ThreadSanitizer stage
# runs, the tests labelled "threads", built as CI builds them into
# ./build-tsan, e.g. `bash tools/stress.sh --tsan 20 -R HorizonWindowOnTheFly`.
# Each test that failed or timed out is reported with its output, and a
# summary ends the run; the logs stay in build/stress/ (build-tsan/stress/).
# Exits 1 when any round had a failure. STRESS_JOBS and STRESS_CPU_WORKERS
# replace the number of tests at once and of stress-ng's CPU workers.
#
#   bash tools/stress.sh --field [maps]   (6 maps by default)
#
# makes on-the-fly noise maps in real time beside the same load, with
# build/tests-bin/horizon_field_run: azimuth 160-200, elevation 10-14, step 1,
# accuracy 1.0, the simulated PstRotator turning at 6 deg/s and reporting
# every 75 ms (FIELD_* variables of the field run change these). It prints a
# line per map and exits 1 when a reading was stored outside its capture
# window or fewer than five maps in six completed (log in build/stress/).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
tsan=0
field=0
if [ "${1:-}" = "--tsan" ]; then
  tsan=1
  shift
elif [ "${1:-}" = "--field" ]; then
  field=1
  shift
fi
default_rounds=3
[ "$field" -eq 1 ] && default_rounds=6
rounds="${1:-$default_rounds}"
shift || true
case "$rounds" in '' | *[!0-9]*) echo "usage: tools/stress.sh [--tsan | --field] [rounds or maps] [ctest arguments...]" >&2; exit 2 ;; esac

command -v stress-ng > /dev/null || bash tools/deps.sh
if [ "$tsan" -eq 1 ]; then
  # As .ci/run configures, builds and runs its ThreadSanitizer stage.
  build="build-tsan"
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSARVENHOLT_SANITIZE=thread -DSARVENHOLT_BENCH=OFF > /dev/null
  cmake --build build-tsan --target threaded_tests > /dev/null
  export TSAN_OPTIONS="ignore_noninstrumented_modules=1 second_deadlock_stack=1 die_after_fork=0"
  selection=(-L threads --timeout 900)
else
  build="build"
  bash tools/build.sh build > /dev/null
  selection=()
fi

cores="$(nproc)"
jobs="${STRESS_JOBS:-$((3 * cores))}"
workers="${STRESS_CPU_WORKERS:-$cores}"
logs="$root/$build/stress"
rm -rf "$logs"
mkdir -p "$logs"

# The load runs only while a round does, and goes on every way out: its own
# bound (--timeout) and the trap below.
load_pid=""
stop_load() {
  if [ -n "$load_pid" ]; then
    kill "$load_pid" 2> /dev/null || true
    wait "$load_pid" 2> /dev/null || true
    load_pid=""
  fi
}
trap stop_load EXIT
trap 'stop_load; exit 130' INT TERM

if [ "$field" -eq 1 ]; then
  maps="$rounds"
  stress-ng --cpu "$workers" --timeout 3600s --quiet &
  load_pid=$!
  echo "== $maps on-the-fly maps beside stress-ng --cpu $workers"
  FIELD_MAPS="$maps" FIELD_AZ="${FIELD_AZ:-160-200}" FIELD_EL="${FIELD_EL:-10-14}" \
    FIELD_PERIOD_MS="${FIELD_PERIOD_MS:-75}" FIELD_SPEED="${FIELD_SPEED:-6}" QT_QPA_PLATFORM=offscreen \
    "$build/tests-bin/horizon_field_run" > "$logs/field.log" 2>&1 || true
  stop_load
  grep -E '^(azimuth|map |maps )' "$logs/field.log" || { echo "the field run printed no result: see $logs/field.log"; exit 1; }
  summary="$(grep -E '^maps ' "$logs/field.log" || true)"
  complete="$(sed -E 's/.*complete ([0-9]+).*/\1/' <<< "$summary")"
  outside="$(sed -E 's/.*outside their window ([0-9]+).*/\1/' <<< "$summary")"
  if [ -z "$summary" ] || [ "$outside" -ne 0 ] || [ $((6 * complete)) -lt $((5 * maps)) ]; then exit 1; fi
  exit 0
fi

failed_rounds=0
for ((round = 1; round <= rounds; round++)); do
  dir="$logs/round-$round"
  mkdir -p "$dir"
  stress-ng --cpu "$workers" --timeout 3600s --quiet &
  load_pid=$!
  echo "== round $round of $rounds: ctest -j $jobs --schedule-random ${selection[*]} in $build beside stress-ng --cpu $workers"
  start=$(date +%s)
  status=0
  (cd "$build" && ctest --schedule-random -j "$jobs" --output-on-failure \
      --output-junit "$dir/junit.xml" "${selection[@]}" "$@") > "$dir/ctest.log" 2>&1 || status=$?
  stop_load
  echo "   $(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" || echo "ctest ended with status $status") ($(($(date +%s) - start)) s)"
  # Each failed or timed-out test with its output, from ctest's JUnit file.
  /usr/bin/python3 - "$dir" << 'EOF'
import pathlib, sys, xml.etree.ElementTree as ET
d = pathlib.Path(sys.argv[1])
try:
    cases = ET.parse(d / "junit.xml").getroot().iter("testcase")
except (OSError, ET.ParseError) as e:
    print(f"   no JUnit file ({e}): see {d / 'ctest.log'}")
    sys.exit()
bad = []
for c in cases:
    if c.get("status") in ("run", "notrun", "disabled"):
        continue
    failure = c.find("failure")
    why = failure.get("message") if failure is not None and failure.get("message") else c.get("status")
    out = (c.findtext("system-out") or "").rstrip()
    bad.append((c.get("name"), why, out))
(d / "failed.txt").write_text("".join(f"{n}\t{w}\n" for n, w, _ in bad))
for name, why, out in bad:
    print(f"   FAILED {name} ({why}); output:")
    print("\n".join("      | " + line for line in out.splitlines()[-60:]))
EOF
  echo "$status" > "$dir/status"
  if [ "$status" -ne 0 ] || [ -s "$dir/failed.txt" ]; then failed_rounds=$((failed_rounds + 1)); fi
done

echo "== summary: $rounds rounds, $failed_rounds with failures (logs in $logs)"
for ((round = 1; round <= rounds; round++)); do
  f="$logs/round-$round/failed.txt"
  if [ -s "$f" ]; then
    echo "round $round: $(cut -f1 "$f" | paste -sd ' ')"
  elif [ "$(cat "$logs/round-$round/status")" -ne 0 ]; then
    echo "round $round: ctest ended with status $(cat "$logs/round-$round/status"), see its ctest.log"
  else
    echo "round $round: clean"
  fi
done
if [ "$failed_rounds" -gt 0 ]; then
  echo "tests that failed, with the number of rounds:"
  cat "$logs"/round-*/failed.txt | cut -f1 | sort | uniq -c | sort -rn
  exit 1
fi
