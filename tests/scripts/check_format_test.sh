#!/usr/bin/env bash
# scripts/check-format.sh passes a file in the repository's format and fails, naming it, on one that
# is not (the check ./test runs first).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'int Add(int a, int b) { return a + b; }\n' > "$dir/good.cpp"
printf 'int  Add( int a,int b ){return a+b;}\n' > "$dir/off.cpp"

fail() { echo "FAIL: $*"; exit 1; }
out=$("$ROOT/scripts/check-format.sh" "$dir/good.cpp") || fail "a formatted file was refused: $out"
out=$("$ROOT/scripts/check-format.sh" "$dir/good.cpp" "$dir/off.cpp")
[ $? -eq 1 ] || fail "an off-format file passed"
grep -q "off.cpp" <<<"$out" || fail "the off-format file is not named: $out"
grep -q "good.cpp" <<<"$out" && fail "the formatted file is named too: $out"
echo "ok"
