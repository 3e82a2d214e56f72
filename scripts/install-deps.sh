#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the project needs.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config python3
  # the sanitizer build and its fuzz targets: clang with libFuzzer and the sanitizers' runtimes,
  # llvm's symbolizer for their reports; libxml2 checks figures
  clang-16 libclang-rt-16-dev llvm libxml2-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # numbers, text and data
  libgmp-dev libmpfr-dev libpcre2-dev libicu-dev rapidjson-dev
  # window, GUI toolkit and figures
  libglfw3-dev libimgui-dev libgl-dev libgl1-mesa-dri libx11-dev
  librsvg2-dev libcairo2-dev libfontconfig-dev libpng-dev
  # checking figure documents: well-formed XML, and rendered by librsvg
  libxml2-utils librsvg2-bin
  fonts-dejavu-core fonts-dejavu-extra
  # headless display for GUI tests and screenshots
  xvfb xauth
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
