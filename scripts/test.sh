#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the whole test suite, then
# cross-builds for Windows and runs the plain C++ tests there under Wine
# (skip that part with POMVEE_SKIP_WINDOWS=1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
if [[ "${POMVEE_SKIP_WINDOWS:-0}" != 1 ]]; then
  bash scripts/test-windows.sh
fi
