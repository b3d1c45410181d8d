#!/usr/bin/env bash
# scripts/lsan.supp, which every sanitizer command uses, silences a leak made wholly inside a system
# library (libdbus) and still reports a leak of our own. Skipped (77) without libdbus.
# Usage: lsan_suppressions_test.sh PROBE
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
PROBE=$1
fail() { echo "FAIL: $*"; exit 1; }
export ASAN_OPTIONS=detect_leaks=1
with="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"

LSAN_OPTIONS= "$PROBE" system >/dev/null 2>&1
status=$?
[ $status -eq 77 ] && { echo "no libdbus"; exit 77; }
[ $status -ne 0 ] || fail "the probe's leak inside libdbus is not found without the suppressions"
out=$(LSAN_OPTIONS=$with "$PROBE" system 2>&1) || fail "a leak inside libdbus is reported: $out"
out=$(LSAN_OPTIONS=$with "$PROBE" ours 2>&1) && fail "a leak of our own is suppressed"
grep -q "LeakSanitizer" <<<"$out" || fail "no leak report: $out"
echo "ok"
