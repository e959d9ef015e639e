#!/usr/bin/env bash
# Installs what is missing, builds and runs Pomvee. Where there is no display
# it starts a virtual one with a compositor and a tray host, says so, and keeps
# the program running (look at it with: DISPLAY=:47 import -window root shot.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target pomvee

if [[ -z "${DISPLAY:-}" ]]; then
  display=:47
  while [[ -e "/tmp/.X11-unix/X${display#:}" ]]; do display=":$(( ${display#:} + 1 ))"; done
  echo "No display here: starting the virtual display $display with a tray host."
  echo "See it with: DISPLAY=$display import -window root pomvee.png"
  Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
  export DISPLAY=$display
  for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done
  xcompmgr >/dev/null 2>&1 &   # without a compositor the transparent corners are black
  trayer >/dev/null 2>&1 &
  sleep 0.5
fi
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="/tmp/pomvee-runtime-$(id -u)"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  exec dbus-run-session -- build/app/pomvee
fi
exec build/app/pomvee
