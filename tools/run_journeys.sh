#!/bin/sh
# Runs the random user journeys for a long while (an hour by default) on new seeds from the
# first seed on, headless as `make test` runs them: four fifths of the time the journeys over the
# app's state holders and store, one fifth those through the real screens. A failing seed is
# printed with the shortest sequence of steps that still fails; the closing figures of both go
# to build/test-data/journeys-long.summary, each run's whole output beside it.
#   tools/run_journeys.sh [minutes] [first seed] [steps per journey]
set -eu
minutes=${1:-60}
first=${2:-1000}
steps=${3:-40}
cd "$(dirname "$0")/.."
cmake --build build --target tst_journeys tst_screen_journeys >/dev/null
screen_minutes=$(( minutes / 5 ))
store_minutes=$(( minutes - screen_minutes ))
run() { # name minutes steps
  data="$PWD/build/test-data/$1-long"
  rm -rf "$data"
  mkdir -p "$data"
  env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software TZ=Europe/Berlin LC_ALL=C.UTF-8 \
    DIARY_INTERNET_CHECK_ADDRESSES=127.0.0.1:9 DIARY_DATA_DIR="$data" \
    XDG_DATA_HOME="$data/xdg-data" XDG_CONFIG_HOME="$data/xdg-config" \
    JOURNEY_MINUTES="$2" JOURNEY_SEEDS="$first" JOURNEY_STEPS="$3" \
    QTEST_FUNCTION_TIMEOUT=$(( ($2 * 60 + 900) * 1000 )) \
    "build/tests/$1" journeys -maxwarnings 0 2>&1 | tee "$data.log"
  # The closing line: journeys, steps and failures (each printed above with its shortest sequence).
  summary=$(grep -E '^QINFO.*journeys, [0-9]+ steps' "$data.log" | sed 's/.*journeys() //' || true)
  echo "$1: seeds from $first: $summary" | tee -a "$PWD/build/test-data/journeys-long.summary"
  ! grep -q '^FAIL!' "$data.log"
}
status=0
mkdir -p build/test-data
: > build/test-data/journeys-long.summary
run tst_journeys "$store_minutes" "$steps" || status=1
if [ "$screen_minutes" -gt 0 ]; then
  run tst_screen_journeys "$screen_minutes" $(( steps / 4 > 4 ? steps / 4 : 4 )) || status=1
fi
exit $status
