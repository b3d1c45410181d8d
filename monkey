#!/usr/bin/env bash
# The monkey for longer: seeded random taps, drags and two-finger gestures over the whole game, with
# the bot playing a turn now and then, every invariant checked along the way, built optimised with
# AddressSanitizer and UndefinedBehaviorSanitizer (build/monkey; ./test runs short monkeys in its
# Debug sanitizer build).
#   ./monkey                 # 100000 events, seed 1
#   ./monkey 250000 7        # 250000 events, seed 7
#   ./monkey 5000 3 --shots /tmp/screens
# Exit code 0 when nothing was violated; the violations are printed before the last line.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/env.sh
veltrane_install_deps

EVENTS=${1:-100000}
SEED=${2:-1}
shift $(( $# < 2 ? $# : 2 ))

BUILD=build/monkey
JOBS=$(veltrane_jobs)
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_SANITIZE=ON -DVELTRANE_TESTS=OFF
fi
cmake --build "$BUILD" -j "$JOBS" --target veltrane

veltrane_sanitizer_env
export VELTRANE_LOG_QUIET=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
exec "$BUILD/game/veltrane" --headless --monkey "$EVENTS" --seed "$SEED" "$@"
