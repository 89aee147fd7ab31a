#!/bin/sh
# Runs the random user journeys for a long while (an hour by default) on new seeds from the
# first seed on, headless as `make test` runs them. A failing seed is printed with the shortest
# sequence of steps that still fails.
#   tools/run_journeys.sh [minutes] [first seed] [steps per journey]
set -eu
minutes=${1:-60}
first=${2:-1000}
steps=${3:-40}
cd "$(dirname "$0")/.."
cmake --build build --target tst_journeys >/dev/null
data="$PWD/build/test-data/journeys-long"
rm -rf "$data"
mkdir -p "$data"
exec env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software TZ=Europe/Berlin LC_ALL=C.UTF-8 \
  DIARY_INTERNET_CHECK_ADDRESSES=127.0.0.1:9 DIARY_DATA_DIR="$data" \
  XDG_DATA_HOME="$data/xdg-data" XDG_CONFIG_HOME="$data/xdg-config" \
  JOURNEY_MINUTES="$minutes" JOURNEY_SEEDS="$first" JOURNEY_STEPS="$steps" \
  QTEST_FUNCTION_TIMEOUT=$(( (minutes * 60 + 900) * 1000 )) \
  build/tests/tst_journeys -maxwarnings 0
