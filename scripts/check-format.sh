#!/usr/bin/env bash
# Checks C++ sources against the repository's .clang-format with clang-format-14 (Debian's, the one
# of the build's clang 14). With no arguments it checks every tracked .h and .cpp file; otherwise the
# files named. Exit status 1, naming the files, when any is off-format; 2 when clang-format-14 is
# missing. Fix with: clang-format-14 -i FILE...
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FORMAT=${VELTRANE_CLANG_FORMAT:-clang-format-14}
if ! command -v "$FORMAT" >/dev/null 2>&1; then
  echo "check-format: $FORMAT not found (apt-get install clang-format-14)" >&2
  exit 2
fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  cd "$ROOT"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
  else
    mapfile -t files < <(find engine sdk src tools tests -name '*.cpp' -o -name '*.h')
  fi
fi
[ ${#files[@]} -eq 0 ] && exit 0
# clang-format names each off-format spot as "FILE:LINE:COLUMN: error: code should be clang-formatted".
set +e
report=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 64 -P 8 "$FORMAT" --style="file:$ROOT/.clang-format" --dry-run --Werror --ferror-limit=1 2>&1)
status=$?
set -e
[ $status -eq 0 ] && exit 0
bad=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -z "$bad" ]; then
  echo "check-format: $FORMAT failed:" >&2
  printf '%s\n' "$report" >&2
  exit 2
fi
echo "These files do not follow .clang-format (fix with: $FORMAT -i FILE...):"
printf '%s\n' "$bad" | sed 's/^/  /'
exit 1
