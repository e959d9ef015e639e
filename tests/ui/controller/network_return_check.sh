#!/usr/bin/env bash
# Runs the network watch check in a user and network namespace of its own, so
# that it may change links and routes without touching the machine's.
set -euo pipefail
command -v unshare >/dev/null && command -v ip >/dev/null || { echo "skipped: no unshare or ip"; exit 77; }
unshare -rn true 2>/dev/null || { echo "skipped: no network namespaces here"; exit 77; }
exec unshare -rn "$1"
