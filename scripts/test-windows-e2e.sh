#!/usr/bin/env bash
# Builds the Windows packages (scripts/package-windows.sh, which builds Qt for
# Windows once and caches it) and runs the end-to-end test of the installer
# and the installed program under Wine. Needs the native build in
# POMVEE_HOST_BUILD_DIR (default: build) for pomvee-sim and pomvee-snapshot.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
host_dir=${POMVEE_HOST_BUILD_DIR:-build}
export POMVEE_HOST_BUILD_DIR=$host_dir
bash scripts/package-windows.sh
packaged=$SECONDS

cmake --build "$host_dir" -j2 --target pomvee-sim pomvee-snapshot pomvee-e2e-close
sim=$(find "$host_dir/tools" -name pomvee-sim -type f -perm -u+x | head -1)
snapshot=$(find "$host_dir/tools" -name pomvee-snapshot -type f -perm -u+x | head -1)
close_request=$(find "$host_dir/tests" -name pomvee-e2e-close -type f -perm -u+x | head -1)
reference=$(mktemp --suffix=.png)
trap 'rm -f "$reference"' EXIT
QT_QPA_PLATFORM=offscreen "$snapshot" device --now "$(($(date +%s) * 1000))" --out "$reference"

setup=$(ls build-windows/packages/Pomvee-*-setup.exe | head -1)
bash tests/e2e/windows/install_and_run.sh "$setup" "$sim" "$reference" "$close_request"
echo "Windows packages: $((packaged - started)) s; Windows end-to-end: $((SECONDS - packaged)) s"
