#!/usr/bin/env bash
# Installs the Debian packages the build needs, once. Sourced by ./play, ./test, ./bench, ./fuzz and
# ./monkey. As root it runs apt-get itself, otherwise through sudo; with neither it stops and says
# which apt-get line to run as root.
set -euo pipefail

VELTRANE_PACKAGES=(
  clang clang-format-14 cmake ninja-build pkg-config make
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfreetype-dev libharfbuzz-dev
  libcurl4-openssl-dev zlib1g-dev nlohmann-json3-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
  libvorbis-dev libunibreak-dev libdeflate-dev librsvg2-bin fonts-noto-cjk
)

veltrane_missing_packages() {
  local missing=()
  for p in "${VELTRANE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

veltrane_install_deps() {
  local missing
  missing=$(veltrane_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Installing them needs root, and there is no sudo here. Run this as root, then try again:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends $missing" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  # sudo resets the environment: the setting goes through env, past it.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}
