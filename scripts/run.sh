#!/usr/bin/env bash
# Installs what is missing, builds, and runs pomvee-sim with the given
# arguments; without arguments it hatches an egg and shows it three hours on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target pomvee-sim
sim=build/tools/pomvee-sim
if (($#)); then
  exec "$sim" "$@"
fi
now=$(($(date +%s) * 1000))
later=$((now + 3 * 3600 * 1000))
echo "A new egg, its clock set now, left alone for three hours:"
"$sim" new --now "$now" | "$sim" set-clock --now "$now" | "$sim" advance --now "$later" |
  tee /dev/stderr | "$sim" inspect --now "$later"
