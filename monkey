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
veltrane_install_deps

EVENTS=${1:-100000}
SEED=${2:-1}
shift $(( $# < 2 ? $# : 2 ))

BUILD=build/monkey
JOBS=${VELTRANE_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_SANITIZE=ON -DVELTRANE_TESTS=OFF
fi
cmake --build "$BUILD" -j "$JOBS" --target veltrane

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export VELTRANE_LOG_QUIET=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
exec "$BUILD/game/veltrane" --headless --monkey "$EVENTS" --seed "$SEED" "$@"
