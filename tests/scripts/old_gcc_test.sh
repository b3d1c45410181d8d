#!/usr/bin/env bash
# Configuring with a g++ older than 13 stops at once with a message saying why and what to use.
# Skipped (77) when no such g++ is installed.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
GXX=${1:-g++}
command -v "$GXX" >/dev/null 2>&1 || { echo "no $GXX"; exit 77; }
major=$("$GXX" -dumpversion | cut -d. -f1)
[ "$major" -lt 13 ] || { echo "$GXX is $major: nothing to refuse"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$(cmake -S "$ROOT" -B "$dir" -DCMAKE_CXX_COMPILER="$GXX" -DCMAKE_C_COMPILER=gcc 2>&1)
status=$?
[ $status -ne 0 ] || { echo "FAIL: configuring with $GXX $major succeeded"; exit 1; }
grep -q "miscompiles the coroutines" <<<"$out" || { echo "FAIL: no clear message:"; echo "$out"; exit 1; }
grep -q "clang++" <<<"$out" || { echo "FAIL: the message does not say what to use"; exit 1; }
echo "ok"
