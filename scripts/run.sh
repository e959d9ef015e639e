#!/usr/bin/env bash
# Installs what is missing, builds and runs Pomvee. Where there is no display
# it starts a virtual one with a compositor and a tray host, says so, and keeps
# the program running (it prints how to take a screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target pomvee

if [[ -z "${DISPLAY:-}" ]]; then
  # The display number comes from Xvfb itself: another server, possibly in
  # another root folder sharing this machine's abstract sockets, may hold any.
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/pomvee-display.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset 3>"$fifo" >/dev/null 2>&1 &
  read -r number <"$fifo"
  rm -f "$fifo"
  display=":$number"
  echo "No display here: started the virtual display $display with a tray host."
  echo "See it with: DISPLAY=$display import -window root pomvee.png"
  export DISPLAY=$display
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
