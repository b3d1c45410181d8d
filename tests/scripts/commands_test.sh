#!/usr/bin/env bash
# ./play and ./test in a copy of the repository's scripts, with stand-ins for cmake, ctest and the
# package check: in the README's order (./play, then ./test) the Release folder ./play made without
# tests is configured again with them; every ctest run fails when it finds no test; both commands
# take their job count from VELTRANE_JOBS.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

repo="$dir/repo"
mkdir -p "$repo/scripts" "$dir/fake"
cp "$ROOT/play" "$ROOT/test" "$repo/"
cp "$ROOT/scripts/deps.sh" "$ROOT/scripts/env.sh" "$repo/scripts/"
printf '#!/bin/bash\nexit 0\n' >"$repo/scripts/check-format.sh"
chmod +x "$repo/scripts/check-format.sh"
cat >"$dir/fake/dpkg-query" <<'FAKE'
#!/bin/bash
echo "install ok installed"
FAKE
# cmake: logs its arguments; a configure makes the folder's build.ninja and cache, a build of the
# game makes its executable.
cat >"$dir/fake/cmake" <<'FAKE'
#!/bin/bash
echo "cmake $*" >>"$LOG"
if [ "$1" = -S ]; then
  mkdir -p "$4" && touch "$4/build.ninja" "$4/CMakeCache.txt"
elif [ "$1" = --build ]; then
  mkdir -p "$2/game" && printf '#!/bin/bash\necho "game $*" >>"$LOG"\n' >"$2/game/veltrane" && chmod +x "$2/game/veltrane"
fi
FAKE
cat >"$dir/fake/ctest" <<'FAKE'
#!/bin/bash
echo "ctest $* (in ${PWD##*/})" >>"$LOG"
FAKE
chmod +x "$dir"/fake/*
export PATH="$dir/fake:$PATH" LOG="$dir/log"
unset DISPLAY WAYLAND_DISPLAY

cd "$repo" || fail "no copy"
VELTRANE_JOBS=2 ./play --headless --frames 1 >/dev/null || fail "./play failed: $(cat "$LOG")"
grep -q "^cmake --build build/release -j 2 --target veltrane" "$LOG" || fail "./play ignores VELTRANE_JOBS: $(cat "$LOG")"
grep -q "^game --headless --frames 1" "$LOG" || fail "./play did not run the game: $(cat "$LOG")"

: >"$LOG"
VELTRANE_JOBS=2 ./test -R Something >/dev/null || fail "./test failed: $(cat "$LOG")"
for folder in asan release; do
  grep -q "^cmake -S \. -B build/$folder .*-DVELTRANE_TESTS=ON" "$LOG" ||
    fail "build/$folder is not configured with the tests: $(cat "$LOG")"
  grep -q "^cmake --build build/$folder -j 2" "$LOG" || fail "build/$folder ignores VELTRANE_JOBS: $(cat "$LOG")"
  grep -q "^ctest .*--no-tests=error.* -R Something (in $folder)" "$LOG" ||
    fail "the ctest run in build/$folder passes when it finds no test: $(cat "$LOG")"
done
grep -q "^cmake -S \. -B build/asan .*-DVELTRANE_SANITIZE=ON" "$LOG" || fail "build/asan without sanitizers"
echo "ok"
