#!/usr/bin/env bash
# scripts/deps.sh with stand-ins for dpkg-query, id, sudo and apt-get on a PATH of their own: as root
# it runs apt-get itself; otherwise through sudo, which resets the environment, so the
# noninteractive setting must reach apt-get past it; without sudo it stops, saying which apt-get
# line to run as root, and installs nothing; with nothing missing it does nothing.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$dir/tools" "$dir/fake"
for t in bash env grep cat mkdir; do ln -s "$(command -v "$t")" "$dir/tools/$t"; done
# Every package but libvorbis-dev and fonts-noto-cjk is installed.
cat >"$dir/fake/dpkg-query" <<'FAKE'
#!/bin/bash
case "${!#}" in libvorbis-dev|fonts-noto-cjk) exit 1 ;; *) echo "install ok installed" ;; esac
FAKE
cat >"$dir/fake/id" <<'FAKE'
#!/bin/bash
echo "$FAKE_UID"
FAKE
# sudo runs the command with a clean environment, as the real one does.
cat >"$dir/fake/sudo" <<'FAKE'
#!/bin/bash
echo "sudo $*" >>"$LOG"
exec env -i PATH="$PATH" LOG="$LOG" "$@"
FAKE
cat >"$dir/fake/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset} $*" >>"$LOG"
FAKE
chmod +x "$dir"/fake/*

# run UID [no-sudo]: deps.sh's veltrane_install_deps; prints its output, leaves its calls in $LOG.
run() {
  local path="$dir/fake:$dir/tools"
  if [ "${2:-}" = no-sudo ]; then
    mkdir -p "$dir/nosudo"
    for f in "$dir"/fake/*; do [ "$(basename "$f")" = sudo ] || ln -sf "$f" "$dir/nosudo/"; done
    path="$dir/nosudo:$dir/tools"
  fi
  : >"$dir/log"
  env -i PATH="$path" FAKE_UID="$1" LOG="$dir/log" bash -c \
    'source "$0"; veltrane_install_deps' "$ROOT/scripts/deps.sh" 2>&1
}

out=$(run 1000) || fail "with sudo: $out"
grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install .*libvorbis-dev fonts-noto-cjk" "$dir/log" ||
  fail "with sudo, the install does not set the frontend past sudo: $(cat "$dir/log")"
grep -q "^apt-get DEBIAN_FRONTEND=noninteractive install " "$dir/log" ||
  fail "with sudo, apt-get install does not see the frontend: $(cat "$dir/log")"

out=$(run 0) || fail "as root: $out"
grep -q "^sudo" "$dir/log" && fail "as root, sudo is used: $(cat "$dir/log")"
grep -q "^apt-get DEBIAN_FRONTEND=noninteractive install .*libvorbis-dev fonts-noto-cjk" "$dir/log" ||
  fail "as root: $(cat "$dir/log")"

out=$(run 1000 no-sudo) && fail "without root or sudo, it went on: $out"
grep -q "apt-get install -y --no-install-recommends libvorbis-dev fonts-noto-cjk" <<<"$out" ||
  fail "without root or sudo, the message does not give the apt-get line: $out"
grep -q "as root" <<<"$out" || fail "the message does not say to run it as root: $out"
grep -q "command not found" <<<"$out" && fail "a shell error instead of a message: $out"
[ -s "$dir/log" ] && fail "without root or sudo, something ran: $(cat "$dir/log")"

sed -i 's/libvorbis-dev|fonts-noto-cjk/none-missing/' "$dir/fake/dpkg-query"
out=$(run 1000) || fail "with nothing missing: $out"
[ -s "$dir/log" ] && fail "with nothing missing, something ran: $(cat "$dir/log")"
echo "ok"
