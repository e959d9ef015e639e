#!/usr/bin/env bash
# Installs what is missing, checks the C and C++ formatting, builds
# everything, runs the whole test suite, then cross-builds for Windows: the
# plain C++ tests run under Wine, and the real program is built against Qt for
# Windows (built once into a cache), packaged and tested end to end under Wine
# (skip the Windows half with POMVEE_SKIP_WINDOWS=1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh  # drift fails before the long build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
if [[ "${POMVEE_SKIP_WINDOWS:-0}" != 1 ]]; then
  bash scripts/test-windows.sh
  bash scripts/test-windows-e2e.sh
fi
