#!/usr/bin/env bash
# Settings the build and run commands share. Sourced from the repository's root by ./play, ./test,
# ./bench, ./fuzz and ./monkey.

# Compile and test jobs: VELTRANE_JOBS, else the machine's cores up to 8 (builds share machines).
veltrane_jobs() {
  local cores
  cores=$(nproc)
  echo "${VELTRANE_JOBS:-$((cores < 8 ? cores : 8))}"
}

# The sanitizers' settings for every sanitizer command: stop at the first finding, with a stack.
# Leaks found wholly inside system libraries are suppressed (scripts/lsan.supp), so that a leak
# report means our code. Settings the caller exported come after ours and win.
veltrane_sanitizer_env() {
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}
