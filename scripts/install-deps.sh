#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build, test, benchmark and
# run its demo. Idempotent: only missing packages are installed, and the
# package lists are refreshed once, only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev hyperfine
  # the layer check of the engine's includes
  python3
  # media: FFmpeg libraries, and the command line for fixtures and benchmarks
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  # front end; a private session bus for the screen-saver tests, and the
  # checkers of the desktop entry and the project file type
  qt6-base-dev qt6-base-dev-tools dbus-daemon desktop-file-utils shared-mime-info
  # audio output
  libasound2-dev
  # eyedropper and window tests
  libx11-dev libxtst-dev xvfb xauth
  # glyph font generator (not needed to build or test)
  fonts-dejavu-core fonts-comic-neue libfreetype-dev
  # sanitizers and fuzzers
  clang libclang-rt-14-dev llvm
  # locale tests
  locales
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

SUDO=
if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; fi

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locale tests need de_DE.UTF-8.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "install-deps: generating de_DE.UTF-8"
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
