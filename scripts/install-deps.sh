#!/usr/bin/env bash
# Installs every package the build and the tests need (Debian 12, as root).
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  clang-format  # scripts/check-format.sh
  git  # the format check lists the tracked files
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  qt6-base-dev qt6-multimedia-dev dbus
  libxcb1-dev  # the busy-user watch talks to X11 through Qt's own xcb connection
  libxcb-shape0-dev  # the window's input shape, through the same connection
  fonts-yanone-kaffeesatz  # the device's fallback face, compiled into the program
  xvfb xauth xdotool trayer xcompmgr x11-apps x11-utils imagemagick dbus-x11 openbox
  faketime  # a day of the running program in minutes
  file  # CPack's Debian generator reads the programs' libraries with it
)
if [[ "${POMVEE_WINDOWS:-0}" == 1 ]]; then
  packages+=(g++-mingw-w64-x86-64-posix wine64 nsis)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
